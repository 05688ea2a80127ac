// The reply parser driven directly: bytes and a context in, records out, with no run object,
// no command line and no settings store behind it.
#include "modulereply.h"
#include "updaterapp.h"
#include "zx_xmlelement.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const char kReaderVersion[] = "12.1.0.100";

// A context over plain values, as a caller without a run fills it.
class Context
{
public:
    // autoUpdaterRun is true only when the query is exactly "Auto Updater"; the installed list
    // always holds the one record "Installed" at 2.0.
    explicit Context(const char *query)
    {
        context.queryName = QLatin1String(query);
        context.autoUpdaterRun = context.queryName == QLatin1String("Auto Updater");
        context.readerVersion = QLatin1String(kReaderVersion);
        // installed points at m_installed and both lambdas capture this, so context is only usable
        // while its Context object lives and must not be copied out of it.
        context.installed = {&m_installed};
        // Names with no recorded entry give an empty QString.
        context.recordedVersion = [this](const std::string &name) {
            const auto found = recorded.find(name);
            return found == recorded.end() ? QString() : found->second;
        };
        // A module counts as rejected only when a rejection is stored for its name and equals its
        // version exactly: stored 2.1 against an offered 2.2 is not rejected.
        context.isRejected = [this](const std::string &name, const std::string &version) {
            const auto found = rejected.find(name);
            return found != rejected.end() && found->second == version;
        };
    }

    ModuleReplyContext context;
    std::map<std::string, QString> recorded;
    std::map<std::string, std::string> rejected;

private:
    _UpdaterInfo m_installed{"Installed", "2.0", {}};
};

// Collects module names in reply order, to compare with a QStringList.
QStringList namesOf(const ModuleReply &reply)
{
    QStringList names;
    for (const auto &module : reply.modules)
        names << QString::fromStdString(module->name);
    return names;
}

TEST(ModuleReplyParser, RunsWithoutARunObject)
{
    // Precondition: no earlier test leaves theApp set, so this shows parsing needs no run object.
    ASSERT_EQ(theApp, nullptr);
    Context c("Update List");
    const ModuleReply reply = ModuleReplyParser::parse(
        "<r><m name=\"A\" result=\"true\" url=\"https://h/d/a.zelpak\"/></r>", c.context);
    EXPECT_TRUE(reply.wellFormed);
    ASSERT_EQ(reply.modules.size(), 1u);
    EXPECT_EQ(reply.modules[0]->queryName, "Update List");
    // The temporary file name is the url's last path segment, a.zelpak, under the install folder
    // shown.
    EXPECT_EQ(reply.modules[0]->tempFileName, "e:/Zelvar Software/Install/a.zelpak");
    EXPECT_TRUE(reply.hasResult);
}

// A context with no lookups and an empty installed list: the test expects module A with autoCheck
// to be kept in an auto run.
TEST(ModuleReplyParser, ContextWithoutLookupsFiltersOnVersionsOnly)
{
    ModuleReplyContext context;
    context.queryName = QStringLiteral("Auto Updater");
    context.autoUpdaterRun = true;
    const ModuleReply reply =
        ModuleReplyParser::parse("<r><m name=\"A\" result=\"true\" autoCheck=\"true\"/></r>", context);
    EXPECT_EQ(namesOf(reply), QStringList{"A"});
}

// Each row feeds one module and one input of the context: the query name's mode, the installed
// "Installed" 2.0, the reader at 12.1.0.100, the recorded and rejected versions, the rollback.
TEST(ModuleReplyParser, EveryContextInputReachesTheFilters)
{
    // Each row gives the query, the module's name and attributes, an optional recorded and
    // rejected version, the rollback flag, and the expected kept, chosen and hasResult.
    const struct
    {
        const char *label;
        const char *query;
        const char *name;
        const char *attributes;
        const char *recorded;
        const char *rejected;
        bool rollback;
        bool kept;
        bool chosen;
        bool hasResult;
    } cases[] = {
        {"list: new module", "Update List", "New", "version=\"1.0\" result=\"true\"", nullptr, nullptr, false, true, false, true},
        {"list: installed at that version", "Update List", "Installed", "version=\"2.0\" result=\"true\"", nullptr, nullptr, false, false, false, false},
        {"list: common", "Update List", "New", "version=\"1.0\" result=\"true\" iscommon=\"true\"", nullptr, nullptr, false, false, false, false},
        {"list: newer reader", "Update List", "Reader", "version=\"12.1.0.101\" module_type=\"updater\" result=\"true\"", nullptr, nullptr, false, true, false, true},
        {"list: rollback reader", "Update List", "Reader", "version=\"11.0\" module_type=\"updater\" result=\"false\"", nullptr, nullptr, true, true, false, true},
        {"list: recorded version", "Update List", "New", "version=\"1.0\" result=\"true\"", "1.0", nullptr, false, false, false, false},
        {"list: other recorded version", "Update List", "New", "version=\"1.0\" result=\"true\"", "0.9", nullptr, false, true, false, true},
        {"list: reader ignores the record", "Update List", "Reader", "version=\"12.2\" module_type=\"updater\" result=\"true\"", "12.2", nullptr, false, true, false, true},
        {"list: rejection ignored", "Update List", "New", "version=\"1.0\" result=\"true\"", nullptr, "1.0", false, true, false, true},
        {"auto: not installed", "Auto Updater", "New", "version=\"1.0\" result=\"true\"", nullptr, nullptr, false, false, false, false},
        {"auto: not installed, autoCheck", "Auto Updater", "New", "version=\"1.0\" result=\"true\" autoCheck=\"TRUE\"", nullptr, nullptr, false, true, true, true},
        {"auto: same reader", "Auto Updater", "Reader", "version=\"12.1.0.100\" module_type=\"updater\" result=\"true\"", nullptr, nullptr, false, true, false, true},
        {"auto: rejected", "Auto Updater", "Installed", "version=\"2.1\" result=\"true\"", nullptr, "2.1", false, false, false, false},
        {"auto: other version rejected", "Auto Updater", "Installed", "version=\"2.2\" result=\"true\"", nullptr, "2.1", false, true, true, true},
        {"component: the name", "A", "A", "version=\"1.0\" result=\"true\"", nullptr, nullptr, false, true, true, false},
        {"component: installed ignored", "Installed", "Installed", "version=\"2.0\" result=\"true\"", nullptr, nullptr, false, true, true, false},
    };
    // A fresh Context per row keeps recorded and rejected entries from reaching later rows.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.label);
        Context c(row.query);
        // Rollback matters only in "list: rollback reader", where a reader update whose result is
        // false is still expected to be kept.
        c.context.rollback = row.rollback;
        if (row.recorded)
            c.recorded[row.name] = QLatin1String(row.recorded);
        if (row.rejected)
            c.rejected[row.name] = row.rejected;
        const ModuleReply reply = ModuleReplyParser::parse(
            QByteArray("<reply><module name=\"") + row.name + "\" " + row.attributes + "/></reply>", c.context);
        // hasResult does not simply follow kept: the component rows, where the query equals the
        // module name, keep and choose the module yet expect no result.
        EXPECT_EQ(reply.hasResult, row.hasResult);
        ASSERT_EQ(reply.modules.size(), row.kept ? 1u : 0u);
        if (row.kept) {
            // chosen can only be checked on a kept module.
            EXPECT_EQ(reply.modules[0]->chosen, row.chosen);
        }
    }
}

TEST(ModuleReplyParser, ModuleRecordsFromTheAttributes)
{
    Context c("X");
    // The reply mixes text, a comment, differently tagged children and a nested element; the
    // expected names show each named child of the root is read whatever its tag, while the inner
    // element is not.
    const ModuleReply reply = ModuleReplyParser::parse(
        "<?xml version=\"1.0\"?><r>text<module name=\"OCR_de\" result=\"true\" update_mode=\"2\" "
        "SilentInstall=\"TRUE\" module_type=\"updater\" version=\"13.0\"/> <item name=\"b\" result=\"true\" "
        "update_mode=\"two\"/><!-- c --><x name=\"c\" result=\"true\"><inner name=\"no\"/></x></r>",
        c.context);
    ASSERT_EQ(namesOf(reply), (QStringList{"OCR_de", "b", "c"}));
    const MODULEINFO &first = *reply.modules[0];
    EXPECT_TRUE(first.ocrPack);
    EXPECT_TRUE(first.SilentInstall);
    EXPECT_TRUE(first.bMajorUpgrade);
    EXPECT_EQ(first.update_mode, 2);
    // The non-numeric update_mode "two" yields 0.
    EXPECT_EQ(reply.modules[1]->update_mode, 0);
    EXPECT_FALSE(reply.modules[1]->ocrPack);
    // modeTwo is set because one module has update_mode 2.
    EXPECT_TRUE(reply.modeTwo);
    EXPECT_FALSE(reply.hasResult);
}

TEST(ModuleReplyParser, UnusableBytesGiveNoModules)
{
    const struct
    {
        QByteArray bytes;
        bool wellFormed;
    } cases[] = {{"", false}, {"no xml here", false}, {"<r><m name=\"A\" result=\"tr", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.constData());
        Context context("Update List");
        const ModuleReply reply = ModuleReplyParser::parse(c.bytes, context.context);
        EXPECT_EQ(reply.wellFormed, c.wellFormed);
        EXPECT_TRUE(reply.modules.empty());
        EXPECT_FALSE(reply.hasResult);
    }
}

TEST(ModuleReplyParser, InternalServiceReadsRootAndUrl)
{
    // The root carries rollback and a schedule; its one module is an updater at 1.0 whose result
    // is false, with a file url holding an escaped space.
    const QByteArray bytes = "<r rollback=\"TRUE\" scheduleTime=\"Mon 10:00\">"
                             "<m name=\"R\" module_type=\"updater\" version=\"1.0\" result=\"false\" "
                             "url=\"file:///Volumes/Share/a%20b.pkg\"/></r>";
    for (const bool internal : {false, true}) {
        SCOPED_TRACE(internal);
        Context c("Update List");
        // Only an internal service reads the root: without it rollback stays false and the
        // result-false module is dropped.
        c.context.internalService = internal;
        // The stored schedule differs from the root's "Mon 10:00" only in case, and the expected
        // decision is Keep.
        c.context.storedSchedule = QStringLiteral("MON 10:00");
        const ModuleReply reply = ModuleReplyParser::parse(bytes, c.context);
        EXPECT_EQ(reply.rollback, internal);
        // The reply's rollback keeps the reader update whose result is false.
        ASSERT_EQ(reply.modules.size(), internal ? 1u : 0u);
        if (internal) {
            // The file url becomes a local path with %20 decoded to a space, while originUrl keeps
            // the text as given.
            EXPECT_EQ(reply.modules[0]->url, "/Volumes/Share/a b.pkg");
            EXPECT_EQ(reply.modules[0]->originUrl, "file:///Volumes/Share/a%20b.pkg");
            EXPECT_TRUE(reply.schedule.modulesAllowed);
            EXPECT_EQ(reply.schedule.action, ScheduleDecision::Keep);
        }
    }
}

// Rows: the stored schedule and the reply's root (null: no XML).
TEST(ModuleReplyParser, ScheduleDecisions)
{
    // Each row gives the stored schedule, the root (null for no XML) and the expected
    // modulesAllowed, action and value to store.
    const struct
    {
        const char *stored;
        const char *root;
        bool allowed;
        ScheduleDecision::Action action;
        const char *value;
    } cases[] = {
        {"", "<r scheduleTime=\"2024-01-01\"/>", false, ScheduleDecision::Store, "2024-01-01"},
        {"2024-01-01", "<r scheduleTime=\"2024-01-01\"/>", true, ScheduleDecision::Keep, ""},
        {"Mon 10:00", "<r scheduleTime=\"MON 10:00\"/>", true, ScheduleDecision::Keep, ""},
        {"2024-01-01", "<r scheduleTime=\"2024-01-02\"/>", false, ScheduleDecision::Store, "2024-01-02"},
        {"2024-01-01", "<r/>", true, ScheduleDecision::Remove, ""},
        {"", "<r scheduleTime=\"\"/>", true, ScheduleDecision::Remove, ""},
        {"2024-01-01", nullptr, false, ScheduleDecision::Keep, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + (c.root ? c.root : "-"));
        // A null root stands for a reply that is not XML; the rows expect Keep and no modules for
        // it.
        const std::unique_ptr<CXML_Element> root =
            c.root ? ModuleReplyParser::parseXml(c.root) : std::unique_ptr<CXML_Element>();
        const ScheduleDecision decision = ModuleReplyParser::decideSchedule(root.get(), QLatin1String(c.stored));
        EXPECT_EQ(decision.modulesAllowed, c.allowed);
        EXPECT_EQ(decision.action, c.action);
        EXPECT_EQ(decision.value, QLatin1String(c.value));

        Context context("X");
        context.context.internalService = true;
        context.context.storedSchedule = QLatin1String(c.stored);
        // The self-closing root becomes one holding module A, e.g. <r scheduleTime="2024-01-01"><m
        // name="A" result="true"/></r>, so the full parse shows modulesAllowed gating the modules.
        const QByteArray reply = c.root ? QByteArray(c.root).replace("/>", "><m name=\"A\" result=\"true\"/></r>")
                                        : QByteArray("not xml");
        // One module is kept exactly when the schedule allows modules.
        EXPECT_EQ(ModuleReplyParser::parse(reply, context.context).modules.size(), c.allowed ? 1u : 0u);
    }
}

// The text must be XML with an updater_info root; each child gives a record, each grandchild's
// path attribute is read whatever its tag, and an empty child gives a record with an empty name.
TEST(ModuleReplyParser, InstalledListFromItsText)
{
    const struct
    {
        const char *label;
        const char *text;
        int count;
    } cases[] = {
        {"empty", "", 0},
        {"without the marker", "<list><m name=\"A\" version=\"1\"/></list>", 0},
        {"not xml", "updater_info", 0},
        {"two records", "<updater_info><m name=\"A\" version=\"1\"><f path=\"p1\"/><g path=\"p2\"/></m><m/></updater_info>", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        _UpdaterInfo stale;
        // The list starts with a pointer to a stack record; every case expects it gone from the
        // list, so qDeleteAll at the end frees only what the parser added.
        QVector<_UpdaterInfo *> list{&stale};
        ModuleReplyParser::parseInstalledList(c.text, list);
        ASSERT_EQ(list.size(), c.count);
        if (c.count == 2) {
            EXPECT_EQ(list[0]->name, "A");
            EXPECT_EQ(list[0]->paths, (QStringList{"p1", "p2"}));
            EXPECT_EQ(list[1]->name, "");
        }
        // Records the parser adds are left for the caller to free.
        qDeleteAll(list);
    }
}

QByteArray largeReply(int count)
{
    QByteArray bytes = "<reply>";
    // About 160 bytes per module element, reserved so the buffer is not regrown as the elements
    // are appended.
    bytes.reserve(count * 160);
    for (int i = 0; i < count; ++i) {
        bytes += "<module name=\"module_" + QByteArray::number(i) + "\" title=\"Add-on " + QByteArray::number(i)
            + "\" version=\"1." + QByteArray::number(i) + "\" result=\"true\" size=\"1572864B\" "
              "url=\"https://h/d/m" + QByteArray::number(i) + ".zelpak\"/>";
    }
    return bytes + "</reply>";
}

// A reply of ten thousand modules against an installed list of the same size: every module
// is installed at an older version, so each one is looked up and kept.
TEST(ModuleReplyParser, TenThousandModules)
{
    const int count = 10000;
    // context.installed holds addresses into this vector, so it is sized up front and never
    // resized.
    std::vector<_UpdaterInfo> installed(count);
    ModuleReplyContext context;
    context.queryName = QStringLiteral("Update List");
    context.readerVersion = QLatin1String(kReaderVersion);
    for (int i = 0; i < count; ++i) {
        // Each module is installed at 0.9, older than its offered version 1.i.
        installed[size_t(i)] = _UpdaterInfo{"module_" + std::to_string(i), "0.9", {}};
        context.installed.append(&installed[size_t(i)]);
    }
    int lookups = 0;
    // Counts the lookups; the reply's module names never have a recorded version.
    context.recordedVersion = [&lookups](const std::string &) {
        ++lookups;
        return QString();
    };

    const ModuleReply reply = ModuleReplyParser::parse(largeReply(count), context);
    ASSERT_EQ(reply.modules.size(), size_t(count));
    EXPECT_TRUE(reply.hasResult);
    // recordedVersion is expected to be called once per module.
    EXPECT_EQ(lookups, count);
    for (int i : {0, 1, count / 2, count - 1}) {
        const MODULEINFO &module = *reply.modules[size_t(i)];
        EXPECT_EQ(module.name, "module_" + std::to_string(i));
        EXPECT_EQ(module.tempFileName, "e:/Zelvar Software/Install/m" + std::to_string(i) + ".zelpak");
    }
    // Module 0 is offered at 1.0: installed at that version, it is not worth offering.
    installed[0].version = "1.0";
    // The same context is reused, so lookups keeps counting past count here.
    EXPECT_EQ(ModuleReplyParser::parse(largeReply(count), context).modules.size(), size_t(count - 1));
}

} // namespace
