// Parsing the update service's reply into module records, with no run object behind it, and
// through the module manager with its settings lookups.
#include "modulereply.h"
#include "readermodulemanager.h"
#include "setupcommandline.h"
#include "updaterapp.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Builds a reply root holding count module elements whose name, title, version and url all come
// from the index, e.g. i = 7 gives module_7, "Add-on 7", version 1.7 and a url ending in
// m7.zelpak.
QByteArray reply(int count)
{
    QByteArray bytes = "<reply>";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        bytes += "<module name=\"module_" + n + "\" title=\"Add-on " + n + "\" version=\"1." + n
            + "\" result=\"true\" size=\"1572864B\" module_type=\"service\" url=\"https://h/d/m" + n + ".zelpak\"/>";
    }
    return bytes + "</reply>";
}

void BM_ParseReply(benchmark::State &state)
{
    // The reply bytes and the context are made once, outside the timed loop, so each iteration
    // measures parsing alone.
    const QByteArray bytes = reply(int(state.range(0)));
    ModuleReplyContext context;
    context.queryName = QStringLiteral("Update List");
    context.readerVersion = QStringLiteral("12.1.0.100");
    for (auto _ : state) {
        ModuleReply parsed = ModuleReplyParser::parse(bytes, context);
        benchmark::DoNotOptimize(parsed.modules.data());
    }
    // Items are iterations times modules, so the reported rate is per module parsed.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ManagerParsesReplyFile(benchmark::State &state)
{
    // The reply file lives in a temporary folder that is removed when the benchmark function
    // returns.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("reply.xml"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(reply(int(state.range(0))));
    file.close();

    CSetup_CommandLine commandLine;
    commandLine.ProcessCmdLine(QStringLiteral("-updater -type \"Update List\" -version 12.1.0.100"));
    UpdaterApp app(&commandLine);
    // The manager path needs a run object; theApp points at the local app and is cleared at the
    // end so it never outlives app.
    theApp = &app;
    CReaderModuleManager manager(QStringLiteral("Update List"));
    for (auto _ : state) {
        // Every iteration reparses the same file into the same manager.
        manager.OnPaserModuleInfo(path);
        benchmark::DoNotOptimize(manager.CountAvailableModule());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    theApp = nullptr;
}

} // namespace

BENCHMARK(BM_ParseReply)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerParsesReplyFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
