// CallbackMgr: the preference-page callbacks that the host calls.

#include "callbackmgr.h"

#include "cdlgttsconfig.h"
#include "hostcall.h"
#include "tarnlibconfig.h"
#include "tarnuiexception.h"

#include <QDebug>

#include <memory>

// The one open page; deleted at exit if the host never destroyed it.
std::unique_ptr<CDlgTTSConfig> g_dlgTTSConfig;

void CallbackMgr::OnDlgPreferGetTabTitle(void *, _t_ZS_WideString *title)
{
    hostFunction<35, 11>()(title, L"Speech");
}

void CallbackMgr::OnDlgPreferCreate(void *, QWidget *parent)
{
    const std::wstring path = TarnLib::GetUiDirPath(L"speech") + L"cttsconfigdialog.ui.zx";
    qDebug() << "strUiPath:" << QString::fromStdWString(path);
    std::unique_ptr<CDlgTTSConfig> page;
    try {
        page = std::make_unique<CDlgTTSConfig>(path, parent);
    } catch (const TarnLib::TarnUIException &error) {
        // The host called through plain functions: no exception may reach it.
        qWarning() << "The speech preference page cannot be built:" << error.what();
        return;
    }
    std::swap(page, g_dlgTTSConfig);
    page.reset();
    g_dlgTTSConfig->OnDlgPreferCreate(parent);
}

void CallbackMgr::OnDlgPreferDestroy(void *)
{
    if (!g_dlgTTSConfig)
        return;
    g_dlgTTSConfig->OnDlgPreferDestroy();
    std::unique_ptr<CDlgTTSConfig> page = std::move(g_dlgTTSConfig);
}

void CallbackMgr::OnDlgPreferSaveData(void *)
{
    if (g_dlgTTSConfig)
        g_dlgTTSConfig->OnDlgPreferSaveData();
}
