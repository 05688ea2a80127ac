/*
 * Tests the dialog that lists available updates from a module manager. The tests cover how modules
 * are grouped and sorted in the tree, how ticks spread between rows and groups, and what the
 * download, skip, remind and close actions store in settings or hand to the manager. Each test
 * starts a fresh run with startRun, fills a new manager through addModule or a parsed reply, and
 * then builds the dialog, which reads the manager when it is built. Clicks go through QTest on the
 * real tree view, and ModalResponder answers any message box or dialog an action opens.
 */
#include "appearanceobserver.h"
#include "platformappearance.h"
#include "dlgupdatestree.h"
#include "modalanswer.h"
#include "modulemanagerfixture.h"
#include "readermodulemanager.h"
#include "register.h"
#include "upgradepage.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Registry path of the updater's settings, read back by the skip and close tests.
const char kUpdaterKey[] = "Software\\Zelvar Software\\Zelvar PDF Reader\\plugins\\Updater";
const char kReaderVersion[] = "12.1.0.100";
const char kCancelQuestion[] = "Are you sure you want to cancel the installation?";
const char kBoxTitle[] = "Zelvar PDF Reader Updater";

// Passed as -readerpath; startRun creates the directory, and UpdaterInfo.xml goes under the
// bundle's Resources.
QString readerPath()
{
    return zxtest::testRoot() + QStringLiteral("/Reader.app/Contents/MacOS");
}

// One module of the manager's available list.
struct ModuleSpec
{
    const char *type;
    const char *title;
    const char *size;
    bool ocr;
    bool major;
    const char *version;
};

// Builds a record named "mod_" plus the title, which is the name UpdaterInfo.xml must use to match
// it. A null size becomes empty and a null version becomes "1.0". The manager clones the record,
// and the OCR and major flags are set on the clone, which is the record the dialog later reads.
MODULEINFO *addModule(CReaderModuleManager &manager, const ModuleSpec &spec)
{
    MODULEINFO record;
    record.name = std::string("mod_") + spec.title;
    record.title = spec.title;
    record.module_type = spec.type;
    record.size = spec.size ? spec.size : "";
    record.version = spec.version ? spec.version : "1.0";
    record.description = std::string("About ") + spec.title;
    MODULEINFO *copy = manager.CloneAvailableModuleInfo(&record);
    copy->ocrPack = spec.ocr;
    copy->bMajorUpgrade = spec.major;
    return copy;
}

QString mark(const QStandardItem *item)
{
    // Rows without a check box get no mark.
    if (!item->isCheckable())
        return QString();
    switch (item->checkState()) {
    case Qt::Checked:
        return QStringLiteral("[x]");
    case Qt::PartiallyChecked:
        return QStringLiteral("[~]");
    default:
        return QStringLiteral("[ ]");
    }
}

// The tree as text: "title[state]=size(children)", rows separated by blanks.
QString dump(const QStandardItem *parent, bool sizes)
{
    QStringList rows;
    for (int row = 0; row < parent->rowCount(); ++row) {
        const QStandardItem *item = parent->child(row, 0);
        QString text = item->text() + mark(item);
        const QStandardItem *size = parent->child(row, 1);
        // The size column is added only when asked for and not empty, for example "Spell Checker[
        // ]=2.00MB"; the ticking test leaves sizes out.
        if (sizes && size && !size->text().isEmpty())
            text += QLatin1Char('=') + size->text() + mark(size);
        if (item->hasChildren())
            text += QLatin1Char('(') + dump(item, sizes) + QLatin1Char(')');
        rows << text;
    }
    return rows.join(QLatin1Char(' '));
}

// Depth-first search that checks a row before its children; with duplicate titles, the first one
// met wins.
QStandardItem *findItem(const QStandardItem *parent, const QString &text)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem *item = parent->child(row, 0);
        if (item->text() == text)
            return item;
        if (QStandardItem *found = findItem(item, text))
            return found;
    }
    return nullptr;
}

// Answers every modal window that opens while it lives: message boxes with the given
// button, other dialogs (the download list) by rejecting them. Gives up after 20 s so
// that a test never hangs.
class ModalResponder
{
public:
    // The clock starts here, so the 20 s limit counts from the responder's creation, not from the
    // first modal.
    explicit ModalResponder(QMessageBox::StandardButton answer)
        : m_answer(answer)
    {
        m_clock.start();
    }

    QStringList seen;

private:
    bool respond(QWidget *modal)
    {
        if (m_clock.hasExpired(20000)) {
            giveUp();
            return false;
        }
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << box->windowTitle() + QLatin1Char('|') + box->text();
            m_watch.answer(box, [answer = m_answer](QWidget *window) {
                static_cast<QMessageBox *>(window)->button(answer)->click();
            });
            return true;
        }
        if (!qobject_cast<QDialog *>(modal) || qobject_cast<DlgUpdatesTree *>(modal))
            return false;
        seen << QLatin1String(modal->metaObject()->className());
        m_watch.answer(modal, zxtest::rejectDialog);
        return true;
    }

    void giveUp()
    {
        if (!m_gaveUp)
            ADD_FAILURE() << "a modal window stayed open";
        m_gaveUp = true;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog *>(widget) && widget->isVisible())
                m_watch.answer(widget, zxtest::rejectDialog);
        }
    }

    QMessageBox::StandardButton m_answer;
    QElapsedTimer m_clock;
    bool m_gaveUp = false;
    // Declared after the fields its callback uses, so they are built before the watch can call
    // respond().
    zxtest::ModalWatch m_watch{[this](QWidget *window) { return respond(window); }, 10};
};

// Records the addresses that the desktop would open instead of starting a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Registering this object for http and https makes QDesktopServices::openUrl call its open
    // slot instead of starting a browser.
    UrlCatcher()
    {
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // Unregisters both schemes so later tests get the normal handling.
    ~UrlCatcher() override
    {
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

class DlgUpdatesTreeTest : public ::testing::Test
{
protected:
    // The manager is deleted before the run is reset.
    void TearDown() override
    {
        delete manager.data();
        run.reset();
    }

    void startRun(const QString &type = QStringLiteral("Update List"))
    {
        QDir().mkpath(readerPath());
        run.reset(); // before the next run, whose theApp the old one would clear
        run = std::make_unique<zxtest::TestRun>(QStringLiteral("-updater -type \"%1\" -version %2 -readerpath %3")
                                                    .arg(type, QLatin1String(kReaderVersion), readerPath()));
        // Held in a QPointer, so tests can see whether the dialog deleted it, and a later delete
        // of data() on a null pointer does nothing.
        manager = new CReaderModuleManager(type);
    }

    void addModules(const std::vector<ModuleSpec> &specs)
    {
        for (const ModuleSpec &spec : specs)
            addModule(*manager, spec);
    }

    std::unique_ptr<DlgUpdatesTree> makeDialog()
    {
        // The dialog reads the manager's available list when it is built, so modules must be added
        // before this call.
        return std::make_unique<DlgUpdatesTree>(manager.data(), &run->app());
    }

    static void show(DlgUpdatesTree &dialog)
    {
        dialog.show();
        // Clicks need the window on screen; a window that never becomes exposed fails the test
        // here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    static QTreeView *tree(DlgUpdatesTree &dialog)
    {
        return dialog.findChild<QTreeView *>(QStringLiteral("treeView_4"));
    }

    static QStandardItemModel *model(DlgUpdatesTree &dialog)
    {
        return qobject_cast<QStandardItemModel *>(tree(dialog)->model());
    }

    static QString treeText(DlgUpdatesTree &dialog, bool sizes = true)
    {
        return dump(model(dialog)->invisibleRootItem(), sizes);
    }

    template<typename T>
    static T *child(DlgUpdatesTree &dialog, const char *name)
    {
        return dialog.findChild<T *>(QLatin1String(name));
    }

    // A real mouse click on the row's check box, or on its text.
    static void click(DlgUpdatesTree &dialog, const QString &title, bool onCheckBox = true)
    {
        QTreeView *view = tree(dialog);
        QStandardItem *item = findItem(model(dialog)->invisibleRootItem(), title);
        ASSERT_NE(item, nullptr) << title.toStdString();
        // Scrolled into view first, so the row's visualRect lies inside the viewport.
        view->scrollTo(item->index());
        // The same style option the view would paint with, so the style reports where the check
        // indicator really sits rather than at a fixed offset.
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualRect(item->index());
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = item->text();
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        // A text click lands 40 px right of the indicator on the row's centre line, away from the
        // check box.
        const QPoint at = onCheckBox ? box.center() : QPoint(box.right() + 40, option.rect.center().y());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    static QString setting(const QString &path, const QString &name)
    {
        // Reads one string value through CRegister.
        return CRegister::regGetString(path, name);
    }

    zxtest::PlatformConfig config;
    std::unique_ptr<zxtest::TestRun> run;
    QPointer<CReaderModuleManager> manager;
};

// The four groups' module set used by the ticking tests.
const std::vector<ModuleSpec> kTickModules = {
    {"updater", "Reader 12.2", "1048576B", false, false, "12.2.0.1"},
    {"service", "Alpha", "1", false, false, nullptr},
    {"basic", "Beta", "1", false, false, nullptr},
    {"basic", "OCR One", "1", true, false, nullptr},
};

} // namespace

TEST_F(DlgUpdatesTreeTest, ShowsTheModulesOfAParsedReply)
{
    startRun();
    // An empty info file in the reader bundle.
    zxtest::writeTestFile(QStringLiteral("Reader.app/Contents/Resources/UpdaterInfo.xml"), "<updater_info/>");
    const QString reply = zxtest::writeTestFile(
        QStringLiteral("reply.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<addons>\n"
        "<module name=\"Reader\" title=\"Zelvar PDF Reader 12.2\" version=\"12.2.0.1\" module_type=\"updater\" "
        "size=\"1572864B\" description=\"Reader fixes\" result=\"true\"/>\n"
        "<module name=\"Spell\" title=\"Spell Checker\" version=\"1.0\" module_type=\"service\" size=\"2097152B\" "
        "description=\"Spelling\" result=\"true\"/>\n"
        "<module name=\"OCR_fr-FR\" title=\"OCR French\" version=\"1.0\" module_type=\"basic\" size=\"1048576\" "
        "description=\"French\" result=\"true\"/>\n"
        "<module name=\"OCR_de-DE\" title=\"OCR German\" version=\"1.0\" module_type=\"basic\" size=\"big\" "
        "description=\"German\" result=\"true\"/>\n"
        "<module name=\"Stamp\" title=\"\" version=\"1.0\" module_type=\"basic\" size=\"1B\" result=\"true\"/>\n"
        "<module name=\"Other\" title=\"Other\" version=\"1.0\" module_type=\"plugin\" size=\"1B\" result=\"true\"/>\n"
        "</addons>\n");
    // Parses the reply file. All six modules count as available, including the untitled one and
    // the plugin type.
    manager->OnPaserModuleInfo(reply);
    ASSERT_EQ(manager->CountAvailableModule(), 6);

    auto dialog = makeDialog();
    // The untitled Stamp and the plugin-type Other get no row, and the two OCR modules form an OCR
    // subgroup. Sizes are given in MB: "1572864B" shows 1.50MB (1572864 / 1048576), "1048576"
    // without a B shows 1.00MB, and the unreadable "big" shows 0.00MB.
    EXPECT_EQ(treeText(*dialog), QStringLiteral("Zelvar PDF Reader Updates[ ](Zelvar PDF Reader 12.2[ ]=1.50MB) "
                                                 "Add-ons[ ](OCR[ ](OCR French[ ]=1.00MB OCR German[ ]=0.00MB) "
                                                 "Spell Checker[ ]=2.00MB)"));
    // Before any click, the pane shows the German pack's description.
    EXPECT_EQ(child<QTextEdit>(*dialog, "textEdit")->toPlainText(), QStringLiteral("German"));
    EXPECT_TRUE(child<QTextEdit>(*dialog, "textEdit")->isReadOnly());
    EXPECT_FALSE(child<QPushButton>(*dialog, "button_download")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*dialog, "btn_skip")->isHidden());
    EXPECT_EQ(child<QLabel>(*dialog, "label_version")->text(), QStringLiteral("Version: 12.1.0.100"));
    EXPECT_TRUE(dialog->windowTitle().isEmpty());
    EXPECT_TRUE(tree(*dialog)->isHeaderHidden());

    show(*dialog);
    click(*dialog, QStringLiteral("Spell Checker"), false);
    EXPECT_EQ(child<QTextEdit>(*dialog, "textEdit")->toPlainText(), QStringLiteral("Spelling"));
    click(*dialog, QStringLiteral("Add-ons"), false);
    // Clicking a group's text leaves the last module description in place.
    EXPECT_EQ(child<QTextEdit>(*dialog, "textEdit")->toPlainText(), QStringLiteral("Spelling"));
}

TEST_F(DlgUpdatesTreeTest, GroupsFollowTheListedModules)
{
    // Reader updates are sorted by title, so R1 comes before R2. A major upgrade is listed only
    // when it is the only module; otherwise it is dropped. Other types and an untitled add-on
    // leave an empty Add-ons group, and the download button starts disabled in every case.
    const struct
    {
        const char *label;
        std::vector<ModuleSpec> modules;
        const char *tree;
    } cases[] = {
        {"no module", {}, ""},
        {"add-ons only", {{"service", "S", "1048576B", false, false, nullptr}}, "Add-ons[ ](S[ ]=1.00MB)"},
        {"reader update only",
         {{"updater", "R2", "0", false, false, nullptr}, {"updater", "R1", "0", false, false, nullptr}},
         "Zelvar PDF Reader Updates[ ](R1[ ]=0.00MB R2[ ]=0.00MB)"},
        {"single major upgrade is listed", {{"updater", "R13", "0", false, true, "13.0"}},
         "Zelvar PDF Reader Updates[ ](R13[ ]=0.00MB)"},
        {"major upgrade among others is left out",
         {{"updater", "R13", "0", false, true, "13.0"}, {"basic", "B", "0", false, false, nullptr}},
         "Add-ons[ ](B[ ]=0.00MB)"},
        {"other types only", {{"plugin", "P", "0", false, false, nullptr}}, "Add-ons[ ]"},
        {"add-on without title keeps its group",
         {{"updater", "R", "0", false, false, nullptr}, {"service", "", "0", false, false, nullptr}},
         "Zelvar PDF Reader Updates[ ](R[ ]=0.00MB) Add-ons[ ]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        startRun();
        addModules(c.modules);
        auto dialog = makeDialog();
        EXPECT_EQ(treeText(*dialog), QLatin1String(c.tree));
        EXPECT_FALSE(child<QPushButton>(*dialog, "button_download")->isEnabled());
        // The dialog goes first, since it holds the manager's pointer; the QPointer makes
        // TearDown's later delete do nothing.
        dialog.reset();
        delete manager.data();
    }
}

TEST_F(DlgUpdatesTreeTest, SizesOfTwoGigabytesAndMoreAreShown)
{
    startRun();
    addModules({{"basic", "A 2 GiB", "2147483648B", false, false, nullptr},
                {"basic", "B 5 GiB", "5368709120", false, false, nullptr},
                {"basic", "C beyond 64 bits", "99999999999999999999B", false, false, nullptr}});
    auto dialog = makeDialog();
    // Byte counts divide by 1048576 into two decimals: 2147483648 gives 2048.00MB and 5368709120
    // without a B gives 5120.00MB. A value beyond 64 bits shows 0.00MB.
    EXPECT_EQ(treeText(*dialog), QStringLiteral("Add-ons[ ](A 2 GiB[ ]=2048.00MB B 5 GiB[ ]=5120.00MB "
                                                "C beyond 64 bits[ ]=0.00MB)"));
}

// The rows are placed first and sorted once; the order shown is the one of sorting per row.
TEST_F(DlgUpdatesTreeTest, ALongListShowsEachGroupInTitleOrder)
{
    startRun();
    QStringList addons;
    QStringList packs;
    QStringList readers;
    for (int i = 0; i < 600; ++i) {
        // 7919 shares no factor with 600, so i*7919 mod 600 visits each of 0..599 exactly once in
        // a scrambled order. For example, i = 1 gives key 119 and the title "Mod 119". The titles
        // are unique and arrive unsorted.
        const int key = (i * 7919) % 600;
        const bool ocr = i % 5 == 0;
        // Every seventh module is an updater and goes to the reader list, even when it is an OCR
        // pack. The others alternate between basic and service, and every fifth is an OCR pack.
        const char *type = i % 7 == 0 ? "updater" : (i % 2 ? "basic" : "service");
        const QString title = QStringLiteral("%1 %2").arg(ocr ? "OCR" : "Mod").arg(key, 3, 10, QLatin1Char('0'));
        const std::string text = title.toStdString();
        addModule(*manager, {type, text.c_str(), "1", ocr, false, nullptr});
        (type == std::string("updater") ? readers : ocr ? packs : addons) << title;
    }
    // The OCR subgroup row sits among the add-ons and sorts by its own title.
    addons << QStringLiteral("OCR");
    for (QStringList *group : {&addons, &packs, &readers})
        group->sort();

    auto dialog = makeDialog();
    QStandardItem *root = model(*dialog)->invisibleRootItem();
    const auto childTexts = [](const QStandardItem *group) {
        QStringList texts;
        for (int row = 0; group && row < group->rowCount(); ++row)
            texts << group->child(row, 0)->text();
        return texts;
    };
    EXPECT_EQ(childTexts(findItem(root, QStringLiteral("Zelvar PDF Reader Updates"))), readers);
    EXPECT_EQ(childTexts(findItem(root, QStringLiteral("Add-ons"))), addons);
    EXPECT_EQ(childTexts(findItem(root, QStringLiteral("OCR"))), packs);
}

TEST_F(DlgUpdatesTreeTest, RemindChoiceOnlyInTheAutomaticCheck)
{
    const struct
    {
        const char *type;
        QStringList items;
    } cases[] = {
        {"Auto Updater",
         {QStringLiteral("Remind Me Later"), QStringLiteral("After one hour"), QStringLiteral("After six hours"),
          QStringLiteral("After one day"), QStringLiteral("Never remind me")}},
        {"Update List", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        startRun(QLatin1String(c.type));
        auto dialog = makeDialog();
        auto *combo = child<QComboBox>(*dialog, "combo_remind");
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(combo->isHidden(), c.items.isEmpty());
        EXPECT_FALSE(child<QPushButton>(*dialog, "button_cancel")->isHidden());
        dialog.reset();
        delete manager.data();
    }
}

TEST_F(DlgUpdatesTreeTest, TickingKeepsGroupsConsistent)
{
    struct Click
    {
        const char *title;
        bool onCheckBox;
    };
    // Ticking the reader update clears every add-on, and ticking an add-on clears the reader
    // update. A group's box follows its children, showing [~] when only some are ticked, and
    // ticking Add-ons also ticks the OCR subgroup. Download is enabled only while some module is
    // ticked. Clicking the text of a partly ticked group copies the partial state down to every
    // child and leaves download disabled.
    const struct
    {
        const char *label;
        std::vector<Click> clicks;
        const char *tree;
        bool downloadEnabled;
    } cases[] = {
        {"nothing ticked", {},
         "Zelvar PDF Reader Updates[ ](Reader 12.2[ ]) Add-ons[ ](Alpha[ ] Beta[ ] OCR[ ](OCR One[ ]))", false},
        {"an add-on", {{"Alpha", true}},
         "Zelvar PDF Reader Updates[ ](Reader 12.2[ ]) Add-ons[~](Alpha[x] Beta[ ] OCR[ ](OCR One[ ]))", true},
        {"an add-on unticks the reader update", {{"Reader 12.2", true}, {"Alpha", true}},
         "Zelvar PDF Reader Updates[ ](Reader 12.2[ ]) Add-ons[~](Alpha[x] Beta[ ] OCR[ ](OCR One[ ]))", true},
        {"the reader update unticks the add-ons", {{"Alpha", true}, {"OCR One", true}, {"Reader 12.2", true}},
         "Zelvar PDF Reader Updates[x](Reader 12.2[x]) Add-ons[ ](Alpha[ ] Beta[ ] OCR[ ](OCR One[ ]))", true},
        {"the add-on group ticks every add-on and OCR pack", {{"Add-ons", true}},
         "Zelvar PDF Reader Updates[ ](Reader 12.2[ ]) Add-ons[x](Alpha[x] Beta[x] OCR[x](OCR One[x]))", true},
        {"the only OCR pack", {{"OCR One", true}},
         "Zelvar PDF Reader Updates[ ](Reader 12.2[ ]) Add-ons[~](Alpha[ ] Beta[ ] OCR[x](OCR One[x]))", true},
        {"unticking the last one", {{"Alpha", true}, {"Alpha", true}},
         "Zelvar PDF Reader Updates[ ](Reader 12.2[ ]) Add-ons[ ](Alpha[ ] Beta[ ] OCR[ ](OCR One[ ]))", false},
        {"text of a partially ticked group", {{"Alpha", true}, {"Add-ons", false}},
         "Zelvar PDF Reader Updates[ ](Reader 12.2[ ]) Add-ons[~](Alpha[~] Beta[~] OCR[~](OCR One[~]))", false},
        {"text of a module row changes nothing", {{"Beta", false}},
         "Zelvar PDF Reader Updates[ ](Reader 12.2[ ]) Add-ons[ ](Alpha[ ] Beta[ ] OCR[ ](OCR One[ ]))", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        startRun();
        addModules(kTickModules);
        auto dialog = makeDialog();
        show(*dialog);
        for (const Click &step : c.clicks)
            click(*dialog, QLatin1String(step.title), step.onCheckBox);
        // Sizes are left out, so only titles and check marks are compared.
        EXPECT_EQ(treeText(*dialog, false), QLatin1String(c.tree));
        EXPECT_EQ(child<QPushButton>(*dialog, "button_download")->isEnabled(), c.downloadEnabled);
        // The dialog is destroyed before its manager, as in every loop here.
        dialog.reset();
        delete manager.data();
    }
}

TEST_F(DlgUpdatesTreeTest, GroupWithOneRowTakesOverItsState)
{
    startRun();
    addModules(kTickModules);
    auto dialog = makeDialog();
    QStandardItem *root = model(*dialog)->invisibleRootItem();
    QStandardItem *pack = findItem(root, QStringLiteral("OCR One"));
    pack->setCheckState(Qt::PartiallyChecked);
    // Called directly, because a partial state cannot be reached by clicking a leaf.
    dialog->SetParentState(pack);
    EXPECT_EQ(findItem(root, QStringLiteral("OCR"))->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(findItem(root, QStringLiteral("Add-ons"))->checkState(), Qt::PartiallyChecked);
}

TEST_F(DlgUpdatesTreeTest, DownloadHandsTheTickedModulesOnInTitleOrder)
{
    startRun();
    addModules({{"service", "Zeta", "1", false, false, nullptr},
                {"basic", "OCR B", "1", true, false, nullptr},
                {"service", "alpha", "1", false, false, nullptr},
                {"basic", "OCR A", "1", true, false, nullptr},
                {"updater", "Reader", "1", false, false, "12.2"}});
    auto dialog = makeDialog();
    ModalResponder responder(QMessageBox::Yes);
    zxtest::whenExposed(
        dialog.get(),
        [&] {
            click(*dialog, QStringLiteral("Add-ons"));
            QTest::mouseClick(child<QPushButton>(*dialog, "button_download"), Qt::LeftButton);
        },
        [&] { dialog->reject(); });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);

    // No cancel question came up, so the download alone set m_bClosed.
    EXPECT_EQ(responder.seen, QStringList{QStringLiteral("dlgfound")});
    EXPECT_TRUE(dialog->m_bClosed);
    ASSERT_TRUE(manager);
    QStringList selected;
    for (int i = 0; i < manager->CountSelModules(); ++i)
        selected << QString::fromStdString(manager->GetSelModule(i)->title);
    EXPECT_EQ(selected, (QStringList{QStringLiteral("OCR A"), QStringLiteral("OCR B"), QStringLiteral("Zeta"),
                                     QStringLiteral("alpha")}));

    // Once the download list ran, leaving asks nothing more.
    dialog->close();
    // Still only one entry, so closing asked no question.
    EXPECT_EQ(responder.seen.size(), 1);
}

TEST_F(DlgUpdatesTreeTest, RemindLaterStoresTheDueTime)
{
    const QString lastDay = QStringLiteral("HKEY_CURRENT_USER\\") + QLatin1String(kUpdaterKey);
    const struct
    {
        int item;
        qint64 seconds; // -1: nothing is stored, the list stays
    } cases[] = {{0, -1}, {1, 3600}, {2, 21600}, {3, 86400}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        startRun(QStringLiteral("Auto Updater"));
        addModules({{"service", "S", "1", false, false, nullptr}});
        // Cleared first, so an empty value after item 0 shows that nothing was written.
        CRegister::regSetString(lastDay, QStringLiteral("LastDay"), QString());
        auto dialog = makeDialog();
        show(*dialog);
        ModalResponder responder(QMessageBox::Yes);
        auto *combo = child<QComboBox>(*dialog, "combo_remind");
        const QDateTime before = QDateTime::currentDateTime();
        combo->setCurrentIndex(c.item);
        // setCurrentIndex does not emit textActivated, which Qt raises only for a user's choice,
        // so the test emits it itself.
        emit combo->textActivated(combo->currentText());
        const QDateTime after = QDateTime::currentDateTime();

        EXPECT_TRUE(responder.seen.isEmpty());
        EXPECT_EQ(dialog->m_bClosed, c.seconds >= 0);
        EXPECT_EQ(dialog->isVisible(), c.seconds < 0);
        const QString stored = setting(lastDay, QStringLiteral("LastDay"));
        if (c.seconds < 0) {
            EXPECT_TRUE(stored.isEmpty());
        } else {
            const QDateTime due = QDateTime::fromString(stored, Qt::TextDate);
            ASSERT_TRUE(due.isValid()) << stored.toStdString();
            // One second of slack on each side, because the stored text date keeps whole seconds.
            EXPECT_GE(due, before.addSecs(c.seconds - 1));
            EXPECT_LE(due, after.addSecs(c.seconds + 1));
        }
        dialog.reset();
        delete manager.data();
    }
}

TEST_F(DlgUpdatesTreeTest, NeverRemindMeRecordsEveryAvailableVersionOnYes)
{
    const QString question = QStringLiteral(
        "Are you sure you want to cancel the installation? If you don't install it, the system will skip this "
        "update until the next new version is detected.");
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer);
        startRun(QStringLiteral("Auto Updater"));
        addModules({{"service", "S", "1", false, false, "2.5"}, {"updater", "R", "1", false, false, "12.3"}});
        // Cleared first, so the No case can show that the value stays empty.
        CRegister::regSetString(QStringLiteral("currentVersion"), QString(), QString());
        auto dialog = makeDialog();
        show(*dialog);
        click(*dialog, QStringLiteral("S"));
        ModalResponder responder(answer);
        auto *combo = child<QComboBox>(*dialog, "combo_remind");
        combo->setCurrentIndex(4);
        emit combo->textActivated(combo->currentText());

        const bool yes = answer == QMessageBox::Yes;
        EXPECT_EQ(responder.seen, QStringList{QLatin1String(kBoxTitle) + QLatin1Char('|') + question});
        EXPECT_EQ(dialog->m_bClosed, yes);
        EXPECT_EQ(dialog->isVisible(), !yes);
        EXPECT_EQ(combo->currentIndex(), yes ? 4 : 0);
        EXPECT_EQ(setting(QStringLiteral("AutoUpdate_mod_S"), QString()), yes ? QStringLiteral("2.5") : QString());
        EXPECT_EQ(setting(QStringLiteral("AutoUpdate_mod_R"), QString()), yes ? QStringLiteral("12.3") : QString());
        EXPECT_EQ(setting(QStringLiteral("currentVersion"), QString()),
                  yes ? QLatin1String(kReaderVersion) : QString());
        dialog.reset();
        delete manager.data();
    }
}

TEST_F(DlgUpdatesTreeTest, LeavingAsksFirst)
{
    enum Way { CloseButton, WindowClose, Escape };
    const struct
    {
        const char *label;
        Way way;
        QMessageBox::StandardButton answer;
        bool open;
        bool closedFlag;
        bool managerKept;
    } cases[] = {
        {"Close, No", CloseButton, QMessageBox::No, true, false, true},
        {"Close, Yes", CloseButton, QMessageBox::Yes, false, true, false},
        {"window close, No", WindowClose, QMessageBox::No, true, false, true},
        {"window close, Yes", WindowClose, QMessageBox::Yes, false, true, false},
        {"Escape, No", Escape, QMessageBox::No, true, false, true},
        {"Escape, Yes", Escape, QMessageBox::Yes, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        startRun();
        addModules({{"service", "S", "1", false, false, nullptr}});
        auto dialog = makeDialog();
        show(*dialog);
        ModalResponder responder(c.answer);
        if (c.way == CloseButton)
            QTest::mouseClick(child<QPushButton>(*dialog, "button_cancel"), Qt::LeftButton);
        else if (c.way == WindowClose)
            dialog->close();
        else
            QTest::keyClick(dialog.get(), Qt::Key_Escape);

        EXPECT_EQ(responder.seen,
                  QStringList{QLatin1String(kBoxTitle) + QLatin1Char('|') + QLatin1String(kCancelQuestion)});
        EXPECT_EQ(dialog->isVisible(), c.open);
        EXPECT_EQ(dialog->m_bClosed, c.closedFlag);
        EXPECT_EQ(!manager.isNull(), c.managerKept);
        dialog.reset();
        delete manager.data();
    }
}

TEST_F(DlgUpdatesTreeTest, SkipRecordsTheMajorUpgrade)
{
    const struct
    {
        bool major;
        const char *rejected;
        quint32 checked;
    } cases[] = {{false, "", 0}, {true, "13.0.0.1", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.major);
        startRun();
        addModules({{"updater", "R12", "1", false, false, "12.3"}, {"updater", "R13", "1", false, c.major, "13.0.0.1"}});
        auto dialog = makeDialog();
        show(*dialog);
        dialog->OnSkip();
        EXPECT_TRUE(dialog->m_bClosed);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(setting(QLatin1String(kUpdaterKey), QStringLiteral("UpdateRejectVersion")), QLatin1String(c.rejected));
        EXPECT_EQ(CRegister::regGetDword(QLatin1String(kUpdaterKey), QStringLiteral("MajorUpdateChecked")), c.checked);
        dialog.reset();
        delete manager.data();
    }
}

TEST_F(DlgUpdatesTreeTest, UpgradePageAddress)
{
    const struct
    {
        const char *label;
        const char *base;
        int language;
        const char *version;
        const char *url;
    } cases[] = {
        {"default", "https://127.0.0.1:8443", 0, "12.1.0.100",
         "https://127.0.0.1:8443/go.php?do=redirect&title=brenmar4mac-upgrade&product=Zelvar%20BrenmarPDF%20for%20mac"
         "&language=en-US&version=12.1.0&edition=Business"},
        {"Japanese, trailing slash", "https://127.0.0.1:8443/", 59, "13.0",
         "https://127.0.0.1:8443/go.php?do=redirect&title=brenmar4mac-upgrade&product=Zelvar%20BrenmarPDF%20for%20mac"
         "&language=ja-JP&version=13&edition=Business"},
        {"version without dot", "https://127.0.0.1:8443", 0, "12",
         "https://127.0.0.1:8443/go.php?do=redirect&title=brenmar4mac-upgrade&product=Zelvar%20BrenmarPDF%20for%20mac"
         "&language=en-US&version=12&edition=Business"},
        {"version carrying query text", "https://127.0.0.1:8443", 0, "12&edition=Free%1.x",
         "https://127.0.0.1:8443/go.php?do=redirect&title=brenmar4mac-upgrade&product=Zelvar%20BrenmarPDF%20for%20mac"
         "&language=en-US&version=12%26edition%3DFree%251&edition=Business"},
        {"no redirect service", "", 0, "12.1.0.100", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        config.set(QStringLiteral("services/redirectBase"), QLatin1String(c.base));
        zxtest::TestRun testRun(QStringLiteral("-updater -type \"Update List\" -version \"%1\"").arg(QLatin1String(c.version)));
        testRun.app().m_nLanguage = c.language;
        // Built from the run's version and m_nLanguage set just above.
        const QUrl url = UpgradePage::url(testRun.app());
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QLatin1String(c.url));
        if (url.isEmpty())
            continue;
        QStringList keys;
        for (const auto &item : QUrlQuery(url).queryItems())
            keys << item.first;
        EXPECT_EQ(keys, (QStringList{QStringLiteral("do"), QStringLiteral("title"), QStringLiteral("product"),
                                     QStringLiteral("language"), QStringLiteral("version"), QStringLiteral("edition")}));
    }
}

TEST_F(DlgUpdatesTreeTest, UpgradePageOfTheChinesePackageUsesTheChinaService)
{
    const QString resources = zxtest::testRoot() + QStringLiteral("/Resources");
    config.set(QStringLiteral("reader/resourcesFolder"), resources);
    config.set(QStringLiteral("services/redirectBase"), QStringLiteral("https://127.0.0.1:8443"));
    const struct
    {
        const char *packageType;
        const char *chinaBase;
        const char *expected;
    } cases[] = {
        {"zh-CN", "https://127.0.0.2:8443", "https://127.0.0.2:8443/go.php"},
        {"ja-JP", "https://127.0.0.2:8443", "https://127.0.0.1:8443/go.php"},
        {"en-US", "https://127.0.0.2:8443", "https://127.0.0.1:8443/go.php"},
        {"zh-CN", "", "https://127.0.0.1:8443/go.php"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.packageType) + " / " + c.chinaBase);
        zxtest::writeTestFile(QStringLiteral("Resources/packagetype.xml"),
                              QByteArray("<packagetype name=\"") + c.packageType + "\"/>");
        config.set(QStringLiteral("services/redirectBaseChina"), QLatin1String(c.chinaBase));
        zxtest::TestRun testRun(QStringLiteral("-updater -type \"Update List\" -version 12.1.0.100"));
        EXPECT_EQ(UpgradePage::url(testRun.app()).toString(QUrl::RemoveQuery), QLatin1String(c.expected));
    }
}

TEST_F(DlgUpdatesTreeTest, CloseUnderAnotherCaptionSkipsAndOpensTheUpgradePage)
{
    config.set(QStringLiteral("services/redirectBase"), QStringLiteral("https://127.0.0.1:8443"));
    startRun();
    addModules({{"updater", "R13", "1", false, true, "13.0"}});
    // Built before the click, so the page opens in this catcher and not in a browser.
    UrlCatcher catcher;
    auto dialog = makeDialog();
    show(*dialog);
    click(*dialog, QStringLiteral("R13"));
    ModalResponder responder(QMessageBox::No);
    auto *cancel = child<QPushButton>(*dialog, "button_cancel");
    cancel->setText(QStringLiteral("Later"));
    QTest::mouseClick(cancel, Qt::LeftButton);

    EXPECT_TRUE(responder.seen.isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->m_bClosed);
    EXPECT_TRUE(manager);
    EXPECT_EQ(setting(QLatin1String(kUpdaterKey), QStringLiteral("UpdateRejectVersion")), QStringLiteral("13.0"));
    EXPECT_EQ(CRegister::regGetDword(QLatin1String(kUpdaterKey), QStringLiteral("MajorUpdateChecked")), 3u);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first(), UpgradePage::url(run->app()));

    // "Download and Install" under that caption only ends the list.
    dialog->OnOK();
    EXPECT_TRUE(dialog->m_bClosed);
    // Under that caption the list ends with no module selected.
    EXPECT_EQ(manager->CountSelModules(), 0);
    EXPECT_TRUE(responder.seen.isEmpty());
}

TEST_F(DlgUpdatesTreeTest, AppearanceSwitchesLogoAndTextColour)
{
    const QString styleFile = zxtest::testRoot() + QStringLiteral("/GlobalPreferences.ini");
    config.set(QStringLiteral("appearance/styleFile"), styleFile);
    // The Dark value in this settings file makes the dialog start with light text and the dark
    // logo.
    QSettings(styleFile, QSettings::IniFormat).setValue(QStringLiteral("AppleInterfaceStyle"), QStringLiteral("Dark"));
    startRun();
    auto dialog = makeDialog();
    auto *logo = child<QLabel>(*dialog, "label_logo");
    // The size the logo takes on the screen, whatever the picture's own pixel ratio.
    const auto logicalSize = [logo] {
        const QPixmap picture = logo->pixmap(Qt::ReturnByValue);
        return QSizeF(picture.size()) / picture.devicePixelRatioF();
    };

    EXPECT_EQ(dialog->styleSheet(), QStringLiteral("QDialog{color:rgb(222,222,222);}"));
    EXPECT_EQ(logicalSize(), QSizeF(319, 48));
    const QImage darkLogo = logo->pixmap(Qt::ReturnByValue).toImage();

    auto *observer = dialog->findChild<CAppearanceObserver *>();
    ASSERT_NE(observer, nullptr);
    // false switches to the light look: darker text and a different logo image of the same logical
    // size.
    emit observer->signal_appearanceChanged(false);
    EXPECT_EQ(dialog->styleSheet(), QStringLiteral("QDialog{color:rgb(26,26,26);}"));
    EXPECT_EQ(logicalSize(), QSizeF(319, 48));
    EXPECT_NE(logo->pixmap(Qt::ReturnByValue).toImage(), darkLogo);
    // Puts the light palette back, so later tests do not start in the dark look.
    PlatformAppearance::applyPalette(false);
}

TEST_F(DlgUpdatesTreeTest, FilterUpgradeThinsOutReaderUpdates)
{
    const struct
    {
        const char *label;
        std::vector<ModuleSpec> modules;
        QStringList kept;
    } cases[] = {
        {"older major line goes",
         {{"updater", "R11", "1", false, false, "11.5"}, {"updater", "R12", "1", false, false, "12.3"},
          {"service", "S", "1", false, false, nullptr}},
         {QStringLiteral("R12"), QStringLiteral("S")}},
        {"flagged major upgrade beside an add-on goes",
         {{"updater", "R13", "1", false, true, "13.0"}, {"service", "S", "1", false, false, nullptr}},
         {QStringLiteral("S")}},
        {"flagged major upgrade alone stays", {{"updater", "R13", "1", false, true, "13.0"}}, {QStringLiteral("R13")}},
        {"unflagged newest line stays alone",
         {{"updater", "R13", "1", false, false, "13.0"}, {"updater", "R12", "1", false, false, "12.3"}},
         {QStringLiteral("R13")}},
        {"several major upgrades go",
         {{"updater", "R13", "1", false, true, "13.0"}, {"updater", "R14", "1", false, true, "14.0"},
          {"updater", "R12", "1", false, false, "12.3"}},
         {QStringLiteral("R12")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        startRun();
        addModules(c.modules);
        auto dialog = makeDialog();
        dialog->FilterUpgrade();
        QStringList kept;
        for (int i = 0; i < manager->CountAvailableModule(); ++i)
            kept << QString::fromStdString(manager->GetAvailabletModule(i)->title);
        EXPECT_EQ(kept, c.kept);
        dialog.reset();
        delete manager.data();
    }
}

// Thinning the list after it was built leaves rows whose records are gone: ticking one
// selects nothing.
TEST_F(DlgUpdatesTreeTest, RowsOfRemovedModulesSelectNothing)
{
    startRun();
    addModules({{"updater", "R11", "1", false, false, "11.5"},
                {"updater", "R12", "1", false, false, "12.3"},
                {"service", "S", "1", false, false, nullptr}});
    auto dialog = makeDialog();
    // Called after the dialog is built, so R11's row remains in the tree.
    dialog->FilterUpgrade();
    ASSERT_EQ(manager->CountAvailableModule(), 2);

    ModalResponder responder(QMessageBox::Yes);
    zxtest::whenExposed(
        dialog.get(),
        [&] {
            click(*dialog, QStringLiteral("R11"));
            QTest::mouseClick(child<QPushButton>(*dialog, "button_download"), Qt::LeftButton);
        },
        [&] { dialog->reject(); });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    // The row stays ticked, yet nothing reaches the selection, because R11's record is gone from
    // the manager.
    EXPECT_EQ(findItem(model(*dialog)->invisibleRootItem(), QStringLiteral("R11"))->checkState(), Qt::Checked);

    ASSERT_TRUE(manager);
    QStringList selected;
    for (int i = 0; i < manager->CountSelModules(); ++i)
        selected << QString::fromStdString(manager->GetSelModule(i)->title);
    EXPECT_EQ(selected, QStringList());
}

TEST_F(DlgUpdatesTreeTest, AutomaticCheckKeepsOnlyInstalledAddons)
{
    startRun();
    const QString present = zxtest::writeTestFile(QStringLiteral("present.bin"), "x");
    zxtest::writeTestFile(QStringLiteral("Reader.app/Contents/Resources/UpdaterInfo.xml"),
                          "<updater_info>"
                          "<module name=\"mod_Inst\" version=\"1\"/>"
                          "<module name=\"mod_Here\" version=\"1\"><file path=\"" + present.toUtf8() + "\"/></module>"
                          "<module name=\"mod_Gone\" version=\"1\"><file path=\"/nonexistent/zx\"/></module>"
                          "<module name=\"mod_Silent\" version=\"1\"/>"
                          "</updater_info>");
    addModules({{"updater", "Upd", "1", false, false, nullptr},
                {"service", "Inst", "1", false, false, nullptr},
                {"basic", "Here", "1", false, false, nullptr},
                {"basic", "Gone", "1", false, false, nullptr},
                {"basic", "New", "1", false, false, nullptr},
                {"basic", "Internal", "1", false, false, nullptr},
                {"basic", "Silent", "1", false, false, nullptr}});
    // Index 5 is "Internal" and 6 is "Silent", by the order in which they were added.
    manager->GetAvailabletModule(5)->isInternalService = "TRUE";
    manager->GetAvailabletModule(6)->SilentInstall = true;

    auto dialog = makeDialog();
    dialog->CheckZhAutoAvailableModule();
    QStringList kept;
    for (int i = 0; i < manager->CountAvailableModule(); ++i)
        kept << QString::fromStdString(manager->GetAvailabletModule(i)->title);
    EXPECT_EQ(kept, (QStringList{QStringLiteral("Upd"), QStringLiteral("Inst"), QStringLiteral("Here"),
                                 QStringLiteral("Internal")}));
}

#include "dlgupdatestree_test.moc"
