/*
 * Tests the tab view, stacked dialog and child dialog controls against the Qt widgets they wrap:
 * page signals, wrap-around navigation, tab texts, and enabling pages with or without their
 * children. Several tests destroy the parent in an inner scope, which deletes the control's
 * widget, and then check which calls throw TarnUIException and which quietly do nothing. The
 * TabViewTest fixture adds its three pages straight through Qt and clears the recorded changes
 * afterwards, so each test sees only the signals its own calls cause.
 */
#include "childdialog.h"
#include "stackeddialog.h"
#include "tabview.h"
#include "tarnuiexception.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// A page with one button inside a frame, to see how enabling reaches nested widgets.
QWidget *pageWithButton(QPushButton **button = nullptr)
{
    // The page has no parent; adding it to a tab or stacked widget reparents it, and that widget
    // then deletes it.
    auto *page = new QWidget;
    auto *inner = new QWidget(page);
    auto *pushButton = new QPushButton(QStringLiteral("Go"), inner);
    if (button)
        *button = pushButton;
    return page;
}

class TabViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tabs.Create(&parent));
        // Every index that PageChanged reports is recorded, whether the change came from the
        // control or straight from Qt.
        tabs.PageChanged.Connect([this](int index) { changes.push_back(index); });
        w = static_cast<QTabWidget *>(tabs.GetPlatformWindow());
        w->addTab(pageWithButton(&button), QStringLiteral("One"));
        w->addTab(pageWithButton(), QStringLiteral("Two"));
        w->addTab(pageWithButton(), QStringLiteral("Three"));
        // Adding the first tab makes it current and already reports a change, so the record is
        // emptied here.
        changes.clear();
    }

    QWidget parent;
    TarnLib::TabView tabs;
    QTabWidget *w = nullptr;
    QPushButton *button = nullptr;
    std::vector<int> changes;
};

TEST_F(TabViewTest, IsAControlOfItsOwnType)
{
    EXPECT_EQ(tabs.GetControlType(), TarnLib::ControlTabView);
    EXPECT_EQ(tabs.GetParentWindow(), &parent);
    EXPECT_EQ(tabs.GetItemCount(), 3);
    EXPECT_EQ(tabs.GetCurrentIndex(), 0);
}

TEST_F(TabViewTest, PageChangesAreSignalled)
{
    tabs.SetCurrentIndex(2);
    w->setCurrentIndex(1);
    // The change made directly on the QTabWidget is reported too, so the signal is not limited to
    // SetCurrentIndex.
    EXPECT_EQ(changes, (std::vector<int>{2, 1}));
}

TEST_F(TabViewTest, NextAndPreviousWrapAround)
{
    // From page 2, next wraps to 0 and previous from 0 wraps back to 2; each step, wrapped or not,
    // adds one entry to changes.
    tabs.SetCurrentIndex(2);
    tabs.ActivateNextTab();
    EXPECT_EQ(tabs.GetCurrentIndex(), 0);
    tabs.ActivatePreviousTab();
    EXPECT_EQ(tabs.GetCurrentIndex(), 2);
    tabs.ActivatePreviousTab();
    EXPECT_EQ(tabs.GetCurrentIndex(), 1);
    tabs.ActivateNextTab();
    EXPECT_EQ(tabs.GetCurrentIndex(), 2);
    EXPECT_EQ(changes, (std::vector<int>{2, 0, 2, 1, 2}));
}

TEST(TabViewEmpty, NextAndPreviousDoNothing)
{
    // A TabView that was never created has no widget, so it reports index -1 and the navigation
    // calls emit nothing.
    TarnLib::TabView tabs;
    int changes = 0;
    tabs.PageChanged.Connect([&](int) { ++changes; });
    tabs.ActivateNextTab();
    tabs.ActivatePreviousTab();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(tabs.GetCurrentIndex(), -1);
}

TEST_F(TabViewTest, TabTextsEndAtTheFirstNul)
{
    // The string holds seven characters with a NUL at index 3; only the three before it reach the
    // tab and come back.
    tabs.SetTabText(1, std::wstring(L"Sec\0ret", 7));
    EXPECT_EQ(w->tabText(1), QStringLiteral("Sec"));
    EXPECT_EQ(tabs.GetTabText(1), L"Sec");
    // An index past the last tab gives an empty text instead of throwing.
    EXPECT_EQ(tabs.GetTabText(7), L"");
}

TEST_F(TabViewTest, EnablePageOutsideThePagesDoesNothing)
{
    // Both -1 and 3, one past the last of three pages, fall outside; the call must not throw and
    // must leave every page enabled.
    for (int index : {-1, 3}) {
        EXPECT_NO_THROW(tabs.EnablePage(index, false, true));
        for (int page = 0; page < 3; ++page)
            EXPECT_TRUE(w->widget(page)->isEnabled());
    }
}

TEST_F(TabViewTest, RecursiveDisableLeavesChildrenDisabledAfterAPlainEnable)
{
    // A recursive disable marks the button with WA_ForceDisabled, so a later plain enable of the
    // page leaves it disabled; only a recursive enable clears it.
    tabs.EnablePage(0, false, true);
    EXPECT_FALSE(w->widget(0)->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    tabs.EnablePage(0, true, false);
    EXPECT_TRUE(w->widget(0)->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->testAttribute(Qt::WA_ForceDisabled));
    tabs.EnablePage(0, true, true);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(TabViewTest, PlainDisableReachesChildrenThroughQt)
{
    // A plain disable reaches the button only through Qt's inheritance and sets no force flag, so
    // re-enabling the page is enough.
    tabs.EnablePage(0, false, false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->testAttribute(Qt::WA_ForceDisabled));
    tabs.EnablePage(0, true, false);
    EXPECT_TRUE(button->isEnabled());
}

TEST(TabViewWithoutWidget, EnablePageThrowsAndTheRestDoesNothing)
{
    TarnLib::TabView tabs;
    {
        QWidget parent;
        // The parent goes out of scope and deletes the tab widget: EnablePage then throws, while
        // the setters and navigation do nothing and the getters return empty values.
        tabs.Create(&parent);
    }
    EXPECT_THROW(tabs.EnablePage(0, true, true), TarnLib::TarnUIException);
    tabs.SetCurrentIndex(1);
    tabs.SetTabText(0, L"x");
    tabs.ActivateNextTab();
    EXPECT_EQ(tabs.GetTabText(0), L"");
    EXPECT_EQ(tabs.GetItemCount(), 0);
}

class StackedDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stack.Create(&parent));
        w = static_cast<QStackedWidget *>(stack.GetPlatformWindow());
    }

    QWidget parent;
    TarnLib::StackedDialog stack;
    QStackedWidget *w = nullptr;
};

TEST_F(StackedDialogTest, PagesAreInsertedAndFoundByIndex)
{
    EXPECT_EQ(stack.GetControlType(), TarnLib::ControlStackedDialog);
    EXPECT_EQ(stack.GetParentWindow(), &parent);
    QWidget *first = pageWithButton();
    QWidget *second = pageWithButton();
    // Inserting at 0 returns the position used; second then first leaves first at 0 and second at
    // 1, while a null page is refused with -1.
    EXPECT_EQ(stack.InsertChildDialog(0, second), 0);
    EXPECT_EQ(stack.InsertChildDialog(0, first), 0);
    EXPECT_EQ(stack.InsertChildDialog(0, nullptr), -1);
    EXPECT_EQ(stack.GetPage(0), first);
    EXPECT_EQ(stack.GetPage(1), second);
    EXPECT_EQ(stack.GetPage(2), nullptr);
    EXPECT_EQ(stack.GetPage(-1), nullptr);
    stack.SetCurrentIndex(1);
    EXPECT_EQ(stack.GetCurrentIndex(), 1);
    EXPECT_EQ(w->currentWidget(), second);

    TarnLib::ChildDialog child;
    // This ChildDialog was never created and has no widget, so no page is added and the count
    // stays 2.
    stack.AddChildDialog(&child);
    EXPECT_EQ(w->count(), 2);
}

TEST_F(StackedDialogTest, EnablePageWorksLikeTheTabViews)
{
    QPushButton *button = nullptr;
    stack.InsertChildDialog(0, pageWithButton(&button));
    // Index 1 is past the only page, so it is ignored as in the tab view.
    EXPECT_NO_THROW(stack.EnablePage(1, false, true));
    stack.EnablePage(0, false, true);
    stack.EnablePage(0, true, false);
    EXPECT_TRUE(stack.GetPage(0)->isEnabled());
    EXPECT_FALSE(button->isEnabled());
}

TEST(StackedDialogWithoutWidget, PageAccessThrows)
{
    TarnLib::StackedDialog stack;
    {
        QWidget parent;
        // Unlike the tab view, GetPage throws here, GetCurrentIndex returns 0 rather than -1, and
        // InsertChildDialog still returns 0 without giving the page a parent.
        stack.Create(&parent);
    }
    EXPECT_THROW(stack.GetPage(0), TarnLib::TarnUIException);
    EXPECT_THROW(stack.EnablePage(0, true, false), TarnLib::TarnUIException);
    EXPECT_EQ(stack.GetCurrentIndex(), 0);
    QWidget page;
    EXPECT_EQ(stack.InsertChildDialog(0, &page), 0);
    EXPECT_EQ(page.parentWidget(), nullptr);
}

TEST(ChildDialog, BackgroundColourIsStoredAndPaintedOpaque)
{
    QWidget parent;
    TarnLib::ChildDialog child;
    ASSERT_TRUE(child.Create(&parent));
    EXPECT_EQ(child.GetControlType(), TarnLib::ControlChildDialog);
    EXPECT_EQ(child.BackgroundColor(), -1);
    // The value carries a top byte of 0x80, which is kept in the stored value, while the painted
    // window colour is the opaque 0x112233 in every colour group.
    child.SetBackgroundColor(static_cast<int>(0x80112233));
    EXPECT_EQ(child.BackgroundColor(), static_cast<int>(0x80112233));
    QWidget *w = child.GetPlatformWindow();
    EXPECT_TRUE(w->autoFillBackground());
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(w->palette().color(group, QPalette::Window), QColor(0x11, 0x22, 0x33));
}

TEST(ChildDialog, SetVisibleShowsAndHides)
{
    QWidget parent;
    TarnLib::ChildDialog child;
    ASSERT_TRUE(child.Create(&parent));
    // Showing the parent first lets SetVisible(true) make the child visible in Qt's sense; under a
    // hidden parent it would stay invisible.
    parent.show();
    child.SetVisible(false);
    EXPECT_FALSE(child.IsVisible());
    child.SetVisible(true);
    EXPECT_TRUE(child.IsVisible());
}

TEST(ChildDialog, WithoutWidgetNothingIsStored)
{
    TarnLib::ChildDialog child;
    {
        QWidget parent;
        child.Create(&parent);
    }
    // With the widget gone the colour is not stored, so -1 stays, while SetVisible throws.
    child.SetBackgroundColor(0x445566);
    EXPECT_EQ(child.BackgroundColor(), -1);
    EXPECT_THROW(child.SetVisible(true), TarnLib::TarnUIException);
}

} // namespace
