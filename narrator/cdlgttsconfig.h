/*
 * Declares the page class, which keeps one wide-string id and one typed control pointer for each
 * of its eleven controls (four check boxes, three labels and four combo boxes), plus the global
 * that owns an instance. Every pointer starts null, so code that reads one must cope with a
 * control that has not been found.
 */
#pragma once

#include "dialog.h"

#include <memory>
#include <string>

namespace TarnLib {
class CheckBox;
class ComboBox;
class Label;
} // namespace TarnLib

// The read-aloud page of the host's preferences dialog: voice, volume, pitch and rate, and the
// reading options, built from the form "cttsconfigdialog.ui.zx".
class CDlgTTSConfig : public TarnLib::Dialog
{
public:
    CDlgTTSConfig(const std::wstring &formPath, QWidget *parent);
    ~CDlgTTSConfig() override;

    void OnDlgPreferCreate(QWidget *parent);
    void OnDlgPreferDestroy();
    void OnDlgPreferSaveData();
    bool InitializeControls() override;
    void OnCheckVoice();
    void OnCheckAttribute();

private:
    bool findCheckBoxes();
    bool findLabels();
    bool findLists();
    bool hasAllControls() const;
    void fillVoices();

    // Each id pairs with the pointer below of the same suffix, for example m_idComboVoice with
    // m_pComboVoice.
    const wchar_t *m_idCheckVoice;
    const wchar_t *m_idCheckComments;
    const wchar_t *m_idCheckAttribute;
    const wchar_t *m_idStaticVoice;
    const wchar_t *m_idStaticSpeed;
    const wchar_t *m_idStaticPitch;
    const wchar_t *m_idComboVoice;
    const wchar_t *m_idComboSpeed;
    const wchar_t *m_idComboPitch;
    const wchar_t *m_idComboVolume;
    const wchar_t *m_idCheckReadForm;

    TarnLib::CheckBox *m_pCheckVoice = nullptr;
    TarnLib::CheckBox *m_pCheckComments = nullptr;
    TarnLib::CheckBox *m_pCheckAttribute = nullptr;
    TarnLib::CheckBox *m_pCheckReadForm = nullptr;
    TarnLib::Label *m_pStaticVoice = nullptr;
    TarnLib::Label *m_pStaticSpeed = nullptr;
    TarnLib::Label *m_pStaticPitch = nullptr;
    TarnLib::ComboBox *m_pComboVoice = nullptr;
    TarnLib::ComboBox *m_pComboSpeed = nullptr;
    TarnLib::ComboBox *m_pComboPitch = nullptr;
    TarnLib::ComboBox *m_pComboVolume = nullptr;
};

// Owns the page; resetting it destroys the dialog.
extern std::unique_ptr<CDlgTTSConfig> g_dlgTTSConfig;
