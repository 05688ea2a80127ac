/*
 * Tests the shared control helpers of Common on real Qt widgets under the NarratorTest fixture's
 * fake host. Controls are created under a plain parent widget. The host records each icon it
 * renders as name, pixel size and colour, and the tests compare these records with what the widget
 * ends up showing.
 */
#include "narratorfixture.h"
#include "stringfile.h"

#include "button.h"
#include "common.h"
#include "dialog.h"
#include "label.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

using narratortest::NarratorTest;

namespace {

class CommonControlsTest : public NarratorTest
{
protected:
    // Builds a control under the fixture's parent widget, which keeps the platform widget alive
    // for the whole test.
    template <typename Control>
    std::shared_ptr<Control> make()
    {
        auto control = std::make_shared<Control>();
        control->Create(&parent);
        return control;
    }

    QWidget parent;
};

TEST_F(CommonControlsTest, LabelShowsTheHostIconAtItsSize)
{
    auto label = make<TarnLib::Label>();
    auto *widget = qobject_cast<QLabel *>(label->GetPlatformWindow());
    ASSERT_NE(widget, nullptr);
    widget->resize(20, 10);
    Common::LoadPictureFromPdf(label, L"ribbon_icon");

    // The host renders at the widget's size times the screen's pixel ratio, with white as the
    // default colour. For example, 20x10 at ratio 2 gives "40x20".
    const double ratio = Common::GetCurScreenDevicePixelRatio();
    ASSERT_EQ(host.renderedIcons.size(), 1);
    EXPECT_EQ(host.renderedIcons.first(),
              QStringLiteral("ribbon_icon %1x%2 #ffffffff").arg(int(20 * ratio)).arg(int(10 * ratio)));
    ASSERT_FALSE(widget->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(widget->pixmap(Qt::ReturnByValue).size(), QSize(int(20 * ratio), int(10 * ratio)));
    // A null label is ignored, so no second render is recorded.
    Common::LoadPictureFromPdf(std::shared_ptr<TarnLib::Label>(), L"ignored");
    EXPECT_EQ(host.renderedIcons.size(), 1);
}

// The icon goes where the control kind needs it: a pixmap on a label, an icon on a button. All
// three calls, including the 0x0 one, reach the host, which makes three records.
TEST_F(CommonControlsTest, ControlsTakeTheIconByKind)
{
    auto label = make<TarnLib::Label>();
    Common::LoadPictureFromPdf(std::static_pointer_cast<TarnLib::BaseGUIObject>(label), L"a", 8, 6, 0xFF102030);
    EXPECT_EQ(host.renderedIcons.last(), QStringLiteral("a 8x6 #ff102030"));
    EXPECT_FALSE(qobject_cast<QLabel *>(label->GetPlatformWindow())->pixmap(Qt::ReturnByValue).isNull());

    auto button = make<TarnLib::Button>();
    Common::LoadPictureFromPdf(std::static_pointer_cast<TarnLib::BaseGUIObject>(button), L"b", 8, 8, 0);
    EXPECT_FALSE(qobject_cast<QPushButton *>(button->GetPlatformWindow())->icon().isNull());

    Common::LoadPictureFromPdf(std::static_pointer_cast<TarnLib::BaseGUIObject>(label), L"c", 0, 0, 0);
    EXPECT_EQ(host.renderedIcons.size(), 3);
}

TEST_F(CommonControlsTest, ButtonColoursSetTheRoundedStyle)
{
    auto button = make<TarnLib::Button>();
    Common::InitButtonColor(button, 6, true);
    EXPECT_EQ(button->GetStyle(), TarnLib::Button::StyleRounded);
    EXPECT_EQ(button->GetRoundedButtonCornerRadius(), 6);
    // The null-button calls must simply return without crashing.
    Common::SetButtonColor(button, false);
    Common::SetButtonColor(nullptr, false);
    Common::InitButtonColor(nullptr, 6, true);
}

TEST_F(CommonControlsTest, DialogFitsItsContentsWithAMinimumWidth)
{
    QTemporaryDir folder;
    const QString form = folder.filePath(QStringLiteral("form.ui.zx"));
    ASSERT_TRUE(narratortest::writeEncipheredFile(
        form, "<ui version=\"4.0\"><widget class=\"QDialog\" name=\"Form\"><layout class=\"QVBoxLayout\" name=\"l\">"
              "<item><widget class=\"QCheckBox\" name=\"box\"><property name=\"text\"><string>Option</string>"
              "</property></widget></item></layout></widget></ui>"));
    // The dialog is loaded from an enciphered form file holding one checkbox.
    TarnLib::Dialog dialog(form.toStdWString(), nullptr, 0, 0.95);
    ASSERT_NE(dialog.GetHandle(), nullptr);
    dialog.GetHandle()->resize(500, 400);
    // Width 0 keeps the current 500 as the minimum. Width 320 sets that as the minimum and shrinks
    // the height below 400 to fit the contents.
    Common::DoAdjustSizeMac(&dialog, 0);
    EXPECT_EQ(dialog.GetHandle()->minimumWidth(), 500);
    Common::DoAdjustSizeMac(&dialog, 320);
    EXPECT_EQ(dialog.GetHandle()->minimumWidth(), 320);
    EXPECT_LT(dialog.GetHandle()->height(), 400);
    Common::DoAdjustSizeMac(nullptr, 10);
}

} // namespace
