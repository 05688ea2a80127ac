/*
 * Builds and saves the narrator's preference tab. The form's check boxes, labels and lists are
 * looked up by id and filled from the shared speech data, and on save they are written back to it
 * and to the application. Saving is skipped unless the window exists and every control was found.
 * Two check boxes drive enabling: the default-voice box greys out the voice list, and the
 * default-attribute box greys out pitch and speed.
 */
#include "cdlgttsconfig.h"

#include "callbackmgr.h"
#include "checkbox.h"
#include "combobox.h"
#include "cspeakmgr.h"
#include "cspeechapp.h"
#include "cspeechdata.h"
#include "hostcall.h"
#include "label.h"
#include "tarnlibutils.h"
#include "trstring.h"

#include <memory>

namespace {

// For German in Germany this gives "German (Germany)". These names fill the voice list and are
// what gets saved as csVoice.
QString voiceName(const QLocale &locale)
{
    return QStringLiteral("%1 (%2)").arg(QLocale::languageToString(locale.language()),
                                        QLocale::countryToString(locale.country()));
}

// Only the Checked state counts as checked.
bool isChecked(TarnLib::CheckBox *box)
{
    return box->GetCheck() == TarnLib::CheckBoxChecked;
}

void setChecked(TarnLib::CheckBox *box, int value)
{
    // Any non-zero flag checks the box.
    box->SetCheck(value != 0 ? TarnLib::CheckBoxChecked : TarnLib::CheckBoxUnchecked);
}

} // namespace

// Only the control ids are kept here; InitializeControls looks the controls up by them.
CDlgTTSConfig::CDlgTTSConfig(const std::wstring &formPath, QWidget *parent)
    : TarnLib::Dialog(formPath, parent, TarnLib::Dialog::GetDefaultDialogStyle() | 0x12, 0.95)
    , m_idCheckVoice(L"IDC_CHECK_VOICE")
    , m_idCheckComments(L"IDC_CHECK_COMMENTS")
    , m_idCheckAttribute(L"IDC_CHECK_ATTRIBUTE")
    , m_idStaticVoice(L"IDC_STATIC_VOICE")
    , m_idStaticSpeed(L"IDC_STATIC_SPEED")
    , m_idStaticPitch(L"IDC_STATIC_PITCH")
    , m_idComboVoice(L"IDC_COMBO_VOICE")
    , m_idComboSpeed(L"IDC_COMBO_SPEED")
    , m_idComboPitch(L"IDC_COMBO_PITCH")
    , m_idComboVolume(L"IDC_COMBO_VOLUME")
    , m_idCheckReadForm(L"IDC_CHECK_READFORM")
{
}

CDlgTTSConfig::~CDlgTTSConfig() = default;

void CDlgTTSConfig::OnDlgPreferCreate(QWidget *parent)
{
    // The tab is created inside the host's parent window, then handed to the host with its title
    // from the speech string table.
    CreateTabWindow(TarnLib::TarnLibUtils::GetWndPtrFromHandle(parent), false);
    const std::wstring title = TarnLib::TrString(L"speech", L"IDS_TITLE", L"");
    hostFunction<54, 17>()(parent, GetHandle(), title.c_str());
}

void CDlgTTSConfig::OnDlgPreferDestroy()
{
    // Closes the page as rejected, and only if its window exists.
    if (GetHandle())
        Done(TarnLib::Dialog::Rejected);
}

bool CDlgTTSConfig::findCheckBoxes()
{
    m_pCheckVoice = GetControlPtr<TarnLib::CheckBox *>(m_idCheckVoice);
    // Only the voice and attribute boxes get click handlers; the comment and form-filler boxes are
    // read only when saving.
    if (m_pCheckVoice)
        m_pCheckVoice->Clicked.Connect([this] { OnCheckVoice(); });
    m_pCheckComments = GetControlPtr<TarnLib::CheckBox *>(m_idCheckComments);
    m_pCheckAttribute = GetControlPtr<TarnLib::CheckBox *>(m_idCheckAttribute);
    if (m_pCheckAttribute)
        m_pCheckAttribute->Clicked.Connect([this] { OnCheckAttribute(); });
    m_pCheckReadForm = GetControlPtr<TarnLib::CheckBox *>(m_idCheckReadForm);
    return m_pCheckVoice && m_pCheckComments && m_pCheckAttribute && m_pCheckReadForm;
}

bool CDlgTTSConfig::findLabels()
{
    m_pStaticVoice = GetControlPtr<TarnLib::Label *>(m_idStaticVoice);
    m_pStaticSpeed = GetControlPtr<TarnLib::Label *>(m_idStaticSpeed);
    m_pStaticPitch = GetControlPtr<TarnLib::Label *>(m_idStaticPitch);
    return m_pStaticVoice && m_pStaticSpeed && m_pStaticPitch;
}

bool CDlgTTSConfig::findLists()
{
    m_pComboVoice = GetControlPtr<TarnLib::ComboBox *>(m_idComboVoice);
    m_pComboSpeed = GetControlPtr<TarnLib::ComboBox *>(m_idComboSpeed);
    m_pComboPitch = GetControlPtr<TarnLib::ComboBox *>(m_idComboPitch);
    m_pComboVolume = GetControlPtr<TarnLib::ComboBox *>(m_idComboVolume);
    return m_pComboVoice && m_pComboSpeed && m_pComboPitch && m_pComboVolume;
}

bool CDlgTTSConfig::hasAllControls() const
{
    return m_pCheckVoice && m_pCheckComments && m_pCheckAttribute && m_pCheckReadForm && m_pStaticVoice
        && m_pStaticSpeed && m_pStaticPitch && m_pComboVoice && m_pComboSpeed && m_pComboPitch && m_pComboVolume;
}

bool CDlgTTSConfig::InitializeControls()
{
    // Lookup stops at the first group with a missing control and leaves the later groups
    // unsearched; the method then returns false.
    if (!findCheckBoxes() || !findLabels() || !findLists())
        return false;

    // Each list holds 1 to 10 at indexes 0 to 9. A stored value v is therefore selected as v - 1,
    // and it is saved back as index + 1.
    for (int step = 1; step <= 10; ++step) {
        const std::wstring text = std::to_wstring(step);
        m_pComboVolume->AddItem(text, TarnLib::any());
        m_pComboPitch->AddItem(text, TarnLib::any());
        m_pComboSpeed->AddItem(text, TarnLib::any());
    }

    CSpeechData *data = theApp.GetSpeechData();
    // The default-attribute flag is cleared unless rate and pitch are both 5, so the box never
    // shows checked over other values. The change is made in the shared data itself.
    if (data->nRate != 5 || data->nPitch != 5)
        data->bDefAttribute = 0;
    m_pComboVolume->SetCurSel(data->nVolume - 1);
    m_pComboPitch->SetCurSel(data->nPitch - 1);
    m_pComboSpeed->SetCurSel(data->nRate - 1);
    setChecked(m_pCheckAttribute, data->bDefAttribute);
    setChecked(m_pCheckVoice, data->bDefVoice);
    setChecked(m_pCheckComments, data->bReadComments);
    setChecked(m_pCheckReadForm, data->bReadFormFiller);

    fillVoices();

    // Enabling follows the boxes just set: a checked default box greys out its label and list.
    const bool chooseVoice = !isChecked(m_pCheckVoice);
    m_pStaticVoice->Enable(chooseVoice, true);
    m_pComboVoice->Enable(chooseVoice);
    const bool chooseAttributes = !isChecked(m_pCheckAttribute);
    m_pStaticPitch->Enable(chooseAttributes, true);
    m_pComboPitch->Enable(chooseAttributes);
    m_pStaticSpeed->Enable(chooseAttributes, true);
    m_pComboSpeed->Enable(chooseAttributes);
    return true;
}

void CDlgTTSConfig::fillVoices()
{
    // The voices come from the running engine, or from one made just to ask.
    std::unique_ptr<QTextToSpeech> probe;
    QTextToSpeech *speech = theApp.GetSpeech();
    if (!speech) {
        // A temporary engine is made only when none is running, and it is destroyed when this
        // method returns.
        probe = std::make_unique<QTextToSpeech>();
        speech = probe.get();
    }
    const QVector<QLocale> locales = speech->availableLocales();
    for (const QLocale &locale : locales)
        m_pComboVoice->AddItem(voiceName(locale).toStdWString(), TarnLib::any());
    const std::wstring &voice = theApp.GetSpeechData()->csVoice;
    // An empty stored voice selects the name of the engine's own locale instead.
    m_pComboVoice->SetCurrentText(voice.empty() ? voiceName(speech->locale()).toStdWString() : voice);
}

void CDlgTTSConfig::OnCheckVoice()
{
    const bool enable = !isChecked(m_pCheckVoice);
    m_pStaticVoice->Enable(enable, true);
    m_pComboVoice->Enable(enable);
}

void CDlgTTSConfig::OnCheckAttribute()
{
    const bool enable = !isChecked(m_pCheckAttribute);
    m_pStaticPitch->Enable(enable, true);
    m_pComboPitch->Enable(enable);
    m_pStaticSpeed->Enable(enable, true);
    m_pComboSpeed->Enable(enable);
}

void CDlgTTSConfig::OnDlgPreferSaveData()
{
    // A form without every control has nothing complete to save.
    if (!GetHandle() || !hasAllControls())
        return;
    CSpeechData *data = theApp.GetSpeechData();
    // Volume is taken from its list regardless of the default-attribute box.
    theApp.SetVolume(m_pComboVolume->GetCurSel() + 1);

    const int pitchIndex = m_pComboPitch->GetCurSel();
    const int rateIndex = m_pComboSpeed->GetCurSel();
    const bool defaultAttributes = isChecked(m_pCheckAttribute);
    // With the default box checked, pitch and rate are 5 whatever the lists show.
    const int pitch = defaultAttributes ? 5 : pitchIndex + 1;
    const int rate = defaultAttributes ? 5 : rateIndex + 1;
    data->bDefAttribute = defaultAttributes ? 1 : 0;

    // The old pitch is read before SetPitch, so a change can be detected below.
    const int previousPitch = theApp.GetPitch();
    theApp.SetPitch(pitch);
    theApp.SetSpeed(rate);
    hostFunction<54, 80>()(0);

    data->csVoice = m_pComboVoice->CurrentText();
    data->bDefVoice = isChecked(m_pCheckVoice) ? 1 : 0;
    data->bReadComments = isChecked(m_pCheckComments) ? 1 : 0;
    data->bReadFormFiller = isChecked(m_pCheckReadForm) ? 1 : 0;

    const ReadState state = theApp.GetSpeakMgr()->GetReadState();
    // Only a pitch change stops a running or paused read; a rate or volume change does not.
    // Example: pitch 5 to 7 while reading calls OnStopClick, the state becomes Stopped, and the
    // re-apply below is skipped.
    if (pitch != previousPitch && (state == ReadStateReading || state == ReadStatePaused))
        CallbackMgr::OnStopClick(nullptr);
    theApp.GetSpeechDataMgr().SetSpeechData(data);
    // A read that is still speaking, because its pitch did not change, gets the new volume, speed
    // and pitch through the setters without arguments.
    if (theApp.GetSpeakMgr()->GetReadState() == ReadStateReading) {
        theApp.SetVolume();
        theApp.SetSpeed();
        theApp.SetPitch();
    }
}
