#include "ctarndownloadinstalldlg.h"

#include "button.h"
#include "edit.h"
#include "label.h"
#include "treeview.h"

#include <QObject>

CTarnDownloadInstallDlg::CTarnDownloadInstallDlg(const std::wstring &formName, QWidget *parent)
    : TarnLib::Dialog(formName, parent, 0, 0.95)
{
}

CTarnDownloadInstallDlg::~CTarnDownloadInstallDlg() = default;

bool CTarnDownloadInstallDlg::InitializeControls()
{
    m_pBtnClose = GetControlPtr<TarnLib::Button *>(m_strBtnClose);
    m_pBtnDownload = GetControlPtr<TarnLib::Button *>(m_strBtnDownload);
    m_pLblImg = GetControlPtr<TarnLib::Label *>(m_strLblImg);
    m_pLblTitle = GetControlPtr<TarnLib::Label *>(m_strLblTitle);
    m_pLblUpdatesDesc = GetControlPtr<TarnLib::Label *>(m_strLblUpdatesDesc);
    m_pLblVersion = GetControlPtr<TarnLib::Label *>(m_strLblVersion);
    m_pLblDescription = GetControlPtr<TarnLib::Label *>(m_strLblDescription);
    m_pTxtDesc = GetControlPtr<TarnLib::Edit *>(m_strTxtDesc);
    m_pTreeView = GetControlPtr<TarnLib::TreeView *>(m_strTreeView);

    // A form may lack either label or hold it as another control; the dialog still opens.
    if (m_pLblTitle)
        m_pLblTitle->SetText(QObject::tr("Zelvar PDF Reader").toStdWString());
    if (m_pLblVersion)
        m_pLblVersion->SetText(std::wstring());
    return true;
}
