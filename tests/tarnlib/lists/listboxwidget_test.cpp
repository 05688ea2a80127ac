/*
 * Drives the Qt-backed ListBox through real mouse, keyboard, focus, drop, wheel and tooltip events
 * inside a shown parent window. Each test gets a fresh ListBox from the fixture, whose signal
 * handlers append to a string log and to a list of EditorEvent records that the tests then
 * compare. Helpers turn rows and columns into viewport points, and the tests reach past the
 * ListBox interface to the ListBoxQt widget and the ListBoxImpl for hit testing, the delegate and
 * the editing row.
 */
#include "../tarnlibtestsupport.h"

#include "combobox.h"
#include "edit.h"
#include "itemdelegate.h"
#include "listbox.h"
#include "listboxrows.h"
#include "listboximpl.h"
#include "listboxqt.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using TarnLib::any;
using TarnLib::ListBox;
using TarnLib::ListBoxQt;
using tarnlibtest::bytesOf;
using tarnlibtest::pngBytes;

namespace {

// One CellTextEdited emission. As the Escape and wheel tests show, closing an editor without
// committing still produces a record, with before equal to after.
struct EditorEvent
{
    int row;
    int column;
    std::wstring before;
    std::wstring after;
};

class ListBoxWidgetTest : public ::testing::Test
{
protected:
    // The widget fills the whole 400 by 300 parent, so with only a few rows a point such as (20,
    // 250) lands in empty space below the last row; an ASSERT here ends the test before its body
    // runs.
    void SetUp() override
    {
        parent.resize(400, 300);
        list = std::make_shared<ListBox>();
        ASSERT_TRUE(list->Create(&parent));
        widget()->setGeometry(0, 0, 400, 300);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        // Each handler appends a short string so a test can check both which signals fired and
        // their order with one vector comparison.
        list->ItemClicked.Connect([this](int row) { log.push_back("clicked " + std::to_string(row)); });
        list->MultiSelectionStarted.Connect([this] { log.push_back("start"); });
        list->MultiSelectionFinished.Connect([this] { log.push_back("finish"); });
        // The created edit and cell editor are kept so tests can check their type and that a text
        // editor is reported by both signals as the same object.
        list->EditControlCreated.Connect([this](int row, TarnLib::Edit *edit) {
            log.push_back("edit " + std::to_string(row));
            lastEdit = edit;
        });
        list->CellEditorCreated.Connect([this](int row, int column, TarnLib::BaseGUIObject *control) {
            log.push_back("editor " + std::to_string(row) + "," + std::to_string(column));
            lastEditor = control;
        });
        list->CellEditingFinished.Connect([this](int row) { log.push_back("finished " + std::to_string(row)); });
        list->CellTextEdited.Connect([this](int row, int column, std::wstring before, std::wstring after) {
            edits.push_back({row, column, before, after});
        });
    }

    // QToolTip is application-wide, so a tip shown by one test is hidden before the next starts.
    void TearDown() override { QToolTip::hideText(); }

    // The platform handle is cast straight to ListBoxQt; this relies on Create in SetUp having
    // succeeded.
    ListBoxQt *widget() const { return static_cast<ListBoxQt *>(list->GetPlatformHandle()); }
    TarnLib::ListBoxImpl *impl() const { return static_cast<TarnLib::ListBoxImpl *>(list->GetBaseImpl().get()); }

    void addRows(std::initializer_list<const wchar_t *> texts) { tarnlibtest::addRows(*list, texts); }
    std::vector<std::wstring> column0() const { return tarnlibtest::columnTexts(*list, 0); }

    // Presses use the cursor position, as the pointer stands when the press arrives.
    void press(QPoint viewportPoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // mapToGlobal turns the viewport point into the screen position that QCursor expects.
        QCursor::setPos(widget()->viewport()->mapToGlobal(viewportPoint));
        QTest::mousePress(widget()->viewport(), Qt::LeftButton, modifiers, viewportPoint);
    }

    void release(QPoint viewportPoint)
    {
        // Always released without modifiers, whatever modifiers the press carried.
        QTest::mouseRelease(widget()->viewport(), Qt::LeftButton, Qt::NoModifier, viewportPoint);
    }

    void click(QPoint viewportPoint)
    {
        press(viewportPoint);
        release(viewportPoint);
    }

    QPoint cellCentre(int row, int column = 0) const
    {
        // visualRect is in viewport coordinates, the same space the press and release helpers use.
        return widget()->visualRect(widget()->model()->index(row, column)).center();
    }

    // The first point of the row's column-0 cell that hits the check box.
    QPoint checkBoxPoint(int row) const
    {
        // Scans the cell's vertical centre line from left to right and returns (-1, -1) if no
        // point reports HitCheckBox, which callers assert against.
        const QRect rect = widget()->visualRect(widget()->model()->index(row, 0));
        for (int x = rect.left(); x <= rect.right(); ++x) {
            unsigned int flags = 0;
            // Null row and column outputs are passed because only the hit flags matter here.
            widget()->HitTest(TarnLib::Point(x, rect.center().y()), &flags, nullptr, nullptr);
            if (flags & ListBoxQt::HitCheckBox)
                return QPoint(x, rect.center().y());
        }
        return QPoint(-1, -1);
    }

    QLineEdit *openLineEditor(int row, int column)
    {
        // The opened line editor takes focus, so it is found as the focus widget; the result is
        // null when no editor opens or when the editor is not a QLineEdit, and tests use null to
        // mean no editor.
        widget()->editItem(widget()->item(row, column));
        return qobject_cast<QLineEdit *>(QApplication::focusWidget());
    }

    // Members are destroyed in reverse order, so the list goes before its parent widget.
    QWidget parent;
    std::shared_ptr<ListBox> list;
    std::vector<std::string> log;
    std::vector<EditorEvent> edits;
    TarnLib::Edit *lastEdit = nullptr;
    TarnLib::BaseGUIObject *lastEditor = nullptr;
};

// With two rows, (20, 250) is below both; in single selection the cell click produces only the row
// report.
TEST_F(ListBoxWidgetTest, ClickOnACellReportsItsRowAndEmptySpaceOnlyTheMultiSelectionFrame)
{
    addRows({L"a", L"b"});
    click(cellCentre(1));
    EXPECT_EQ(log, (std::vector<std::string>{"clicked 1"}));
    log.clear();

    list->SetSingleSelection(false);
    click(QPoint(20, 250));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "finish"}));
}

TEST_F(ListBoxWidgetTest, ClickCheckTogglesOnlyWhenTheCheckBoxIsHit)
{
    // The second click is on the same row but near the right edge, away from the check box, and
    // must leave the check as it was.
    list->SetCheckMode(ListBox::ClickCheck);
    addRows({L"a", L"b"});
    const QPoint box = checkBoxPoint(0);
    ASSERT_GE(box.x(), 0);
    click(box);
    EXPECT_TRUE(list->GetCheck(0));
    click(QPoint(widget()->viewport()->width() - 20, box.y()));
    EXPECT_TRUE(list->GetCheck(0));
    click(box);
    EXPECT_FALSE(list->GetCheck(0));
}

TEST_F(ListBoxWidgetTest, SelectionCheckInSingleSelectionTogglesOnEveryPress)
{
    list->SetCheckMode(ListBox::SelectionCheck);
    addRows({L"a", L"b"});
    // In SelectionCheck mode with single selection the one press both selects and checks row 1.
    click(cellCentre(1));
    EXPECT_TRUE(list->GetCheck(1));
    EXPECT_EQ(list->SelectedItemsIndexes(), (std::vector<int>{1}));
}

TEST_F(ListBoxWidgetTest, FocusSelectsTheCurrentRowWithoutCheckingIt)
{
    list->SetCheckMode(ListBox::SelectionCheck);
    addRows({L"a", L"b"});
    // NoUpdate makes row 1 current without selecting it, so any selection afterwards comes from
    // the focus event.
    widget()->selectionModel()->setCurrentIndex(widget()->model()->index(1, 0), QItemSelectionModel::NoUpdate);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(widget(), &focusIn);
    EXPECT_EQ(list->SelectedItemsIndexes(), (std::vector<int>{1}));
    EXPECT_FALSE(list->GetCheck(1));
    // The focus-selection flag is set only while the focus event is handled and is clear once it
    // returns.
    EXPECT_FALSE(widget()->IsFocusSelecting());

    list->ClearSel();
    list->SelectItemOnSetFocus(false);
    // The same FocusIn event object is sent again, now with selection on focus turned off.
    QApplication::sendEvent(widget(), &focusIn);
    EXPECT_TRUE(list->SelectedItemsIndexes().empty());
}

TEST_F(ListBoxWidgetTest, PressOnOneOfSeveralSelectedRowsSelectsOnlyThatRow)
{
    addRows({L"a", L"b", L"c"});
    list->SetSingleSelection(false);
    // The click selects row 2 and the SetSel calls add rows 0 and 1, giving three selected rows
    // before the press.
    click(cellCentre(2));
    list->SetSel(0, true);
    list->SetSel(1, true);
    ASSERT_EQ(list->SelectedItemsIndexes(), (std::vector<int>{0, 1, 2}));
    press(cellCentre(1));
    // The selection shrinks at the press, not at the release.
    EXPECT_EQ(list->SelectedItemsIndexes(), (std::vector<int>{1}));
    // Moves are ignored until the release.
    QTest::mouseMove(widget()->viewport(), cellCentre(2));
    EXPECT_EQ(list->SelectedItemsIndexes(), (std::vector<int>{1}));
    release(cellCentre(1));
    EXPECT_EQ(list->SelectedItemsIndexes(), (std::vector<int>{1}));
}

TEST_F(ListBoxWidgetTest, ShiftSelectionChecksTheSelectedRowsInSelectionCheckMode)
{
    list->SetCheckMode(ListBox::SelectionCheck);
    list->SetSingleSelection(false);
    addRows({L"a", L"b", L"c", L"d"});
    QItemSelectionModel *selection = widget()->selectionModel();
    auto selectRow = [&](int row, QItemSelectionModel::SelectionFlags flags) {
        selection->select(widget()->model()->index(row, 0), flags | QItemSelectionModel::Rows);
    };

    selectRow(0, QItemSelectionModel::Select);
    EXPECT_FALSE(list->GetCheck(0));

    // The Shift press goes to the widget, which is how it learns that Shift is held while the
    // following selections happen.
    QTest::keyPress(widget(), Qt::Key_Shift, Qt::ShiftModifier);
    selectRow(2, QItemSelectionModel::Select);
    // Selecting row 2 with Shift held checks every selected row, including row 0, which was
    // selected before Shift and left unchecked.
    EXPECT_TRUE(list->GetCheck(0));
    EXPECT_TRUE(list->GetCheck(2));
    selectRow(0, QItemSelectionModel::Deselect);
    EXPECT_FALSE(list->GetCheck(0));
    QTest::keyRelease(widget(), Qt::Key_Shift, Qt::NoModifier);

    // With Shift released, selecting again no longer checks.
    selectRow(3, QItemSelectionModel::Select);
    EXPECT_FALSE(list->GetCheck(3));
}

TEST_F(ListBoxWidgetTest, OnlyWidthsDraggedWithTheLeftButtonAreRecorded)
{
    list->SetColumnsCount(2);
    QHeaderView *header = widget()->horizontalHeader();
    header->resizeSection(0, 50);
    // -1 means no width has been recorded for the column.
    EXPECT_EQ(list->GetColumnsWidth()[0], -1);
    // The left button is pressed in the empty viewport space, not on the header, yet that is
    // enough for the next resize to count as dragged.
    QTest::mousePress(widget()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 250));
    header->resizeSection(0, 77);
    QTest::mouseRelease(widget()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 250));
    EXPECT_EQ(list->GetColumnsWidth()[0], 77);
}

TEST_F(ListBoxWidgetTest, MultiSelectionKeysNeedAModifierAndExtendedSelection)
{
    addRows({L"a"});
    // In single selection Ctrl+A does nothing reported.
    QTest::keyClick(widget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(log.empty());
    list->SetSingleSelection(false);
    QTest::keyClick(widget(), Qt::Key_A, Qt::NoModifier);
    EXPECT_TRUE(log.empty());
    QTest::keyClick(widget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "finish"}));
}

TEST_F(ListBoxWidgetTest, KeyboardSearchCanBeTurnedOff)
{
    addRows({L"apple", L"banana"});
    widget()->setFocus();
    QTest::keyClicks(widget(), "b");
    EXPECT_EQ(widget()->currentRow(), 1);
    // Waiting longer than the keyboard input interval makes the next key start a new search
    // instead of extending "b" to "ba".
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    list->SetAutomaticSearch(false);
    QTest::keyClicks(widget(), "a");
    EXPECT_EQ(widget()->currentRow(), 1);
}

TEST_F(ListBoxWidgetTest, MovingSelectedRowsKeepsTheirOrder)
{
    struct Case
    {
        int target;
        std::vector<std::wstring> expected;
    };
    // Rows C and D, at indices 2 and 3, are selected; the target is an index in the original
    // order: 0 puts them before A, 6 after F, and 5 before F, giving A B E C D F.
    const Case cases[] = {
        {0, {L"C", L"D", L"A", L"B", L"E", L"F"}},
        {6, {L"A", L"B", L"E", L"F", L"C", L"D"}},
        {5, {L"A", L"B", L"E", L"C", L"D", L"F"}},
    };
    // Rows added with AddItem have a cell in column 0 only; whole rows move all the same.
    for (const int columns : {1, 2, 3}) {
        for (const Case &c : cases) {
            // Columns and rows are reset for every case, so each starts from A to F with C and D
            // selected.
            list->SetColumnsCount(columns);
            list->Clear();
            addRows({L"A", L"B", L"C", L"D", L"E", L"F"});
            // Row D alone also has a cell in the last column.
            std::vector<std::wstring> rowD(size_t(columns), L"-");
            rowD.front() = L"D";
            if (columns > 1)
                rowD.back() = L"d";
            list->SetItemTextEx(3, rowD);
            list->SetSingleSelection(false);
            list->ClearSel();
            list->SetSel(2, true);
            list->SetSel(3, true);
            widget()->MoveSelectedRows(c.target);
            EXPECT_EQ(column0(), c.expected) << columns << " columns, target " << c.target;
            // Finds where D ended up, then checks that its last cell moved with it; with one
            // column the last column is column 0, so the expected text is D.
            const int moved = int(std::find(c.expected.begin(), c.expected.end(), L"D") - c.expected.begin());
            EXPECT_EQ(list->GetItem(moved, columns - 1), columns == 1 ? L"D" : L"d") << columns;
        }
    }
}

TEST_F(ListBoxWidgetTest, DropsFromElsewhereChangeNothing)
{
    addRows({L"A", L"B"});
    list->EnableRowsDragAndDrop(true);
    EXPECT_TRUE(list->IsEnableRowsDragAndDrop());
    EXPECT_TRUE(widget()->acceptDrops());
    list->SetSel(1, true);
    QMimeData mime;
    // A drop that no drag of the list started, with empty mime data, aimed at row 0 while row 1 is
    // selected.
    QDropEvent drop(QPointF(cellCentre(0)), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget()->viewport(), &drop);
    EXPECT_EQ(column0(), (std::vector<std::wstring>{L"A", L"B"}));

    list->EnableRowsDragAndDrop(false);
    EXPECT_FALSE(widget()->acceptDrops());
    // Drop acceptance set through the base impl is independent of row drag and drop and turns
    // acceptDrops back on.
    list->GetBaseImpl()->SetAcceptDrop(true);
    EXPECT_TRUE(widget()->acceptDrops());
    EXPECT_TRUE(list->GetBaseImpl()->IsAcceptDrop());
}

TEST_F(ListBoxWidgetTest, HitTestReportsCellPartsButtonsAndEmptySpace)
{
    list->SetColumnsCount(2);
    list->SetColumnWidth(0, 150);
    list->AddItemEx({L"a", L"b"}, any());
    const QByteArray png = pngBytes(10, 10, Qt::darkGreen);
    const auto *bytes = bytesOf(png);
    // Row 0 gets a picture and a row button from the same PNG bytes.
    list->AddPicture(0, bytes, png.size(), TarnLib::ImageTypePng, 16, TarnLib::BitmapTypeDefault);
    list->AddRowButton(bytes, png.size(), TarnLib::ImageTypePng);

    unsigned int flags = 0;
    // Column starts at 7 so the test can see that HitTest overwrites it with -1 on a miss.
    int column = 7;
    EXPECT_EQ(list->HitTest(TarnLib::Point(10, 250), &flags, &column), -1);
    EXPECT_EQ(flags, ListBoxQt::HitNowhere);
    EXPECT_EQ(column, -1);

    // Model column 2 lies past the two text columns; the test expects a hit there to be the row
    // button, reported against column 1.
    EXPECT_EQ(list->HitTest(TarnLib::Point(cellCentre(0, 2)), &flags, &column), 0);
    EXPECT_EQ(flags, ListBoxQt::HitButton);
    EXPECT_EQ(column, 1);

    EXPECT_EQ(list->HitTest(TarnLib::Point(cellCentre(0, 1)), &flags, &column), 0);
    EXPECT_EQ(flags, ListBoxQt::HitCell);

    // The picture's exact position is not fixed by the test, so every point of the first cell is
    // tried until one reports HitPicture.
    const QRect first = widget()->visualRect(widget()->model()->index(0, 0));
    bool pictureHit = false;
    for (int x = first.left(); x <= first.right() && !pictureHit; ++x) {
        for (int y = first.top(); y <= first.bottom() && !pictureHit; ++y) {
            list->HitTest(TarnLib::Point(x, y), &flags, nullptr);
            pictureHit = flags & ListBoxQt::HitPicture;
        }
    }
    EXPECT_TRUE(pictureHit);
    // HitTest accepts null outputs and still returns the row.
    EXPECT_EQ(list->HitTest(TarnLib::Point(first.right() - 2, first.center().y()), nullptr, nullptr), 0);
}

TEST_F(ListBoxWidgetTest, CoordinatesAreViewportCoordinatesBelowTheHeader)
{
    list->SetColumnName(0, L"Name");
    // Geometry is updated and events processed so the header has its height before coordinates are
    // mapped.
    widget()->updateGeometry();
    QApplication::processEvents();
    const auto baseImpl = list->GetBaseImpl();
    const TarnLib::Point client(5, 7);
    const TarnLib::Point screen = baseImpl->ClientToScreen(client);
    // The client point survives a round trip through screen coordinates.
    EXPECT_EQ(baseImpl->ScreenToClient(screen), client);
    const QPoint expected = widget()->viewport()->mapToGlobal(QPoint(5, 7));
    // Client coordinates are viewport coordinates: (5, 7) maps through the viewport, below the
    // header, not through the widget itself.
    EXPECT_EQ(screen.ToQPoint(), expected);
}

TEST_F(ListBoxWidgetTest, TooltipsForHeaderSectionsAndCutCells)
{
    list->SetColumnsCount(2);
    // A 30-pixel first column cuts the long text, which is what makes it eligible for an automatic
    // tooltip.
    list->SetColumnWidth(0, 30);
    list->AddItemEx({L"a rather long text that does not fit", L"b"}, any());
    list->SetColumnName(0, L"Name");
    list->SetHeaderTooltip(0, L"header tip");
    QApplication::processEvents();
    const auto baseImpl = list->GetBaseImpl();
    auto global = [&](QPoint viewportPoint) {
        return TarnLib::Point(widget()->viewport()->mapToGlobal(viewportPoint));
    };

    EXPECT_TRUE(baseImpl->ShowTooltip(global(QPoint(10, 250))));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("header tip"));

    // Items have no automatic tooltip until it is enabled; once enabled, the cut cell shows its
    // full text and the short "b" in column 1 shows nothing.
    EXPECT_FALSE(baseImpl->ShowTooltip(global(cellCentre(0))));
    list->EnableItemsAutoTooltip(true);
    EXPECT_TRUE(baseImpl->ShowTooltip(global(cellCentre(0))));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("a rather long text that does not fit"));
    EXPECT_FALSE(baseImpl->ShowTooltip(global(cellCentre(0, 1))));

    // After the column is sized to its content the text is no longer cut, so no tooltip shows.
    list->ResizeColumnToContent(0, true);
    EXPECT_FALSE(baseImpl->ShowTooltip(global(cellCentre(0))));

    list->EnableColumnNames(false);
    EXPECT_FALSE(baseImpl->ShowTooltip(global(QPoint(10, 250))));
}

TEST_F(ListBoxWidgetTest, TextEditorReportsItsLifeAndTheEditedText)
{
    const QPalette appPalette = QApplication::palette();
    QPalette highlighted = appPalette;
    // The editor's border takes the highlight colour, so it is set before the editor opens and
    // restored after: 48, 140, 198 is 0x30, 0x8c, 0xc6, which with full alpha gives #ff308cc6.
    highlighted.setColor(QPalette::Highlight, QColor(48, 140, 198));
    QApplication::setPalette(highlighted);
    list->SetEditItems(ListBox::EditFirstColumn);
    addRows({L"old"});
    QLineEdit *editor = openLineEditor(0, 0);
    QApplication::setPalette(appPalette);
    ASSERT_NE(editor, nullptr);
    // For a text editor EditControlCreated comes before CellEditorCreated.
    EXPECT_EQ(log, (std::vector<std::string>{"edit 0", "editor 0,0"}));
    EXPECT_EQ(lastEditor, lastEdit);
    EXPECT_TRUE(editor->styleSheet().contains(QStringLiteral("border: 1px solid #ff308cc6;")));
    // The editor's parent is the list widget itself, not its viewport, which is why its geometry
    // includes the header height.
    EXPECT_EQ(editor->parentWidget(), widget());
    EXPECT_EQ(editor->text(), QStringLiteral("old"));
    EXPECT_EQ(impl()->EditingRow(), 0);

    editor->setText(QStringLiteral("new"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits an Enter from the event loop.
    QApplication::processEvents();
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].before, L"old");
    EXPECT_EQ(edits[0].after, L"new");
    EXPECT_EQ(log.back(), "finished 0");
    EXPECT_EQ(list->GetItem(0, 0), L"new");
    // The delegate's start text is cleared once the edit is committed.
    EXPECT_TRUE(impl()->Delegate()->StartText().empty());
}

TEST_F(ListBoxWidgetTest, EditableSettingDecidesWhichColumnsOpenAnEditor)
{
    list->SetColumnsCount(2);
    list->AddItemEx({L"a", L"b"}, any());
    // Both first-column settings refuse column 1, emitting nothing.
    for (ListBox::Editable editable : {ListBox::EditFirstColumn, ListBox::EditFirstColumnPlain}) {
        list->SetEditItems(editable);
        EXPECT_EQ(openLineEditor(0, 1), nullptr);
        EXPECT_TRUE(log.empty());
    }

    list->SetEditItems(ListBox::EditAllColumns);
    QLineEdit *editor = openLineEditor(0, 1);
    ASSERT_NE(editor, nullptr);
    // For column 1 only CellEditorCreated is logged, not EditControlCreated.
    EXPECT_EQ(log, (std::vector<std::string>{"editor 0,1"}));
    QTest::keyClick(editor, Qt::Key_Escape);
    // Escape logs no "finished" entry, yet one CellTextEdited record is still produced for column
    // 1.
    EXPECT_EQ(log, (std::vector<std::string>{"editor 0,1"}));
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].column, 1);
}

TEST_F(ListBoxWidgetTest, PlainEditorHasNoFrame)
{
    list->SetEditItems(ListBox::EditFirstColumnPlain);
    addRows({L"text"});
    QLineEdit *editor = openLineEditor(0, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->hasFrame());
    EXPECT_FALSE(editor->styleSheet().contains(QStringLiteral("border")));
    // The short wait lets any queued selection of the editor's text happen before the check.
    QTest::qWait(10);
    EXPECT_FALSE(editor->hasSelectedText());
}

TEST_F(ListBoxWidgetTest, EditModesChooseTheEditorKind)
{
    list->SetColumnsCount(3);
    list->SetEditItems(ListBox::EditAllColumns);
    list->AddItemEx({L"a", L"b", L"c"}, any());
    list->SetColumnEditMode(0, ListBox::EditModeNone);
    list->SetItemEditMode(0, 0, ListBox::EditModeEdit);
    list->SetColumnEditMode(1, ListBox::EditModeEdit);
    list->SetItemEditMode(0, 1, ListBox::EditModeComboBox);

    widget()->editItem(widget()->item(0, 0));
    // The column's EditModeNone keeps cell (0, 0) closed even though the item itself asks for
    // EditModeEdit.
    EXPECT_TRUE(log.empty());

    widget()->editItem(widget()->item(0, 1));
    ASSERT_EQ(log, (std::vector<std::string>{"editor 0,1"}));
    // For column 1 the item's ComboBox mode wins over the column's Edit mode.
    EXPECT_NE(dynamic_cast<TarnLib::ComboBox *>(lastEditor), nullptr);
    // Closing through the delegate reports one CellTextEdited record.
    impl()->Delegate()->CloseEditor();
    ASSERT_EQ(edits.size(), 1u);

    log.clear();
    // Column 2 has no mode set and opens a text editor under EditAllColumns.
    widget()->editItem(widget()->item(0, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"editor 0,2"}));
    EXPECT_NE(dynamic_cast<TarnLib::Edit *>(lastEditor), nullptr);
}

TEST_F(ListBoxWidgetTest, EditorSitsOverTheCellBelowTheHeader)
{
    list->SetEditItems(ListBox::EditFirstColumn);
    list->SetColumnName(0, L"Name");
    addRows({L"a", L"b"});
    QApplication::processEvents();
    QLineEdit *editor = openLineEditor(1, 0);
    ASSERT_NE(editor, nullptr);
    const QRect cell = widget()->visualRect(widget()->model()->index(1, 0));
    const int header = widget()->horizontalHeader()->height();
    // The cell rect is in viewport coordinates and the editor is a child of the widget, so it is
    // shifted down by the header height and inset by one pixel at the top and bottom.
    EXPECT_EQ(editor->geometry().top(), cell.top() + header + 1);
    EXPECT_EQ(editor->geometry().bottom(), cell.bottom() + header - 1);
    EXPECT_EQ(editor->geometry().right(), cell.right() + 1);
    // The left edge starts one pixel after the text rect's left offset within the cell, leaving
    // any check box or picture area uncovered.
    EXPECT_EQ(editor->geometry().left(), cell.left() + widget()->GetTextRect(widget(), 1).left() + 1);
}

TEST_F(ListBoxWidgetTest, WheelClosesTheEditorWithoutCommitting)
{
    list->SetEditItems(ListBox::EditFirstColumn);
    addRows({L"keep"});
    QLineEdit *editor = openLineEditor(0, 0);
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("typed"));
    // One notch down (angle delta -120) sent to the viewport while the editor holds unsaved text.
    QWheelEvent wheel(QPointF(5, 5), QPointF(widget()->viewport()->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget()->viewport(), &wheel);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].before, L"keep");
    // The record reports the original text as both before and after, and the typed text is
    // dropped.
    EXPECT_EQ(edits[0].after, L"keep");
    EXPECT_EQ(list->GetItem(0, 0), L"keep");
}

TEST_F(ListBoxWidgetTest, ShowSelectionClosesTheOpenEditor)
{
    list->SetEditItems(ListBox::EditFirstColumn);
    addRows({L"a"});
    ASSERT_NE(openLineEditor(0, 0), nullptr);
    list->ShowSelection(true);
    EXPECT_EQ(edits.size(), 1u);
    // With no editor open the second call produces no further record.
    list->ShowSelection(true);
    EXPECT_EQ(edits.size(), 1u);
}

TEST_F(ListBoxWidgetTest, DelegateIsTheWidgetsOwnChild)
{
    auto *delegate = qobject_cast<TarnLib::ItemDelegate *>(widget()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->parent(), widget());
    // The class name must match exactly, so a subclass of ItemDelegate would fail.
    EXPECT_EQ(delegate->metaObject()->className(), std::string("TarnLib::ItemDelegate"));
    EXPECT_TRUE(delegate->IsShowSelection());
}

} // namespace
