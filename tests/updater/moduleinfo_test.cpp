/*
 * Tests the reply-parsing side of CReaderModuleManager: turning one XML element into a MODULEINFO
 * record, filtering the children of a reply file into the available-module list by query mode, and
 * reading the reader's list of installed modules. Each test builds a TestRun from a command line
 * that carries the query type, the reader version and the reader path. It then writes the reply
 * into the test root and calls OnPaserModuleInfo directly, so no network is involved. Before every
 * test, ReplyTest writes an installed list holding one module, "Installed" at 2.0, which the
 * filter rows compare against. Settings and registry values go through a zxtest::PlatformConfig
 * held by the fixture or made per row.
 */
#include "modulemanagerfixture.h"
#include "readermodulemanager.h"
#include "register.h"
#include "zx_xmlelement.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Registry key where the filter rows store a module's installed version, with the module name as
// the value name.
const char kUpdaterKey[] = "Software\\Zelvar Software\\Zelvar PDF Reader\\plugins\\Updater";
const char kReaderVersion[] = "12.1.0.100";

// Folder passed as -readerpath. The installed list sits at ../Resources relative to it, which is
// the path InstalledListOfTheReader removes.
QString readerPath()
{
    return zxtest::testRoot() + QStringLiteral("/Reader.app/Contents/MacOS");
}

QString commandFor(const QString &type)
{
    return QStringLiteral("-updater -type \"%1\" -version %2 -readerpath %3")
        .arg(type, QLatin1String(kReaderVersion), readerPath());
}

void writeInstalledList(const QByteArray &xml)
{
    // Creates the MacOS folder so that the path given as -readerpath exists next to the Resources
    // folder written below.
    QDir().mkpath(readerPath());
    zxtest::writeTestFile(QStringLiteral("Reader.app/Contents/Resources/UpdaterInfo.xml"), xml);
}

// Installed list with one record, "Installed" at 2.0. The filter rows use it for "already
// installed at that version" and "newer than installed".
const QByteArray kInstalledList =
    "<updater_info><module name=\"Installed\" version=\"2.0\"><file path=\"/x\"/></module></updater_info>";

// Parses the reply text with a manager of the given query name and a run of the same type.
class ReplyParse
{
public:
    // run is declared before manager, so member order puts the command line in place before the
    // manager is constructed.
    ReplyParse(const QString &query, const QByteArray &reply)
        : run(commandFor(query))
        , manager(query)
    {
        // The reply always lands in reply.xml in the test root. Tests that rewrite that file and
        // call parse() again therefore re-parse with the same manager.
        path = zxtest::writeTestFile(QStringLiteral("reply.xml"), reply);
    }

    // Can be called repeatedly; later tests use this to check what one parse leaves behind for the
    // next.
    void parse() { manager.OnPaserModuleInfo(path); }

    // Returns the names in available-list order, so comparisons also check the order in which
    // records were kept.
    QStringList availableNames() const
    {
        QStringList names;
        for (int i = 0; i < manager.CountAvailableModule(); ++i)
            names << QString::fromStdString(manager.GetAvailabletModule(i)->name);
        return names;
    }

    zxtest::TestRun run;
    CReaderModuleManager manager;
    QString path;
};

// Lets unique_ptr free the element that CXML_Element::Parse returns with plain delete.
struct ElementDeleter
{
    void operator()(CXML_Element *element) const { delete element; }
};

// Fills a copy of record, starting from the given preset, so a test can see which fields the
// parser overwrites and which it leaves. The manager here has an empty query name and no TestRun.
// A failed parse prints the XML text.
MODULEINFO recordFrom(const QByteArray &xml, MODULEINFO record = MODULEINFO())
{
    std::unique_ptr<CXML_Element, ElementDeleter> element(CXML_Element::Parse(xml.constData(), size_t(xml.size())));
    EXPECT_TRUE(element) << xml.constData();
    CReaderModuleManager manager{QString{}};
    manager.ParseModuleInfo(element.get(), &record);
    return record;
}

// Writes the installed list before every test; config holds the settings a test changes.
class ReplyTest : public ::testing::Test
{
protected:
    void SetUp() override { writeInstalledList(kInstalledList); }

    zxtest::PlatformConfig config;
};

// Each attribute is copied verbatim into its field, with &amp; resolved to & and non-ASCII bytes
// kept as UTF-8. update_mode is read as the integer 2, and the unknown attribute "other" is
// ignored.
TEST_F(ReplyTest, TextAttributesAreStoredAsUtf8)
{
    const MODULEINFO m = recordFrom(
        "<module name=\"OCR_de\" title=\"\xc3\x9c" "bersicht &amp; \xe4\xb8\xad\" version=\"1.2\" size=\"10B\" "
        "description=\"D\" url=\"https://h/d/p%20q.pkg\" regkey=\"R\" level=\"L\" module_type=\"service\" "
        "parent=\"P\" isInternalService=\"TRUE1\" releaseDate=\"2024-01-02\" md5=\"abc\" upgTipBtn=\"B\" "
        "upgTipTitle=\"T\" upgTipContent=\"C\" BrenmarPDFStandard=\"x\" update_mode=\"2\" other=\"o\"/>");
    EXPECT_EQ(m.name, "OCR_de");
    EXPECT_EQ(m.title, "\xc3\x9c" "bersicht & \xe4\xb8\xad");
    EXPECT_EQ(m.version, "1.2");
    EXPECT_EQ(m.size, "10B");
    EXPECT_EQ(m.description, "D");
    EXPECT_EQ(m.url, "https://h/d/p%20q.pkg");
    EXPECT_EQ(m.regkey, "R");
    EXPECT_EQ(m.level, "L");
    EXPECT_EQ(m.module_type, "service");
    EXPECT_EQ(m.parent, "P");
    EXPECT_EQ(m.isInternalService, "TRUE1");
    EXPECT_EQ(m.releaseDate, "2024-01-02");
    EXPECT_EQ(m.md5, "abc");
    EXPECT_EQ(m.upgTipBtn, "B");
    EXPECT_EQ(m.upgTipTitle, "T");
    EXPECT_EQ(m.upgTipContent, "C");
    EXPECT_EQ(m.BrenmarPDFStandard, "x");
    // Comes out "TRUE" even though no attribute in the element names it.
    EXPECT_EQ(m.editorStandard, "TRUE");
    EXPECT_EQ(m.update_mode, 2);
    // The element parse leaves queryName empty; the reply-level parse in
    // InternalServiceKeepsOnlyThePathOfTheUrl fills it with the query.
    EXPECT_TRUE(m.queryName.empty());
}

TEST_F(ReplyTest, FlagAttributes)
{
    // Sets three flags to true so that a false expectation shows the parser clears them, rather
    // than merely leaving the default.
    MODULEINFO preset;
    preset.SilentInstall = true;
    preset.forcedUpgrade = true;
    preset.bMajorUpgrade = true;
    // Each row holds the attribute text, a pointer to the bool member checked and the expected
    // value. "true" matches in any letter case, while "yes" and "1" give false for most flags.
    // Attribute names are case-sensitive ("Result" is not read), yet a prefixed "p:result" is
    // read. forcedUpgrade alone also takes "yes". A missing attribute clears the preset
    // SilentInstall and bMajorUpgrade.
    const struct
    {
        const char *attributes;
        bool MODULEINFO::*field;
        bool expected;
    } cases[] = {
        {"result=\"TRUE\"", &MODULEINFO::result, true},
        {"result=\"yes\"", &MODULEINFO::result, false},
        {"Result=\"true\"", &MODULEINFO::result, false},
        {"p:result=\"true\"", &MODULEINFO::result, true},
        {"plugin=\"True\"", &MODULEINFO::plugin, true},
        {"isnew=\"1\"", &MODULEINFO::isnew, false},
        {"iscommon=\"tRuE\"", &MODULEINFO::iscommon, true},
        {"forcedUpgrade=\"yes\"", &MODULEINFO::forcedUpgrade, true},
        {"forcedUpgrade=\"True\"", &MODULEINFO::forcedUpgrade, true},
        {"SilentInstall=\"TRUE\"", &MODULEINFO::SilentInstall, true},
        {"SilentInstall=\"no\"", &MODULEINFO::SilentInstall, false},
        {"other=\"1\"", &MODULEINFO::SilentInstall, false},
        {"other=\"1\"", &MODULEINFO::bMajorUpgrade, false},
        {"autoCheck=\"true\"", &MODULEINFO::autoCheck, true},
        {"pushUpdateTip=\"TRUE\"", &MODULEINFO::pushUpdateTip, true},
        {"is_push=\"True\"", &MODULEINFO::is_push, true},
        {"is_push=\"false\"", &MODULEINFO::is_push, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attributes);
        // Wraps the row's attributes in an otherwise empty element; the preset is copied fresh for
        // each row.
        const MODULEINFO m = recordFrom(QByteArray("<module ") + c.attributes + "/>", preset);
        EXPECT_EQ(m.*c.field, c.expected);
    }
    // A non-numeric update_mode gives 0, and an element without attributes gives an empty name.
    // The tag "m" shows the element's own name does not matter.
    EXPECT_EQ(recordFrom("<m update_mode=\"two\"/>").update_mode, 0);
    EXPECT_EQ(recordFrom("<m/>").name, "");
}

TEST_F(ReplyTest, InternalServiceKeepsOnlyThePathOfTheUrl)
{
    // A file URL whose last segment contains %20, parsed once without and once with the
    // internal-service flag.
    const QByteArray reply = "<r><m name=\"A\" result=\"true\" url=\"file:///Volumes/Share/a%20b.pkg\"/></r>";
    for (bool internal : {false, true}) {
        ReplyParse parse(QStringLiteral("A"), reply);
        // Set after construction and before parse(), so the flag's value at parse time decides.
        // With it, url becomes the decoded path and the temporary name is decoded too; without it,
        // both keep %20.
        parse.run.app().m_bInternalService = internal;
        parse.parse();
        ASSERT_EQ(parse.manager.CountAvailableModule(), 1);
        const MODULEINFO *m = parse.manager.GetAvailabletModule(0);
        EXPECT_EQ(m->url, internal ? "/Volumes/Share/a b.pkg" : "file:///Volumes/Share/a%20b.pkg");
        EXPECT_EQ(m->tempFileName,
                  internal ? "e:/Zelvar Software/Install/a b.pkg" : "e:/Zelvar Software/Install/a%20b.pkg");
        // The reply-level parse stamps each kept record with the manager's query name.
        EXPECT_EQ(m->queryName, "A");
    }
}

TEST_F(ReplyTest, EveryElementChildIsACandidate)
{
    // Every element child of the root is a candidate whatever its tag. Text, the comment and the
    // XML declaration are skipped, and the grandchild "inner" is not read. The name list "X,Y"
    // keeps the records even though none of them is named X or Y.
    ReplyParse parse(QStringLiteral("X,Y"),
                     "<?xml version=\"1.0\"?><reply majorUpdate=\"1\">text"
                     "<module name=\"OCR_a\" result=\"true\"/> more <item name=\"b\" result=\"true\"/>"
                     "<!-- c --><x name=\"c\" result=\"true\"><inner name=\"no\"/></x></reply>");
    parse.parse();
    EXPECT_EQ(parse.availableNames(), (QStringList{"OCR_a", "b", "c"}));
    // The OCR_ record is flagged as an OCR pack and the "b" record is not.
    EXPECT_TRUE(parse.manager.GetAvailabletModule(0)->ocrPack);
    EXPECT_FALSE(parse.manager.GetAvailabletModule(1)->ocrPack);
}

// The parser keeps the reply limit itself, whoever put the file there.
TEST_F(ReplyTest, ReplyFileBeyondTheLimitIsNotParsed)
{
    // The same reply is parsed against a limit equal to its size and against a limit one byte
    // smaller.
    const QByteArray reply = "<reply><module name=\"OCR_a\" result=\"true\"/></reply>";
    const struct
    {
        const char *name;
        qint64 limit;
        QStringList modules;
    } cases[] = {
        {"exactly at the limit", reply.size(), {"OCR_a"}},
        {"one byte beyond it", reply.size() - 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before ReplyParse is built, so the limit is already in place when the manager
        // parses.
        config.set(QStringLiteral("updater/maxReplySize"), QString::number(c.limit));
        ReplyParse parse(QStringLiteral("X,Y"), reply);
        parse.parse();
        EXPECT_EQ(parse.availableNames(), c.modules);
    }
}

// Each row parses a reply with one module against the installed list "Installed" 2.0 and a
// reader at 12.1.0.100.
TEST_F(ReplyTest, FilterChainOfEachMode)
{
    // Auto-mode rows keep a module that is not installed only with autoCheck, keep newer ones as
    // chosen, keep the same reader version unchosen, and drop exactly the rejected version.
    // Component rows keep every result-true match, ignore the installed list, choose only when the
    // query is a single name, and never report a result.
    const struct
    {
        const char *label;
        // Query type: "Update List", "Auto Updater", or else a comma list of component names.
        const char *query;
        const char *name;
        const char *attributes;
        // When set, this is written under kUpdaterKey as the stored installed version of the
        // module.
        const char *storedInstalled;
        // When set, this is written as the rejected version under AutoUpdate_<name>, together with
        // currentVersion set to the reader version.
        const char *rejected;
        // Copied into the app's m_bRollback before parsing.
        bool rollback;
        bool kept;
        bool chosen;
        bool hasResult;
    } cases[] = {
        {"list: new module", "Update List", "New", "version=\"1.0\" result=\"true\"", nullptr, nullptr, false, true, false, true},
        {"list: result false", "Update List", "New", "version=\"1.0\" result=\"false\"", nullptr, nullptr, false, false, false, false},
        {"list: result yes", "Update List", "New", "version=\"1.0\" result=\"yes\"", nullptr, nullptr, false, false, false, false},
        {"list: installed at that version", "Update List", "Installed", "version=\"2.0\" result=\"true\"", nullptr, nullptr, false, false, false, false},
        {"list: newer than installed", "Update List", "Installed", "version=\"2.0.1\" result=\"true\"", nullptr, nullptr, false, true, false, true},
        {"list: common", "Update List", "New", "version=\"1.0\" result=\"true\" iscommon=\"true\"", nullptr, nullptr, false, false, false, false},
        {"list: newer reader", "Update List", "Reader", "version=\"12.1.0.101\" module_type=\"updater\" result=\"true\"", nullptr, nullptr, false, true, false, true},
        {"list: same reader", "Update List", "Reader", "version=\"12.1.0.100\" module_type=\"updater\" result=\"true\"", nullptr, nullptr, false, false, false, false},
        {"list: shorter reader version", "Update List", "Reader", "version=\"12.1\" module_type=\"updater\" result=\"true\"", nullptr, nullptr, false, false, false, false},
        {"list: pushed older reader", "Update List", "Reader", "version=\"12.0\" module_type=\"updater\" result=\"true\" is_push=\"TRUE\"", nullptr, nullptr, false, true, false, true},
        {"list: rollback reader", "Update List", "Reader", "version=\"11.0\" module_type=\"updater\" result=\"false\"", nullptr, nullptr, true, true, false, true},
        {"list: rollback other module", "Update List", "New", "version=\"1.0\" result=\"false\"", nullptr, nullptr, true, false, false, false},
        {"list: stored installed version", "Update List", "New", "version=\"1.0\" result=\"true\"", "1.0", nullptr, false, false, false, false},
        {"list: other stored version", "Update List", "New", "version=\"1.0\" result=\"true\"", "0.9", nullptr, false, true, false, true},
        {"list: no version, nothing stored", "Update List", "New", "result=\"true\"", nullptr, nullptr, false, true, false, true},
        {"list: reader ignores stored version", "Update List", "Reader", "version=\"12.1.0.101\" module_type=\"updater\" result=\"true\"", "12.1.0.101", nullptr, false, true, false, true},
        {"list: rejection ignored", "Update List", "Installed", "version=\"2.1\" result=\"true\"", nullptr, "2.1", false, true, false, true},
        {"auto: not installed", "Auto Updater", "New", "version=\"1.0\" result=\"true\"", nullptr, nullptr, false, false, false, false},
        {"auto: not installed, autoCheck", "Auto Updater", "New", "version=\"1.0\" result=\"true\" autoCheck=\"TRUE\"", nullptr, nullptr, false, true, true, true},
        {"auto: newer than installed", "Auto Updater", "Installed", "version=\"2.1\" result=\"true\"", nullptr, nullptr, false, true, true, true},
        {"auto: installed at that version", "Auto Updater", "Installed", "version=\"2.0\" result=\"true\"", nullptr, nullptr, false, false, false, false},
        {"auto: same reader", "Auto Updater", "Reader", "version=\"12.1.0.100\" module_type=\"updater\" result=\"true\"", nullptr, nullptr, false, true, false, true},
        {"auto: newer reader, autoCheck", "Auto Updater", "Reader", "version=\"12.1.0.101\" module_type=\"updater\" result=\"true\" autoCheck=\"true\"", nullptr, nullptr, false, true, true, true},
        {"auto: rejected version", "Auto Updater", "Installed", "version=\"2.1\" result=\"true\"", nullptr, "2.1", false, false, false, false},
        {"auto: other version rejected", "Auto Updater", "Installed", "version=\"2.2\" result=\"true\"", nullptr, "2.1", false, true, true, true},
        {"component: several names", "A,B", "A", "version=\"1.0\" result=\"true\"", nullptr, nullptr, false, true, false, false},
        {"component: the name", "A", "A", "version=\"1.0\" result=\"true\"", nullptr, nullptr, false, true, true, false},
        {"component: result false", "A", "A", "version=\"1.0\" result=\"false\"", nullptr, nullptr, false, false, false, false},
        {"component: installed ignored", "Installed", "Installed", "version=\"2.0\" result=\"true\"", nullptr, nullptr, false, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A config is made per row so that one row's stored or rejected value does not reach later
        // rows.
        zxtest::PlatformConfig rowConfig;
        if (c.storedInstalled)
            CRegister::regSetString(QLatin1String(kUpdaterKey), QLatin1String(c.name), QLatin1String(c.storedInstalled));
        if (c.rejected) {
            CRegister::regSetString(QStringLiteral("AutoUpdate_") + QLatin1String(c.name), QString(), QLatin1String(c.rejected));
            CRegister::regSetString(QStringLiteral("currentVersion"), QString(), QLatin1String(kReaderVersion));
        }
        ReplyParse parse(QLatin1String(c.query), QByteArray("<reply><module name=\"") + c.name + "\" " + c.attributes + "/></reply>");
        parse.run.app().m_bRollback = c.rollback;
        parse.parse();

        const QueryResultInfo result = parse.manager.GetQueryResultInfo();
        // Every row counts as a successful query; only bHasResult and the kept list vary.
        EXPECT_TRUE(result.bSuccess);
        EXPECT_EQ(result.bHasResult, c.hasResult);
        // ASSERT ends the row before record 0 is read when the count is wrong.
        ASSERT_EQ(parse.manager.CountAvailableModule(), c.kept ? 1 : 0);
        if (c.kept) {
            EXPECT_EQ(parse.manager.GetAvailabletModule(0)->chosen, c.chosen);
        }
    }
}

TEST_F(ReplyTest, ReaderUpdateIsMarkedAsMajorStep)
{
    ReplyParse parse(QStringLiteral("Update List"),
                     "<r><m name=\"R13\" module_type=\"updater\" version=\"13.0\" result=\"true\"/>"
                     "<m name=\"R12\" module_type=\"updater\" version=\"12.2\" result=\"true\"/>"
                     "<m name=\"S\" module_type=\"service\" version=\"13.0\" result=\"true\"/></r>");
    parse.parse();
    ASSERT_EQ(parse.manager.CountAvailableModule(), 3);
    EXPECT_TRUE(parse.manager.GetAvailabletModule(0)->bMajorUpgrade);
    EXPECT_FALSE(parse.manager.GetAvailabletModule(1)->bMajorUpgrade);
    EXPECT_FALSE(parse.manager.GetAvailabletModule(2)->bMajorUpgrade);
}

TEST_F(ReplyTest, ModeTwoIsRecordedForAKeptModuleAndNeverCleared)
{
    // The module has update_mode 2 but result false, so it is not kept and the flag stays false.
    ReplyParse parse(QStringLiteral("Update List"), "<r><m name=\"A\" update_mode=\"2\" result=\"false\"/></r>");
    parse.parse();
    EXPECT_FALSE(parse.manager.GetQueryResultInfo().bModeTwo);

    // Re-parsing with the same manager: a kept mode-2 module sets bModeTwo, and the following
    // reply without a mode leaves it set.
    zxtest::writeTestFile(QStringLiteral("reply.xml"), "<r><m name=\"A\" update_mode=\"2\" result=\"true\"/></r>");
    parse.parse();
    EXPECT_TRUE(parse.manager.GetQueryResultInfo().bModeTwo);

    zxtest::writeTestFile(QStringLiteral("reply.xml"), "<r><m name=\"A\" result=\"true\"/></r>");
    parse.parse();
    EXPECT_TRUE(parse.manager.GetQueryResultInfo().bModeTwo);
}

TEST_F(ReplyTest, RemovalsRunAfterTheModules)
{
    // All four modules are result-true, yet PatchA and Cloud (mode 2, internal service TRUE) are
    // taken out after the modules are read. ReaderUpdater and Spell stay in their original order.
    ReplyParse parse(QStringLiteral("X"),
                     "<r><m name=\"ReaderUpdater\" result=\"true\"/><m name=\"PatchA\" result=\"true\"/>"
                     "<m name=\"Cloud\" update_mode=\"2\" isInternalService=\"TRUE\" result=\"true\"/>"
                     "<m name=\"Spell\" result=\"true\"/></r>");
    parse.parse();
    EXPECT_EQ(parse.availableNames(), (QStringList{"ReaderUpdater", "Spell"}));
}

TEST_F(ReplyTest, ANewParseReplacesTheRecordsOfTheLastOne)
{
    ReplyParse parse(QStringLiteral("X"), "<r><m name=\"A\" result=\"true\"/><m name=\"B\" result=\"true\"/></r>");
    parse.parse();
    // Selects and marks for download a record of the first parse; the test expects both references
    // to be cleared by the next parse.
    parse.manager.AddSelModule(parse.manager.GetAvailabletModule(1));
    parse.manager.SetCurDownloadModuleInfo(parse.manager.GetAvailabletModule(1));

    zxtest::writeTestFile(QStringLiteral("reply.xml"), "<r><m name=\"C\" result=\"true\"/></r>");
    parse.parse();
    EXPECT_EQ(parse.availableNames(), QStringList{"C"});
    EXPECT_EQ(parse.manager.CountSelModules(), 0);
    EXPECT_EQ(parse.manager.GetCurDownloadModule(), nullptr);
}

// A missing, empty, non-XML or truncated reply still gives bSuccess true, but with no result and
// no modules.
TEST_F(ReplyTest, UnusableRepliesGiveNoModules)
{
    const struct
    {
        const char *label;
        const char *content; // null: no file
    } cases[] = {{"missing", nullptr}, {"empty", ""}, {"not xml", "no xml here"}, {"cut short", "<r><m name=\"A\" result=\"tr"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Each row first parses a good reply, so an old record exists and must be cleared by the
        // failed second parse.
        ReplyParse parse(QStringLiteral("X"), "<r><m name=\"old\" result=\"true\"/></r>");
        parse.parse();
        if (c.content)
            zxtest::writeTestFile(QStringLiteral("reply.xml"), c.content);
        else
            QFile::remove(parse.path);
        parse.parse();
        EXPECT_TRUE(parse.manager.GetQueryResultInfo().bSuccess);
        EXPECT_FALSE(parse.manager.GetQueryResultInfo().bHasResult);
        EXPECT_EQ(parse.manager.CountAvailableModule(), 0);
    }
}

// Unlike an unusable reply, a finish slot given a path that does not exist reports bSuccess false.
// sQueryModuleInfoFinish is still emitted exactly once.
TEST_F(ReplyTest, FinishWithoutReplyFileStillAnnouncesTheEnd)
{
    zxtest::TestRun run(commandFor(QStringLiteral("Update List")));
    CReaderModuleManager manager{QStringLiteral("Update List")};
    QSignalSpy finished(&manager, &CReaderModuleManager::sQueryModuleInfoFinish);
    manager.slotQueryModuleInfoFinish(QStringLiteral("/nowhere.xml"));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(manager.GetQueryResultInfo().bSuccess);
}

// Rows: the stored schedule (null: no file) and the reply's "scheduleTime" (null: none).
TEST_F(ReplyTest, ScheduleOfAnInternalService)
{
    // The schedule file path comes from updater/scheduleTimeFile. Its folder is created so that
    // the manager can write it.
    const QString schedule = zxtest::testRoot() + QStringLiteral("/schedule/scheduleTime.txt");
    config.set(QStringLiteral("updater/scheduleTimeFile"), schedule);
    QDir().mkpath(QFileInfo(schedule).absolutePath());
    // The rows show how the schedule is handled. With nothing stored, a replied time is written
    // and the module is dropped. Equal times keep the module, and the comparison ignores letter
    // case ("Mon" against "MON"), keeping the stored text. A different time replaces the stored
    // one and drops the module. With no replied time, the module is kept and any stored value is
    // left alone.
    const struct
    {
        const char *stored;
        const char *replied;
        bool kept;
        const char *storedAfter;
    } cases[] = {
        {nullptr, "2024-01-01 10:00", false, "2024-01-01 10:00"},
        {"2024-01-01 10:00", "2024-01-01 10:00", true, "2024-01-01 10:00"},
        {"Mon 10:00", "MON 10:00", true, "Mon 10:00"},
        {"2024-01-01", "2024-01-02", false, "2024-01-02"},
        {"2024-01-01", nullptr, true, nullptr},
        {nullptr, nullptr, true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "-") + " / " + (c.replied ? c.replied : "-"));
        // Removed for each row so that a file written by the previous row does not count as
        // stored.
        QFile::remove(schedule);
        if (c.stored)
            zxtest::writeTestFile(QStringLiteral("schedule/scheduleTime.txt"), c.stored);
        const QByteArray attribute = c.replied ? QByteArray(" scheduleTime=\"") + c.replied + "\"" : QByteArray();
        ReplyParse parse(QStringLiteral("X"), "<r" + attribute + "><m name=\"A\" result=\"true\"/></r>");
        parse.run.app().m_bInternalService = true;
        parse.parse();
        EXPECT_EQ(parse.manager.CountAvailableModule(), c.kept ? 1 : 0);
        EXPECT_EQ(QFile::exists(schedule), c.storedAfter != nullptr);
        if (c.storedAfter) {
            EXPECT_EQ(zxtest::readTestFile(schedule), QByteArray(c.storedAfter));
        }
    }
}

TEST_F(ReplyTest, ScheduleIsIgnoredWithoutAnInternalService)
{
    // Stores "old" in advance and also returns its path for the setting.
    const QString schedule = zxtest::writeTestFile(QStringLiteral("schedule/scheduleTime.txt"), "old");
    config.set(QStringLiteral("updater/scheduleTimeFile"), schedule);
    // The reply carries scheduleTime and rollback on its root, but the app is not an internal
    // service here.
    ReplyParse parse(QStringLiteral("X"), "<r scheduleTime=\"new\" rollback=\"true\"><m name=\"A\" result=\"true\"/></r>");
    parse.parse();
    EXPECT_EQ(parse.manager.CountAvailableModule(), 1);
    EXPECT_EQ(zxtest::readTestFile(schedule), QByteArray("old"));
    // The root's rollback attribute is not applied without the internal-service flag.
    EXPECT_FALSE(parse.run.app().m_bRollback);
}

TEST_F(ReplyTest, ScheduleThatCannotBeStoredKeepsNoModule)
{
    // The folder "none" is never created, so writing the replied schedule fails and the module is
    // dropped.
    config.set(QStringLiteral("updater/scheduleTimeFile"), zxtest::testRoot() + QStringLiteral("/none/scheduleTime.txt"));
    ReplyParse parse(QStringLiteral("X"), "<r scheduleTime=\"new\"><m name=\"A\" result=\"true\"/></r>");
    parse.run.app().m_bInternalService = true;
    parse.parse();
    EXPECT_EQ(parse.manager.CountAvailableModule(), 0);
}

TEST_F(ReplyTest, RollbackRequestOfAnInternalService)
{
    config.set(QStringLiteral("updater/scheduleTimeFile"), zxtest::testRoot() + QStringLiteral("/scheduleTime.txt"));
    const struct
    {
        const char *value;
        bool rollback;
    } cases[] = {{"TRUE", true}, {"true", true}, {"yes", false}, {"", false}};
    for (const auto &c : cases) {
        ReplyParse parse(QStringLiteral("X"), QByteArray("<r rollback=\"") + c.value
                                                  + "\"><m name=\"R\" module_type=\"updater\" result=\"false\"/></r>");
        parse.run.app().m_bInternalService = true;
        parse.parse();
        EXPECT_EQ(parse.run.app().m_bRollback, c.rollback) << c.value;
        EXPECT_EQ(parse.manager.CountAvailableModule(), c.rollback ? 1 : 0) << c.value;
    }
}

// The list is read only when the root is updater_info. Each child gives a record with name and
// version, and its paths come from the path attributes of the direct children in order ("deep" is
// skipped). A record without a name gets an empty string.
TEST_F(ReplyTest, InstalledListOfTheReader)
{
    struct Record
    {
        std::string name;
        std::string version;
        QStringList paths;
    };
    const struct
    {
        const char *label;
        const char *content; // null: no file
        std::vector<Record> records;
    } cases[] = {
        {"missing", nullptr, {}},
        {"empty", "", {}},
        {"without the marker", "<list><m name=\"A\" version=\"1\"/></list>", {}},
        {"not xml", "updater_info", {}},
        {"records", "<updater_info>text<module name=\"A\" version=\"1.0\"><f path=\"p1\"/>"
                    "<g other=\"x\" path=\"p2\"><h path=\"deep\"/></g></module>"
                    "<module version=\"2\" extra=\"e\"/></updater_info>",
         {{"A", "1.0", {"p1", "p2"}}, {"", "2", {}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the same file that writeInstalledList writes, so that rows with no content
        // really have no file.
        QFile::remove(readerPath() + QStringLiteral("/../Resources/UpdaterInfo.xml"));
        if (c.content)
            writeInstalledList(c.content);
        zxtest::TestRun run(commandFor(QStringLiteral("Update List")));
        CReaderModuleManager manager{QStringLiteral("Update List")};
        // ParseUpdaterInfo fills the vector with allocated records; ReleaseUpdaterInfoList frees
        // them and leaves the vector empty.
        QVector<_UpdaterInfo *> list;
        manager.ParseUpdaterInfo(list);
        ASSERT_EQ(size_t(list.size()), c.records.size());
        for (size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(list[int(i)]->name, c.records[i].name);
            EXPECT_EQ(list[int(i)]->version, c.records[i].version);
            EXPECT_EQ(list[int(i)]->paths, c.records[i].paths);
        }
        CReaderModuleManager::ReleaseUpdaterInfoList(list);
        EXPECT_TRUE(list.isEmpty());
    }
}

} // namespace
