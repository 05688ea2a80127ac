#pragma once

#include "dialog.h"

#include <string>

class QWidget;

namespace TarnLib {
class Button;
class Edit;
class Label;
class TreeView;
}

// The download list built from a Designer form by the UI library rather than from a compiled
// form. Its controls carry the object names of dlgfound's form; it only finds them and fills
// the title and version labels.
class CTarnDownloadInstallDlg : public TarnLib::Dialog
{
public:
    CTarnDownloadInstallDlg(const std::wstring &formName, QWidget *parent);
    ~CTarnDownloadInstallDlg() override;

    // Looks the controls up by name and fills the labels; a control the form lacks stays null.
    bool InitializeControls() override;

private:
    const std::wstring m_strBtnClose = L"btn_close";
    const std::wstring m_strBtnDownload = L"btn_download";
    const std::wstring m_strLblImg = L"lbl_Img";
    const std::wstring m_strLblTitle = L"lbl_title";
    const std::wstring m_strLblUpdatesDesc = L"lbl_updates_desc";
    const std::wstring m_strLblVersion = L"lbl_version";
    const std::wstring m_strLblDescription = L"lbl_Description";
    const std::wstring m_strTreeView = L"treeView";
    const std::wstring m_strTxtDesc = L"txt_desc";

    // Owned by the dialog's name map.
    TarnLib::Button *m_pBtnClose = nullptr;
    TarnLib::Button *m_pBtnDownload = nullptr;
    TarnLib::Label *m_pLblImg = nullptr;
    TarnLib::Label *m_pLblTitle = nullptr;
    TarnLib::Label *m_pLblUpdatesDesc = nullptr;
    TarnLib::Label *m_pLblVersion = nullptr;
    TarnLib::Label *m_pLblDescription = nullptr;
    TarnLib::Edit *m_pTxtDesc = nullptr;
    TarnLib::TreeView *m_pTreeView = nullptr;
};
