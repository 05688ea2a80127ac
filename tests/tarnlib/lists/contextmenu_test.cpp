/*
 * Tests the context menu control, which builds Qt menus and gives integer ids to items, separators
 * and submenus. The fixture creates the menu as a child of an owner widget. actionOf finds an
 * entry's QAction by the int id in its data across every ContextMenuQt under that owner, which
 * reaches submenu levels too. Show blocks while the popup runs, so showAndPress queues key presses
 * on a zero-delay timer before calling it. Tests cover id allocation, text uniqueness, index and
 * id lookups, check and flag lists, submenu lifetime, callbacks and item pictures.
 */
#include "../tarnlibtestsupport.h"

#include "contextmenu.h"
#include "contextmenuqt.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>

using TarnLib::ContextMenu;
using tarnlibtest::bytesOf;
using tarnlibtest::pngBytes;

namespace {

// Item flag bits as the tests pass them; they combine with | and GetItemFlags returns them as
// given.
constexpr int ReadOnly = 1;
constexpr int EmptyClipboard = 2;
constexpr int Checkable = 4;
constexpr int Checked = 8;

QRgb iconColour(const QAction *action)
{
    // Colour of the centre pixel at 16x16, or 0 when the action has no icon, which tells red, blue
    // and missing pictures apart.
    const QImage image = action->icon().pixmap(16, 16).toImage();
    return image.isNull() ? 0 : image.pixel(8, 8);
}

class ContextMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        menu = std::make_shared<ContextMenu>();
        ASSERT_TRUE(menu->Create(&owner));
    }

    // The Qt action that carries the id, searched in every menu level.
    QAction *actionOf(int id) const
    {
        const QList<TarnLib::ContextMenuQt *> levels = owner.findChildren<TarnLib::ContextMenuQt *>();
        for (const TarnLib::ContextMenuQt *level : levels) {
            for (QAction *action : level->actions()) {
                // Only actions whose data holds an int count as entries with an id; any others are
                // skipped.
                if (action->data().userType() == QMetaType::Int && action->data().toInt() == id)
                    return action;
            }
        }
        return nullptr;
    }

    // Runs Show(x, y) while the given keys go to the open popup.
    void showAndPress(const std::list<Qt::Key> &keys)
    {
        // Queued before Show because Show returns only once the popup closes; a popup still open
        // after the keys is closed so Show returns even if nothing was chosen.
        QTimer::singleShot(0, [keys] {
            QWidget *popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            for (Qt::Key key : keys)
                QTest::keyClick(popup, key);
            if (QWidget *stillOpen = QApplication::activePopupWidget())
                stillOpen->close();
        });
        menu->Show(10, 10);
    }

    QWidget owner;
    std::shared_ptr<ContextMenu> menu;
    // A non-empty callback, since AddItem refuses empty std::function values.
    std::function<void()> noop = [] {};
};

} // namespace

TEST(ContextMenuUncreated, ReportsFailureValues)
{
    // Before Create every call fails with -1, false or nullptr; Create(nullptr) fails too and
    // leaves the menu uncreated, and Show must simply return.
    ContextMenu menu;
    EXPECT_EQ(menu.AddItem(L"a", [] {}, 0), -1);
    EXPECT_EQ(menu.InsertItem(0, L"a", [](int) {}, 0), -1);
    EXPECT_EQ(menu.AddSeparator(), -1);
    EXPECT_EQ(menu.InsertSeparator(0), -1);
    EXPECT_EQ(menu.Count(), -1);
    EXPECT_FALSE(menu.RemoveItem(0));
    EXPECT_FALSE(menu.EnableItem(0, true, false));
    EXPECT_FALSE(menu.IsEnabledItem(0));
    EXPECT_EQ(menu.AddSubmenu(L"s"), nullptr);
    EXPECT_EQ(menu.InsertSubmenu(0, L"s"), nullptr);
    EXPECT_FALSE(menu.Create(nullptr));
    EXPECT_EQ(menu.Count(), -1);
    menu.Show(true);
}

TEST_F(ContextMenuTest, WidgetIsACollapsingChildOfTheParent)
{
    // Create puts a ContextMenuQt under the owner with collapsible separators and no style sheet.
    const auto *widget = owner.findChild<TarnLib::ContextMenuQt *>();
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), "TarnLib::ContextMenuQt");
    EXPECT_TRUE(widget->separatorsCollapsible());
    EXPECT_TRUE(widget->styleSheet().isEmpty());
}

TEST_F(ContextMenuTest, IdsRunOnAcrossSubmenusAndAreNeverReused)
{
    // One counter serves the root, its separators and its submenus: item 0, separator 1, submenu
    // 2, inner item 3; after 0 is removed the next item gets 4, not 0.
    EXPECT_EQ(menu->AddItem(L"first", noop, 0), 0);
    EXPECT_EQ(menu->AddSeparator(), 1);
    const std::shared_ptr<ContextMenu> sub = menu->AddSubmenu(L"more");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(menu->GetMenuItemID(2), 2);
    EXPECT_EQ(sub->AddItem(L"inner", noop, 0), 3);
    EXPECT_TRUE(menu->RemoveItem(0));
    EXPECT_EQ(menu->AddItem(L"first", noop, 0), 4);
    EXPECT_EQ(menu->Count(), 3);
    EXPECT_EQ(sub->Count(), 1);
}

TEST_F(ContextMenuTest, RejectsDuplicateTextsOnOneLevelAndEmptyCallbacks)
{
    ASSERT_EQ(menu->AddItem(L"Copy", noop, 0), 0);
    menu->AddSeparator();
    const std::shared_ptr<ContextMenu> sub = menu->AddSubmenu(L"More");

    // Texts must be unique within one level, and the separator's empty text and the submenu's
    // caption count as taken; an empty callback of either signature or a negative insert index is
    // refused.
    EXPECT_EQ(menu->AddItem(L"Copy", noop, 0), -1);
    EXPECT_EQ(menu->AddItem(L"", noop, 0), -1) << "the separator's empty text is taken";
    EXPECT_EQ(menu->AddItem(L"More", noop, 0), -1) << "the submenu's caption is taken";
    EXPECT_EQ(menu->AddItem(L"copy", std::function<void()>(), 0), -1);
    EXPECT_EQ(menu->AddItem(L"copy", std::function<void(int)>(), 0), -1);
    EXPECT_EQ(menu->InsertItem(-1, L"copy", noop, 0), -1);
    EXPECT_EQ(menu->Count(), 3);
    // Inside the submenu "Copy" is free again and takes the next id, 3.
    EXPECT_EQ(sub->AddItem(L"Copy", noop, 0), 3) << "a submenu is a level of its own";
}

TEST_F(ContextMenuTest, InsertPositions)
{
    const int a = menu->AddItem(L"a", noop, 0);
    const int c = menu->AddItem(L"c", noop, 0);
    // Inserting at 1 puts b between a and c, inserting at 99 appends d, and a separator at 0
    // shifts everything, giving sep, a, b, c, d at indexes 0 to 4.
    const int b = menu->InsertItem(1, L"b", noop, 0);
    const int d = menu->InsertItem(99, L"d", noop, 0);
    const int sep = menu->InsertSeparator(0);
    EXPECT_EQ(menu->Count(), 5);
    const std::list<int> order = {sep, a, b, c, d};
    int index = 0;
    for (int id : order) {
        EXPECT_EQ(menu->GetMenuItemIndex(id), index);
        EXPECT_EQ(menu->GetMenuItemID(index), id);
        ++index;
    }
    EXPECT_EQ(menu->GetMenuItemID(5), -1);
    EXPECT_EQ(menu->GetMenuItemID(-1), -1);
    EXPECT_EQ(menu->GetMenuItemIndex(-1), -1);

    // Unlike items, a submenu is not appended for an index equal to Count (5) and is refused for a
    // negative one, leaving the count at 5.
    EXPECT_EQ(menu->InsertSubmenu(5, L"late"), nullptr);
    EXPECT_EQ(menu->InsertSubmenu(-1, L"early"), nullptr);
    EXPECT_EQ(menu->Count(), 5);
    // Inserted at 1, the submenu pushes a to index 2.
    const std::shared_ptr<ContextMenu> sub = menu->InsertSubmenu(1, L"sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(menu->GetMenuItemIndex(menu->GetMenuItemID(1)), 1);
    EXPECT_EQ(menu->GetMenuItemID(2), a);
    EXPECT_EQ(actionOf(menu->GetMenuItemID(1))->text(), QStringLiteral("sub"));
}

TEST_F(ContextMenuTest, CheckFlags)
{
    // Checked without Checkable does not check the item and CheckItem refuses it; the lists follow
    // item order, and after unchecking, GetItemFlags still reports the original flags.
    const int both = menu->AddItem(L"both", noop, Checkable | Checked);
    const int checkable = menu->AddItem(L"checkable", noop, Checkable);
    const int checkedOnly = menu->AddItem(L"checked only", noop, Checked);

    EXPECT_TRUE(menu->IsCheckedItem(both));
    EXPECT_FALSE(menu->IsCheckedItem(checkable));
    EXPECT_FALSE(menu->IsCheckedItem(checkedOnly));
    EXPECT_FALSE(menu->CheckItem(checkedOnly, true));
    EXPECT_FALSE(menu->CheckItem(99, true));
    EXPECT_EQ(menu->ItemsCheckable(), (std::list<int>{both, checkable}));
    EXPECT_EQ(menu->ItemsChecked(), (std::list<int>{both}));

    EXPECT_TRUE(menu->CheckItem(checkable, true));
    EXPECT_TRUE(menu->CheckItem(both, false));
    EXPECT_EQ(menu->ItemsChecked(), (std::list<int>{checkable}));
    EXPECT_EQ(menu->GetItemFlags(both), Checkable | Checked);
    EXPECT_EQ(menu->GetItemFlags(99), 0);
}

TEST_F(ContextMenuTest, SubmenuEntriesAreReachedByIdButNotByIndex)
{
    menu->AddItem(L"top", noop, 0);
    const std::shared_ptr<ContextMenu> sub = menu->AddSubmenu(L"sub");
    const int inner = sub->AddItem(L"inner", noop, ReadOnly);

    // GetMenuItemIndex and GetItemFlags look only at the menu's own level, while IsEnabledItem and
    // EnableItem find ids inside submenus too.
    EXPECT_EQ(menu->GetMenuItemIndex(inner), -1);
    EXPECT_EQ(menu->GetItemFlags(inner), 0);
    EXPECT_EQ(sub->GetItemFlags(inner), ReadOnly);
    EXPECT_TRUE(menu->IsEnabledItem(inner));
    EXPECT_TRUE(menu->EnableItem(inner, false, false));
    EXPECT_FALSE(menu->IsEnabledItem(inner));
    EXPECT_FALSE(actionOf(inner)->isEnabled());
    EXPECT_FALSE(menu->EnableItem(99, false, false));
}

TEST_F(ContextMenuTest, FlagListsFollowMenuOrderWithSubmenusInPlace)
{
    const int a = menu->AddItem(L"a", noop, ReadOnly);
    const std::shared_ptr<ContextMenu> sub = menu->AddSubmenu(L"sub");
    const int b = menu->AddItem(L"b", noop, ReadOnly | EmptyClipboard);
    const int inner1 = sub->AddItem(L"inner1", noop, ReadOnly);
    sub->AddItem(L"inner2", noop, Checkable);
    const int inner3 = sub->AddItem(L"inner3", noop, EmptyClipboard | ReadOnly);

    // Submenu entries take the submenu's place in the lists: a, then inner1 and inner3, then b.
    EXPECT_EQ(menu->ItemsDisabledIfReadOnly(), (std::list<int>{a, inner1, inner3, b}));
    EXPECT_EQ(menu->ItemsDisabledIfEmptyClipBoard(), (std::list<int>{inner3, b}));
}

TEST_F(ContextMenuTest, RemovingASubmenuDropsItsItems)
{
    menu->AddItem(L"keep", noop, 0);
    std::shared_ptr<ContextMenu> sub = menu->AddSubmenu(L"sub");
    const int subId = menu->GetMenuItemID(1);
    const int inner = sub->AddItem(L"inner", noop, ReadOnly);
    std::weak_ptr<ContextMenu> watch = sub;
    // After the caller drops its pointer, removal frees the submenu; its inner id is then unknown
    // to enable, remove and the flag lists, and removing the submenu id again fails.
    sub.reset();

    EXPECT_TRUE(menu->RemoveItem(subId));
    EXPECT_TRUE(watch.expired()) << "the menu held the only reference";
    EXPECT_EQ(menu->Count(), 1);
    EXPECT_FALSE(menu->EnableItem(inner, false, false));
    EXPECT_FALSE(menu->RemoveItem(inner));
    EXPECT_TRUE(menu->ItemsDisabledIfReadOnly().empty());
    EXPECT_FALSE(menu->RemoveItem(subId));
}

TEST_F(ContextMenuTest, RemovesItemsInsideSubmenus)
{
    const std::shared_ptr<ContextMenu> sub = menu->AddSubmenu(L"sub");
    const int inner = sub->AddItem(L"inner", noop, 0);
    // RemoveItem on the root reaches into submenus; ids 0 and 1 are spent, so the re-added item
    // gets 2.
    EXPECT_TRUE(menu->RemoveItem(inner));
    EXPECT_EQ(sub->Count(), 0);
    EXPECT_EQ(sub->AddItem(L"inner", noop, 0), 2) << "the text is free again, the id is not";
}

TEST_F(ContextMenuTest, SubmenuOutlivingItsRootCountsOnItsOwn)
{
    std::shared_ptr<ContextMenu> sub = menu->AddSubmenu(L"sub");
    std::shared_ptr<ContextMenu> removed = menu->AddSubmenu(L"removed");
    ASSERT_TRUE(menu->RemoveItem(menu->GetMenuItemID(1)));
    // With the root gone, each remaining submenu, including one removed earlier, starts its own
    // ids at 0.
    menu.reset();

    EXPECT_EQ(sub->AddItem(L"x", noop, 0), 0);
    EXPECT_EQ(removed->AddItem(L"y", noop, 0), 0);
}

TEST_F(ContextMenuTest, SecondCreateStartsAfresh)
{
    menu->AddItem(L"a", noop, 0);
    // A second Create drops the items and restarts ids at 0, so the same text is accepted again.
    ASSERT_TRUE(menu->Create(&owner));
    EXPECT_EQ(menu->Count(), 0);
    EXPECT_EQ(menu->AddItem(L"a", noop, 0), 0);
}

TEST_F(ContextMenuTest, TriggeringRunsTheEntrysCallback)
{
    int plainCalls = 0;
    int receivedId = -1;
    const int plain = menu->AddItem(L"plain", [&plainCalls] { ++plainCalls; }, 0);
    const std::shared_ptr<ContextMenu> sub = menu->AddSubmenu(L"sub");
    const int withId = sub->AddItem(L"with id", [&receivedId](int id) { receivedId = id; }, 0);

    // A void() callback gets no argument, while a void(int) callback receives the item's own id.
    actionOf(plain)->trigger();
    actionOf(withId)->trigger();
    EXPECT_EQ(plainCalls, 1);
    EXPECT_EQ(receivedId, withId);
}

TEST_F(ContextMenuTest, ShowRunsTheChosenItemAndReturnsAfterwards)
{
    int chosen = -1;
    menu->AddItem(L"first", [&chosen](int id) { chosen = id; }, 0);
    const int second = menu->AddItem(L"second", [&chosen](int id) { chosen = id; }, 0);

    // Down twice reaches the second entry and Return chooses it; Escape closes the popup without
    // choosing anything.
    showAndPress({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(chosen, second);

    chosen = -1;
    showAndPress({Qt::Key_Escape});
    EXPECT_EQ(chosen, -1);
}

TEST_F(ContextMenuTest, CallbackMayDestroyTheMenuWhileItIsShown)
{
    // The callback destroys the control while Show is still running, so Show is called through a
    // raw pointer; it must return without touching the freed menu.
    menu->AddItem(L"close", [this] { menu.reset(); }, 0);
    ContextMenu *raw = menu.get();
    QTimer::singleShot(0, [] {
        QWidget *popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    raw->Show(10, 10);
    EXPECT_EQ(menu, nullptr);
}

TEST_F(ContextMenuTest, FirstPictureOfAStateStays)
{
    const QByteArray red = pngBytes(16, 16, Qt::red);
    const QByteArray blue = pngBytes(16, 16, Qt::blue);
    const int item = menu->AddItem(L"item", noop, 0);

    // Only the first picture for a state is kept: blue does not replace red, and null data, a
    // truncated 3-byte size or an unknown id change nothing.
    menu->AddPictureToItem(item, bytesOf(red), red.size(), TarnLib::ImageTypePng, 0, TarnLib::BitmapTypeDefault, false);
    EXPECT_EQ(iconColour(actionOf(item)), QColor(Qt::red).rgb());
    menu->AddPictureToItem(item, bytesOf(blue), blue.size(), TarnLib::ImageTypePng, 0, TarnLib::BitmapTypeDefault,
                           false);
    EXPECT_EQ(iconColour(actionOf(item)), QColor(Qt::red).rgb());

    menu->AddPictureToItem(item, nullptr, 10, TarnLib::ImageTypePng, 0, TarnLib::BitmapTypeDefault, false);
    menu->AddPictureToItem(item, bytesOf(red), 3, TarnLib::ImageTypePng, 0, TarnLib::BitmapTypeDefault, false);
    menu->AddPictureToItem(99, bytesOf(blue), blue.size(), TarnLib::ImageTypePng, 0, TarnLib::BitmapTypeDefault, false);
    EXPECT_EQ(iconColour(actionOf(item)), QColor(Qt::red).rgb());
}

TEST_F(ContextMenuTest, CheckedPictureFollowsTheCheckState)
{
    QTemporaryDir folder;
    const QString redPath = folder.filePath("red.png");
    const QString bluePath = folder.filePath("blue.png");
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(redPath));
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(bluePath));

    const int item = menu->AddItem(L"item", noop, Checkable);
    // With the file-path overload, the checked picture shows only while the item is checked and
    // the unchecked one otherwise; a missing file leaves the current picture in place.
    menu->AddPictureToItem(item, bluePath.toStdWString(), true, 0, TarnLib::BitmapTypeDefault);
    EXPECT_TRUE(actionOf(item)->icon().isNull()) << "the checked picture waits for the check";
    menu->AddPictureToItem(item, redPath.toStdWString(), false, 0, TarnLib::BitmapTypeDefault);
    EXPECT_EQ(iconColour(actionOf(item)), QColor(Qt::red).rgb());

    ASSERT_TRUE(menu->CheckItem(item, true));
    EXPECT_EQ(iconColour(actionOf(item)), QColor(Qt::blue).rgb());
    ASSERT_TRUE(menu->CheckItem(item, false));
    EXPECT_EQ(iconColour(actionOf(item)), QColor(Qt::red).rgb());

    menu->AddPictureToItem(item, folder.filePath("missing.png").toStdWString(), false, 0,
                           TarnLib::BitmapTypeDefault);
    EXPECT_EQ(iconColour(actionOf(item)), QColor(Qt::red).rgb());
}

TEST_F(ContextMenuTest, ChoosingAnItemRefreshesItsPicture)
{
    const QByteArray blue = pngBytes(16, 16, Qt::blue);
    const int item = menu->AddItem(L"toggle", noop, Checkable);
    // With only a checked picture there is no icon at first; choosing the checkable item in the
    // popup checks it, and the icon turns blue.
    menu->AddPictureToItem(item, bytesOf(blue), blue.size(),
                           TarnLib::ImageTypePng, 0, TarnLib::BitmapTypeDefault, true);
    EXPECT_TRUE(actionOf(item)->icon().isNull());

    showAndPress({Qt::Key_Down, Qt::Key_Return});
    EXPECT_TRUE(menu->IsCheckedItem(item));
    EXPECT_EQ(iconColour(actionOf(item)), QColor(Qt::blue).rgb());
}
