/*
 * Tests for how a form-built Dialog presents itself: tooltips and their wrapping, the size of a
 * dialog whose layout starts with a scroll area, default buttons, focus, background colour, title,
 * cursors and the stay-on-top flag. The fixture writes a form with ok and cancel buttons and a
 * line edit and loads it into a Dialog with 0.95 as its last argument. Its helpers look controls
 * up by name and reach either their Qt widget or the list of tooltips filed in their Qt
 * implementation. Each tooltip is HTML: a div that keeps white space, an optional bold title line,
 * then the body with <br> breaks, which bodyLines splits apart again.
 */
#include "../tarnlibtestsupport.h"

#include "baseimplqt.h"
#include "button.h"
#include "dialog.h"
#include "dialogimplqt.h"
#include "formfiles.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using formfiles::DialogForm;
using formfiles::Item;
using formfiles::TextProperty;
using TarnLib::BaseGUIObject;
using TarnLib::Dialog;
using tarnlibtest::bytesOf;
using tarnlibtest::pngBytes;

namespace {

// Every tooltip body is wrapped in this div, so a line feed or run of spaces shows as written.
const QString tipStart = QStringLiteral("<div style = 'white-space:pre'>");
const QString tipEnd = QStringLiteral("</div>");

class PresentationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string autoDefault = "<property name=\"autoDefault\"><bool>true</bool></property>";
        const std::string isDefault = "<property name=\"default\"><bool>true</bool></property>";
        // Both buttons are autoDefault, and only ok is also default. The default-button test
        // relies on ok being the default after the dialog is first shown.
        m_dialog = std::make_unique<Dialog>(
            m_forms.Write("presentation.ui",
                          DialogForm(Item("QPushButton", "ok", TextProperty("OK") + autoDefault + isDefault)
                                     + Item("QPushButton", "cancel", TextProperty("Cancel") + autoDefault)
                                     + Item("QLineEdit", "edit"))),
            nullptr, 0, 0.95);
    }

    void TearDown() override
    {
        // Override cursors stack, and a cursor test that fails midway can leave several pushed.
        // Popping until none is left means the next test starts without one.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    std::shared_ptr<BaseGUIObject> Control(const wchar_t *name) { return m_dialog->GetElementByName(name); }
    QPushButton *PushButton(const wchar_t *name) { return qobject_cast<QPushButton *>(Control(name)->GetPlatformWindow()); }

    std::vector<TarnLib::ToolTip> &ToolTipsOf(const BaseGUIObject &control)
    {
        // Tooltips are stored on the BaseImplQt behind a control. Returning a reference lets tests
        // read the list as it is right after each SetToolTip call.
        return std::dynamic_pointer_cast<TarnLib::BaseImplQt>(control.GetBaseImpl())->ToolTips();
    }

    // The last tooltip filed for the ok button.
    QString OkTip(const std::wstring &text, const std::wstring &title, int maxWidth)
    {
        m_dialog->SetToolTip(Control(L"ok"), text, title, maxWidth, nullptr);
        // Each SetToolTip call appends to the list, so back() is the tooltip just set.
        return ToolTipsOf(*Control(L"ok")).back().text;
    }

    formfiles::FormFolder m_forms;
    std::unique_ptr<Dialog> m_dialog;
};

// The lines of a wrapped tooltip body, without its title line.
QStringList bodyLines(QString html, const QString &title)
{
    EXPECT_TRUE(html.startsWith(tipStart));
    EXPECT_TRUE(html.endsWith(tipEnd));
    // This strips the div from both ends. The heading is only removed when a title was given,
    // because an empty title adds no heading.
    html = html.mid(tipStart.size(), html.size() - tipStart.size() - tipEnd.size());
    const QString heading = QStringLiteral("<b>") + title + QStringLiteral("</b><br>");
    if (!title.isEmpty()) {
        EXPECT_TRUE(html.startsWith(heading));
        html = html.mid(heading.size());
    }
    // A body with no breaks still yields one element, so callers can check sizes without special
    // cases.
    return html.split(QStringLiteral("<br>"));
}

TEST_F(PresentationTest, WithoutAWidthTheTooltipIsNotWrapped)
{
    const std::wstring text = L"A long text that would never fit into a few pixels\nsecond line";
    // A width of 0, or a negative one, turns wrapping off. The text, line feed included, is placed
    // unchanged after the bold title and its <br>, and an empty title adds nothing.
    EXPECT_EQ(OkTip(text, L"Title", 0),
              tipStart + "<b>Title</b><br>" + QString::fromStdWString(text) + tipEnd);
    EXPECT_EQ(OkTip(L"plain", L"", -5), tipStart + "plain" + tipEnd);
}

TEST_F(PresentationTest, AWrappedTooltipBreaksAtTheWidthPreferringWhiteSpace)
{
    const QFontMetrics metrics(QToolTip::font());
    // The wrap width is the advance of ten letters in the tooltip font. Each line is checked
    // against that plus 2 pixels.
    const int width = metrics.horizontalAdvance(QStringLiteral("abcdefghij"));
    const int limit = width + 2;
    struct Case
    {
        const char *what;
        QString text;
        bool breaksAtSpaces;
    };
    // One text has no white space at all and must be cut inside the word. The other has spaces and
    // must be cut at them.
    const Case cases[] = {
        {"one long word", QString(60, QLatin1Char('w')), false},
        {"words", QStringLiteral("one two three four five six seven eight nine ten eleven"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList lines = bodyLines(OkTip(c.text.toStdWString(), L"", width), QString());
        // More than two lines shows that wrapping took place at least twice for these 60- and
        // 55-character texts.
        ASSERT_GT(lines.size(), 2);
        // Joining the lines without separators must rebuild the input, so wrapping only inserts
        // <br> and keeps every space, including the one a line ends with.
        EXPECT_EQ(lines.join(QString()), c.text) << "nothing is lost or added";
        // The last line may be any shorter length, so only the lines before it are checked against
        // the limit.
        for (int i = 0; i + 1 < lines.size(); ++i) {
            const QString &line = lines.at(i);
            EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), limit) << line.toStdString();
            if (c.breaksAtSpaces) {
                // When there are spaces, each break falls just after one, and the space stays at
                // the end of the earlier line.
                EXPECT_TRUE(line.endsWith(QLatin1Char(' '))) << line.toStdString();
                continue;
            }
            // Without white space the cut falls where the next character would exceed the limit.
            const QString withNext = line + lines.at(i + 1).left(1);
            // Adding the next line's first character must overflow the limit, which shows the cut
            // was not made earlier than needed.
            EXPECT_GT(metrics.horizontalAdvance(withNext), limit) << line.toStdString();
        }
    }
}

TEST_F(PresentationTest, LineFeedsBecomeBreaksWhenWrapping)
{
    // A width of 40 pixels forces wrapping. The line feed after "first" ends the first line on its
    // own, and no raw line feed remains in any line.
    const QStringList lines = bodyLines(OkTip(L"first\nsecond line that is quite long indeed", L"T", 40), "T");
    EXPECT_EQ(lines.first(), QStringLiteral("first"));
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
}

TEST_F(PresentationTest, TooltipsAreFiledWithTheirAreaAndAccessibleName)
{
    const auto ok = Control(L"ok");
    QRect area(1, 2, 3, 4);
    // A null area files the tooltip over the control's client rectangle, and an explicit rectangle
    // is stored as given. The accessible name follows the latest text.
    m_dialog->SetToolTip(ok, L"Saves", L"", 0, nullptr);
    m_dialog->SetToolTip(ok, L"Saves again", L"", 0, &area);
    const auto &tips = ToolTipsOf(*ok);
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[0].area, ok->GetClientRect().ToQRect());
    EXPECT_EQ(tips[1].area, area);
    EXPECT_EQ(ok->GetPlatformWindow()->accessibleName(), QStringLiteral("Saves again"));

    // A null control files the tooltip on the dialog itself, over the dialog's client rectangle.
    m_dialog->SetToolTip(nullptr, L"The dialog", L"", 0, nullptr);
    ASSERT_EQ(ToolTipsOf(*m_dialog).size(), 1u);
    EXPECT_EQ(ToolTipsOf(*m_dialog).front().area, m_dialog->GetClientRect().ToQRect());
}

// A dialog whose layout starts with a scroll area around content of the given size.
std::string scrollForm(int width, int height)
{
    // The big button's minimum size sets the scroll content's size hint. The "below" button comes
    // after the scroll area, so the area is first in the dialog's layout.
    const std::string size = "<property name=\"minimumSize\"><size><width>" + std::to_string(width)
        + "</width><height>" + std::to_string(height) + "</height></size></property>";
    return DialogForm(Item("QScrollArea", "scroll",
                           "<property name=\"widgetResizable\"><bool>true</bool></property>"
                           "<widget class=\"QWidget\" name=\"content\">"
                           "<layout class=\"QVBoxLayout\" name=\"contentLayout\">"
                           "<item><widget class=\"QPushButton\" name=\"big\">"
                               + size + "</widget></item></layout></widget>")
                      + Item("QPushButton", "below"));
}

TEST_F(PresentationTest, AScrollAreaDialogFitsItsShareOfTheScreen)
{
    // Content larger than the screen forces the dialog to fit 95 percent of the screen in that
    // direction. The small case needs no scroll bars.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case
    {
        const char *what;
        int width;
        int height;
        bool across;
        bool down;
    };
    const Case cases[] = {
        {"small", 100, 100, false, false},
        {"tall", 100, screen.height() * 2, false, true},
        {"wide and tall", screen.width() * 2, screen.height() * 2, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Dialog dialog(m_forms.Write("scroll.ui", scrollForm(c.width, c.height)), nullptr, 0, 0.95);
        dialog.DoModeless(false);
        // Delivering posted events lets the layout and resizing started by showing the dialog
        // finish before any size is read.
        QCoreApplication::sendPostedEvents();

        QWidget *d = dialog.GetWndPtr();
        auto *s = qobject_cast<QScrollArea *>(dialog.GetElementByName(L"scroll")->GetPlatformWindow());
        ASSERT_TRUE(s);
        const QSize hint = s->widget()->sizeHint();
        // ew and eh are the window frame's extra width and height: the frame geometry minus the
        // client size.
        const int ew = d->frameGeometry().width() - d->width();
        const int eh = d->frameGeometry().height() - d->height();
        const int fw = s->frameWidth();
        const QMargins m = d->layout()->contentsMargins();
        const int vw = s->verticalScrollBar()->sizeHint().width();
        const int hb = s->horizontalScrollBar()->sizeHint().height();
        // In a direction that fits, the size is the content hint plus margins and frame extra. In
        // an overflowing direction it is 95 percent of the screen minus frame extras and twice the
        // scroll area frame. For a 1080-pixel-high screen the tall case starts from 1026 minus
        // those amounts.
        int dw = c.across ? static_cast<int>(screen.width() * 0.95 - ew - 2 * fw)
                          : ew + hint.width() + m.left() + m.right();
        int dh = c.down ? static_cast<int>(screen.height() * 0.95 - ew - eh - 2 * fw)
                        : hint.height() + ew + m.top() + m.bottom();
        // A vertical scroll bar takes width, and a horizontal one takes height, so each
        // overflowing direction widens the other by the bar's hinted thickness.
        if (c.down)
            dw += vw;
        if (c.across)
            dh += hb;

        // Scroll bars appear as needed only in overflowing directions and are turned off in the
        // others.
        EXPECT_EQ(s->horizontalScrollBarPolicy(), c.across ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(s->verticalScrollBarPolicy(), c.down ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(d->minimumSize(), QSize(dw, dh));
        // The minimum and maximum sizes are equal, which fixes the dialog's size. The scroll area
        // is fixed the same way.
        EXPECT_EQ(d->maximumSize(), QSize(dw, dh));
        EXPECT_EQ(s->minimumSize(), s->maximumSize());
    }
}

TEST_F(PresentationTest, OnlyTheDialogAndControlsInItsScrollAreaResizeIt)
{
    Dialog dialog(m_forms.Write("scroll.ui", scrollForm(100, 3000)), nullptr, 0, 0.95);
    // A control outside the scroll area, or no control at all, does not resize the hidden dialog,
    // so its maximum stays at Qt's unbounded default.
    dialog.ResizeDialogAccordingScreen(dialog.GetElementByName(L"below").get());
    dialog.ResizeDialogAccordingScreen(nullptr);
    EXPECT_FALSE(dialog.GetWndPtr()->isVisible());
    EXPECT_EQ(dialog.GetWndPtr()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    // Without a scroll area first in its layout the dialog is left alone.
    m_dialog->DoModeless(false);
    QCoreApplication::sendPostedEvents();
    // m_dialog's layout starts with a push button, not a scroll area, so even asking on behalf of
    // the dialog itself changes nothing.
    m_dialog->ResizeDialogAccordingScreen(m_dialog.get());
    EXPECT_EQ(m_dialog->GetWndPtr()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(PresentationTest, WithoutADefaultButtonNoButtonTakesReturn)
{
    m_dialog->DoModeless(false);
    EXPECT_TRUE(PushButton(L"ok")->isDefault());

    // With no default button set, showing the dialog again clears default and autoDefault on every
    // button, even on cancel, which was made default directly on the widget while hidden.
    m_dialog->SetDefaultButton(nullptr);
    m_dialog->Show(false, false);
    PushButton(L"cancel")->setDefault(true);
    m_dialog->Show(true, false);
    for (const wchar_t *name : {L"ok", L"cancel"}) {
        EXPECT_FALSE(PushButton(name)->isDefault());
        EXPECT_FALSE(PushButton(name)->autoDefault());
    }

    // Once cancel is chosen as the default, a hide and show makes it the Qt default.
    m_dialog->SetDefaultButton(dynamic_cast<TarnLib::Button *>(Control(L"cancel").get()));
    m_dialog->Show(false, false);
    m_dialog->Show(true, false);
    EXPECT_TRUE(PushButton(L"cancel")->isDefault());
}

TEST_F(PresentationTest, FocusBackgroundAndTitle)
{
    m_dialog->DoModeless(false);
    QApplication::setActiveWindow(m_dialog->GetWndPtr());
    // Focus can only move within an active window, so the test waits for activation instead of
    // checking focus in an inactive one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog->GetWndPtr()));
    m_dialog->SetFocusToCtrl(Control(L"edit").get());
    EXPECT_EQ(m_dialog->GetFocusedCtrlPtr(), Control(L"edit"));
    // Passing null as the control must be accepted without failing.
    m_dialog->SetFocusToCtrl(nullptr);

    // The alpha byte 0x7f is not kept: the colour reads back with full alpha 0xff and the same
    // RGB, and the widget fills its own background.
    m_dialog->SetBackgroundColor(0x7f123456);
    EXPECT_EQ(static_cast<unsigned int>(m_dialog->GetBackgroundColor()), 0xff123456u);
    EXPECT_TRUE(m_dialog->GetWndPtr()->autoFillBackground());

    m_dialog->SetWindowTitle(L"Einstellungen");
    EXPECT_EQ(m_dialog->GetWndPtr()->windowTitle(), QStringLiteral("Einstellungen"));
}

TEST_F(PresentationTest, CursorTypesPushAndPopOverrideCursors)
{
    // Each non-default cursor type pushes an override cursor, and CursorDefault pops it again,
    // leaving none.
    m_dialog->SetCursorType(TarnLib::CursorIBeam);
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    m_dialog->SetCursorType(TarnLib::CursorDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Before a custom cursor is loaded, CursorNone pushes a cursor without a pixmap.
    m_dialog->SetCursorType(TarnLib::CursorNone);
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_TRUE(QGuiApplication::overrideCursor()->pixmap().isNull()) << "no custom cursor yet";
    m_dialog->SetCursorType(TarnLib::CursorDefault);

    const QByteArray png = pngBytes(8, 8, Qt::red);
    const auto *data = bytesOf(png);
    // After a successful load, CursorNone uses the loaded PNG as its pixmap, with the hot spot at
    // (1, 2) as passed.
    EXPECT_TRUE(m_dialog->LoadCustomCursor(data, png.size(), 1, 2, TarnLib::ImageTypePng));
    m_dialog->SetCursorType(TarnLib::CursorNone);
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_FALSE(QGuiApplication::overrideCursor()->pixmap().isNull());
    EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(1, 2));
}

TEST_F(PresentationTest, CustomCursorLoadsReportFailure)
{
    const QByteArray png = pngBytes(8, 8, Qt::red);
    const auto *data = bytesOf(png);
    // Each of these fails: GIF declared for PNG bytes, null data, zero length, a length cut to 10
    // bytes, and a file that does not exist.
    EXPECT_FALSE(m_dialog->LoadCustomCursor(data, png.size(), 0, 0, TarnLib::ImageTypeGif));
    EXPECT_FALSE(m_dialog->LoadCustomCursor(nullptr, png.size(), 0, 0, TarnLib::ImageTypePng));
    EXPECT_FALSE(m_dialog->LoadCustomCursor(data, 0, 0, 0, TarnLib::ImageTypePng));
    EXPECT_FALSE(m_dialog->LoadCustomCursor(data, 10, 0, 0, TarnLib::ImageTypePng));
    EXPECT_FALSE(m_dialog->LoadCustomCursor(m_forms.Path("missing.png"), 0, 0));

    const std::wstring file = m_forms.Path("cursor.png");
    languagefiles::WriteBytes(file, png.toStdString());
    // The file overload succeeds once the same PNG bytes are written to disk.
    EXPECT_TRUE(m_dialog->LoadCustomCursor(file, 3, 3));
}

TEST_F(PresentationTest, AStayOnTopDialogFollowsTheApplicationsActiveState)
{
    QWidget owner;
    // With an owner and true, the dialog gets the owner as parent but stays a separate, visible
    // window with the stay-on-top flag.
    m_dialog->DoModeless(&owner, true);
    QWidget *widget = m_dialog->GetWndPtr();
    EXPECT_EQ(widget->parentWidget(), &owner);
    EXPECT_TRUE(widget->isWindow()) << "a modeless dialog stays a window of its own";
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    const auto impl = std::dynamic_pointer_cast<Dialog::impl>(m_dialog->GetBaseImpl());
    // Changing a Qt widget's window flags hides it, so visibility is checked again after each
    // change of the application's active state.
    impl->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(widget->isVisible());
    impl->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(widget->isVisible());
}

} // namespace
