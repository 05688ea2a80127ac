/*
 * Tests the behaviour that BaseGUIObject gives every control, using TestControl, which wraps
 * whatever QWidget a test passes in through a WidgetImpl, and NoImplControl, which has no
 * implementation. The fixture shows and exposes a top-level window, and placed() creates a control
 * as its child so geometry, painting and visibility checks run on a mapped widget. Other tests
 * delete the widget early and check which operations throw TarnUIException with its fixed message
 * and which stay silent. The rest cover stored procedures, frame-aware geometry, show and enable
 * rules, timers, the packed size policy word, balloon tips, prompts popups and context menus.
 */
#include "baseguiobject.h"
#include "promptspopup.h"
#include "tarnlibconfig.h"
#include "tarnuiexception.h"
#include "widgetimpl.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QSizePolicy>
#include <QTest>
#include <QTimerEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace TarnLib;
using tarnlibtest::WidgetImpl;

namespace {

// The smallest control: a widget that the test hands in, without a parent until Create.
class TestControl : public BaseGUIObject
{
public:
    explicit TestControl(QWidget *widget)
        : m_impl(std::make_shared<WidgetImpl>(widget))
    {
        SetControlType(ControlLabel);
    }

    bool Create(QWidget *parent) override
    {
        // The parent is recorded before the implementation runs, so GetParentWindow returns it
        // whatever the implementation's Create returns.
        SetParentWindow(parent);
        return m_impl->Create(parent);
    }
    std::shared_ptr<BaseImpl> GetBaseImpl() const override { return m_impl; }
    // Returns the same object that GetBaseImpl shares, so tests can read implementation state such
    // as mouse-leave tracking directly.
    WidgetImpl &Impl() { return *m_impl; }

private:
    std::shared_ptr<WidgetImpl> m_impl;
};

// A control whose implementation could not be made.
class NoImplControl : public BaseGUIObject
{
public:
    // Create fails and GetBaseImpl returns null, so every base operation meets a missing
    // implementation.
    bool Create(QWidget *) override { return false; }
    std::shared_ptr<BaseImpl> GetBaseImpl() const override { return nullptr; }
};

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Counts paint events reaching the watched widget and returns false so they are still
    // delivered.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class BaseGUIObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        window.show();
        // Waiting for exposure means later paints and screen mapping run on a mapped window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A control placed in the shown window.
    std::unique_ptr<TestControl> placed(QWidget *widget)
    {
        auto control = std::make_unique<TestControl>(widget);
        // After Create the window is the widget's parent, so Qt deletes the widget with the
        // window.
        control->Create(&window);
        return control;
    }

    QWidget window;
};

} // namespace

TEST_F(BaseGUIObjectTest, FreshControlState)
{
    // The widget already has window as its Qt parent, yet the control reports no parent window
    // until its own Create records one.
    TestControl control(new QWidget(&window));
    EXPECT_EQ(control.GetControlType(), ControlLabel);
    EXPECT_TRUE(control.GetName().empty());
    EXPECT_EQ(control.GetParentWindow(), nullptr);
    EXPECT_EQ(control.GetTopLevelDlg(), nullptr);
    EXPECT_FALSE(control.EventProcedure());
    EXPECT_FALSE(control.PreTranslateMessage());
    EXPECT_FALSE(control.GetContextMenu());
    EXPECT_TRUE(control.WidgetDestroyed.slotList.empty());

    control.Create(&window);
    EXPECT_EQ(control.GetParentWindow(), &window);
    EXPECT_EQ(control.GetPlatformHandle()->parentWidget(), &window);
    control.SetTopLevelDlg(&window);
    EXPECT_EQ(control.GetTopLevelDlg(), &window);
}

TEST_F(BaseGUIObjectTest, StoredProceduresComeBack)
{
    TestControl control(new QWidget(&window));
    // PreTranslateMessage hands back the stored callable itself; calling it gives 3 for null and 7
    // otherwise.
    control.SetPreTranslateMessage([](void *p) { return p ? 7 : 3; });
    EXPECT_EQ(control.PreTranslateMessage()(nullptr), 3);
    EXPECT_EQ(control.PreTranslateMessage()(&control), 7);

    BaseGUIObject *seen = nullptr;
    control.SetEventProcedure([&](BaseGUIObject *target, Event *) {
        seen = target;
        return true;
    });
    EXPECT_TRUE(control.EventProcedure()(&control, nullptr));
    EXPECT_EQ(seen, &control);
}

TEST_F(BaseGUIObjectTest, OperationsThrowOnceTheWidgetIsGone)
{
    auto *widget = new QWidget(&window);
    TestControl control(widget);
    EXPECT_EQ(control.GetPlatformHandle(), widget);
    EXPECT_EQ(control.GetPlatformWindow(), widget);
    // Deleting the widget makes both handle getters return null, so the control notices the
    // deletion instead of keeping a dangling pointer.
    delete widget;
    EXPECT_EQ(control.GetPlatformHandle(), nullptr);
    EXPECT_EQ(control.GetPlatformWindow(), nullptr);

    std::wstring text = L"text";
    // Each entry must throw TarnUIException with the exact message; names label any failure.
    const std::vector<std::pair<const char *, std::function<void()>>> operations = {
        {"Create", [&] { control.Create(&window); }},
        {"IdealSize", [&] { control.IdealSize(); }},
        {"MinimumIdealSize", [&] { control.MinimumIdealSize(); }},
        {"MinimumSize", [&] { control.MinimumSize(); }},
        {"MaximumSize", [&] { control.MaximumSize(); }},
        {"Show", [&] { control.Show(true, false); }},
        {"IsVisible", [&] { control.IsVisible(); }},
        {"Enable", [&] { control.Enable(true, true); }},
        {"IsEnabled", [&] { control.IsEnabled(); }},
        {"MoveWindow", [&] { control.MoveWindow(0, 0, 5, 5, false); }},
        {"MoveWindowUnscaled", [&] { control.MoveWindowUnscaled(0, 0, 5, 5, false); }},
        {"Update", [&] { control.Update(); }},
        {"Update region", [&] { control.Update(Region(Rect(0, 0, 1, 1))); }},
        {"Repaint", [&] { control.Repaint(); }},
        {"Repaint region", [&] { control.Repaint(Region(Rect(0, 0, 1, 1))); }},
        {"GetLogicalPixelsX", [&] { control.GetLogicalPixelsX(); }},
        {"GetLogicalPixelsY", [&] { control.GetLogicalPixelsY(); }},
        {"GetWindowRect", [&] { control.GetWindowRect(); }},
        {"GetWindowRectUnscaled", [&] { control.GetWindowRectUnscaled(); }},
        {"GetClientRect", [&] { control.GetClientRect(); }},
        {"ScreenToClient", [&] { control.ScreenToClient(Point(1, 1)); }},
        {"ClientToScreen", [&] { control.ClientToScreen(Point(1, 1)); }},
        {"SetTimer", [&] { control.SetTimer(1, 10); }},
        {"KillTimer", [&] { control.KillTimer(1); }},
        {"GetSizePolicy", [&] { control.GetSizePolicy(); }},
        {"SetSizePolicy", [&] { control.SetSizePolicy(SizePolicy()); }},
        {"GetFrarmeWidth", [&] { control.GetFrarmeWidth(); }},
        {"SetMinimumSize", [&] { control.SetMinimumSize(Size(1, 1)); }},
        {"SetMaximumSize", [&] { control.SetMaximumSize(Size(1, 1)); }},
        {"GetWidthForText", [&] { control.GetWidthForText(text, nullptr); }},
    };
    for (const auto &[name, operation] : operations) {
        try {
            operation();
            // Reached only when operation() returned, so one that silently does nothing fails the
            // test.
            ADD_FAILURE() << name << " did not throw";
        } catch (const TarnUIException &exception) {
            EXPECT_STREQ(exception.what(), "Control is not valid.") << name;
        }
    }
}

TEST_F(BaseGUIObjectTest, ControlWithoutImplementation)
{
    // Without an implementation the handle getters return null and widget queries throw, yet
    // InsertPromptsPopup still returns a popup.
    NoImplControl control;
    EXPECT_EQ(control.GetPlatformHandle(), nullptr);
    EXPECT_EQ(control.GetPlatformWindow(), nullptr);
    EXPECT_THROW(control.IsVisible(), TarnUIException);
    EXPECT_THROW(control.GetSizePolicy(), TarnUIException);
    EXPECT_THROW(control.IsBalloonTipDisplayed(), TarnUIException);
    EXPECT_TRUE(control.InsertPromptsPopup(L"prompt", 0, -1, false));
}

TEST_F(BaseGUIObjectTest, SilentOperationsWithoutWidget)
{
    auto *widget = new QWidget(&window);
    TestControl control(widget);
    control.SetAcceptDrops(true);
    // From here the widget is gone; the following calls must neither throw nor report success.
    delete widget;

    EXPECT_NO_THROW(control.SetAcceptDrops(false));
    // IsAcceptDrops still returns the value set before deletion, so the flag is kept by the
    // control rather than read from the widget.
    EXPECT_TRUE(control.IsAcceptDrops());
    EXPECT_NO_THROW(control.SetTrackMouseEvent());
    EXPECT_FALSE(control.Impl().GetMouseLeaveTraction());
    // Balloon tips and tooltips return false instead of throwing when there is no widget.
    EXPECT_FALSE(control.HideBalloonTipEx());
    EXPECT_FALSE(control.IsBalloonTipDisplayed());
    EXPECT_FALSE(control.ShowBalloonTipEx(L"tip", BalloonTipWarning, false, false));
    EXPECT_FALSE(control.IsBalloonTipDisplayed());
    EXPECT_FALSE(control.Impl().ShowTooltip(Point(1, 1)));
    std::wstring text = L"measured";
    FontData font;
    font.faceName = L"DejaVu Sans";
    font.pointSize = 10;
    // With a font given, text is measured without the widget; with a null font the same call
    // throws, as the list in the previous test checks.
    EXPECT_GT(control.GetWidthForText(text, &font), 0);
}

TEST_F(BaseGUIObjectTest, UnscaledVariantsMatch)
{
    auto control = placed(new QFrame);
    // Both moves use the same numbers, and both rect getters must then return the same rect.
    control->MoveWindow(10, 20, 50, 40, false);
    const Rect moved = control->GetWindowRect();
    control->MoveWindowUnscaled(10, 20, 50, 40, false);
    EXPECT_EQ(control->GetWindowRectUnscaled(), moved);
    EXPECT_EQ(control->GetWindowRect(), moved);
}

TEST_F(BaseGUIObjectTest, GeometryOfPlainWidget)
{
    auto control = placed(new QWidget);
    control->MoveWindow(10, 20, 50, 40, false);
    QWidget *w = control->GetPlatformHandle();
    EXPECT_EQ(w->geometry(), QRect(10, 20, 50, 40));
    // Rects are inclusive: a 50 by 40 widget gives a client rect from 0,0 to 49,39, and the window
    // rect has the same size at the widget's screen origin.
    EXPECT_EQ(control->GetClientRect(), Rect(0, 0, 49, 39));
    EXPECT_EQ(control->GetFrarmeWidth(), 0);
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(control->GetWindowRect(), Rect(origin.x(), origin.y(), origin.x() + 49, origin.y() + 39));
    EXPECT_EQ(control->ClientToScreen(Point(3, 4)), Point(origin.x() + 3, origin.y() + 4));
    EXPECT_EQ(control->ScreenToClient(Point(origin.x() + 3, origin.y() + 4)), Point(3, 4));
}

TEST_F(BaseGUIObjectTest, GeometryOfFrameCountsTheFrame)
{
    auto *frame = new QFrame;
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(3);
    auto control = placed(frame);
    control->MoveWindow(10, 20, 50, 40, false);
    // With a 3-pixel frame the widget lands at 13,23, i.e. 10+3 and 20+3, the client rect shrinks
    // by twice the frame, 49-6=43 and 39-6=33, and client point 0,0 maps to the screen origin plus
    // 3.
    EXPECT_EQ(frame->pos(), QPoint(13, 23));
    EXPECT_EQ(control->GetFrarmeWidth(), 3);
    EXPECT_EQ(control->GetClientRect(), Rect(0, 0, 43, 33));
    const QPoint origin = frame->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(control->ClientToScreen(Point(0, 0)), Point(origin.x() + 3, origin.y() + 3));
    EXPECT_EQ(control->ScreenToClient(Point(origin.x() + 3, origin.y() + 3)), Point(0, 0));
}

TEST_F(BaseGUIObjectTest, ShowSkipsUnchangedVisibility)
{
    auto *widget = new QWidget;
    PaintCounter counter;
    widget->installEventFilter(&counter);
    auto control = placed(widget);

    // Hiding sets Qt's explicit show/hide flag, so the hidden state counts as a deliberate one.
    control->Show(false, true);
    EXPECT_TRUE(widget->isHidden());
    EXPECT_TRUE(widget->testAttribute(Qt::WA_WState_ExplicitShowHide));

    control->Show(true, true);
    EXPECT_TRUE(control->IsVisible());
    const int paintsAfterShow = counter.paints;
    EXPECT_GT(paintsAfterShow, 0);
    // A second show while already visible must cause no repaint, so the count stays put; Repaint
    // still forces one.
    control->Show(true, true);
    EXPECT_EQ(counter.paints, paintsAfterShow);
    control->Repaint();
    EXPECT_GT(counter.paints, paintsAfterShow);
}

TEST_F(BaseGUIObjectTest, DialogReturnsToItsGeometry)
{
    auto *dialog = new QDialog;
    TestControl control(dialog);
    // owner is declared after control, so the dialog is deleted before the control is destroyed.
    std::unique_ptr<QDialog> owner(dialog);
    control.MoveWindow(40, 50, 200, 120, false);
    control.Show(true, false);
    const QRect placedAt = dialog->geometry();

    // Each hide records the dialog's geometry and the next show restores it: first the spot from
    // MoveWindow, then 5,6,90,70 set by hand before the second hide, overriding the 0,0,80,60 set
    // while hidden.
    control.Show(false, false);
    dialog->setGeometry(0, 0, 80, 60);
    control.Show(true, false);
    EXPECT_EQ(dialog->geometry(), placedAt);

    dialog->setGeometry(5, 6, 90, 70);
    const QRect hiddenAt = dialog->geometry();
    control.Show(false, false);
    dialog->setGeometry(0, 0, 80, 60);
    control.Show(true, false);
    EXPECT_EQ(dialog->geometry(), hiddenAt);
}

TEST_F(BaseGUIObjectTest, EnableWithAndWithoutChildren)
{
    auto *parent = new QWidget;
    auto *child = new QWidget(parent);
    auto *grandChild = new QWidget(child);
    auto control = placed(parent);

    // A recursive disable forces every descendant off with WA_ForceDisabled, so a plain enable of
    // the parent leaves the child disabled until a recursive enable clears the flag.
    control->Enable(false, true);
    EXPECT_FALSE(control->IsEnabled());
    EXPECT_TRUE(child->testAttribute(Qt::WA_ForceDisabled));
    EXPECT_TRUE(grandChild->testAttribute(Qt::WA_ForceDisabled));

    control->Enable(true, false);
    EXPECT_TRUE(control->IsEnabled());
    EXPECT_FALSE(child->isEnabled());

    control->Enable(true, true);
    EXPECT_TRUE(grandChild->isEnabled());

    // A plain disable reaches the grandchild only through Qt's inheritance and sets no force flag.
    control->Enable(false, false);
    EXPECT_FALSE(grandChild->isEnabled());
    EXPECT_FALSE(grandChild->testAttribute(Qt::WA_ForceDisabled));
}

TEST_F(BaseGUIObjectTest, EnableReachesDeepChainsQuickly)
{
    auto *top = new QWidget;
    QWidget *leaf = top;
    // Sixty nested levels check that the recursive walk reaches the deepest leaf both when
    // disabling and when enabling.
    for (int depth = 0; depth < 60; ++depth)
        leaf = new QWidget(leaf);
    auto control = placed(top);
    control->Enable(false, true);
    EXPECT_TRUE(leaf->testAttribute(Qt::WA_ForceDisabled));
    control->Enable(true, true);
    EXPECT_TRUE(leaf->isEnabled());
}

TEST_F(BaseGUIObjectTest, TimersIgnoreTheGivenId)
{
    auto control = placed(new QWidget);
    // The id argument is ignored: asking twice for id 1 returns two distinct nonzero ids, and
    // KillTimer takes the returned ones.
    const unsigned int first = control->SetTimer(1, 1000);
    const unsigned int second = control->SetTimer(1, 1000);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    control->KillTimer(first);
    control->KillTimer(second);
}

TEST_F(BaseGUIObjectTest, SizePolicyRoundTrip)
{
    auto control = placed(new QWidget);
    QWidget *w = control->GetPlatformHandle();
    // Pairs of given and expected control type: GroupBox and PushButton come back as DefaultType
    // after the round trip, the others unchanged.
    const std::vector<std::pair<QSizePolicy::ControlType, QSizePolicy::ControlType>> types
        = {{QSizePolicy::DefaultType, QSizePolicy::DefaultType},
           {QSizePolicy::ButtonBox, QSizePolicy::ButtonBox},
           {QSizePolicy::CheckBox, QSizePolicy::CheckBox},
           {QSizePolicy::ComboBox, QSizePolicy::ComboBox},
           {QSizePolicy::Frame, QSizePolicy::Frame},
           {QSizePolicy::GroupBox, QSizePolicy::DefaultType},
           {QSizePolicy::PushButton, QSizePolicy::DefaultType}};
    for (const auto &[given, expected] : types) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed, given);
        policy.setHorizontalStretch(3);
        policy.setVerticalStretch(200);
        policy.setHeightForWidth(true);
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);

        const SizePolicy word = control->GetSizePolicy();
        // Bits 24 to 28 of the word hold the low five bits of the control type, and bit 31 is set.
        EXPECT_EQ((word.bits >> 24) & 0x1fu, static_cast<quint32>(given) & 0x1fu);
        EXPECT_EQ(word.bits >> 31, 1u);
        control->SetSizePolicy(word);

        const QSizePolicy back = w->sizePolicy();
        EXPECT_EQ(back.controlType(), expected) << given;
        EXPECT_EQ(back.horizontalPolicy(), QSizePolicy::Expanding);
        EXPECT_EQ(back.verticalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(back.horizontalStretch(), 3);
        EXPECT_EQ(back.verticalStretch(), 200);
        EXPECT_TRUE(back.hasHeightForWidth());
        EXPECT_FALSE(back.hasWidthForHeight());
        // Retain-size-when-hidden was set before but is false after SetSizePolicy, so that flag
        // does not survive the round trip.
        EXPECT_FALSE(back.retainSizeWhenHidden());
    }
}

TEST_F(BaseGUIObjectTest, AcceptDropsAndMouseTracking)
{
    auto control = placed(new QWidget);
    QWidget *w = control->GetPlatformHandle();
    control->SetAcceptDrops(true);
    EXPECT_TRUE(w->acceptDrops());
    // Changing the widget directly does not change IsAcceptDrops, which keeps the value last set
    // through the control.
    w->setAcceptDrops(false);
    EXPECT_TRUE(control->IsAcceptDrops());

    EXPECT_FALSE(control->Impl().GetMouseLeaveTraction());
    // Turning on tracking sets Qt's hover attribute and the implementation's mouse-leave flag
    // together.
    control->SetTrackMouseEvent();
    EXPECT_TRUE(w->testAttribute(Qt::WA_Hover));
    EXPECT_TRUE(control->Impl().GetMouseLeaveTraction());
}

TEST_F(BaseGUIObjectTest, SizesAndTextWidth)
{
    auto control = placed(new QFrame);
    QWidget *w = control->GetPlatformHandle();
    control->SetMinimumSize(Size(11, 12));
    control->SetMaximumSize(Size(300, 301));
    EXPECT_EQ(control->MinimumSize(), Size(11, 12));
    EXPECT_EQ(control->MaximumSize(), Size(300, 301));
    EXPECT_EQ(control->IdealSize(), Size(w->sizeHint()));
    EXPECT_EQ(control->MinimumIdealSize(), Size(w->minimumSizeHint()));

    std::wstring text = L"Read aloud";
    // With a null font the widget's own font measures the text; a given font is built from its
    // face name and point size.
    EXPECT_EQ(control->GetWidthForText(text, nullptr),
              QFontMetrics(w->font()).horizontalAdvance("Read aloud"));
    FontData font;
    font.faceName = L"DejaVu Sans";
    font.pointSize = 30;
    QFont big;
    big.setPointSizeF(30);
    big.setFamily("DejaVu Sans");
    EXPECT_EQ(control->GetWidthForText(text, &font), QFontMetrics(big).horizontalAdvance("Read aloud"));
}

TEST_F(BaseGUIObjectTest, SkinManagerIsTheGlobalOne)
{
    TestControl first(new QWidget(&window));
    TestControl second(new QWidget(&window));
    SetWorkingDirPath(L"");
    // Both controls return the one global skin manager, yet SetSkinMode with SkinModeDark leaves
    // the global mode read before it unchanged.
    EXPECT_EQ(&first.GetSkinManager(), &GetGlobalSkinManager());
    EXPECT_EQ(&second.GetSkinManager(), &first.GetSkinManager());
    const SkinMode mode = GetGlobalSkinMode();
    first.SetSkinMode(SkinModeDark, true);
    EXPECT_EQ(GetGlobalSkinMode(), mode);
}

TEST_F(BaseGUIObjectTest, PromptsPopupIsReplacedButKeptAliveByHolders)
{
    auto control = placed(new QWidget);
    const std::shared_ptr<PromptsPopup> first = control->InsertPromptsPopup(L"one", 0, -1, false);
    ASSERT_TRUE(first);
    // A count of 2 is the returned pointer plus the control's own; inserting another popup drops
    // the control's hold, so the first falls to 1 while the test still owns it.
    EXPECT_EQ(first.use_count(), 2);
    const std::shared_ptr<PromptsPopup> second = control->InsertPromptsPopup(L"two", 0, -1, false);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.use_count(), 1);

    control->ShowPromptsPopup(second, true);
    EXPECT_TRUE(second->IsDisplayed());
    control->ShowPromptsPopup(second, false);
    EXPECT_FALSE(second->IsDisplayed());
    // A null popup is accepted without throwing.
    EXPECT_NO_THROW(control->ShowPromptsPopup(nullptr, true));

    auto *widget = new QWidget;
    TestControl unplaced(widget);
    delete widget;
    // Even with its widget deleted the control returns a popup, as NoImplControl does.
    EXPECT_TRUE(unplaced.InsertPromptsPopup(L"none", 0, -1, false));
}

TEST_F(BaseGUIObjectTest, BalloonTipShowsAndHides)
{
    auto control = placed(new QWidget);
    // Hiding with no tip shown returns false; both ShowBalloonTipEx forms used here show a tip
    // that IsBalloonTipDisplayed reports.
    EXPECT_FALSE(control->HideBalloonTipEx());
    EXPECT_TRUE(control->ShowBalloonTipEx(L"Title", L"Text", BalloonTipInformation, false, true));
    EXPECT_TRUE(control->IsBalloonTipDisplayed());
    EXPECT_TRUE(control->HideBalloonTipEx());
    EXPECT_FALSE(control->IsBalloonTipDisplayed());
    EXPECT_TRUE(control->ShowBalloonTipEx(L"Text", L"", false, false));
    EXPECT_TRUE(control->IsBalloonTipDisplayed());
}

TEST_F(BaseGUIObjectTest, ContextMenuIsHeldUntilRemoved)
{
    TestControl control(new QWidget(&window));
    auto owner = std::make_shared<int>(0);
    // The menu is only stored and handed back, never used, so any address serves.
    const std::shared_ptr<ContextMenu> menu(owner, reinterpret_cast<ContextMenu *>(owner.get()));
    control.InsertContextMenu(menu);
    EXPECT_EQ(control.GetContextMenu(), menu);
    EXPECT_EQ(owner.use_count(), 3);
    control.RemoveContextMenu();
    EXPECT_FALSE(control.GetContextMenu());
    EXPECT_EQ(owner.use_count(), 2);
}
