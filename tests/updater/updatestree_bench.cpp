// Opening the list of available updates over many modules: the dialog places every module
// in its group and sorts the groups while it is built.
#include "dlgupdatestree.h"
#include "readermodulemanager.h"
#include "setupcommandline.h"
#include "updaterapp.h"


#include <benchmark/benchmark.h>

namespace {

// Titles in a scrambled order, so that each group has to be sorted; every fifth one an OCR pack.
void offerModules(CReaderModuleManager &manager, int count)
{
    for (int i = 0; i < count; ++i) {
        MODULEINFO record;
        const int key = int((qint64(i) * 7919) % count);
        const bool ocr = i % 5 == 0;
        record.name = "module_" + std::to_string(i);
        record.title = QStringLiteral("%1 %2").arg(ocr ? "OCR" : "Add-on").arg(key, 6, 10, QLatin1Char('0')).toStdString();
        record.module_type = i % 2 ? "basic" : "service";
        record.size = "1572864B";
        record.version = "1.0";
        record.description = "About " + record.title;
        manager.CloneAvailableModuleInfo(&record)->ocrPack = ocr;
    }
}

void BM_OpenUpdatesList(benchmark::State &state)
{
    CSetup_CommandLine commandLine;
    commandLine.ProcessCmdLine(QStringLiteral("-updater -type \"Update List\" -version 12.1.0.100"));
    UpdaterApp app(&commandLine);
    theApp = &app;
    CReaderModuleManager manager(QStringLiteral("Update List"));
    offerModules(manager, int(state.range(0)));
    for (auto _ : state) {
        DlgUpdatesTree dialog(&manager, &app);
        benchmark::DoNotOptimize(&dialog);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    theApp = nullptr;
}

} // namespace

BENCHMARK(BM_OpenUpdatesList)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
