/*
 * Checks the library radio button against its Qt widget. Two buttons are created in one shown
 * window and clicked with QTest. Every Clicked and BecameChecked signal is appended to one text
 * log, so the order of signals can be compared as a single string. Other cases cover setting the
 * check from code, replacing the caption with a loaded picture, keeping a caller's group record,
 * and calls made after the platform widget is deleted.
 */
#include "../tarnlibtestsupport.h"

#include "radiobutton.h"
#include "radiobuttonqt.h"
#include "tarnlibconfig.h"
#include "tarnuiexception.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>

using TarnLib::RadioButton;
using tarnlibtest::bytesOf;
using tarnlibtest::pngBytes;

namespace {

// Two library radio buttons of one group, recording their signals in one log.
class RadioButtonTest : public testing::Test
{
protected:
    // The buttons are stacked 30 pixels apart, at y = 10 and y = 40, each 20 high, so a click at a
    // point inside one never lands on the other.
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 100, 300, 200);
        for (int i = 0; i < 2; ++i) {
            buttons[i] = std::make_unique<RadioButton>();
            ASSERT_TRUE(buttons[i]->Create(window.get()));
            widget(i)->setGeometry(10, 10 + 30 * i, 100, 20);
            // Names the buttons "a" and "b" so log entries read like "a:clicked ". The lambdas
            // capture the name by value because the string ends with each loop pass.
            const std::string name(1, static_cast<char>('a' + i));
            buttons[i]->Clicked.Connect([this, name] { log += name + ":clicked "; });
            buttons[i]->BecameChecked.Connect([this, name] { log += name + ":checked "; });
        }
        window->show();
        // Waiting for exposure lets the later mouse clicks reach a mapped widget. A timeout fails
        // SetUp here instead of letting each test run on a hidden window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Casts without a check, so it relies on the platform window being a QRadioButton or a
    // subclass of it.
    QRadioButton *widget(int i) const { return static_cast<QRadioButton *>(buttons[i]->GetPlatformWindow()); }
    // The point (8, 10) lies inside the 100 by 20 geometry set in SetUp.
    void click(int i) const { QTest::mouseClick(widget(i), Qt::LeftButton, Qt::NoModifier, QPoint(8, 10)); }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<RadioButton> buttons[2];
    std::string log;
};

} // namespace

TEST_F(RadioButtonTest, IsAControlOverALibraryRadioButton)
{
    EXPECT_EQ(buttons[0]->GetControlType(), 5);
    EXPECT_STREQ(widget(0)->metaObject()->className(), "TarnLib::RadioButtonQt");
    EXPECT_EQ(buttons[0]->GetParentWindow(), window.get());
    EXPECT_EQ(&buttons[0]->GetSkinManager(), &TarnLib::GetGlobalSkinManager());
    buttons[0]->SetText(L"Page");
    EXPECT_EQ(buttons[0]->GetText(), L"Page");
}

// A second click on a button that is already checked logs only the click, so BecameChecked follows
// the change to checked rather than every click. Clicking b then leaves a unchecked, because both
// buttons share one parent window.
TEST_F(RadioButtonTest, ClicksReportCheckingOnce)
{
    click(0);
    click(0);
    EXPECT_EQ(log, "a:clicked a:checked a:clicked ");
    log.clear();
    click(1);
    EXPECT_EQ(log, "b:clicked b:checked ");
    EXPECT_FALSE(buttons[0]->Checked());
    EXPECT_TRUE(buttons[1]->Checked());
}

// SetCheck changes the state without emitting either signal. The next click still logs
// "a:checked", even though the button was already checked.
TEST_F(RadioButtonTest, SetCheckIsSilentUntilTheNextClick)
{
    buttons[0]->SetCheck();
    EXPECT_TRUE(buttons[0]->Checked());
    EXPECT_EQ(log, "");
    click(0);
    EXPECT_EQ(log, "a:clicked a:checked ");
}

// With ScaleToSize, the 64x64 PNG is scaled to the 100x20 widget, so the icon size and the icon's
// only pixmap size both equal the widget size. With ScaleNone, the 10x10 file keeps its own size.
// A path that cannot be loaded still clears the text and leaves a null icon.
TEST_F(RadioButtonTest, PictureReplacesTheText)
{
    buttons[0]->SetText(L"Page");
    const QByteArray png = pngBytes(64, 64, Qt::blue);
    buttons[0]->LoadPicture(bytesOf(png), png.size(), TarnLib::ImageTypePng, TarnLib::ScaleToSize, 0);
    EXPECT_TRUE(widget(0)->text().isEmpty());
    EXPECT_EQ(widget(0)->iconSize(), QSize(100, 20));
    EXPECT_EQ(widget(0)->icon().availableSizes(), QList<QSize>{QSize(100, 20)});

    QTemporaryDir dir;
    const QString path = dir.filePath("small.png");
    QImage(10, 10, QImage::Format_ARGB32).save(path);
    buttons[1]->LoadPicture(path.toStdWString(), TarnLib::ScaleNone, 0);
    EXPECT_EQ(widget(1)->iconSize(), QSize(10, 10));

    buttons[1]->SetText(L"Still text");
    buttons[1]->LoadPicture(L"/no/such/picture.png", TarnLib::ScaleToSize, 0);
    EXPECT_TRUE(widget(1)->text().isEmpty());
    EXPECT_TRUE(widget(1)->icon().isNull());
}

// The group record is handed back as the same shared pointer that was given, and a fresh button
// has none.
TEST(RadioButtonGroup, KeepsTheCallersRecord)
{
    struct Group : TarnLib::GroupInfo
    {
        int id = 7;
    };
    RadioButton button;
    EXPECT_EQ(button.GetGroupInfo(), nullptr);
    const auto group = std::make_shared<Group>();
    button.SetGroupInfo(group);
    EXPECT_EQ(button.GetGroupInfo(), group);
}

// After the platform widget is deleted, SetCheck and Checked quietly do nothing, while SetText and
// LoadPicture throw TarnUIException.
TEST(RadioButtonWithoutWidget, DoesNothingOrThrows)
{
    QWidget window;
    RadioButton button;
    button.Create(&window);
    // Deletes the widget directly rather than through its parent, so the button's widget
    // disappears while the button object lives on.
    delete button.GetPlatformWindow();
    button.SetCheck();
    EXPECT_FALSE(button.Checked());
    EXPECT_THROW(button.SetText(L"x"), TarnLib::TarnUIException);
    EXPECT_THROW(button.LoadPicture(L"x.png", TarnLib::ScaleNone, 0), TarnLib::TarnUIException);
}
