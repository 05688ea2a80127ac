/*
 * Tests CheckBox and its CheckBoxQt widget inside a shown 400x300 window. The fixture connects
 * Clicked to a handler that counts calls and reads GetCheck at that moment, so a test can see
 * whether the state changed before the signal came. The tests cover setting states with and
 * without tristate, and that user clicks emit Clicked once each while SetCheck emits nothing. They
 * also cover wrapped text taking clicks on every line, where that text starts, setters that have
 * no visible effect, and what happens when the widget is gone or outlives its control.
 */
#include "checkbox.h"
#include "checkboxqt.h"
#include "tarnlibconfig.h"
#include "tarnuiexception.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>

#include <memory>

using TarnLib::CheckBox;
using TarnLib::CheckBoxQt;

namespace {

// A shown window holding one library check box.
class CheckBoxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 100, 400, 300);
        box = std::make_unique<CheckBox>();
        ASSERT_TRUE(box->Create(window.get()));
        widget()->setGeometry(10, 10, 200, 24);
        window->show();
        // Mouse and key events sent by QTest need an exposed window to land where the test aims
        // them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        box->Clicked.Connect([this] {
            ++clicks;
            // The state is read inside the handler, so it shows the value at the time Clicked was
            // emitted.
            stateInHandler = box->GetCheck();
        });
    }

    CheckBoxQt *widget() const { return qobject_cast<CheckBoxQt *>(box->GetPlatformWindow()); }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<CheckBox> box;
    int clicks = 0;
    TarnLib::CheckBoxStates stateInHandler = TarnLib::CheckBoxUnchecked;
};

} // namespace

TEST_F(CheckBoxTest, IsAControlOverALibraryCheckBox)
{
    EXPECT_EQ(box->GetControlType(), 4);
    ASSERT_NE(widget(), nullptr);
    EXPECT_STREQ(widget()->metaObject()->className(), "TarnLib::CheckBoxQt");
    EXPECT_EQ(box->GetParentWindow(), window.get());
    EXPECT_EQ(&box->GetSkinManager(), &TarnLib::GetGlobalSkinManager());
    box->SetText(L"Read annotations");
    EXPECT_EQ(box->GetText(), L"Read annotations");
    EXPECT_EQ(widget()->text(), QStringLiteral("Read annotations"));
}

TEST_F(CheckBoxTest, SetCheckByTristate)
{
    struct Case
    {
        bool tristate;
        TarnLib::CheckBoxStates state;
        TarnLib::CheckBoxStates result;
    };
    const Case cases[] = {
        {false, TarnLib::CheckBoxChecked, TarnLib::CheckBoxChecked},
        {false, TarnLib::CheckBoxPartiallyChecked, TarnLib::CheckBoxChecked},
        {true, TarnLib::CheckBoxPartiallyChecked, TarnLib::CheckBoxPartiallyChecked},
        {true, TarnLib::CheckBoxUnchecked, TarnLib::CheckBoxUnchecked},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tristate << " " << c.state);
        box->SetTristate(c.tristate);
        // Each case sets Checked first, so the second call is a real change from a known state.
        box->SetCheck(TarnLib::CheckBoxChecked);
        box->SetCheck(c.state);
        EXPECT_EQ(box->GetCheck(), c.result);
    }
    // SetCheck never emits Clicked, even though the state changed eight times above.
    EXPECT_EQ(clicks, 0);
}

TEST_F(CheckBoxTest, ClickedComesOnceAfterTheStateChanged)
{
    // A mouse click, the space key and click() each emit Clicked once, and the new state can
    // already be read in the handler.
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 12));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(stateInHandler, TarnLib::CheckBoxChecked);
    widget()->setFocus();
    QTest::keyClick(widget(), Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(stateInHandler, TarnLib::CheckBoxUnchecked);
    widget()->click();
    EXPECT_EQ(clicks, 3);
}

TEST_F(CheckBoxTest, WrappedTextTakesClicksOnEveryLine)
{
    box->SetText(L"A long option text that has to wrap over several lines in this narrow box");
    widget()->setGeometry(10, 10, 120, 80);
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        box->SetWrap(wrap);
        EXPECT_EQ(widget()->Wrap(), wrap);
        box->SetCheck(TarnLib::CheckBoxUnchecked);
        // Point (60, 72) lies on a lower line of the wrapped text in the 120x80 widget. Only with
        // wrapping does a click there toggle the box.
        QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 72));
        EXPECT_EQ(box->GetCheck(), wrap ? TarnLib::CheckBoxChecked : TarnLib::CheckBoxUnchecked);
    }
}

TEST_F(CheckBoxTest, WrappedTextStartsAfterIconAndIndicator)
{
    QPalette palette = widget()->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    widget()->setPalette(palette);
    QPixmap icon(16, 16);
    icon.fill(Qt::green);
    widget()->setIcon(QIcon(icon));
    widget()->setIconSize(QSize(16, 16));
    box->SetText(L"Wrapped");
    box->SetWrap(true);
    widget()->setGeometry(10, 10, 200, 40);

    const QImage image = widget()->grab().toImage();
    QStyleOptionButton option;
    option.initFrom(widget());
    const QRect indicator = widget()->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, widget());
    // Text is expected to start after the 16px icon, a 4px gap, the indicator width and 3px. The
    // indicator width is right minus left, one less than the rectangle's width, and the check
    // allows up to 3px more.
    const int expected = 16 + 4 + indicator.right() - indicator.left() + 3;
    int firstText = image.width();
    for (int x = 0; x < image.width() && firstText == image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Text was painted red and the icon green, so the first strongly red column marks
            // where the text starts.
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100) {
                firstText = x;
                break;
            }
        }
    }
    EXPECT_GE(firstText, expected);
    EXPECT_LE(firstText, expected + 3);
}

TEST_F(CheckBoxTest, SettersWithoutEffect)
{
    const QString sheet = widget()->styleSheet();
    const QPalette palette = widget()->palette();
    // SetTextColor and SetBorderRadius change neither the sheet nor the palette, while
    // SetMinimumHeight does reach the widget.
    box->SetTextColor(0xFF0000);
    box->SetBorderRadius(4);
    EXPECT_EQ(widget()->styleSheet(), sheet);
    EXPECT_EQ(widget()->palette(), palette);
    box->SetMinimumHeight(30);
    EXPECT_EQ(widget()->minimumHeight(), 30);
}

TEST_F(CheckBoxTest, WidgetGone)
{
    // Once the widget is gone, GetCheck gives Unchecked and SetWrap and SetMinimumHeight do
    // nothing, while SetCheck and GetText throw TarnUIException.
    delete widget();
    EXPECT_EQ(box->GetCheck(), TarnLib::CheckBoxUnchecked);
    box->SetWrap(true);
    box->SetMinimumHeight(20);
    EXPECT_THROW(box->SetCheck(TarnLib::CheckBoxChecked), TarnLib::TarnUIException);
    EXPECT_THROW(box->GetText(), TarnLib::TarnUIException);
}

TEST(CheckBoxLifetime, WidgetOutlivesTheControlSafely)
{
    QWidget window;
    QPointer<QWidget> widget;
    {
        CheckBox box;
        box.Clicked.Connect([] { });
        box.Create(&window);
        widget = box.GetPlatformWindow();
    }
    ASSERT_FALSE(widget.isNull());
    // The widget outlives the control because its parent window owns it. Clicking it after the
    // control and its Clicked handler are gone must still go through.
    static_cast<QCheckBox *>(widget.data())->click();

    {
        // A control that was never created keeps a widget with no parent, and that widget is
        // deleted together with the control.
        CheckBox parentless;
        widget = parentless.GetPlatformWindow();
    }
    EXPECT_TRUE(widget.isNull());
}
