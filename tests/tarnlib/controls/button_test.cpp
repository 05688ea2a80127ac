/*
 * Google Test cases for the library's Button, a wrapper around a Qt push button. They check who
 * owns the widget and what happens when the wrapper, its implementation or the widget goes first,
 * and how clicks and menus reach Clicked. They also check which text, stylesheet, colours,
 * pictures and font each style and setter leave on the widget. Sheets are compared whole or read
 * one declaration at a time through declaration(), which parses them with the library's own sheet
 * reader. Most cases use the ButtonTest fixture's shown window, and cases that need another style
 * or parent build a fresh Button in that window.
 */
#include "../controlslot.h"
#include "../tarnlibtestsupport.h"

#include "baseimpl.h"
#include "button.h"
#include "buttonboxqt.h"
#include "buttonimpl.h"
#include "buttonqt.h"
#include "buttonsheets.h"
#include "contextmenu.h"
#include "stylesheetutil.h"
#include "tarnuiexception.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QFile>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using TarnLib::Button;
using TarnLib::ButtonQt;
using TarnLib::ButtonSheets;
using TarnLib::StylesheetUtil;
using tarnlibtest::bytesOf;
using tarnlibtest::pngBytes;

namespace {

// The value of one declaration of one rule, as the button's sheet editor reads it.
QString declaration(const QString &sheet, const QString &selector, const QString &name)
{
    // Each rule is an object with a "selector" and a "properties" array of name/value objects; the
    // first matching rule and property win.
    for (const auto &rule : StylesheetUtil::StyleSheetToJson(sheet)) {
        const QJsonObject object = rule.toObject();
        if (object.value("selector").toString() != selector)
            continue;
        for (const auto &property : object.value("properties").toArray()) {
            if (property.toObject().value("name").toString() == name)
                return property.toObject().value("value").toString();
        }
    }
    // An empty string on no match makes an expected value fail as a plain mismatch.
    return QString();
}

// A shown window holding one library push button.
class ButtonTest : public testing::Test
{
protected:
    // Any failed ASSERT here stops the test before its body runs on a button that was never placed
    // or shown.
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 100, 400, 300);
        button = std::make_unique<Button>();
        ASSERT_TRUE(button->Create(window.get()));
        // An 80 by 24 button inside the 400 by 300 window; the pixel tests below resize it again
        // before they draw.
        widget()->setGeometry(10, 10, 80, 24);
        window->show();
        // Waiting for exposure lets grab, render and focus events act on a mapped window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The static cast covers both a ButtonQt and a plain QPushButton that a wrapper was built
    // around.
    QPushButton *widget() const { return static_cast<QPushButton *>(button->GetPlatformWindow()); }
    std::shared_ptr<Button::impl> impl() const { return button->Impl(); }
    QString currentSheet() const { return impl()->CurrentStyleSheet(); }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<Button> button;
};

} // namespace

// Control type 1 and an arrow margin of 3 are what the construction leaves; the widget exists
// before Create and has no parent.
TEST(ButtonConstruction, MakesAParentlessWidgetThatCreatePlaces)
{
    Button button;
    EXPECT_EQ(button.GetControlType(), 1);
    auto *widget = qobject_cast<ButtonQt *>(button.GetPlatformWindow());
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), "TarnLib::ButtonQt");
    EXPECT_EQ(widget->parent(), nullptr);
    EXPECT_EQ(widget->ArrowMargin(), 3);
    EXPECT_EQ(button.GetStyle(), Button::StyleNone);

    QWidget parent;
    // Create reparents the widget that already exists rather than making a new one.
    EXPECT_TRUE(button.Create(&parent));
    EXPECT_EQ(widget->parent(), &parent);
    // Unlike most controls, the button does not note its parent window.
    EXPECT_EQ(button.GetParentWindow(), nullptr);
}

// QPointer turns null when its QObject is deleted, so it shows whether the widget died with the
// Button.
TEST(ButtonConstruction, WidgetThatNeverGotAParentGoesWithTheButton)
{
    QPointer<QWidget> widget;
    {
        Button button;
        widget = button.GetPlatformWindow();
    }
    // An unplaced widget is deleted with its Button.
    EXPECT_TRUE(widget.isNull());

    QWidget parent;
    {
        Button button;
        button.Create(&parent);
        widget = button.GetPlatformWindow();
    }
    // Once placed, the parent owns the widget, so it outlives the Button.
    EXPECT_FALSE(widget.isNull());
}

// Wrapping takes the existing widget and its text; the widget stays owned by its Qt parent.
TEST(ButtonConstruction, WrapsAnExistingButtonWithoutOwningIt)
{
    QWidget parent;
    auto *existing = new QPushButton(QStringLiteral("Go"), &parent);
    tarnlibtest::ControlSlot<Button> button(existing);
    EXPECT_EQ(button->GetControlType(), 1);
    EXPECT_EQ(button->GetPlatformWindow(), existing);
    EXPECT_EQ(button->GetText(), L"Go");
    int clicks = 0;
    button->Clicked.Connect([&] { ++clicks; });
    existing->click();
    EXPECT_EQ(clicks, 1);
    // The implementation may outlive the wrapper, as it does while a click's menu runs.
    const std::shared_ptr<TarnLib::BaseImpl> implementation = button->GetBaseImpl();

    // The wrapper is gone; the button stays and clicks reach nothing.
    Button &successor = button.Replace();
    // The new Button's handler never runs on the old widget, so the count stays at 1 even while
    // the old implementation is held alive above.
    successor.Clicked.Connect([&] { ++clicks; });
    existing->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(parent.findChild<QPushButton *>(), existing);
}

// After the wrapper is replaced, a keyboard focus event must leave the sheet as it was and the
// widget must report no owner.
TEST(ButtonConstruction, PlacedWidgetOutlivingItsButtonCallsNothing)
{
    QWidget parent;
    tarnlibtest::ControlSlot<Button> button;
    ASSERT_TRUE(button->Create(&parent));
    button->SetStyle(Button::StyleLink);
    auto *widget = static_cast<ButtonQt *>(button->GetPlatformWindow());
    const QString sheet = widget->styleSheet();

    // A link button's widget rewrites its focus frame from its button's style on keyboard focus.
    Button &successor = button.Replace();
    successor.SetStyle(Button::StyleLink);
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &focus);
    EXPECT_EQ(widget->styleSheet(), sheet);
    EXPECT_EQ(widget->Owner(), nullptr);
}

// A real mouse click and a programmatic click each raise Clicked once.
TEST_F(ButtonTest, ClickEmitsClickedOnce)
{
    int clicks = 0;
    button->Clicked.Connect([&] { ++clicks; });
    QTest::mouseClick(widget(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    widget()->click();
    EXPECT_EQ(clicks, 2);
}

// Checking makes the widget checkable on the way, and neither direction raises Clicked.
TEST_F(ButtonTest, SetCheckedMakesCheckableWithoutClick)
{
    int clicks = 0;
    button->Clicked.Connect([&] { ++clicks; });
    EXPECT_FALSE(widget()->isCheckable());
    button->SetChecked(true);
    EXPECT_TRUE(widget()->isCheckable());
    EXPECT_TRUE(button->GetCheck());
    button->SetChecked(false);
    EXPECT_FALSE(button->GetCheck());
    EXPECT_EQ(clicks, 0);
}

// The widget shows the prefixed text for StylePlusPrefix ("+ Save") while GetText gives the
// caller's text back; StylePictureOnly shows and reports no text at all.
TEST_F(ButtonTest, TextByStyle)
{
    struct Case
    {
        Button::ButtonStyle style;
        const wchar_t *widgetText;
        const wchar_t *text;
    };
    const Case cases[] = {
        {Button::StyleNone, L"Save", L"Save"},
        {Button::StylePlain, L"Save", L"Save"},
        {Button::StylePlusPrefix, L"+ Save", L"Save"},
        {Button::StylePictureOnly, L"", L""},
        {Button::StyleRounded, L"Save", L"Save"},
        {Button::StyleLink, L"Save", L"Save"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        Button fresh;
        fresh.Create(window.get());
        fresh.SetStyle(c.style);
        fresh.SetText(L"Save");
        EXPECT_EQ(static_cast<QPushButton *>(fresh.GetPlatformWindow())->text().toStdWString(), c.widgetText);
        EXPECT_EQ(fresh.GetText(), c.text);
    }
}

// Applying the same style twice must not add a second prefix, "+ + Add", nor lose the text in the
// icon-above-text arrangement.
TEST_F(ButtonTest, RepeatedStylesKeepTheText)
{
    button->SetText(L"Add");
    button->SetStyle(Button::StylePlusPrefix);
    button->SetStyle(Button::StylePlusPrefix);
    EXPECT_EQ(widget()->text(), QStringLiteral("+ Add"));
    EXPECT_EQ(button->GetText(), L"Add");

    Button arranged;
    arranged.Create(window.get());
    arranged.SetText(L"Print");
    arranged.UseTextAndIcon(Button::StyleIconAboveText);
    arranged.UseTextAndIcon(Button::StyleIconAboveText);
    EXPECT_EQ(arranged.GetText(), L"Print");
}

// The arrangement moves the text and icon off the widget onto two labels; the picture is loaded
// without scaling so its 64 by 64 size can be checked on the icon label.
TEST_F(ButtonTest, IconAboveTextMovesTheTextIntoTheArrangement)
{
    const QByteArray png = pngBytes(64, 64, Qt::blue);
    button->SetText(L"Print");
    button->LoadPicture(bytesOf(png), png.size(), TarnLib::ImageTypePng, TarnLib::ScaleNone, 0, false);
    EXPECT_FALSE(widget()->icon().isNull());

    button->UseTextAndIcon(Button::StyleIconAboveText);
    ASSERT_NE(impl()->TextLabel(), nullptr);
    ASSERT_NE(impl()->IconLabel(), nullptr);
    EXPECT_TRUE(widget()->text().isEmpty());
    EXPECT_TRUE(widget()->icon().isNull());
    EXPECT_EQ(impl()->TextLabel()->text(), QStringLiteral("Print"));
    // The label's buddy is the widget, so its mnemonic focuses the button.
    EXPECT_EQ(impl()->TextLabel()->buddy(), widget());
    EXPECT_EQ(impl()->IconLabel()->pixmap(Qt::ReturnByValue).size(), QSize(64, 64));
    EXPECT_EQ(currentSheet(), ButtonSheets::Plain());

    // Later text goes to the label, and the widget text stays empty.
    button->SetText(L"Print all");
    EXPECT_EQ(button->GetText(), L"Print all");
    EXPECT_TRUE(widget()->text().isEmpty());
}

TEST_F(ButtonTest, DefaultLookByHeightAndPlace)
{
    // The default looks with the text colour edited in, in the sheet editor's normal form. A button
    // in a box hands the sheet to the box as it is, with its colons still escaped.
    const QString lowRules = QStringLiteral(
        "QPushButton { color: #123456; background-color: #ffffff; border-width: 1px; border-style: solid; "
        "border-color: #c7c7c7; border-radius: 5px; } "
        "QPushButton:hover { background-color: #ffffff; border-color: #c7c7c7; } "
        "QPushButton:focus { color: #000000; background-color: #ffffff; border-color: #c7c7c7; } "
        "QPushButton:disabled { color: #7f7f7f; background-color: #f7f7f7; border-color: #e0e0e0; } ");
    const QString low = lowRules
        + QStringLiteral("QPushButton:pressed { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                         "stop:0 #5ca5ff, stop:1 #0075ea); border-color: #2b90ff; } ");
    const QString lowInABox = lowRules
        + QStringLiteral("QPushButton:pressed { background-color: qlineargradient(x1\\u3A0, y1\\u3A0, x2\\u3A0, "
                         "y2\\u3A1, stop\\u3A0 #5ca5ff, stop\\u3A1 #0075ea); border-color: #2b90ff; } ");
    const QString tall = QStringLiteral(
        "QPushButton { color: #123456; background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 #e5e5e5, stop:1 #f7f7f7); border-width: 1px; border-style: solid; border-color: #afafaf; } "
        "QPushButton:hover { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e5e5e5, "
        "stop:1 #f7f7f7); border-color: #afafaf; } "
        "QPushButton:focus { color: #000000; background-color: #e5e5e5; border-color: #afafaf; } "
        "QPushButton:disabled { color: #c3c3c3; background-color: #ececec; border-color: #d6d6d6; } "
        "QPushButton:pressed { background-color: #bfbfbf; } ");
    struct Case
    {
        const char *name;
        int height;
        bool inBox;
        // The widget's sheet, or for a button in a box the sheet it handed to the box.
        QString sheet;
    };
    const Case cases[] = {
        {"under 31 pixels", 30, false, low},
        {"31 pixels", 31, false, tall},
        {"tall in a box", 32, true, lowInABox},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TarnLib::ButtonBoxQt box(window.get());
        Button fresh;
        fresh.Create(c.inBox ? static_cast<QWidget *>(&box) : window.get());
        fresh.GetPlatformWindow()->resize(80, c.height);
        fresh.SetTextColor(0x123456);
        // A boxed button's sheet is read from the implementation because the box styles its
        // buttons itself.
        const QString applied
            = c.inBox ? fresh.Impl()->CurrentStyleSheet() : fresh.GetPlatformWindow()->styleSheet();
        EXPECT_EQ(applied, c.sheet);
    }
}

// At 32 pixels outside a box the tall look applies; the colour edit keeps its gradient with plain
// colons and the widget turns flat.
TEST_F(ButtonTest, ColourEditsKeepTheDefaultLooksGradients)
{
    widget()->resize(80, 32);
    button->SetTextColor(0x123456);
    const QString sheet = widget()->styleSheet();
    EXPECT_FALSE(sheet.contains("\\u3A"));
    EXPECT_EQ(declaration(sheet, "QPushButton", "color"), "#123456");
    EXPECT_TRUE(sheet.contains("background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e5e5e5, "
                               "stop:1 #f7f7f7);"));
    EXPECT_TRUE(widget()->isFlat());
}

// A sheet already set on the widget, as a form would set it, stays at the front, and the setter's
// rule is appended after it. Colours with no alpha byte read as #rrggbb, and ARGB ones as
// #aarrggbb, so 0xFF445566 for hover becomes "#ff445566".
TEST_F(ButtonTest, OwnSheetKeepsItsRulesAndTakesTheSettersColours)
{
    struct Case
    {
        const char *name;
        const char *formSheet;
        std::function<void(Button &)> setter;
        const char *selector;
        const char *property;
        const char *value;
    };
    const Case cases[] = {
        {"colour replaced", "QPushButton{color: red;}", [](Button &b) { b.SetTextColor(0x00FF00); }, "QPushButton",
         "color", "#00ff00"},
        {"colour added", "QPushButton{font-weight: bold;}", [](Button &b) { b.SetTextColor(0x00FF00); },
         "QPushButton", "color", "#00ff00"},
        {"state rule added", "QPushButton{font-weight: bold;}",
         [](Button &b) { b.SetBackgroundColor(0xFF112233, 0xFF445566, 0xFF778899, 0xFFFFFFFF, 0xFFFFFFFF); },
         "QPushButton:hover", "background-color", "#ff445566"},
        {"radius added", "QPushButton{font-weight: bold;}", [](Button &b) { b.SetRoundedButtonCornerRadius(7); },
         "QPushButton", "border-radius", "7px"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Button fresh;
        fresh.Create(window.get());
        QWidget *w = fresh.GetPlatformWindow();
        const QString formSheet = QString::fromLatin1(c.formSheet);
        w->setStyleSheet(formSheet);
        c.setter(fresh);
        const QString sheet = w->styleSheet();
        EXPECT_TRUE(sheet.startsWith(formSheet)) << sheet.toStdString();
        // Reading only the appended part checks the setter's own rule, not the form's.
        EXPECT_EQ(declaration(sheet.mid(formSheet.size()), c.selector, c.property), c.value);
        // The setter's rule follows the form's, so it wins where both set the same property.
        EXPECT_EQ(declaration(fresh.Impl()->CurrentStyleSheet(), c.selector, c.property), c.value);
    }
}

// Applying a sheet raises a zero minimum height to 18 and leaves a set one, such as 20, alone.
TEST_F(ButtonTest, ApplyingASheetGivesAMinimumHeight)
{
    for (const int before : {0, 20}) {
        SCOPED_TRACE(before);
        Button fresh;
        fresh.Create(window.get());
        fresh.GetPlatformWindow()->setMinimumHeight(before);
        fresh.SetStyle(Button::StylePlain);
        EXPECT_EQ(fresh.GetPlatformWindow()->minimumHeight(), before == 0 ? 18 : before);
    }
}

// A button inside a plain QDialogButtonBox is left entirely untouched: no sheet, no stored sheet
// and no flat look.
TEST_F(ButtonTest, ButtonOfAForeignBoxKeepsItsLook)
{
    QDialogButtonBox box(window.get());
    QPushButton *ok = box.addButton(QDialogButtonBox::Ok);
    ok->setStyleSheet("QPushButton{color: red;}");
    Button wrapper(ok);
    wrapper.SetStyle(Button::StylePlain);
    wrapper.SetTextColor(0x00FF00);
    EXPECT_EQ(ok->styleSheet(), QStringLiteral("QPushButton{color: red;}"));
    EXPECT_TRUE(wrapper.Impl()->CurrentStyleSheet().isEmpty());
    EXPECT_FALSE(ok->isFlat());
}

// In the library's box the rounded sheet is only stored, and the box writes its own per-text rule
// for the button on first activation.
TEST_F(ButtonTest, ButtonOfALibraryBoxHandsItsSheetOn)
{
    TarnLib::ButtonBoxQt box(window.get());
    QPushButton *ok = box.addButton(QDialogButtonBox::Ok);
    ok->setText("OK");
    Button wrapper(ok);
    wrapper.SetStyle(Button::StyleRounded);
    EXPECT_EQ(declaration(wrapper.Impl()->CurrentStyleSheet(), "QPushButton", "border-radius"), "9px");
    // The box styles its buttons once its window is first activated.
    EXPECT_TRUE(ok->styleSheet().isEmpty());
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&box, &activate);
    EXPECT_TRUE(ok->styleSheet().startsWith("QDialogButtonBox [text='OK'] {min-width:"));
}

// With no corner radius, the rounded styles use half the 24 pixel height, 12px; a set radius wins,
// and the getter returns only what was set, 0 when nothing was.
TEST_F(ButtonTest, RoundedRadius)
{
    struct Case
    {
        const char *name;
        Button::ButtonStyle style;
        int cornerRadius;
        const char *radius;
    };
    const Case cases[] = {
        {"half the height", Button::StyleRounded, 0, "12px"},
        {"corner radius", Button::StyleRounded, 6, "6px"},
        {"fixed", Button::StyleRoundedFixed, 0, "12px"},
        {"icon above text", Button::StyleRoundedIconAboveText, 4, "4px"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Button fresh;
        fresh.Create(window.get());
        fresh.GetPlatformWindow()->resize(80, 24);
        if (c.cornerRadius)
            fresh.SetRoundedButtonCornerRadius(c.cornerRadius);
        fresh.SetStyle(c.style);
        EXPECT_EQ(fresh.GetRoundedButtonCornerRadius(), c.cornerRadius);
        const QString sheet = fresh.Impl()->CurrentStyleSheet();
        EXPECT_EQ(declaration(sheet, "QPushButton", "border-radius"), c.radius);
        EXPECT_EQ(declaration(sheet, "QPushButton", "background-color"), "#e5e5e5");
    }
}

// StyleRounded recomputes half the height on resize, 30 / 2 = 15px, while StyleRoundedFixed keeps
// the 12px of the 24 pixel height it had when styled.
TEST_F(ButtonTest, ResizeKeepsTheRadiusOfTheRoundedStyleOnly)
{
    struct Case
    {
        Button::ButtonStyle style;
        const char *after;
    };
    for (const Case &c : {Case{Button::StyleRounded, "15px"}, Case{Button::StyleRoundedFixed, "12px"}}) {
        SCOPED_TRACE(c.style);
        Button fresh;
        fresh.Create(window.get());
        QWidget *w = fresh.GetPlatformWindow();
        w->resize(80, 24);
        // Shown so the resize arrives as an event at once instead of waiting for the widget to be
        // shown.
        w->show();
        fresh.SetStyle(c.style);
        w->resize(80, 30);
        EXPECT_EQ(declaration(w->styleSheet(), "QPushButton", "border-radius"), c.after);
        EXPECT_EQ(declaration(fresh.Impl()->CurrentStyleSheet(), "QPushButton", "border-radius"), c.after);
    }
}

// Sets every colour of a rounded button and reads back which state rule each one lands in.
TEST_F(ButtonTest, PlugInColouringOfARoundedButton)
{
    button->SetStyle(Button::StyleRounded);
    button->SetRoundedButtonCornerRadius(5);
    button->SetTextColor(0x80112233, 0xFF445566);
    // The five background arguments fill normal, hover and disabled; focus repeats hover and
    // pressed repeats normal. The borders likewise fill normal, hover and disabled, with focus
    // repeating hover.
    button->SetBackgroundColor(0xFF000001, 0xFF000002, 0xFF000003, 0xFFFFFFFF, 0xFFFFFFFF);
    button->SetBorderColor(0xFF000011, 0xFF000012, 0xFF000013);

    const QString sheet = currentSheet();
    const struct
    {
        const char *selector;
        const char *name;
        const char *value;
    } expected[] = {
        {"QPushButton", "border-radius", "5px"},
        {"QPushButton", "color", "#80112233"},
        {"QPushButton:disabled", "color", "#ff445566"},
        {"QPushButton", "background-color", "#ff000001"},
        {"QPushButton:hover", "background-color", "#ff000002"},
        {"QPushButton:disabled", "background-color", "#ff000003"},
        {"QPushButton:focus", "background-color", "#ff000002"},
        {"QPushButton:pressed", "background-color", "#ff000001"},
        {"QPushButton", "border-color", "#ff000011"},
        {"QPushButton:hover", "border-color", "#ff000012"},
        {"QPushButton:focus", "border-color", "#ff000012"},
        {"QPushButton:disabled", "border-color", "#ff000013"},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(std::string(e.selector) + " " + e.name);
        EXPECT_EQ(declaration(sheet, e.selector, e.name), e.value);
    }
    // The stored text colour drops the 0x80 alpha that the sheet keeps as "#80112233".
    EXPECT_EQ(impl()->TextColor(), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(impl()->DisabledTextColor(), QColor(0x44, 0x55, 0x66));
    EXPECT_EQ(widget()->styleSheet(), sheet);
}

// With false the 0x40 alpha is dropped and only the normal and hover states change, so disabled
// keeps the look's #ececec.
TEST_F(ButtonTest, SingleBackgroundColour)
{
    button->SetStyle(Button::StyleRounded);
    button->SetBackgroundColor(0x40ABCDEFu, false);
    EXPECT_EQ(declaration(currentSheet(), "QPushButton", "background-color"), "#abcdef");
    EXPECT_EQ(declaration(currentSheet(), "QPushButton:hover", "background-color"), "#abcdef");
    EXPECT_EQ(declaration(currentSheet(), "QPushButton:disabled", "background-color"), "#ececec");

    // With true the colour becomes opaque, "#ffabcdef", and fills every background state and the
    // normal, hover, focus and disabled borders.
    button->SetBackgroundColor(0x40ABCDEFu, true);
    for (const char *selector : {"QPushButton", "QPushButton:hover", "QPushButton:focus", "QPushButton:pressed",
                                 "QPushButton:disabled"})
        EXPECT_EQ(declaration(currentSheet(), selector, "background-color"), "#ffabcdef") << selector;
    for (const char *selector : {"QPushButton", "QPushButton:hover", "QPushButton:focus", "QPushButton:disabled"})
        EXPECT_EQ(declaration(currentSheet(), selector, "border-color"), "#ffabcdef") << selector;
}

// In the icon-above-text arrangement, text colours style the text label, normal and disabled, and
// leave the button's sheet unchanged.
TEST_F(ButtonTest, TextColourOfTheArrangementGoesToItsLabel)
{
    button->SetText(L"Print");
    button->UseTextAndIcon(Button::StyleIconAboveText);
    const QString before = currentSheet();
    button->SetTextColor(0xFF102030, 0xFF405060);
    const QString label = impl()->TextLabel()->styleSheet();
    EXPECT_EQ(declaration(label, "QLabel", "color"), "#ff102030");
    EXPECT_EQ(declaration(label, "QLabel:disabled", "color"), "#ff405060");
    EXPECT_EQ(currentSheet(), before);
    button->SetTextColor(0x0000FF);
    EXPECT_EQ(declaration(impl()->TextLabel()->styleSheet(), "QLabel", "color"), "#0000ff");
}

// The focus frame is a 1px focus border, and disabling it sets that border width to 0px.
TEST_F(ButtonTest, FocusFrame)
{
    button->SetStyle(Button::StylePlain);
    button->DisableFocusRect(true);
    EXPECT_TRUE(button->IsDisableFocusRect());
    EXPECT_EQ(declaration(currentSheet(), "QPushButton:focus", "border-width"), "0px");
    button->DisableFocusRect(false);
    EXPECT_EQ(declaration(currentSheet(), "QPushButton:focus", "border-width"), "1px");
}

// A link keeps the frame hidden for mouse focus and shows it once focus comes from the keyboard.
TEST_F(ButtonTest, LinkShowsTheFocusFrameForKeyboardFocusOnly)
{
    button->SetStyle(Button::StyleLink);
    QFocusEvent byMouse(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(widget(), &byMouse);
    EXPECT_EQ(declaration(widget()->styleSheet(), "QPushButton:focus", "border-width"), "0px");
    QFocusEvent byTab(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(widget(), &byTab);
    EXPECT_EQ(declaration(widget()->styleSheet(), "QPushButton:focus", "border-width"), "1px");
}

// Scaled into a 40 by 30 button, the 64 by 64 picture and the 50 by 50 disabled one both come out
// 27 by 17, which is also the icon size; a picture makes the widget flat.
TEST_F(ButtonTest, PicturesAreScaledIntoTheButton)
{
    widget()->resize(40, 30);
    const QByteArray png = pngBytes(64, 64, Qt::blue);
    button->LoadPicture(bytesOf(png), png.size(), TarnLib::ImageTypePng, TarnLib::ScaleToSize, 0, false);
    EXPECT_EQ(impl()->NormalPicture().size(), QSize(27, 17));
    EXPECT_TRUE(widget()->isFlat());
    EXPECT_EQ(widget()->iconSize(), QSize(27, 17));

    QTemporaryDir dir;
    const QString path = dir.filePath("disabled.png");
    QImage(50, 50, QImage::Format_ARGB32).save(path);
    button->LoadPictureDisabled(path.toStdWString(), TarnLib::ScaleToSize, 0, false);
    EXPECT_EQ(impl()->DisabledPicture().size(), QSize(27, 17));
    EXPECT_FALSE(widget()->icon().pixmap(QSize(27, 17), QIcon::Disabled).isNull());
}

// ICO data is read with a requested size of 32, both from bytes and from a file, and unscaled
// gives 32 by 32.
TEST_F(ButtonTest, IconsAreReadFromFilesAndBytes)
{
    widget()->resize(100, 100);
    QByteArray ico;
    QBuffer buffer(&ico);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImage(32, 32, QImage::Format_ARGB32).save(&buffer, "ICO"));
    button->LoadPicture(bytesOf(ico), ico.size(), TarnLib::ImageTypeIco, TarnLib::ScaleNone, 32, false);
    EXPECT_EQ(impl()->NormalPicture().size(), QSize(32, 32));

    QTemporaryDir dir;
    QFile file(dir.filePath("picture.ico"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ico);
    file.close();
    button->LoadPictureDisabled(file.fileName().toStdWString(), TarnLib::ScaleNone, 32, false);
    EXPECT_EQ(impl()->DisabledPicture().size(), QSize(32, 32));
}

// Bad bytes, a null pointer with length 0 and a missing file must each leave the disabled picture
// empty and the 16 by 16 normal icon in place.
TEST_F(ButtonTest, PictureThatDoesNotLoadLeavesTheNormalPicture)
{
    const QByteArray png = pngBytes(16, 16, Qt::blue);
    button->LoadPicture(bytesOf(png), png.size(), TarnLib::ImageTypePng, TarnLib::ScaleNone, 0, false);
    const QByteArray junk("not a picture");
    button->LoadPictureDisabled(bytesOf(junk), junk.size(), TarnLib::ImageTypePng, TarnLib::ScaleNone, 0, false);
    button->LoadPictureDisabled(nullptr, 0, TarnLib::ImageTypeIco, TarnLib::ScaleNone, 0, false);
    button->LoadPictureDisabled(L"/no/such/file.ico", TarnLib::ScaleNone, 16, false);
    EXPECT_TRUE(impl()->DisabledPicture().isNull());
    EXPECT_EQ(widget()->icon().availableSizes(), QList<QSize>{QSize(16, 16)});
    EXPECT_EQ(widget()->iconSize(), QSize(16, 16));
}

// Bold, italic and point size reach the widget's font and read back; symbolFont reads as -1 and a
// face name is always filled in.
TEST_F(ButtonTest, Font)
{
    TarnLib::FontData font;
    font.bold = 1;
    font.italic = 1;
    font.underline = 0;
    font.pointSize = 15.0;
    button->SetFont(font);
    EXPECT_EQ(widget()->font().weight(), QFont::Bold);
    EXPECT_TRUE(widget()->font().italic());

    const TarnLib::FontData read = button->GetFont();
    EXPECT_EQ(read.bold, 1);
    EXPECT_EQ(read.italic, 1);
    EXPECT_EQ(read.underline, 0);
    EXPECT_NEAR(read.pointSize, 15.0, 0.5);
    EXPECT_EQ(read.symbolFont, -1);
    EXPECT_FALSE(read.faceName.empty());
}

// Shows the menu arrow on an 80 by 32 button and checks that it is drawn in the text colour.
TEST_F(ButtonTest, MenuArrowTakesTheTextColour)
{
    widget()->resize(80, 32);
    button->SetTextColor(0xFF0000);
    button->InsertMenuBar(nullptr, true);
    EXPECT_TRUE(impl()->HasMenuArrow());
    const QImage image = widget()->grab().toImage();
    // Just above the arrow's tip, in the middle of the bottom edge.
    const QColor tip = image.pixelColor(40, 31 - 3 - 2);
    EXPECT_GT(tip.red(), 200);
    EXPECT_LT(tip.green(), 80);

    button->RemoveMenuBar();
    EXPECT_FALSE(impl()->HasMenuArrow());
    // With the arrow gone the same pixel shows the light background, so its green is high again.
    EXPECT_GT(widget()->grab().toImage().pixelColor(40, 31 - 3 - 2).green(), 200);
}

// The font metrics are asserted first so the pixel positions below hold only for this font and
// size.
TEST_F(ButtonTest, LinkIsUnderlined)
{
    // In DejaVu Sans at 14 pixels, "Details" is 48 pixels wide and its line 17 pixels high.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    widget()->setFont(font);
    ASSERT_EQ(QFontMetrics(widget()->font()).horizontalAdvance("Details"), 48);
    ASSERT_EQ(QFontMetrics(widget()->font()).height(), 17);
    button->SetText(L"Details");
    button->SetStyle(Button::StyleLink);

    struct Case
    {
        const char *name;
        QSize size;
        QPoint start;
    };
    // Starting columns are where the centred 48 pixel text begins, (120 - 48) / 2 = 36 and (100 -
    // 48) / 2 = 26; in the short button the line sits on row 22 - 3 = 19.
    const Case cases[] = {
        {"a pixel below the centred line", {120, 30}, {36, 24}},
        {"kept 3 pixels above the bottom", {100, 22}, {26, 19}},
    };
    // The row must be dark for exactly the text's 48 pixels, light just before and after, and
    // light one row above its middle.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        widget()->resize(c.size);
        QImage image(c.size, QImage::Format_RGB32);
        image.fill(Qt::white);
        widget()->render(&image);
        const int y = c.start.y();
        int dark = 0;
        for (int x = c.start.x(); x < c.start.x() + 48; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
        EXPECT_EQ(dark, 48);
        EXPECT_GE(qGray(image.pixel(c.start.x() - 1, y)), 128) << "the line starts where the text does";
        EXPECT_GE(qGray(image.pixel(c.start.x() + 48, y)), 128) << "the line ends where the text does";
        EXPECT_GE(qGray(image.pixel(c.start.x() + 24, y - 1)), 128) << "the line lies in its own row";
    }
}

// The menu runs modally inside click(), so a timer inside its event loop records the popup's place
// and picks the first item with Down and Return; the item runs before Clicked.
TEST_F(ButtonTest, MenuRunsAtTheBottomLeftCornerBeforeClicked)
{
    std::string log;
    auto menu = std::make_shared<TarnLib::ContextMenu>();
    ASSERT_TRUE(menu->Create(window.get()));
    menu->AddItem(L"First", [&] { log += "item "; }, 0);
    button->InsertMenuBar(menu, false);
    button->Clicked.Connect([&] { log += "clicked "; });

    const TarnLib::Rect area = button->GetWindowRect();
    QPoint shownAt;
    QTimer::singleShot(50, [&] {
        QWidget *popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        shownAt = popup->pos();
        log += "menu ";
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    widget()->click();
    EXPECT_EQ(log, "menu item clicked ");
    // The popup's top-left corner is the button's bottom-left corner in screen coordinates.
    EXPECT_EQ(shownAt, QPoint(area.left, area.bottom));

    log.clear();
    // Without the menu, a click raises Clicked alone.
    button->RemoveMenuBar();
    widget()->click();
    EXPECT_EQ(log, "clicked ");
}

// A menu item that destroys the Button during its own click must stop Clicked from being raised;
// the window-owned widget survives and can still be clicked.
TEST_F(ButtonTest, ButtonDestroyedByItsMenu)
{
    QPointer<QPushButton> w = widget();
    bool clicked = false;
    auto menu = std::make_shared<TarnLib::ContextMenu>();
    ASSERT_TRUE(menu->Create(window.get()));
    menu->AddItem(L"Close", [&] { button.reset(); }, 0);
    button->InsertMenuBar(menu, true);
    button->Clicked.Connect([&] { clicked = true; });
    QTimer::singleShot(50, [&] {
        QWidget *popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    w->click();
    EXPECT_EQ(button, nullptr);
    EXPECT_FALSE(clicked);
    ASSERT_FALSE(w.isNull());
    w->click();
}

// With the Button gone but its implementation held, clicking, resizing a rounded button and
// repainting must still work, and the implementation still points at the widget.
TEST_F(ButtonTest, ButtonGoneBeforeItsWidget)
{
    QPointer<QPushButton> w = widget();
    std::shared_ptr<TarnLib::BaseImpl> kept = button->GetBaseImpl();
    button->SetStyle(Button::StyleRounded);
    button.reset();
    ASSERT_FALSE(w.isNull());
    w->click();
    w->resize(90, 40);
    w->repaint();
    EXPECT_EQ(kept->GetPtr(), w.data());
}

// Once the widget is deleted, SetChecked, GetStyle and styles that only store a value go on
// working. Calls that need the widget throw TarnUIException with "Control is not valid.", and so
// does Create.
TEST_F(ButtonTest, WidgetGone)
{
    delete widget();
    EXPECT_EQ(button->GetPlatformWindow(), nullptr);
    button->SetChecked(true);
    EXPECT_EQ(button->GetStyle(), Button::StyleNone);
    // Styles without a look of their own are only stored.
    button->SetStyle(static_cast<Button::ButtonStyle>(42));
    EXPECT_EQ(button->GetStyle(), 42);
    button->SetStyle(Button::StyleNone);
    const auto throwsInvalid = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const TarnLib::TarnUIException &e) {
            return std::string(e.what()) == "Control is not valid.";
        }
        return false;
    };
    EXPECT_TRUE(throwsInvalid([&] { button->GetCheck(); }));
    EXPECT_TRUE(throwsInvalid([&] { button->SetText(L"x"); }));
    EXPECT_TRUE(throwsInvalid([&] { button->SetTextColor(0); }));
    EXPECT_TRUE(throwsInvalid([&] { button->SetStyle(Button::StyleRounded); }));
    EXPECT_TRUE(throwsInvalid([&] { button->Create(window.get()); }));
}

// The handler that drops the Button ends the emission, so the second handler never runs, and the
// widget stays clickable.
TEST_F(ButtonTest, ClickedHandlerMayDropItsButton)
{
    QPointer<QPushButton> w = widget();
    std::vector<std::string> calls;
    button->Clicked.Connect([&] {
        calls.push_back("drops");
        button.reset();
    });
    button->Clicked.Connect([&] { calls.push_back("after the drop"); });
    w->click();
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"drops"});
    ASSERT_FALSE(w.isNull());
    w->click();
}
