/*
 * Tests the button box control. A ButtonBox created under a QDialog places a ButtonBoxQt, which is
 * a QDialogButtonBox, under that dialog. Its impl's CreateWrapperButtons then wraps each shown
 * standard button in a library Button, which GetButton returns. Before every test the fixture
 * resets the translator's string table and shows OK and Cancel, so texts are English unless a test
 * loads strings. The tests check wrapper order, where texts come from, that wrapping drops the
 * form's signal connections, style sheets sized at the first window activation, and calls made
 * once the widget is gone.
 */
#include "../core/languagefiles.h"

#include "button.h"
#include "buttonbox.h"
#include "buttonboximpl.h"
#include "buttonboxqt.h"
#include "buttonimpl.h"
#include "buttonsheets.h"
#include "stylesheetutil.h"
#include "tarnuiexception.h"
#include "translator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>

#include <memory>

using TarnLib::Button;
using TarnLib::ButtonBox;
using TarnLib::ButtonBoxQt;
using TarnLib::StandardButton;

namespace {

// Sending WindowActivate directly runs the box's first-activation handling without a window
// manager having to show the dialog.
void activate(QWidget *widget)
{
    QEvent event(QEvent::WindowActivate);
    QCoreApplication::sendEvent(widget, &event);
}

// A dialog with a library button box showing OK and Cancel, as a form leaves it before the
// dialog wraps the box's buttons.
class ButtonBoxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Resetting the singleton's table keeps strings loaded by an earlier test from changing
        // the English texts expected here.
        TarnLib::Translator::GetInstance()->ResetStringsTable();
        box = std::make_unique<ButtonBox>();
        ASSERT_TRUE(box->Create(&dialog));
        widget()->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    }

    // The static_cast relies on Create having made a ButtonBoxQt, which IsAControlOverALibraryBox
    // checks through the class name.
    ButtonBoxQt *widget() const { return static_cast<ButtonBoxQt *>(box->GetPlatformWindow()); }
    std::shared_ptr<ButtonBox::impl> impl() const
    {
        return std::static_pointer_cast<ButtonBox::impl>(box->GetBaseImpl());
    }
    // Gives the QPushButton that Qt made for a standard button, or null once that button is not
    // shown or has been deleted.
    QPushButton *shown(QDialogButtonBox::StandardButton which) const { return widget()->button(which); }

    // Members are destroyed in reverse order of declaration, so the box goes before the dialog it
    // was created under.
    QDialog dialog;
    std::unique_ptr<ButtonBox> box;
};

} // namespace

TEST_F(ButtonBoxTest, IsAControlOverALibraryBox)
{
    // The type code is compared as a bare number, as the control reports it.
    EXPECT_EQ(box->GetControlType(), 17);
    EXPECT_STREQ(widget()->metaObject()->className(), "TarnLib::ButtonBoxQt");
    EXPECT_EQ(widget()->parent(), &dialog);
    EXPECT_EQ(box->GetParentWindow(), &dialog);
    EXPECT_EQ(&box->GetSkinManager(), &TarnLib::GetGlobalSkinManager());
}

TEST_F(ButtonBoxTest, WrapsTheShownStandardButtonsInTableOrder)
{
    // The flags are written as Cancel, Ok, Reset, but the wrappers come back as Reset, OK, Cancel,
    // so their order follows the library's own table and not this expression.
    widget()->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok | QDialogButtonBox::Reset);
    impl()->CreateWrapperButtons(&dialog);
    const auto &wrappers = impl()->Wrappers();
    ASSERT_EQ(wrappers.size(), 3u);
    EXPECT_EQ(wrappers[0]->GetPlatformWindow(), shown(QDialogButtonBox::Reset));
    EXPECT_EQ(wrappers[1]->GetPlatformWindow(), shown(QDialogButtonBox::Ok));
    EXPECT_EQ(wrappers[2]->GetPlatformWindow(), shown(QDialogButtonBox::Cancel));
    EXPECT_EQ(wrappers[1]->GetText(), L"OK");
    EXPECT_EQ(wrappers[2]->GetText(), L"Cancel");
    EXPECT_EQ(box->GetButton(StandardButton::OK), wrappers[1]);
    // Yes is not shown, so it has no wrapper and GetButton returns null instead of throwing.
    EXPECT_EQ(box->GetButton(StandardButton::Yes), nullptr);
}

TEST_F(ButtonBoxTest, TextsComeFromTheLibrarysStringTable)
{
    // Only Cancel gets a German entry, so OK falls back to its English text, as the last check
    // shows.
    languagefiles::LanguageFolder folder;
    folder.Use(L"de-DE", false);
    folder.Write(TarnLib::GetStringsFilePath(std::wstring(), false),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Strings language=\"de-DE\"><StringTable>"
                 "<string id=\"TarnLib::BBoxCancel\">Abbrechen</string></StringTable></Strings>\n");
    // The strings are loaded before the wrappers are made, and the wrappers read their texts from
    // the table.
    TarnLib::Translator::GetInstance()->LoadStrings(std::wstring());
    impl()->CreateWrapperButtons(&dialog);
    EXPECT_EQ(box->GetButton(StandardButton::Cancel)->GetText(), L"Abbrechen");
    EXPECT_EQ(box->GetButton(StandardButton::OK)->GetText(), L"OK");
    // Switching back to en-US and clearing the table keeps the German string out of later tests.
    TarnLib::SetCurrentLanguage(L"en-US", false);
    TarnLib::Translator::GetInstance()->ResetStringsTable();
}

TEST_F(ButtonBoxTest, WrappingDropsTheFormsConnectionsButNotDestruction)
{
    int accepted = 0;
    bool destroyed = false;
    // These two accepted connections stand in for what a form sets up, and the destroyed
    // connection shows which connections wrapping leaves in place.
    QObject::connect(widget(), &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(widget(), &QDialogButtonBox::accepted, &dialog, [&] { ++accepted; });
    QObject::connect(widget(), &QObject::destroyed, [&] { destroyed = true; });
    impl()->CreateWrapperButtons(&dialog);

    int clicks = 0;
    box->GetButton(StandardButton::OK)->Clicked.Connect([&] { ++clicks; });
    // The click reaches the wrapper's Clicked but not accepted, and the dialog stays Rejected, so
    // QDialog::accept never ran.
    shown(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // Deleting the widget still emits destroyed, so only the form's connections were dropped.
    delete widget();
    EXPECT_TRUE(destroyed);
}

TEST_F(ButtonBoxTest, ButtonThatIsGoneOrNotShownHasNoWrapper)
{
    impl()->CreateWrapperButtons(&dialog);
    // A button deleted after wrapping gets null from GetButton, the same result as a button that
    // was never shown.
    delete shown(QDialogButtonBox::Cancel);
    EXPECT_EQ(box->GetButton(StandardButton::Cancel), nullptr);
    EXPECT_EQ(box->GetButton(StandardButton::Yes), nullptr);
    EXPECT_NE(box->GetButton(StandardButton::OK), nullptr);
}

TEST_F(ButtonBoxTest, SheetHandedOnIsSizedForItsButtonAtFirstActivation)
{
    struct Case
    {
        const char *name;
        bool vertical;
        const char *start;
    };
    // At the first activation the sheet is prefixed with minimum sizes taken from the 80x32
    // geometry. The horizontal box gets a 20px height plus a 2px top margin, and the vertical box
    // gets 18px with no margin.
    const Case cases[] = {
        {"horizontal", false, "QDialogButtonBox [text='OK'] {min-width:66px;min-height:20px;margin-top:2px; color:"},
        {"vertical", true, "QDialogButtonBox [text='OK'] {min-width:66px;min-height:18px; color:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Calling SetUp again gives each case a fresh table and a new box on the same dialog;
        // make_unique replaces, and so destroys, the previous box.
        SetUp();
        box->SetOrientation(c.vertical);
        impl()->CreateWrapperButtons(&dialog);
        QPushButton *ok = shown(QDialogButtonBox::Ok);
        ok->setGeometry(0, 0, 80, 32);
        // A style set before activation is only held. The button's sheet stays empty until the box
        // is first activated.
        box->GetButton(StandardButton::OK)->SetStyle(Button::StyleRounded);
        EXPECT_TRUE(ok->styleSheet().isEmpty());

        activate(widget());
        EXPECT_TRUE(widget()->IsStyleApplied());
        const QString sheet = ok->styleSheet();
        EXPECT_TRUE(sheet.startsWith(c.start)) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains("QDialogButtonBox [text='OK']:hover {"));
        // The library sheet's QPushButton selector is replaced by a QDialogButtonBox selector on
        // the button's text. Cancel, which was given no style, keeps an empty sheet.
        EXPECT_FALSE(sheet.contains("QPushButton"));
        EXPECT_TRUE(shown(QDialogButtonBox::Cancel)->styleSheet().isEmpty());
    }
}

TEST_F(ButtonBoxTest, LaterSheetsUseTheFirstSizes)
{
    QPushButton *ok = shown(QDialogButtonBox::Ok);
    ok->setGeometry(0, 0, 80, 32);
    activate(widget());
    // The new geometry and the second activation do not change the recorded sizes. The sheet below
    // still carries the sizes from 80x32.
    ok->setGeometry(0, 0, 120, 50);
    activate(widget());
    box->SetOrientation(true);
    EXPECT_EQ(widget()->orientation(), Qt::Vertical);

    // The rounded sheet's QPushButton block gets a 9px border radius before the sheet is handed to
    // the box.
    const QString rounded = TarnLib::StylesheetUtil::UpdateStylesheetProperty(
        TarnLib::ButtonSheets::Rounded(), "QPushButton", "border-radius", "9px");
    widget()->SetStyleSheet("OK", rounded);
    // Now that the box is vertical, the prefix uses the 18px height with no top margin, even
    // though it was measured at 80x32 while horizontal.
    EXPECT_TRUE(ok->styleSheet().startsWith("QDialogButtonBox [text='OK'] {min-width:66px;min-height:18px; "));
}

TEST_F(ButtonBoxTest, SheetIsKeptByTranslatedTextAndWrittenAsItIs)
{
    QPushButton *ok = shown(QDialogButtonBox::Ok);
    ok->setGeometry(0, 0, 80, 32);
    // The shown text is changed to one with an apostrophe. The name "OK" below still finds the
    // button, while the selector takes the current text.
    ok->setText("Don't");
    activate(widget());

    // Matched by the standard button's text, the selector uses the button's own text unescaped.
    widget()->SetStyleSheet("OK", TarnLib::ButtonSheets::DefaultLow());
    const QString sheet = ok->styleSheet();
    // Without a blank before the first brace the sheet gets no minimum size.
    EXPECT_TRUE(sheet.startsWith("QDialogButtonBox [text='Don't']{color: #000000;")) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains("min-width"));
    // No escape sequence is put into the selector for the apostrophe.
    EXPECT_FALSE(sheet.contains("\\u3A"));
    EXPECT_TRUE(sheet.contains("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5ca5ff, stop:1 #0075ea)"));

    // "Apply" is not shown and an empty name matches nothing, so neither call changes the OK
    // button's sheet.
    for (const char *text : {"Apply", ""}) {
        widget()->SetStyleSheet(text, "QPushButton {color: red;}");
        EXPECT_EQ(ok->styleSheet(), sheet);
    }
}

// A ButtonBox that was never created still has a widget here. Once that widget is deleted,
// SetOrientation and CreateWrapperButtons(nullptr) return without effect, while GetButton throws
// TarnUIException.
TEST(ButtonBoxWithoutWidget, DoesNothingOrThrows)
{
    ButtonBox box;
    QPointer<QWidget> widget = box.GetPlatformWindow();
    delete widget.data();
    box.SetOrientation(true);
    EXPECT_THROW(box.GetButton(StandardButton::OK), TarnLib::TarnUIException);
    std::static_pointer_cast<ButtonBox::impl>(box.GetBaseImpl())->CreateWrapperButtons(nullptr);
}
