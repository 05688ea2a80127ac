// Who owns the module records: the manager alone, whatever list or engine points at them.
#include "dlgdownload.h"
#include "faultserver.h"
#include "modulemanagerfixture.h"
#include "readermodulemanager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

MODULEINFO *offer(CReaderModuleManager &manager, const char *name)
{
    MODULEINFO record;
    record.name = name;
    record.title = name;
    record.module_type = "service";
    record.url = zxtest::FaultServer::refusedUrl(QStringLiteral("/%1.zelpak").arg(QLatin1String(name)))
                     .toString()
                     .toStdString();
    return manager.CloneAvailableModuleInfo(&record);
}

// The engine was handed the selection A, B and works on A; then the manager lets go of its
// records. Moving the engine on to B must still find B's record intact.
TEST(ModuleRecords, EngineKeepsReadingTheRecordsItWasHanded)
{
    const struct
    {
        const char *label;
        std::function<void(CReaderModuleManager &)> release;
        bool keepsA;
    } cases[] = {
        {"B removed from the available list", [](CReaderModuleManager &m) { m.RemoveAvailableModule(1); }, true},
        {"all released", [](CReaderModuleManager &m) { m.ReleaseModuleInfo(); }, false},
        {"a new reply parsed",
         [](CReaderModuleManager &m) {
             m.OnPaserModuleInfo(zxtest::writeTestFile(QStringLiteral("reply.xml"), "<r/>"));
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        zxtest::PlatformConfig config;
        zxtest::TestRun run(QStringLiteral("-updater -type \"Update List\""));
        CReaderModuleManager manager{QStringLiteral("Update List")};
        MODULEINFO *a = offer(manager, "A");
        MODULEINFO *b = offer(manager, "B");
        manager.AddSelModule(a);
        manager.AddSelModule(b);
        manager.startDownload();
        QSignalSpy announced(manager.downloadEngine(), &DlgDownload::SignalSetCurrentDownloadModule);
        manager.Download(a);
        ASSERT_EQ(announced.count(), 1);

        c.release(manager);
        MODULEINFO *current = c.keepsA ? a : nullptr;
        EXPECT_EQ(manager.CountSelModules(), c.keepsA ? 1 : 0);
        EXPECT_EQ(manager.GetCurDownloadModule(), current);

        manager.downloadEngine()->continueDownload();
        ASSERT_EQ(announced.count(), 2);
        EXPECT_EQ(announced.last().first().toString(), QStringLiteral("B"));
        // The manager no longer lists B, so the announcement changes nothing there.
        EXPECT_EQ(manager.GetCurDownloadModule(), current);
    }
}

// Records made one by one and never offered belong to the manager too (the leak check of the
// sanitizer build watches this).
TEST(ModuleRecords, RecordsOfEveryOriginGoWithTheManager)
{
    zxtest::PlatformConfig config;
    CReaderModuleManager manager{QStringLiteral("Update List")};
    MODULEINFO *made = manager.AddModule(QStringLiteral("Update List"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->queryName, "Update List");
    EXPECT_EQ(manager.CountAvailableModule(), 0);
    offer(manager, "A");
    manager.ReleaseModuleInfo();
    EXPECT_EQ(manager.CountAvailableModule(), 0);
    manager.AddModule(QString());
    offer(manager, "B");
}

// Every road out of the available list leaves no list of the manager pointing at the record.
TEST(ModuleRecords, RemovalLeavesNoPointerInAnyList)
{
    const struct
    {
        const char *label;
        const char *name;
        std::function<void(MODULEINFO &)> prepare;
        std::function<void(CReaderModuleManager &)> remove;
    } cases[] = {
        {"RemoveAvailableModule", "Spell", [](MODULEINFO &) {}, [](CReaderModuleManager &m) { m.RemoveAvailableModule(1); }},
        {"DeletePatchUpdate", "PatchA", [](MODULEINFO &) {}, [](CReaderModuleManager &m) { m.DeletePatchUpdate(); }},
        {"DeleteZelvarCloud", "Cloud",
         [](MODULEINFO &m) {
             m.update_mode = 2;
             m.isInternalService = "TRUE";
         },
         [](CReaderModuleManager &m) { m.DeleteZelvarCloud(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        CReaderModuleManager manager{QStringLiteral("Update List")};
        MODULEINFO *updater = offer(manager, "ReaderUpdater");
        MODULEINFO *doomed = offer(manager, c.name);
        c.prepare(*doomed);
        manager.AddSelModule(updater);
        manager.AddSelModule(doomed);
        manager.AddSelModule(doomed);
        manager.SetCurDownloadModuleInfo(doomed);

        c.remove(manager);
        ASSERT_EQ(manager.CountAvailableModule(), 1);
        EXPECT_EQ(manager.GetAvailabletModule(0), updater);
        ASSERT_EQ(manager.CountSelModules(), 1);
        EXPECT_EQ(manager.GetSelModule(0), updater);
        EXPECT_EQ(manager.GetCurDownloadModule(), nullptr);
        EXPECT_EQ(manager.GetModuleSelIndex(updater), 0);
    }
}

} // namespace
