/*
 * Checks the same availability rules as members of CReaderModuleManager, which holds the available
 * module list and reads the updater's registry values. Each FiltersTest gets its own platform
 * config, a TestRun parsed from a command line with reader version 11.2.0, and a manager for the
 * Update List type, built in that member order. Installed records are heap objects owned by
 * InstalledList and freed through the manager's release function. Offered modules enter the
 * manager's list by cloning, so add returns the manager's copy and tests edit that copy in place.
 */
#include "modulemanagerfixture.h"
#include "readermodulemanager.h"
#include "register.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const char kUpdaterKey[] = "Software\\Zelvar Software\\Zelvar PDF Reader\\plugins\\Updater";

struct Installed
{
    const char *name;
    const char *version;
    // Paths of the installed copy; the forced-upgrade check looks for each one on disk.
    QStringList paths;
};

// Installed records for one check; freed with the object.
class InstalledList
{
public:
    explicit InstalledList(std::initializer_list<Installed> records)
    {
        for (const Installed &record : records)
            m_list.append(new _UpdaterInfo{record.name, record.version, record.paths});
    }
    // Records come from new and go through the manager's release function when the list dies.
    ~InstalledList() { CReaderModuleManager::ReleaseUpdaterInfoList(m_list); }

    // Copying would hand the same pointers to two destructors.
    InstalledList(const InstalledList &) = delete;
    InstalledList &operator=(const InstalledList &) = delete;

    QVector<_UpdaterInfo *> &list() { return m_list; }

private:
    QVector<_UpdaterInfo *> m_list;
};

MODULEINFO offered(const char *name, const char *version, const char *type = "", bool common = false,
                   bool push = false)
{
    MODULEINFO record;
    record.name = name;
    record.version = version;
    record.module_type = type;
    record.iscommon = common;
    record.is_push = push;
    return record;
}

class FiltersTest : public ::testing::Test
{
protected:
    QStringList availableNames() const
    {
        QStringList names;
        for (int i = 0; i < manager.CountAvailableModule(); ++i)
            names << QString::fromStdString(manager.GetAvailabletModule(i)->name);
        return names;
    }

    MODULEINFO *add(const char *name, const char *type = "")
    {
        MODULEINFO record = offered(name, "1.0", type);
        // Returns the manager's own copy, since record dies at return; the clone drops some
        // fields, as the last test shows.
        return manager.CloneAvailableModuleInfo(&record);
    }

    zxtest::PlatformConfig config;
    // 11.2.0 is the reader version the reader-update rows compare against.
    zxtest::TestRun run{QStringLiteral("-updater -type \"Update List\" -version 11.2.0")};
    // Declared after config and run, so both exist when the manager is built.
    CReaderModuleManager manager{QStringLiteral("Update List")};
};

TEST_F(FiltersTest, InstalledCopyDecidesWhetherAnOfferIsCurrent)
{
    const struct
    {
        const char *label;
        MODULEINFO module;
        std::initializer_list<Installed> installed;
        bool current;     // CheckModuleAvailable
        bool autoCurrent; // CheckAutoupdateModuleAvailable
    } cases[] = {
        {"not installed", offered("A", "2.0"), {}, false, true},
        {"other module installed", offered("A", "2.0"), {{"B", "2.0", {}}}, false, true},
        {"name differs in case", offered("A", "2.0"), {{"a", "2.0", {}}}, false, true},
        {"same version", offered("A", "2.0"), {{"A", "2.0", {}}}, true, true},
        {"same version, shorter", offered("A", "2.0"), {{"A", "2.0.0.0", {}}}, true, true},
        {"older installed", offered("A", "2.0.1"), {{"A", "2.0", {}}}, false, false},
        {"newer installed", offered("A", "2.0"), {{"A", "2.1", {}}}, true, true},
        {"blanks removed", offered("A", "12.1 .0.1"), {{"A", "12.1.0.1", {}}}, true, true},
        {"first record counts", offered("A", "2.0"), {{"A", "1.0", {}}, {"A", "3.0", {}}}, false, false},
        {"common", offered("A", "2.0", "", true), {}, true, true},
        {"common, older installed", offered("A", "2.0", "", true), {{"A", "1.0", {}}}, true, false},
        {"reader update, newer", offered("R", "11.3", "updater"), {}, false, true},
        {"reader update, same", offered("R", "11.2", "updater"), {}, true, true},
        {"reader update, older", offered("R", "11.1.9", "updater"), {}, true, true},
        {"reader update, pushed", offered("R", "11.1", "updater", false, true), {}, false, true},
    };
    // Rows show that only the first installed record named A is compared (1.0 out of 1.0 and 3.0),
    // that the name must match in case, and that blanks in the offered version are dropped.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh list per case, freed at the end of each iteration.
        InstalledList installed(c.installed);
        MODULEINFO module = c.module;
        EXPECT_EQ(manager.CheckModuleAvailable(&module, installed.list()), c.current);
        EXPECT_EQ(manager.CheckAutoupdateModuleAvailable(&module, installed.list()), c.autoCurrent);
    }
}

TEST_F(FiltersTest, MajorVersionStepComparesTheFirstParts)
{
    const struct
    {
        const char *version;
        bool major;
    } cases[] = {{"12.0.0.1", true}, {"11.9", false}, {"12", true}, {"11", false}, {"abc", false}, {"", false}};
    // Against reader 11.2.0, a first part of 12 is a step, 11 is not, and an empty or non-numeric
    // version never is.
    for (const auto &c : cases)
        EXPECT_EQ(manager.CheckMajorVersionUpgrade(QLatin1String(c.version)), c.major) << c.version;

    // While this second TestRun with no -version lives, the check reports a major step even for
    // 1.0.
    zxtest::TestRun noVersion(QStringLiteral("-updater"));
    EXPECT_TRUE(manager.CheckMajorVersionUpgrade(QStringLiteral("1.0")));
}

TEST_F(FiltersTest, ForcedUpgradeIsOfferedUnlessTheInstalledCopyIsCompleteAndCurrent)
{
    // present exists on disk; missing is a path under the test root that is never written.
    const QString present = zxtest::writeTestFile(QStringLiteral("installed/file"), "x");
    const QString missing = zxtest::testRoot() + QStringLiteral("/installed/missing");
    auto forced = offered("R", "1.0", "updater");
    forced.forcedUpgrade = true;
    const struct
    {
        const char *label;
        MODULEINFO module;
        std::initializer_list<Installed> installed;
        bool offer;
    } cases[] = {
        {"forced reader update", forced, {{"R", "2.0", {present}}}, true},
        {"not installed", offered("A", "1.0"), {}, true},
        {"newer offered", offered("A", "2.0"), {{"A", "1.0", {present}}}, true},
        {"same offered", offered("A", "1.0"), {{"A", "1 .0", {present}}}, false},
        {"older offered", offered("A", "1.0"), {{"A", "2.0", {present}}}, false},
        {"file missing", offered("A", "1.0"), {{"A", "2.0", {present, missing}}}, true},
        {"no paths", offered("A", "1.0"), {{"A", "2.0", {}}}, false},
    };
    // An offer is made when the module is forced and of updater type, not installed, newer than
    // installed, or when a listed path is missing; an installed copy with no paths and an equal or
    // newer version gets none.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        InstalledList installed(c.installed);
        MODULEINFO module = c.module;
        EXPECT_EQ(manager.CheckForcedUpgradeVersion(&module, installed.list()), c.offer);
    }
}

TEST_F(FiltersTest, RejectedForcedUpgradeCoversVersionsUpToTheRejectedOne)
{
    _HasRejectForceUpdaterInfo rejectedA{"A", "2.0", ""};
    QVector<_HasRejectForceUpdaterInfo *> rejected{&rejectedA};
    const struct
    {
        MODULEINFO module;
        bool rejected;
    } cases[] = {{offered("A", "2.0"), true}, {offered("A", "1.9"), true}, {offered("A", "2.0.0.1"), false},
                 {offered("B", "1.0"), false}};
    for (const auto &c : cases) {
        MODULEINFO module = c.module;
        EXPECT_EQ(manager.CheckHasRejectForcedUpgrade(&module, rejected), c.rejected) << module.version;
    }
}

TEST_F(FiltersTest, PatchEntryGoesOnlyBesideAnUpdater)
{
    const struct
    {
        QStringList names;
        QStringList remaining;
    } cases[] = {
        {{"ReaderUpdater", "PatchA", "PatchB"}, {"ReaderUpdater", "PatchA"}},
        {{"PatchA", "ReaderUpdater"}, {"ReaderUpdater"}},
        {{"PatchA", "PatchB"}, {"PatchA", "PatchB"}},
        {{"ReaderUpdater", "Spell"}, {"ReaderUpdater", "Spell"}},
        {{"UpdaterPatch"}, {}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names.join(QLatin1Char(',')).toStdString());
        // Empties the available list so each case starts from its own names.
        manager.ReleaseModuleInfo();
        for (const QString &name : c.names)
            add(name.toUtf8().constData());
        // True in every case, even when nothing goes; the effect shows only in the names: beside
        // ReaderUpdater the last patch after it, or the patch before it, goes; without it patches
        // stay; a lone UpdaterPatch is removed.
        EXPECT_TRUE(manager.DeletePatchUpdate());
        EXPECT_EQ(availableNames(), c.remaining);
    }
}

TEST_F(FiltersTest, InternalServiceEntriesOfModeTwoAreTakenOut)
{
    const struct
    {
        const char *name;
        int mode;
        const char *internal;
    } entries[] = {{"keep-lower", 2, "true"}, {"drop-1", 2, "TRUE1"}, {"drop-2", 2, "TRUE"},
                   {"keep-mode", 1, "TRUE"},  {"keep-empty", 2, ""},    {"drop-3", 2, "TRUE"}};
    // Drop and keep entries alternate, so the result also shows the kept ones stay in their order.
    for (const auto &entry : entries) {
        MODULEINFO *module = add(entry.name);
        module->update_mode = entry.mode;
        module->isInternalService = entry.internal;
    }
    // Removes the mode 2 entries whose isInternalService begins with TRUE, keeping the rest in
    // order.
    EXPECT_TRUE(manager.DeleteZelvarCloud());
    EXPECT_EQ(availableNames(), (QStringList{"keep-lower", "keep-mode", "keep-empty"}));
}

TEST_F(FiltersTest, QuestionsAboutTheAvailableList)
{
    EXPECT_FALSE(manager.isSilentUpdate());
    EXPECT_FALSE(manager.CheckVersionUpdate());

    add("A")->SilentInstall = true;
    EXPECT_TRUE(manager.isSilentUpdate());
    EXPECT_FALSE(manager.CheckVersionUpdate());

    // One updater-type entry makes the list no longer all silent and marks a reader version
    // update.
    add("R", "updater");
    EXPECT_FALSE(manager.isSilentUpdate());
    EXPECT_TRUE(manager.CheckVersionUpdate());

    // After index 1 (R) is removed only U with type Updater is left, and CheckVersionUpdate is
    // false, so the capitalised type does not count.
    add("U", "Updater");
    manager.RemoveAvailableModule(1);
    EXPECT_FALSE(manager.CheckVersionUpdate());
}

TEST_F(FiltersTest, RejectedMajorUpgradeStaysQuietAfterThreeChecks)
{
    MODULEINFO same = offered("R", "12.0.0", "updater");
    MODULEINFO newer = offered("R", "12.0.1", "updater");
    // Before UpdateRejectVersion is written, the offer is shown.
    EXPECT_TRUE(manager.MajorUpdateChecked(&same));

    // The rejected version and the check count the loop sets are both read from values under
    // kUpdaterKey.
    CRegister::regSetString(QLatin1String(kUpdaterKey), QStringLiteral("UpdateRejectVersion"), QStringLiteral("12.0.0"));
    const struct
    {
        quint32 count;
        bool sameShown;
        bool newerShown;
    } cases[] = {{3, false, true}, {4, false, true}, {2, true, true}, {0, true, true}};
    for (const auto &c : cases) {
        CRegister::regSetDword(QLatin1String(kUpdaterKey), QStringLiteral("MajorUpdateChecked"), c.count);
        EXPECT_EQ(manager.MajorUpdateChecked(&same), c.sameShown) << c.count;
        EXPECT_EQ(manager.MajorUpdateChecked(&newer), c.newerShown) << c.count;
    }
}

TEST_F(FiltersTest, CloneCopiesTheListedFieldsOnly)
{
    // A null source adds nothing and returns null.
    EXPECT_EQ(manager.CloneAvailableModuleInfo(nullptr), nullptr);
    MODULEINFO source = offered("A", "1.0", "service", true, true);
    source.queryName = "q";
    source.description = "d";
    source.size = "10B";
    source.url = "https://h/p.pkg";
    source.level = "l";
    source.regkey = "r";
    source.result = true;
    source.tempFileName = "t";
    source.chosen = true;
    source.title = "T";
    source.parent = "p";
    source.md5 = "m";
    source.update_mode = 2;
    source.SilentInstall = true;

    const MODULEINFO *copy = manager.CloneAvailableModuleInfo(&source);
    ASSERT_EQ(manager.GetAvailabletModule(0), copy);
    EXPECT_EQ(copy->queryName, "q");
    EXPECT_EQ(copy->name, "A");
    EXPECT_EQ(copy->version, "1.0");
    EXPECT_EQ(copy->description, "d");
    EXPECT_EQ(copy->size, "10B");
    EXPECT_EQ(copy->url, "https://h/p.pkg");
    EXPECT_EQ(copy->level, "l");
    EXPECT_EQ(copy->regkey, "r");
    EXPECT_TRUE(copy->result);
    EXPECT_EQ(copy->tempFileName, "t");
    EXPECT_TRUE(copy->chosen);
    EXPECT_EQ(copy->title, "T");
    EXPECT_EQ(copy->module_type, "service");
    EXPECT_EQ(copy->parent, "p");
    EXPECT_TRUE(copy->is_push);
    // iscommon, md5, update_mode and SilentInstall come back at defaults (false, empty, 0, false)
    // although set on the source; every other field set above is copied.
    EXPECT_FALSE(copy->iscommon);
    EXPECT_TRUE(copy->md5.empty());
    EXPECT_EQ(copy->update_mode, 0);
    EXPECT_FALSE(copy->SilentInstall);
}

} // namespace
