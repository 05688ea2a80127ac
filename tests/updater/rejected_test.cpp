/*
 * Tests how CReaderModuleManager records rejected module versions and checks them again later.
 * Each TestRun gives the manager a command line whose -version value is the reader version.
 * WriteRejectAutoUpdateInfo stores one "AutoUpdate_" key per module plus currentVersion in the
 * reader store. A later check counts as rejected only for the same reader version and the same
 * recorded module version.
 */
#include "modulemanagerfixture.h"
#include "readermodulemanager.h"

#include <gtest/gtest.h>

namespace {

QString commandFor(const char *readerVersion)
{
    // Builds the updater command line with the given reader version; an empty argument leaves
    // -version with no value after it.
    return QStringLiteral("-updater -type \"Auto Updater\" -version ") + QLatin1String(readerVersion);
}

MODULEINFO module(const char *name, const char *version)
{
    MODULEINFO record;
    record.name = name;
    record.version = version;
    return record;
}

TEST(RejectedVersions, ApplyToTheRecordedModuleVersionsWhileTheReaderStaysTheSame)
{
    zxtest::PlatformConfig config;
    MODULEINFO a = module("A", "2.0");
    MODULEINFO b = module("B", "3.1");
    {
        zxtest::TestRun run(commandFor("12.1.0"));
        CReaderModuleManager manager{QStringLiteral("Auto Updater")};
        manager.WriteRejectAutoUpdateInfo({&a, &b}, true);
    }
    const struct
    {
        const char *reader;
        const char *name;
        const char *version;
        bool rejected;
    } cases[] = {
        {"12.1.0", "A", "2.0", true},   {"12.1.0", "A", "2.1", false}, {"12.1.0", "B", "3.1", true},
        {"12.1.0", "C", "", false},     {"12.1.0", "A", "", false},    {"12.1.1", "A", "2.0", false},
        {"12.1.1", "B", "3.1", false},  {"", "A", "2.0", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.reader) + " " + c.name + " " + c.version);
        zxtest::TestRun run(commandFor(c.reader));
        CReaderModuleManager manager{QStringLiteral("Auto Updater")};
        EXPECT_EQ(manager.ParseRejectAutoUpdateInfo(c.name, c.version), c.rejected);
    }
}

TEST(RejectedVersions, NothingCountsAsRejectedBeforeTheFirstRecord)
{
    zxtest::PlatformConfig config;
    zxtest::TestRun run(commandFor(""));
    CReaderModuleManager manager{QStringLiteral("Auto Updater")};
    EXPECT_FALSE(manager.ParseRejectAutoUpdateInfo("A", ""));
    EXPECT_FALSE(manager.ParseRejectAutoUpdateInfo("A", "1.0"));
}

TEST(RejectedVersions, KeysOfTheStore)
{
    zxtest::PlatformConfig config;
    zxtest::TestRun run(commandFor("12.1.0"));
    CReaderModuleManager manager{QStringLiteral("Auto Updater")};

    // With an empty list and false, only currentVersion is written.
    manager.WriteRejectAutoUpdateInfo({}, false);
    EXPECT_EQ(PlatformSettings::openReaderStore()->allKeys(), QStringList{QStringLiteral("currentVersion")});

    // A backslash in the module name becomes a slash in the key, and the lookup with the original
    // name still matches.
    MODULEINFO slashed = module("a\\b", "1.0");
    manager.WriteRejectAutoUpdateInfo({&slashed}, true);
    auto store = PlatformSettings::openReaderStore();
    EXPECT_EQ(store->value(QStringLiteral("AutoUpdate_a/b")).toString(), QStringLiteral("1.0"));
    EXPECT_EQ(store->value(QStringLiteral("currentVersion")).toString(), QStringLiteral("12.1.0"));
    EXPECT_TRUE(manager.ParseRejectAutoUpdateInfo("a\\b", "1.0"));
}

TEST(RejectedVersions, NoForcedUpgradeIsRecorded)
{
    CReaderModuleManager manager{QString{}};
    // The manager is expected to empty the list it is given.
    QVector<_HasRejectForceUpdaterInfo *> list{new _HasRejectForceUpdaterInfo, new _HasRejectForceUpdaterInfo};
    manager.ParseHasRejectForceUpdaterInfo(list);
    EXPECT_TRUE(list.isEmpty());
}

} // namespace
