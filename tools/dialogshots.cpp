// Renders every dialog of the updater, filled with sample modules, into PNG files so that a
// person can look at them. The appearance is the one the platform configuration gives
// (tools/screenshots.sh runs this once for light and once for dark).
//
//   dialogshots <folder> <suffix>    writes <folder>/<dialog>-<suffix>.png
//
// Exit status: 0 done, 1 a picture could not be written, 2 usage.
#include "cdlg_majorupdate.h"
#include "dlgaccertain.h"
#include "dlgautoupdate.h"
#include "dlgcomponentfound.h"
#include "dlgforceautoupdate.h"
#include "dlgfound.h"
#include "dlgmessage.h"
#include "dlgupdatechecking.h"
#include "dlgupdatestree.h"
#include "moduleinfo.h"
#include "platformappearance.h"
#include "readermodulemanager.h"
#include "setupcommandline.h"
#include "updaterapp.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct Sample
{
    const char *type;
    const char *title;
    const char *size;
    bool ocr;
};

const Sample kSamples[] = {
    {"updater", "Zelvar PDF Reader 12.2.0", "412090368B", false},
    {"service", "Spell Checker", "15728640B", false},
    {"basic", "Stamps and Signatures", "4194304B", false},
    {"basic", "OCR French", "73400320B", true},
    {"basic", "OCR German", "75497472B", true},
};

// The run, its manager with the sample modules offered and the add-ons selected.
class SampleRun
{
public:
    SampleRun()
    {
        m_commandLine.ProcessCmdLine(QStringLiteral("-updater -type \"Update List\" -version 12.1.0.100"));
        m_app = std::make_unique<UpdaterApp>(&m_commandLine);
        theApp = m_app.get();
        m_manager = std::make_unique<CReaderModuleManager>(QStringLiteral("Update List"));
        for (const Sample &sample : kSamples) {
            MODULEINFO record;
            record.name = sample.title;
            record.title = sample.title;
            record.module_type = sample.type;
            record.size = sample.size;
            record.version = "1.0";
            record.description = std::string("What is new in ") + sample.title + ": fixes and faster start-up.";
            MODULEINFO *module = m_manager->CloneAvailableModuleInfo(&record);
            module->ocrPack = sample.ocr;
            if (record.module_type != "updater")
                m_manager->AddSelModule(module);
        }
    }
    ~SampleRun() { theApp = nullptr; }

    UpdaterApp &app() { return *m_app; }
    CReaderModuleManager &manager() { return *m_manager; }

private:
    CSetup_CommandLine m_commandLine;
    std::unique_ptr<UpdaterApp> m_app;
    std::unique_ptr<CReaderModuleManager> m_manager;
};

// The download list as it looks midway: one module downloading, one installing, one waiting.
QDialog *downloadList(SampleRun &run)
{
    auto *dialog = new dlgfound("Other", false, false, false, false, &run.manager());
    dialog->OnDownloadQueryResult(QStringLiteral("1"), QStringLiteral("1"));
    emit run.manager().sSendInstallProgress(QStringLiteral("Spell Checker"), 20);
    emit run.manager().sSendDownloadProgress(QStringLiteral("Stamps and Signatures"), 42.5);
    return dialog;
}

QDialog *componentRequest(SampleRun &run)
{
    ComponentInfo info{QString::fromStdString(run.app().GetProductName()), QStringLiteral("12.1.0.100"),
                       QStringLiteral("OCR_ru_ru,OCR_jp_jp"), QStringLiteral("en-US"), QStringLiteral("Business")};
    return new CDlgComponentFound(info);
}

QDialog *message()
{
    auto *dialog = new DlgMessage;
    dialog->setInformation(QObject::tr("Download completed. Please close %1 when you complete your job, and click "
                                       "\"Install\".")
                               .arg(QStringLiteral("Zelvar PDF Reader")));
    dialog->setOkButtonText(QObject::tr("Retry"));
    return dialog;
}

QDialog *automaticUpdate()
{
    auto *dialog = new DlgAutoUpdate;
    dialog->findChild<QLabel *>(QStringLiteral("label_new_update"))
        ->setText(QStringLiteral("A new version of Zelvar PDF Reader is available."));
    dialog->findChild<QLabel *>(QStringLiteral("label_compareinfo"))
        ->setText(QStringLiteral("Zelvar PDF Reader 12.2.0 is available - you have 12.1.0.100. Would you like to "
                                 "download and install it now?"));
    return dialog;
}

bool shoot(QDialog *dialog, const QString &file)
{
    std::unique_ptr<QDialog> owner(dialog);
    dialog->show();
    QApplication::processEvents();
    const bool saved = dialog->grab().save(file);
    QTextStream(stdout) << file << (saved ? "" : " could not be written") << '\n';
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "usage: dialogshots <folder> <suffix>\n";
        return kUsage;
    }
    const QDir folder(arguments.at(1));
    const QString suffix = arguments.at(2);
    if (!QDir().mkpath(folder.path()))
        return kFailed;

    // As the system's style colours every window, not only those that follow its changes.
    PlatformAppearance::applyPalette(PlatformAppearance::isDark());
    SampleRun run;
    const std::pair<const char *, std::function<QDialog *()>> dialogs[] = {
        {"update-checking", [] { return new DlgUpdateChecking(QStringLiteral("Update List")); }},
        {"available-updates", [&] { return new DlgUpdatesTree(&run.manager(), &run.app()); }},
        {"major-upgrade", [] { return new CDlg_MajorUpdate; }},
        {"download-list", [&] { return downloadList(run); }},
        {"message", message},
        {"component-request", [&] { return componentRequest(run); }},
        {"required-update", [&] { return new dlgForceAutoUpdate(&run.manager()); }},
        {"update-request", [] { return new dlgAcCertain; }},
        {"automatic-update", automaticUpdate},
    };
    bool allSaved = true;
    for (const auto &[name, make] : dialogs)
        allSaved &= shoot(make(), folder.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(name), suffix)));
    return allSaved ? 0 : kFailed;
}
