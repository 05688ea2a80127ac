/*
 * Exercises the folder-picking combo box through its control object and its Qt widget together. A
 * fixture creates the control under a parent widget, takes its platform widget and records every
 * ItemActivated index. Tests then drive the widget directly, either by setting the current index
 * and emitting activated or by sending a mouse press. They check the item counts, texts and icons,
 * and the per-item FSData records read back through the control. Folder dialogs are answered by
 * timers queued before the activation, since the modal dialog blocks until something closes it.
 */
#include "../controlslot.h"
#include "../core/formfiles.h"

#include "baseimpl.h"
#include "comboboxfs.h"
#include "comboboxfsqt.h"
#include "tarnlibobjectfactory.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using TarnLib::ComboBoxFS;
using TarnLib::ComboBoxFSQt;

namespace {

// The order the tests expect InitComboBoxFS to list the standard folders in, as rows 0 to 5; the
// browse entry follows at row 6.
const QStandardPaths::StandardLocation standardOrder[] = {
    QStandardPaths::DocumentsLocation, QStandardPaths::DesktopLocation, QStandardPaths::DownloadLocation,
    QStandardPaths::PicturesLocation,  QStandardPaths::MusicLocation,   QStandardPaths::MoviesLocation,
};

// Builds a chosen-folder record for the path; the fixed name lets tests see that a record's name
// survives, and the default value 7 differs from the values tests pass explicitly.
ComboBoxFS::FSData folderData(const QString &path, int value = 7)
{
    ComboBoxFS::FSData data;
    data.itemType = ComboBoxFS::ChosenFolderItem;
    data.value = value;
    data.path = path.toStdWString();
    data.name = L"name";
    return data;
}

// Answers the next folder dialog with the folder, or cancels it for an empty one.
void answerFolderDialog(const QString &folder)
{
    // A zero-delay timer fires once the modal dialog's own event loop runs, so by then the dialog
    // is the active modal widget; ASSERT_NE only leaves this lambda, not the test.
    QTimer::singleShot(0, [folder] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select the folder you want to search."));
        if (folder.isEmpty()) {
            dialog->reject();
            return;
        }
        // Both the directory and the selection are set so the accepted dialog yields this folder;
        // accept is invoked by name through the meta-object system.
        dialog->setDirectory(folder);
        dialog->selectFile(folder);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

class ComboBoxFSTest : public ::testing::Test
{
protected:
    // Create must succeed before GetPlatformWindow yields the widget; the static_cast relies on
    // the platform window being a ComboBoxFSQt, which IsAFolderChoiceControl checks by class name.
    void SetUp() override
    {
        parent = std::make_unique<QWidget>();
        combo = std::make_shared<ComboBoxFS>();
        ASSERT_TRUE(combo->Create(parent.get()));
        widget = static_cast<ComboBoxFSQt *>(combo->GetPlatformWindow());
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(folder.isValid());
        combo->ItemActivated.Connect([this](int index) { activated.push_back(index); });
    }

    // The canonical path is returned so that comparisons with paths the control reports still
    // match when the temporary directory sits behind a symbolic link, as the standard-folder paths
    // are also canonicalised.
    QString makeFolder(const QString &name) const
    {
        QDir(folder.path()).mkpath(name);
        return QFileInfo(folder.filePath(name)).canonicalFilePath();
    }

    // Mimics a user choosing a row: the current index is set before the signal, since
    // ActivationWithoutCurrentItemDoesNothing shows that activation depends on there being a
    // current item.
    void activate(int index)
    {
        widget->setCurrentIndex(index);
        emit widget->activated(index);
    }

    // The left press at (5, 5) triggers the widget's click handling, which drops vanished folders;
    // hidePopup then closes any list the press opened so it cannot block later steps.
    void click()
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        widget->hidePopup();
    }

    // Declared first so it is destroyed last, after the control and widgets whose items name
    // folders inside it.
    QTemporaryDir folder;
    std::unique_ptr<QWidget> parent;
    std::shared_ptr<ComboBoxFS> combo;
    // Non-owning; the widget belongs to parent and is valid only while parent lives.
    ComboBoxFSQt *widget = nullptr;
    std::vector<int> activated;
};

} // namespace

TEST_F(ComboBoxFSTest, IsAFolderChoiceControl)
{
    EXPECT_EQ(combo->GetControlType(), TarnLib::ControlComboBoxFS);
    EXPECT_STREQ(widget->metaObject()->className(), "TarnLib::ComboBoxFSQt");
    EXPECT_EQ(combo->Count(), 0);
    // Items added through the control carry a record of this registered metatype under
    // Qt::UserRole; GetSearchFolderItem reads the record back from there.
    const int recordType = QMetaType::type("ZxLPMRUComboBoxItem_Qt");
    EXPECT_NE(recordType, QMetaType::UnknownType);
    combo->AddSearchFolderItem(L"x", ComboBoxFS::StandardFolderItem, 0, L"", L"");
    EXPECT_EQ(widget->itemData(0, Qt::UserRole).userType(), recordType);
}

TEST(ComboBoxFSFactory, FormsNameItQComboBoxFS)
{
    // Form files name this control QComboBoxFS, and the registry must hand back a ComboBoxFS for
    // that name.
    const std::shared_ptr<TarnLib::BaseGUIObject> control =
        formfiles::RegisteredControls().Create("QComboBoxFS");
    EXPECT_NE(std::dynamic_pointer_cast<ComboBoxFS>(control), nullptr);
}

TEST_F(ComboBoxFSTest, InitOffersTheStandardFoldersAndBrowse)
{
    // Documents and Music are created so that at least those rows have real canonical paths; a
    // location that does not exist canonicalises to an empty path, and its row must then have no
    // icon.
    QDir::home().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QDir::home().mkpath(QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
    std::vector<int> changes;
    combo->SelectionChanged.Connect([&changes](int index) { changes.push_back(index); });
    // This earlier item checks that InitComboBoxFS clears the list first: the count is 7, not 8.
    combo->AddSearchFolderItem(L"old", ComboBoxFS::StandardFolderItem, 0, L"", L"");

    combo->InitComboBoxFS();
    // Six standard folders plus the browse entry.
    ASSERT_EQ(combo->Count(), 7);
    int row = 0;
    for (const QStandardPaths::StandardLocation location : standardOrder) {
        const QString name = QStandardPaths::displayName(location);
        const QString path = QFileInfo(QStandardPaths::writableLocation(location)).canonicalFilePath();
        ComboBoxFS::FSData data;
        ASSERT_TRUE(combo->GetSearchFolderItem(data, row));
        EXPECT_EQ(widget->itemText(row), name);
        EXPECT_EQ(data.itemType, ComboBoxFS::StandardFolderItem);
        EXPECT_EQ(data.value, 0);
        EXPECT_EQ(data.path, path.toStdWString());
        EXPECT_EQ(data.name, name.toStdWString());
        if (path.isEmpty()) {
            EXPECT_TRUE(widget->itemIcon(row).isNull());
        }
        ++row;
    }
    EXPECT_FALSE(widget->itemText(0).isEmpty());
    ComboBoxFS::FSData browse;
    ASSERT_TRUE(combo->GetSearchFolderItem(browse, 6));
    EXPECT_EQ(widget->itemText(6), QStringLiteral("<Browse...>"));
    EXPECT_EQ(browse.itemType, ComboBoxFS::BrowseItem);
    EXPECT_EQ(browse.path, L"<Browse...>");
    EXPECT_TRUE(widget->itemIcon(6).isNull());

    // Init leaves row 0 current and reports it through SelectionChanged.
    ComboBoxFS::FSData current;
    ASSERT_TRUE(combo->GetCurSearchFolderItem(current));
    EXPECT_EQ(widget->currentIndex(), 0);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), 0);
}

TEST_F(ComboBoxFSTest, AddingNeedsAnExistingFolderOnlyFromARecord)
{
    const QString existing = makeFolder("there");
    const QString missing = folder.filePath("missing");

    // A record naming a missing folder is refused with -1 by both Add and Insert, while the
    // overload taking separate fields accepts it and just gives it no icon.
    EXPECT_EQ(combo->AddSearchFolderItem(L"missing", folderData(missing)), -1);
    EXPECT_EQ(combo->InsertSearchFolderItem(0, L"missing", folderData(missing)), -1);
    EXPECT_EQ(combo->Count(), 0);

    EXPECT_EQ(combo->AddSearchFolderItem(L"missing", ComboBoxFS::ChosenFolderItem, 3, missing.toStdWString(), L"n"), 0);
    EXPECT_TRUE(widget->itemIcon(0).isNull());
    EXPECT_EQ(combo->AddSearchFolderItem(L"there", folderData(existing, 9)), 1);
    // Inserting at 1 pushes "there" down to index 2; inserting at 99 with three items present
    // appends and returns 3.
    EXPECT_EQ(combo->InsertSearchFolderItem(1, L"between", folderData(existing, 4)), 1);
    EXPECT_EQ(combo->InsertSearchFolderItem(99, L"end", folderData(existing, 5)), 3);

    ComboBoxFS::FSData data;
    ASSERT_TRUE(combo->GetSearchFolderItem(data, 0));
    EXPECT_EQ(data.value, 3);
    EXPECT_EQ(data.path, missing.toStdWString());
    ASSERT_TRUE(combo->GetSearchFolderItem(data, 1));
    EXPECT_EQ(widget->itemText(1), QStringLiteral("between"));
    EXPECT_EQ(data.itemType, ComboBoxFS::ChosenFolderItem);
    EXPECT_EQ(data.value, 4);
    EXPECT_EQ(data.path, existing.toStdWString());
    EXPECT_EQ(data.name, L"name");
}

TEST_F(ComboBoxFSTest, ItemsWithoutRecordLeaveTheCallersDataAlone)
{
    // A plain addItem has no record, so lookups fail; an out-of-range index or no current item
    // fail too, and in each case data keeps value 42 and path /kept.
    widget->addItem(QStringLiteral("foreign"));
    ComboBoxFS::FSData data = folderData(QStringLiteral("/kept"), 42);
    EXPECT_FALSE(combo->GetSearchFolderItem(data, 0));
    EXPECT_FALSE(combo->GetSearchFolderItem(data, 5));
    widget->setCurrentIndex(-1);
    EXPECT_FALSE(combo->GetCurSearchFolderItem(data));
    EXPECT_EQ(data.value, 42);
    EXPECT_EQ(data.path, L"/kept");
}

TEST_F(ComboBoxFSTest, ClickDropsFoldersThatAreGone)
{
    combo->InitComboBoxFS();
    const QString doomed = makeFolder("doomed");
    const QString kept = makeFolder("kept");
    combo->AddSearchFolderItem(L"doomed", folderData(doomed));
    combo->AddSearchFolderItem(L"kept", folderData(kept));
    combo->AddSearchFolderItem(L"also doomed", folderData(doomed));
    // Init gives 7 rows and the three added folders make 10; after doomed is deleted both of its
    // entries go on the next click, leaving 8 with kept right after browse.
    ASSERT_EQ(combo->Count(), 10);
    ASSERT_TRUE(QDir(doomed).removeRecursively());

    click();
    ASSERT_EQ(combo->Count(), 8);
    EXPECT_EQ(widget->itemText(6), QStringLiteral("<Browse...>"));
    EXPECT_EQ(widget->itemText(7), QStringLiteral("kept"));
}

TEST_F(ComboBoxFSTest, BrowsingAddsAndSelectsANewFolder)
{
    combo->InitComboBoxFS();
    const QString chosen = makeFolder("Chosen");
    // The answer is queued before activating browse (row 6) because the dialog blocks; the new
    // folder is appended at 7, selected, named by its full path with value 1, and ItemActivated
    // reports 7 rather than 6.
    answerFolderDialog(chosen);
    activate(6);

    ASSERT_EQ(combo->Count(), 8);
    EXPECT_EQ(widget->itemText(7), chosen);
    EXPECT_EQ(widget->currentIndex(), 7);
    ComboBoxFS::FSData data;
    ASSERT_TRUE(combo->GetCurSearchFolderItem(data));
    EXPECT_EQ(data.itemType, ComboBoxFS::ChosenFolderItem);
    EXPECT_EQ(data.value, 1);
    EXPECT_EQ(data.path, chosen.toStdWString());
    EXPECT_EQ(data.name, chosen.toStdWString());
    EXPECT_EQ(activated, (std::vector<int>{7}));
}

TEST_F(ComboBoxFSTest, BrowsingToAListedFolderSelectsIt)
{
    combo->InitComboBoxFS();
    const QString chosen = makeFolder("Chosen");
    // The item text is upper-cased, so finding the folder must rest on its path, not its text; no
    // second entry is added and row 7 is selected.
    combo->AddSearchFolderItem(chosen.toUpper().toStdWString(), folderData(chosen));
    answerFolderDialog(chosen);
    activate(6);

    EXPECT_EQ(combo->Count(), 8);
    EXPECT_EQ(widget->currentIndex(), 7);
    EXPECT_EQ(activated, (std::vector<int>{7}));
}

TEST_F(ComboBoxFSTest, CancelledBrowsingReturnsToThePreviousFolder)
{
    combo->InitComboBoxFS();
    widget->setCurrentIndex(2);
    // Cancelling restores row 2, the row current before browse, and reports that row as activated.
    answerFolderDialog(QString());
    activate(6);

    EXPECT_EQ(combo->Count(), 7);
    EXPECT_EQ(widget->currentIndex(), 2);
    EXPECT_EQ(activated, (std::vector<int>{2}));
}

TEST_F(ComboBoxFSTest, ActivationWithoutCurrentItemDoesNothing)
{
    combo->InitComboBoxFS();
    activate(3);
    EXPECT_EQ(activated, (std::vector<int>{3}));
    // With no current item, no ItemActivated is emitted.
    activate(-1);
    EXPECT_EQ(activated, (std::vector<int>{3}));
}

TEST_F(ComboBoxFSTest, OpenListIsWideEnoughForEveryItem)
{
    const QString existing = makeFolder("x");
    const std::wstring longText(80, L'w');
    combo->AddSearchFolderItem(longText, folderData(existing));
    const QFontMetrics metrics(widget->view()->font());
    // Minimum popup width: the item text plus a space, plus 20 pixels; the view must also be at
    // least as wide as the closed box's size hint.
    const int needed = metrics.horizontalAdvance(QString::fromStdWString(longText) + QLatin1Char(' ')) + 20;
    EXPECT_GE(widget->view()->minimumWidth(), needed);
    EXPECT_GE(widget->view()->minimumWidth(), widget->sizeHint().width());
}

TEST(ComboBoxFSLifetime, WidgetOutlivingItsControlCallsNothing)
{
    QWidget parent;
    tarnlibtest::ControlSlot<ComboBoxFS> combo;
    combo->Create(&parent);
    auto *widget = static_cast<ComboBoxFSQt *>(combo->GetPlatformWindow());
    combo->InitComboBoxFS();
    // The implementation may outlive the control, as it does while a click's folder dialog runs.
    const std::shared_ptr<TarnLib::BaseImpl> implementation = combo->GetBaseImpl();

    ComboBoxFS &successor = combo.Replace();
    int calls = 0;
    successor.SelectionChanged.Connect([&](int) { ++calls; });
    successor.ItemActivated.Connect([&](int) { ++calls; });
    // The browse entry opens the folder dialog only while its control lives.
    int dialogs = 0;
    // Checks on every event-loop pass for a folder dialog and rejects and counts any it finds, so
    // an unwanted dialog cannot hang the test.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&dialogs] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            ++dialogs;
            dialog->reject();
        }
    });
    closer.start(0);

    widget->setCurrentIndex(1);
    emit widget->activated(1);
    const int browse = widget->count() - 1;
    widget->setCurrentIndex(browse);
    emit widget->activated(browse);
    // Clearing must not reach the successor either, which calls still checks.
    widget->clear();
    EXPECT_EQ(widget->count(), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(dialogs, 0);
    // The implementation still points at the widget, so the widget was not deleted along with the
    // old control.
    EXPECT_EQ(implementation->GetPtr(), widget);
}

TEST(ComboBoxFSLifetime, UnplacedWidgetGoesWithTheControl)
{
    // Without Create there is no parent, so the widget goes with the control; QPointer turns null
    // once it is deleted.
    auto combo = std::make_shared<ComboBoxFS>();
    const QPointer<QWidget> widget = combo->GetPlatformWindow();
    combo->InitComboBoxFS();
    combo.reset();
    EXPECT_TRUE(widget.isNull());
}
