/*
 * Google Test cases for how a TreeView looks and is edited: header, item pictures from bytes or
 * files, fonts, colours, row height, style flags, drag and drop, tooltip width, word wrap and
 * label editing. Many cases check only the end of the widget's style sheet, which shows that each
 * setter puts its rule last. Others read Qt item roles or internal fields through impl() to check
 * where each setting was stored.
 */
#include "treeviewfixture.h"

#include "../tarnlibtestsupport.h"

#include "edit.h"
#include "treeviewitemdelegate.h"
#include "treeviewstyle.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QFile>
#include <QPointer>
#include <QStyleOptionViewItem>

using TarnLib::any;
using TarnLib::FontData;
using TarnLib::TreeView;
using tarnlibtest::bytesOf;
using tarnlibtest::pngBytes;

// Hiding and showing the header keeps its label.
TEST_F(TreeViewTest, HeaderLabelAndVisibility)
{
    tree->SetHeaderLabel(L"Name");
    EXPECT_EQ(widget()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    tree->SetHeaderVisible(false);
    EXPECT_FALSE(tree->IsHeaderVisible());
    tree->SetHeaderVisible(true);
    EXPECT_TRUE(tree->IsHeaderVisible());
    EXPECT_EQ(widget()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
}

// Failed adds return -1: bytes that are not an image, ImageTypeNone, or null data. Before any
// picture exists, SetPicture with index 0 fails.
TEST_F(TreeViewTest, PicturesFromBytes)
{
    QStandardItem *a = top(L"a");
    const QByteArray red = pngBytes(8, 8, Qt::red);
    const QByteArray green = pngBytes(9, 9, Qt::green);
    const unsigned char zero[] = {0, 0, 0, 1};
    EXPECT_EQ(tree->AddPicture(a, zero, 4, TarnLib::ImageTypePng, 16, TarnLib::BitmapTypeDefault), -1);
    EXPECT_EQ(tree->AddPicture(a, bytesOf(red), red.size(), TarnLib::ImageTypeNone, 16, TarnLib::BitmapTypeDefault),
              -1);
    EXPECT_EQ(tree->AddPicture(a, static_cast<const unsigned char *>(nullptr), 4, TarnLib::ImageTypePng, 16,
                               TarnLib::BitmapTypeDefault), -1);
    EXPECT_FALSE(tree->SetPicture(a, 0));

    // With a null item the picture joins the list as index 1, but no item gets a decoration.
    const int index = tree->AddPicture(static_cast<QStandardItem *>(nullptr), bytesOf(red), red.size(),
                                       TarnLib::ImageTypePng, 16, TarnLib::BitmapTypeDefault);
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(a->data(Qt::DecorationRole).isValid());
    EXPECT_TRUE(tree->SetPicture(a, index));
    EXPECT_FALSE(qvariant_cast<QIcon>(a->data(Qt::DecorationRole)).isNull());
    // A 32-pixel picture returns index 2 and enlarges the widget's icon size to 32 by 32.
    EXPECT_EQ(tree->AddPicture(a, bytesOf(green), green.size(), TarnLib::ImageTypePng, 32, TarnLib::BitmapTypeDefault),
              2);
    EXPECT_EQ(widget()->iconSize(), QSize(32, 32));
    EXPECT_FALSE(tree->SetPicture(a, -1));
}

// A path with non-ASCII characters works in both directions between wide strings and the file
// system. The item remembers the path it was loaded from.
TEST_F(TreeViewTest, PicturesFromFilesRememberTheirPath)
{
    QStandardItem *a = top(L"a");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b\u00e9b\u00e9.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngBytes(8, 8, Qt::red));
    file.close();
    EXPECT_EQ(tree->AddPicture(a, path.toStdWString(), 16, TarnLib::BitmapTypeDefault), 1);
    EXPECT_EQ(tree->GetItemPicturePath(a), path.toStdWString());
    // A missing file and a reserved item value both give -1, and an item without a picture has an
    // empty path.
    EXPECT_EQ(tree->AddPicture(a, dir.filePath(QStringLiteral("none.png")).toStdWString(), 16,
                               TarnLib::BitmapTypeDefault), -1);
    EXPECT_EQ(tree->AddPicture(TarnLib::TreeItemFirst, path.toStdWString(), 16, TarnLib::BitmapTypeDefault), -1);
    QStandardItem *b = top(L"b");
    EXPECT_TRUE(tree->GetItemPicturePath(b).empty());
}

// SetFont with false merges into the current font: underline set in the first call is still on
// after italic is set. SetItemBold does not put the item on the list of items with their own font.
TEST_F(TreeViewTest, FontsOfTreeAndItems)
{
    QStandardItem *a = top(L"a");
    FontData underline;
    underline.underline = 1;
    tree->SetFont(underline, false);
    FontData italic;
    italic.italic = 1;
    tree->SetFont(italic, false);
    EXPECT_TRUE(widget()->font().italic());
    EXPECT_TRUE(widget()->font().underline());
    EXPECT_EQ(tree->GetFont().italic, 1);

    EXPECT_FALSE(tree->IsItemBold(a));
    tree->SetItemBold(a, true);
    EXPECT_TRUE(tree->IsItemBold(a));
    EXPECT_TRUE(impl()->own_font_items_.empty());

    FontData big;
    big.pointSize = 20;
    // SetItemFont keeps the earlier bold flag. SetFont with true then changes the item's bold as
    // well, but keeps its point size of 20. Removing the item takes it off the own-font list.
    tree->SetItemFont(a, big);
    EXPECT_EQ(tree->GetItemFont(a).pointSize, 20);
    EXPECT_EQ(tree->GetItemFont(a).bold, 1);
    FontData plain;
    plain.bold = 0;
    tree->SetFont(plain, true);
    EXPECT_EQ(tree->GetItemFont(a).bold, 0);
    EXPECT_EQ(tree->GetItemFont(a).pointSize, 20);
    tree->RemoveItem(a);
    EXPECT_TRUE(impl()->own_font_items_.empty());
}

// Colours go in as numbers and come out as hex in style sheet rules. The top byte of 0xFF102030 is
// left out of #102030.
TEST_F(TreeViewTest, ColoursGoIntoTheStyleSheetAndRoles)
{
    QStandardItem *a = top(L"a");
    tree->SetBackgroundColor(0xFF102030);
    EXPECT_TRUE(widget()->styleSheet().endsWith(QStringLiteral("QTreeView{background-color:#102030;}")));
    tree->SetTextColor(0x405060, false);
    EXPECT_EQ(tree->GetTextColor(), 0x405060);
    EXPECT_TRUE(widget()->styleSheet().endsWith(QStringLiteral("QTreeView{color:#405060;}")));
    // An item with no colour of its own reports the tree's text colour. SetItemTextColor overrides
    // it, and SetTextColor with true overrides it again.
    EXPECT_EQ(tree->GetItemTextColor(a), 0x405060);
    tree->SetItemTextColor(a, 0xABCDEF);
    EXPECT_EQ(tree->GetItemTextColor(a), 0xABCDEF);
    tree->SetTextColor(0x010203, true);
    EXPECT_EQ(tree->GetItemTextColor(a), 0x010203);
    // A selection background of -1 becomes transparent in the rule.
    tree->SetSelectionColors(0x111111, -1);
    EXPECT_TRUE(widget()->styleSheet().endsWith(
        QStringLiteral("QTreeView{selection-background-color: transparent; selection-color:#111111;}")));
    tree->SetSelectionColors(0x111111, 0x222222);
    EXPECT_TRUE(widget()->styleSheet().endsWith(
        QStringLiteral("QTreeView{selection-background-color: #222222; selection-color:#111111;}")));
    // A reserved value has no colour and gives -1.
    EXPECT_EQ(tree->GetItemTextColor(TarnLib::TreeItemRoot), -1);
}

// With no items and no set height, GetItemHeight returns -1. Once an item exists and item_height_
// is reset to -1, it returns a measured height. A height of 0 adds no rule, and 24 adds a 24px
// item rule.
TEST_F(TreeViewTest, ItemHeight)
{
    EXPECT_EQ(tree->GetItemHeight(), -1);
    top(L"a");
    impl()->item_height_ = -1;
    EXPECT_GT(tree->GetItemHeight(), 0);
    const QString before = widget()->styleSheet();
    tree->SetItemHeight(0);
    EXPECT_EQ(widget()->styleSheet(), before);
    tree->SetItemHeight(24);
    EXPECT_EQ(tree->GetItemHeight(), 24);
    EXPECT_TRUE(widget()->styleSheet().endsWith(QStringLiteral("QTreeView::item { height: 24px }")));
}

// SetStyle's two flag arguments change the widget differently for each flag, and each call below
// checks one case.
TEST_F(TreeViewTest, StyleFlags)
{
    TarnLib::CustomStyle *style = impl()->custom_style_;
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->flags_, 10);

    // Passing FullRowSelect in both arguments gives item selection, and passing it only in the
    // second gives row selection.
    tree->SetStyle(TreeView::StyleFullRowSelect, TreeView::StyleFullRowSelect);
    EXPECT_EQ(widget()->selectionBehavior(), QAbstractItemView::SelectItems);
    tree->SetStyle(TreeView::StyleNone, TreeView::StyleFullRowSelect);
    EXPECT_EQ(widget()->selectionBehavior(), QAbstractItemView::SelectRows);

    tree->SetStyle(TreeView::StyleFlag(TreeView::StyleButtons | TreeView::StyleLines),
                   TreeView::StylePlusMinusButtons);
    EXPECT_EQ(style->flags_, 0x1 | 0x4 | 0x8);
    // The style flags take the combined value, and the plus/minus buttons are marked as absent.
    EXPECT_FALSE(impl()->has_buttons_);

    // ShowSelectionAlways in the first argument adds a rule for inactive items and clears bit 0x8;
    // in the second argument it leaves the style sheet empty.
    tree->SetStyle(TreeView::StyleShowSelectionAlways, TreeView::StyleNone);
    EXPECT_TRUE(widget()->styleSheet().endsWith(
        QStringLiteral("QTreeView::item:!active { background-color: transparent; }")));
    EXPECT_FALSE(style->flags_ & 0x8);
    tree->SetStyle(TreeView::StyleNone, TreeView::StyleShowSelectionAlways);
    EXPECT_TRUE(widget()->styleSheet().isEmpty());

    QStandardItem *a = top(L"a");
    // CheckBoxes in the second argument turns user checking on for existing items, and in the
    // first argument turns it off again.
    tree->SetStyle(TreeView::StyleNone, TreeView::StyleCheckBoxes);
    EXPECT_EQ(tree->GetCheckMode(), TreeView::UserCheck);
    EXPECT_TRUE(a->isCheckable());
    tree->SetStyle(TreeView::StyleCheckBoxes, TreeView::StyleNone);
    EXPECT_EQ(tree->GetCheckMode(), TreeView::NoCheck);
    EXPECT_FALSE(a->isCheckable());
}

// Drag and drop works only with no check mode. Turning on user checking turns it off, and asking
// for it again then returns false.
TEST_F(TreeViewTest, RowsDragAndDropNeedsNoCheckMode)
{
    EXPECT_TRUE(tree->EnableRowsDragAndDrop(true));
    EXPECT_TRUE(tree->IsEnableRowsDragAndDrop());
    EXPECT_EQ(widget()->dragDropMode(), QAbstractItemView::InternalMove);
    EXPECT_TRUE(widget()->acceptDrops());
    tree->SetCheckMode(TreeView::UserCheck);
    EXPECT_FALSE(tree->IsEnableRowsDragAndDrop());
    EXPECT_FALSE(tree->EnableRowsDragAndDrop(true));
    EXPECT_FALSE(tree->IsEnableRowsDragAndDrop());
}

// Tooltips are wrapped again from their stored text whenever the maximum width changes. Going back
// to 32767 gives the first result, and a width of 60 breaks the text without nesting the old div
// inside a new one.
TEST_F(TreeViewTest, TooltipWidthLimits)
{
    QStandardItem *a = top(L"a");
    tree->SetItemTooltip(a, L"one two three four five six seven eight nine ten");
    const std::wstring wide = tree->GetItemToolTip(a);
    tree->SetItemToolTipMaxWidth(50);
    tree->SetItemToolTipMaxWidth(32767);
    EXPECT_EQ(impl()->tooltip_max_width_, 32767);
    EXPECT_EQ(tree->GetItemToolTip(a), wide);
    tree->SetItemToolTipMaxWidth(60);
    const std::wstring narrow = tree->GetItemToolTip(a);
    EXPECT_NE(narrow.find(L"<br>"), std::wstring::npos);
    EXPECT_EQ(narrow.find(L"<div style = 'white-space:pre'><div"), std::wstring::npos);
}

// Word wrap gives size hints to existing items and to items added later; turning it off removes
// them.
TEST_F(TreeViewTest, WordWrapSetsAndRemovesSizeHints)
{
    QStandardItem *a = top(L"a long text that wraps over several lines in a narrow column");
    tree->EnableWordWrapText(true);
    EXPECT_TRUE(tree->IsEnabledWordWrapText());
    EXPECT_TRUE(a->data(Qt::SizeHintRole).isValid());
    QStandardItem *b = top(L"later");
    EXPECT_TRUE(b->data(Qt::SizeHintRole).isValid());
    tree->EnableWordWrapText(false);
    EXPECT_FALSE(a->data(Qt::SizeHintRole).isValid());
}

// The events show the order of an edit. The editor is reported before it holds the text, then the
// old and new text are reported, and the finish comes last. After commit, neither the control nor
// the delegate keeps the editor.
TEST_F(TreeViewTest, LabelEditingWithTheLibraryEdit)
{
    QStandardItem *a = top(L"old");
    std::vector<std::wstring> events;
    tree->LabelEditStarted.Connect(
        [&](QStandardItem *item) { events.push_back(L"started:" + tree->GetItemText(item)); });
    tree->EditControlCreated.Connect([&](QStandardItem *, TarnLib::Edit *edit) {
        events.push_back(L"editor:" + edit->GetText());
    });
    tree->LabelEditFinished.Connect(
        [&](QStandardItem *item) { events.push_back(L"finished:" + tree->GetItemText(item)); });
    tree->ItemTextReplaced.Connect([&](QStandardItem *, std::wstring before, std::wstring now) {
        events.push_back(before + L">" + now);
    });

    TarnLib::Edit *editor = tree->EditLabel(a);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetText(), L"old");
    static_cast<QLineEdit *>(editor->GetWndPtr())->setText(QStringLiteral("new"));
    tree->EndEditLabel(true);
    EXPECT_EQ(tree->GetItemText(a), L"new");
    EXPECT_EQ(events, (std::vector<std::wstring>{L"started:old", L"editor:", L"old>new", L"finished:new"}));
    EXPECT_EQ(impl()->edited_item_, nullptr);
    EXPECT_EQ(impl()->item_delegate_->Editor(), nullptr);

    // Once editing is disabled for an item, EditLabel returns null.
    tree->DisableEditLabel(a, true);
    EXPECT_TRUE(tree->IsDisabledEditLabel(a));
    EXPECT_EQ(tree->EditLabel(a), nullptr);
}

// Creating a second editor while the first is open sends a second creation signal and makes b the
// edited item. An invalid index gets no editor.
TEST_F(TreeViewTest, ASecondEditorReplacesTheFirst)
{
    QStandardItem *a = top(L"a");
    QStandardItem *b = top(L"b");
    int created = 0;
    tree->EditControlCreated.Connect([&created](QStandardItem *, TarnLib::Edit *) { ++created; });
    TarnLib::TreeViewItemDelegate *delegate = impl()->item_delegate_;
    QStyleOptionViewItem option;
    option.rect = QRect(10, 0, 100, 20);
    QWidget *first = delegate->createEditor(widget()->viewport(), option, a->index());
    QPointer<QWidget> firstField = first;
    QWidget *second = delegate->createEditor(widget()->viewport(), option, b->index());
    EXPECT_EQ(created, 2);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(impl()->edited_item_, b);
    EXPECT_EQ(delegate->createEditor(widget()->viewport(), option, QModelIndex()), nullptr);
    // If the first editor is already gone, the QPointer is null and nothing is deleted.
    delete firstField.data();
}

// Turning item editing on makes a double click start an edit.
TEST_F(TreeViewTest, EditTriggers)
{
    tree->EnableEditItems(true);
    EXPECT_TRUE(tree->IsEnabledEditItems());
    EXPECT_EQ(widget()->editTriggers(), QAbstractItemView::DoubleClicked);
    tree->EnableEditItems(false);
    EXPECT_FALSE(tree->IsEnabledEditItems());
}
