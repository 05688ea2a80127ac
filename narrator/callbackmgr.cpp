/*
 * Carries out the narrator's ribbon commands and answers the host's enable and check queries for
 * them. Each command moves the speak manager's read mode and read state, passes the reading flag
 * to the host, then rewrites the label, tooltip or icon of the affected action. The predicates
 * read that same state back. Two globals link the calls: g_IsStartRead, toggled only by Start, and
 * g_IsPauseClick, set by every pause or resume click.
 */
#include "callbackmgr.h"

#include "common.h"
#include "cspeakmgr.h"
#include "cspeechapp.h"
#include "hostcall.h"

#include <QAction>
#include <QSlider>

// 1 from a Start click that activated reading until the next Start click; the constructor clears
// it. The page, document, rate and volume predicates read it.
int32_t g_IsStartRead = 0;
// Set by every pause or resume click and cleared only by a Start click made while paused; it keeps
// Pause enabled outside the Reading state.
int32_t g_IsPauseClick = 0;

namespace {

// A text of the plug-in's string tables, empty when it has none.
QString SpeechText(const wchar_t *id)
{
    return QString::fromStdWString(Common::GetRCString(L"speech", id));
}

CSpeakMgr &speakMgr()
{
    return *theApp.GetSpeakMgr();
}

void setReading(int reading)
{
    hostFunction<57, 513>()(reading);
}

// Text permission: either of the host's extract bits.
bool mayExtractText(_t_ZR_Document *document)
{
    return document && (hostFunction<108, 25>()(document) & 0x210) != 0;
}

void setActionText(QAction *action, const wchar_t *label, const wchar_t *tip)
{
    if (!action)
        return;
    // The label is set first because the title below reads it back. A label Read with shortcut
    // Ctrl+R gives the title "Read (Ctrl+R)", which heads the tooltip over the description text.
    action->setText(SpeechText(label));
    const QString title =
        action->text() + QStringLiteral(" (%1)").arg(action->shortcut().toString(QKeySequence::NativeText));
    action->setToolTip(theApp.ConstructToolTip(title, SpeechText(tip)));
}

void setPauseLook(bool pause)
{
    QAction *action = theApp.CurrentElements().pauseAction;
    if (!action)
        return;
    action->setIcon(hostFunction<76, 2>()(pause ? L"ribbon_view_read_pause_16" : L"ribbon_view_read_resume_16", 16,
                                          16, 0, -1));
    action->setObjectName(pause ? QStringLiteral("Action_Pause") : QStringLiteral("Action_Resume"));
}

void resetPauseAction()
{
    setActionText(theApp.CurrentElements().pauseAction, L"IDS_READPAUSE", L"IDS_READPAUSE_DESC");
    setPauseLook(true);
}

void takeSliderValue(QSlider *slider, void (CSpeechApp::*store)(int), void (CSpeechApp::*apply)(),
                     const wchar_t *key)
{
    if (!slider)
        return;
    // Both member pointers name the same function, and the parameter types pick the overloads: the
    // int one stores the value, the one without arguments is the apply step. The value is
    // persisted as decimal text and applied only while reading.
    const int value = slider->value();
    (theApp.*store)(value);
    theApp.GetSpeechDataMgr().WriteValue(key, QStringLiteral("%1").arg(value));
    if (speakMgr().GetReadState() == ReadStateReading)
        (theApp.*apply)();
}

} // namespace

CallbackMgr::CallbackMgr()
{
    g_IsStartRead = 0;
}

void CallbackMgr::OnStartClick(void *)
{
    const wchar_t *label = L"IDS_READACTIVATE";
    const wchar_t *tip = L"IDS_READDEACTIVATETIP";
    // A paused read is ended first: mode cleared, state Stopped, pause flag reset. Then the toggle
    // below runs, and with the start flag set it stops the engine as well.
    if (speakMgr().GetReadState() == ReadStatePaused) {
        speakMgr().SetReadMode(ReadModeNone);
        speakMgr().SetReadState(ReadStateStopped);
        setReading(0);
        g_IsPauseClick = 0;
    }
    if (g_IsStartRead) {
        g_IsStartRead = 0;
        speakMgr().SetReadState(ReadStateStopped);
        setReading(0);
        // Before the stop: an engine that reports Ready inside stop() must find no reading to go on with.
        speakMgr().SetReadMode(ReadModeNone);
        speakMgr().StopRead();
        hostFunction<57, 488>()(0);
    } else {
        label = L"IDS_READDEACTIVATE";
        tip = L"IDS_READACTIVATETIP";
        g_IsStartRead = 1;
        speakMgr().SetReadState(ReadStateIdle);
        setReading(0);
        hostFunction<57, 488>()(1);
    }
    speakMgr().SetStartRead(g_IsStartRead);
    setActionText(theApp.CurrentElements().activeAction, label, tip);
}

void CallbackMgr::OnPageClick(void *)
{
    if (!mayExtractText(hostFunction<54, 24>()()))
        return;
    // A second click in page mode never restarts the read: it resumes a paused read and otherwise
    // does nothing.
    if (speakMgr().GetReadMode() == ReadModePage) {
        if (speakMgr().GetReadState() == ReadStatePaused)
            OnPauseClick(nullptr);
        return;
    }
    if (speakMgr().GetReadMode() == ReadModeDocument)
        resetPauseAction();
    speakMgr().SetReadMode(ReadModePage);
    speakMgr().SetReadState(ReadStateReading);
    setReading(1);
    speakMgr().StartPageRead();
}

void CallbackMgr::OnDocClick(void *)
{
    if (!mayExtractText(hostFunction<54, 24>()())) {
        const std::wstring text = SpeechText(L"IDS_READ_PERMISSION").toStdWString();
        hostFunction<151, 1>()(text.c_str(), 0x400, 3, L"", 0, 0);
        return;
    }
    if (speakMgr().GetReadMode() == ReadModeDocument) {
        if (speakMgr().GetReadState() == ReadStatePaused)
            OnPauseClick(nullptr);
        return;
    }
    // Unlike the page command, this resets the pause action on every new document read, whether it
    // comes from page mode or from no mode.
    resetPauseAction();
    speakMgr().SetReadMode(ReadModeDocument);
    speakMgr().SetReadState(ReadStateReading);
    setReading(1);
    speakMgr().StartDocRead();
}

void CallbackMgr::OnPauseClick(void *)
{
    // Any state other than Reading counts as paused, so a click in Idle or Stopped calls
    // ResumeRead.
    const bool pausing = speakMgr().GetReadState() == ReadStateReading;
    if (pausing)
        speakMgr().PauseRead();
    else
        speakMgr().ResumeRead();
    g_IsPauseClick = 1;
    setActionText(theApp.CurrentElements().pauseAction, pausing ? L"IDS_READRESUME" : L"IDS_READPAUSE",
                  pausing ? L"IDS_READRESUME_DESC" : L"IDS_READPAUSE_DESC");
    setPauseLook(!pausing);
}

void CallbackMgr::OnStopClick(void *)
{
    if (speakMgr().GetReadState() == ReadStatePaused)
        hostFunction<54, 80>()(0);
    speakMgr().SetReadState(ReadStateStopped);
    setReading(0);
    speakMgr().SetReadMode(ReadModeNone);
    speakMgr().StopRead();
    const ReadMenuElements &elements = theApp.CurrentElements();
    // Both actions are refreshed from the predicates. With the state now Stopped, IsPauseEnable
    // and IsStopEnable both return 0, so Pause and Stop end up disabled.
    if (elements.pauseAction)
        elements.pauseAction->setEnabled(IsPauseEnable(nullptr) != 0);
    if (elements.stopAction)
        elements.stopAction->setEnabled(IsStopEnable(nullptr) != 0);
}

void CallbackMgr::OnRateUpClick(void *)
{
    takeSliderValue(theApp.CurrentElements().rateSlider, &CSpeechApp::SetSpeed, &CSpeechApp::SetSpeed, L"nRate");
}

void CallbackMgr::OnVolumeUpClick(void *)
{
    takeSliderValue(theApp.CurrentElements().volumeSlider, &CSpeechApp::SetVolume, &CSpeechApp::SetVolume,
                    L"nVolume");
}

void CallbackMgr::OnButtonClick(void *client)
{
    // Document mode goes to OnDocClick, which only resumes a paused read. No mode or page mode
    // goes to OnPageClick, which starts a page read unless one is already running.
    if (speakMgr().GetReadMode() == ReadModeDocument)
        OnDocClick(client);
    else
        OnPageClick(client);
}

int CallbackMgr::InitData()
{
    const CSpeechDataMgr &store = theApp.GetSpeechDataMgr();
    const std::optional<int> defaultAttributes = store.ReadNumber(L"bDefAttribute");
    // A missing bDefAttribute counts as default: pitch and speed become 5, and any stored nPitch
    // and nRate are ignored. Only an explicit 0 lets the stored values apply, each only if
    // present.
    if (!defaultAttributes || *defaultAttributes != 0) {
        theApp.SetPitch(5);
        theApp.SetSpeed(5);
    } else {
        if (const std::optional<int> pitch = store.ReadNumber(L"nPitch"))
            theApp.SetPitch(*pitch);
        if (const std::optional<int> rate = store.ReadNumber(L"nRate"))
            theApp.SetSpeed(*rate);
    }
    // Volume is taken whenever it is stored, whatever the default flag; the result is always 1.
    if (const std::optional<int> volume = store.ReadNumber(L"nVolume"))
        theApp.SetVolume(*volume);
    return 1;
}

int CallbackMgr::InitSpeech()
{
    speakMgr().SetReadState(ReadStateStopped);
    setReading(0);
    return InitData();
}

int CallbackMgr::IsVoiceExist()
{
    return 1;
}

void CallbackMgr::RateDropDownProc(void *)
{
}

void CallbackMgr::VolumeDropDownProc(void *)
{
}

void CallbackMgr::AddRibbonPanel(void *)
{
}

int CallbackMgr::IsStartEnable(void *)
{
    return hostFunction<54, 24>()() ? 1 : 0;
}

int CallbackMgr::IsPageEnable(void *)
{
    const ReadState state = speakMgr().GetReadState();
    // Enabled once Start is active, or while Idle or Reading. A Paused or Stopped state with Start
    // inactive gives 0.
    return g_IsStartRead || state == ReadStateIdle || state == ReadStateReading ? 1 : 0;
}

int CallbackMgr::IsDocEnable(void *client)
{
    return IsPageEnable(client);
}

int CallbackMgr::IsStopEnable(void *)
{
    return speakMgr().GetReadState() == ReadStateReading ? 1 : 0;
}

int CallbackMgr::IsPauseEnable(void *)
{
    const ReadState state = speakMgr().GetReadState();
    // Never enabled in Stopped; otherwise Reading, or any earlier pause or resume click, enables
    // it. Example: Paused with g_IsPauseClick 1 gives 1, while Idle before any pause click gives
    // 0.
    return state != ReadStateStopped && (state == ReadStateReading || g_IsPauseClick) ? 1 : 0;
}

int CallbackMgr::IsRateUpEnable(void *)
{
    return g_IsStartRead;
}

int CallbackMgr::IsVolumeUpEnable(void *)
{
    return g_IsStartRead;
}

int CallbackMgr::IsButtonEnable(void *)
{
    _t_ZR_Document *document = hostFunction<54, 24>()();
    return document && hostFunction<108, 46>()(document) != 1 ? 1 : 0;
}

int CallbackMgr::IsStartCheck(void *)
{
    // Checked in every state but Idle, Stopped included.
    return speakMgr().GetReadState() != ReadStateIdle ? 1 : 0;
}

int CallbackMgr::IsPageCheck(void *)
{
    return speakMgr().GetReadMode() == ReadModePage ? 1 : 0;
}

int CallbackMgr::IsDocCheck(void *)
{
    return speakMgr().GetReadMode() == ReadModeDocument ? 1 : 0;
}

int CallbackMgr::IsButtonCheck(void *)
{
    return speakMgr().GetReadState() != ReadStateStopped ? 1 : 0;
}

int CallbackMgr::IsPauseCheck(void *)
{
    // The pause, stop, rate and volume commands are never reported as checked.
    return 0;
}

int CallbackMgr::IsStopCheck(void *)
{
    return 0;
}

int CallbackMgr::IsRateUpCheck(void *)
{
    return 0;
}

int CallbackMgr::IsVolumeUpCheck(void *)
{
    return 0;
}
