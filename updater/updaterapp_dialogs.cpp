/*
 * Runs the updater's modal dialogs: the download list, and the component request. The component
 * request asks the user, queries the service and selects the requested components for download.
 */
#include "updaterapp.h"

#include "dlgcomponentfound.h"
#include "dlgfound.h"
#include "readermodulemanager.h"
#include "setupcommandline.h"

#include <QDebug>
#include <QEventLoop>
#include <QMessageBox>

namespace {

void warnComponentUnavailable()
{
    QMessageBox::warning(nullptr, UpdaterApp::tr("Zelvar Updater"),
                         UpdaterApp::tr("Unable to get this component pack. Please check if they are ready for this "
                                        "version."),
                         QMessageBox::Ok);
}

} // namespace

void UpdaterApp::ShowDownloadDlg(std::string type, bool &autoStart, bool flag2, bool flag3, bool flag4,
                                 CReaderModuleManager *manager)
{
    dlgfound dialog(type, autoStart, flag2, flag3, flag4, manager, nullptr);
    // The global points at the dialog only while its loop runs, because the dialog lives on this
    // stack frame.
    g_curr_dlgfound_ptr = &dialog;
    dialog.exec();
    g_curr_dlgfound_ptr = nullptr;
}

void UpdaterApp::runComponentRequest()
{
    const QString type = QString::fromStdString(m_pCmdLine->GetUpdaterType());
    ComponentInfo info{QString::fromStdString(GetProductName()), QString::fromStdString(m_pCmdLine->GetReaderVersion()),
                       type, m_pModuleMgr->GetLocalLangName(), QStringLiteral("Business")};
    CDlgComponentFound request(info, nullptr);
    // Any answer other than 1 ends the run without a query.
    if (request.exec() != 1) {
        m_bQuit = true;
        return;
    }
    qDebug() << "need to download now...";

    // A failed query ends the wait as well; it then leaves no module to offer.
    QEventLoop wait;
    // All three end signals are connected before the query starts, so success, an error or a
    // network failure each end the wait.
    connect(m_pModuleMgr, SIGNAL(sQueryModuleInfoFinish()), &wait, SLOT(quit()));
    connect(m_pModuleMgr, SIGNAL(sErrorFinish()), &wait, SLOT(quit()));
    connect(m_pModuleMgr, SIGNAL(sErrorNetwork()), &wait, SLOT(quit()));
    m_pModuleMgr->QueryModuleInfo(nullptr, false);
    wait.exec();

    // Set before the checks, so every path from here on ends the run.
    m_bQuit = true;
    if (m_pModuleMgr->CountAvailableModule() < 1) {
        warnComponentUnavailable();
        return;
    }
    // A comma list such as "A,,B" selects A and B, with empty parts skipped.
    if (type.contains(QLatin1Char(','))) {
        for (const QString &name : type.split(QLatin1Char(','), Qt::SkipEmptyParts))
            m_pModuleMgr->AddSelModule(name);
    } else {
        m_pModuleMgr->AddSelModule(type);
    }
    // When no name led to a selection, the same warning is shown.
    if (m_pModuleMgr->CountSelModules() < 1) {
        warnComponentUnavailable();
        return;
    }
    m_pModuleMgr->ModuleCallback("Update List", m_pModuleMgr, true);
}
