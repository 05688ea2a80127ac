// The availability rules as plain functions: no run object, no settings store.
#include "modulefilters.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Sets only name, version and type; the helpers below each turn on one more flag on a copy, so
// cases can stack them, e.g. common(offered(...)).
MODULEINFO offered(const char *name, const char *version, const char *type = "")
{
    MODULEINFO record;
    record.name = name;
    record.version = version;
    record.module_type = type;
    return record;
}

MODULEINFO common(MODULEINFO record)
{
    record.iscommon = true;
    return record;
}

MODULEINFO pushed(MODULEINFO record)
{
    record.is_push = true;
    return record;
}

MODULEINFO forced(MODULEINFO record)
{
    record.forcedUpgrade = true;
    return record;
}

// An installed record named A; paths lists files of the installed copy that the forced-upgrade
// rule looks for on disk.
_UpdaterInfo installedAt(const char *version, QStringList paths = {})
{
    return _UpdaterInfo{"A", version, paths};
}

TEST(ModuleFilters, VersionsCompareByTheirFourParts)
{
    const struct
    {
        const char *a;
        const char *b;
        int result;
    } cases[] = {
        {"12.1.0.5678", "12.1.0.5679", -1}, {"12.1.0.5679", "12.1.0.5678", 1}, {"10.0", "9.9", 1},
        {"1.2.3.4.5", "1.2.3.0", 0},        {"1.2", "1.2.0.0", 0},             {"", "0.0.0.0", 0},
        {"a.b", "0", 0},                    {"2", "1.9.9.9", 1},               {"1.10", "1.9", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ModuleFilters::compareVersion(QLatin1String(c.a), QLatin1String(c.b)), c.result)
            << c.a << " vs " << c.b;
}

// One row per offer: whether it is current in the list check and in the automatic check of a
// module without "autoCheck", against the installed copy and a reader at 11.2.0.
TEST(ModuleFilters, OfferIsCurrentAgainstTheInstalledCopy)
{
    const _UpdaterInfo same = installedAt("2.0");
    const _UpdaterInfo older = installedAt("1.9.9");
    const _UpdaterInfo newer = installedAt("2.1");
    // Blanks are dropped before comparing, so "2 .0" installed matches "2.0 " offered.
    const _UpdaterInfo blanks = installedAt("2 .0");
    const struct
    {
        const char *label;
        MODULEINFO module;
        const _UpdaterInfo *installed;
        bool current;
        bool autoCurrent;
    } cases[] = {
        {"not installed", offered("A", "2.0"), nullptr, false, true},
        {"installed at that version", offered("A", "2.0"), &same, true, true},
        {"installed older", offered("A", "2.0"), &older, false, false},
        {"installed newer", offered("A", "2.0"), &newer, true, true},
        {"blanks in both versions", offered("A", "2.0 "), &blanks, true, true},
        {"common, not installed", common(offered("A", "2.0")), nullptr, true, true},
        {"common, installed older", common(offered("A", "2.0")), &older, true, false},
        {"reader newer", offered("R", "11.3", "updater"), nullptr, false, true},
        {"reader same", offered("R", "11.2.0", "updater"), nullptr, true, true},
        {"reader older", offered("R", "11.1", "updater"), nullptr, true, true},
        {"reader pushed", pushed(offered("R", "11.1", "updater")), nullptr, false, true},
        {"common reader newer", common(offered("R", "12", "updater")), nullptr, false, true},
    };
    // For updater-type offers the installed copy is ignored and this reader version decides: in
    // the list check an offer newer than 11.2.0 is not current, an equal or older one is unless
    // pushed, and common does not change that; the automatic check counts every reader offer as
    // current.
    const QString reader = QStringLiteral("11.2.0");
    // For add-ons the table shows: in the list check an offer is current only when installed at an
    // equal or newer version or when common; in the automatic check a missing copy counts as
    // current, and only an older installed copy, common or not, makes it not current.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ModuleFilters::isCurrent(c.module, c.installed, reader), c.current);
        EXPECT_EQ(ModuleFilters::isAutoCurrent(c.module, c.installed), c.autoCurrent);
    }
}

TEST(ModuleFilters, ReaderRuleAndMajorStep)
{
    const struct
    {
        MODULEINFO module;
        const char *reader;
        bool readerCurrent;
        bool majorStep;
    } cases[] = {
        {offered("R", "12.0.0.1", "updater"), "11.2.0", false, true},
        {offered("R", "11.9", "updater"), "11.2.0", false, false},
        {offered("R", "11.2", "updater"), "11.2.0", true, false},
        {offered("R", "1.0", "updater"), "", false, true},
        {offered("A", "99", "service"), "11.2.0", true, true},
        {pushed(offered("R", "1.0", "updater")), "11.2.0", false, false},
    };
    // isReaderCurrent is true for a non-updater type and for an updater offer not newer than the
    // reader, false when pushed or when the reader version is empty. isMajorStep compares first
    // parts: 12 or 99 against 11 is a step, 11 or 1 is not, and an empty reader version counts as
    // a step.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.module.version + " / " + c.reader);
        EXPECT_EQ(ModuleFilters::isReaderCurrent(c.module, QLatin1String(c.reader)), c.readerCurrent);
        EXPECT_EQ(ModuleFilters::isMajorStep(QString::fromStdString(c.module.version), QLatin1String(c.reader)),
                  c.majorStep);
    }
}

TEST(ModuleFilters, ForcedUpgradeAndItsRejection)
{
    const QString folder = QString::fromStdString(zxtest::TestEnvironment::instance().root());
    const QString present = folder + QStringLiteral("/present");
    // Creates an empty file named present; missing is never created.
    QFile(present).open(QIODevice::WriteOnly);
    const QString missing = folder + QStringLiteral("/missing");
    const _UpdaterInfo complete = installedAt("2.0", {present});
    const _UpdaterInfo broken = installedAt("2.0", {present, missing});
    // No paths, and a blank inside the version, which still reads as 1.0.
    const _UpdaterInfo pathless = installedAt("1 .0");
    const struct
    {
        const char *label;
        MODULEINFO module;
        const _UpdaterInfo *installed;
        bool offer;
    } cases[] = {
        {"forced reader update", forced(offered("R", "1.0", "updater")), &complete, true},
        {"forced add-on, installed newer", forced(offered("A", "1.0")), &complete, false},
        {"not installed", offered("A", "1.0"), nullptr, true},
        {"a file is gone", offered("A", "1.0"), &broken, true},
        {"newer offered", offered("A", "2.0.1"), &complete, true},
        {"same offered", offered("A", "2.0"), &complete, false},
        {"no paths, same", offered("A", "1.0"), &pathless, false},
    };
    // A forced updater-type offer is made even against a newer complete install, while a forced
    // add-on is not; otherwise an offer is made when nothing is installed, when any listed path is
    // missing, or when the offered version is newer.
    for (const auto &c : cases)
        EXPECT_EQ(ModuleFilters::offersForcedUpgrade(c.module, c.installed), c.offer) << c.label;

    _HasRejectForceUpdaterInfo other{"B", "9.0", ""};
    _HasRejectForceUpdaterInfo first{"A", "2.0", ""};
    _HasRejectForceUpdaterInfo second{"A", "5.0", ""};
    // The null entry and the B entry are skipped; 3.0 is not rejected although the second A record
    // is 5.0, so only the first record of the name is used.
    const QVector<_HasRejectForceUpdaterInfo *> rejected{nullptr, &other, &first, &second};
    EXPECT_TRUE(ModuleFilters::isRejectedForcedUpgrade(offered("A", "2.0"), rejected));
    EXPECT_FALSE(ModuleFilters::isRejectedForcedUpgrade(offered("A", "3.0"), rejected));
    EXPECT_FALSE(ModuleFilters::isRejectedForcedUpgrade(offered("C", "1.0"), rejected));
}

TEST(ModuleFilters, RejectedMajorUpgradeIsShownUntilTheThirdRejection)
{
    const struct
    {
        const char *offered;
        const char *rejected;
        quint32 count;
        bool shown;
    } cases[] = {
        {"12.0.0", "12.0.0", 3, false}, {"12.0.1", "12.0.0", 3, true}, {"12.0.0", "12.0.0", 2, true},
        {"11.0", "12.0.0", 7, false},   {"12.0.0", "", 0, true},       {"12.0.0", "", 3, true},
    };
    // A rejected major version stays hidden only when the offer is not newer than it and the count
    // has reached 3: 12.0.0 hides at 3 but shows at 2, 12.0.1 shows because it is newer, 11.0
    // hides at 7, and an empty rejected version always shows.
    for (const auto &c : cases)
        EXPECT_EQ(ModuleFilters::showsMajorUpgrade(offered("R", c.offered), QLatin1String(c.rejected), c.count), c.shown)
            << c.offered << " " << c.rejected << " " << c.count;
}

TEST(ModuleFilters, QuestionsAboutAList)
{
    MODULEINFO updater = offered("ReaderUpdater", "1");
    MODULEINFO patchA = offered("PatchA", "1");
    MODULEINFO patchB = offered("PatchB", "1");
    MODULEINFO reader = offered("R", "1", "updater");
    MODULEINFO silent = offered("S", "1");
    silent.SilentInstall = true;
    const struct
    {
        const char *label;
        QVector<MODULEINFO *> list;
        int patch;
        bool allSilent;
        bool readerUpdate;
    } cases[] = {
        {"empty", {}, -1, false, false},
        {"updater and two patches", {&updater, &patchA, &patchB}, 2, false, false},
        {"patch before the updater", {&patchA, &updater}, 0, false, false},
        {"patches alone", {&patchA, &patchB}, -1, false, false},
        {"silent only", {&silent}, -1, true, false},
        {"silent and a null entry", {&silent, nullptr}, -1, false, false},
        {"reader update", {&silent, &reader}, -1, false, true},
    };
    // patchEntryBesideUpdater gives the index of the patch to drop: the last patch after the
    // updater (2), the patch ahead of it (0), or -1 when no updater is listed.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Lists holding a null entry skip patchEntryBesideUpdater; the other two questions take
        // them, and a null entry makes allSilent false.
        if (!c.list.contains(nullptr)) {
            EXPECT_EQ(ModuleFilters::patchEntryBesideUpdater(c.list), c.patch);
        }
        EXPECT_EQ(ModuleFilters::allSilent(c.list), c.allSilent);
        // An empty list gives false for both; one updater-type entry turns allSilent false and
        // offersReaderUpdate true.
        EXPECT_EQ(ModuleFilters::offersReaderUpdate(c.list), c.readerUpdate);
    }
}

TEST(ModuleFilters, CloudEntriesOfAnInternalService)
{
    const struct
    {
        int mode;
        const char *internal;
        bool cloud;
    } cases[] = {{2, "TRUE", true}, {2, "TRUE1", true}, {2, "true", false}, {2, "", false}, {2, "TRU", false},
                 {1, "TRUE", false}};
    // Only update_mode 2 with isInternalService beginning with upper-case TRUE counts: TRUE1
    // matches, while lower-case true, TRU and empty do not, and mode 1 never does.
    for (const auto &c : cases) {
        MODULEINFO module;
        module.update_mode = c.mode;
        module.isInternalService = c.internal;
        EXPECT_EQ(ModuleFilters::isInternalCloudEntry(module), c.cloud) << c.mode << " " << c.internal;
    }
}

TEST(ModuleFilters, FirstInstalledRecordOfTheNameCounts)
{
    _UpdaterInfo lower{"a", "9", {}};
    _UpdaterInfo first{"A", "1", {}};
    _UpdaterInfo second{"A", "2", {}};
    // The name match is case-sensitive (a is skipped), null entries are skipped, and the first A
    // wins over the second.
    const QVector<_UpdaterInfo *> installed{nullptr, &lower, &first, &second};
    EXPECT_EQ(ModuleFilters::findInstalled(offered("A", "1"), installed), &first);
    EXPECT_EQ(ModuleFilters::findInstalled(offered("B", "1"), installed), nullptr);
    EXPECT_EQ(ModuleFilters::findInstalled(offered("A", "1"), {}), nullptr);
}

} // namespace
