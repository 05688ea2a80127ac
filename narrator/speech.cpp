/*
 * Implements the entry points the host calls in order: set-up, then token, then handshake, then
 * initialisation. Initialisation loads the settings, prepares the UI library, builds the ribbon,
 * and registers the preference page and the document and application events. The host
 * function-table manager and the plug-in id live here as exported globals, so every hostFunction
 * call depends on set-up having stored the manager first.
 */
#include "speech.h"

#include "callbackmgr.h"
#include "common.h"
#include "cspeakmgr.h"
#include "cspeechapp.h"
#include "cspeechdata.h"
#include "hostwidestring.h"
#include "tarnlibconfig.h"
#include "translator.h"

#include <cstring>

extern "C" {
Q_DECL_EXPORT ZS_CoreHFTMgr *_gpCoreHFTMgr = nullptr;
Q_DECL_EXPORT int64_t _gPID = 0;
}

Q_DECL_EXPORT CSpeechApp theApp;

namespace {

// The key that the host's token function expects from this plug-in.
const char kTokenKey[] = "ZelvarInnerReadOutLoudToken";
// The count passed to the token function is written as a literal 27, and this check keeps it equal
// to the key's length.
static_assert(sizeof(kTokenKey) - 1 == 27, "the token key has 27 characters");

void buildRibbon()
{
    theApp.createUI();
    // Building is always followed by an appearance pass, both at start-up and on each ribbon
    // reload.
    theApp.OnAppearanceChange();
}

int registerPreferencePage()
{
    ZR_PreferencePageRec record{};
    record.size = sizeof(record);
    record.create = &CallbackMgr::OnDlgPreferCreate;
    record.destroy = &CallbackMgr::OnDlgPreferDestroy;
    record.save = &CallbackMgr::OnDlgPreferSaveData;
    record.tabTitle = &CallbackMgr::OnDlgPreferGetTabTitle;
    // A zero return here makes PIInit fail.
    return hostFunction<54, 16>()(&record);
}

int registerDocumentEvents()
{
    ZR_DocEventRec record{};
    // Event slots that are not set stay zero from value initialisation.
    record.words[ZR_DocEventRec::Size] = sizeof(record);
    record.words[ZR_DocEventRec::WillOpen] = toWord<ZRDocEventProc>(&CallbackMgr::CBDocWillOpen);
    record.words[ZR_DocEventRec::OnDeactivate] = toWord<ZRDocEventProc>(&CallbackMgr::CBDocOnDeactivate);
    record.words[ZR_DocEventRec::WillClose] = toWord<ZRDocEventProc>(&CallbackMgr::CBDocWillClose);
    record.words[ZR_DocEventRec::DidDraw] = toWord<ZRDocDidDrawProc>(&CallbackMgr::ReadDocDidDraw);
    record.words[ZR_DocEventRec::LButtonDown] = toWord<ZRDocLButtonDownProc>(&CallbackMgr::ZRDocOnLButtonDown);
    record.words[ZR_DocEventRec::ReadText] = toWord<ZRReadTextProc>(&CallbackMgr::CallReadText);
    return hostFunction<54, 26>()(&record);
}

// Points the UI library at the plug-in's resources and the host's language and loads the strings.
void setUpUiLibrary()
{
    {
        HostWideString folder;
        hostFunction<54, 261>()(folder.handle());
        // Resources/ is appended directly to the folder the host returns, with no separator added.
        TarnLib::SetWorkingDirPath(std::wstring(folder.characters()) + L"Resources/");
    }
    {
        HostWideString language;
        hostFunction<55, 8>()(language.handle());
        TarnLib::SetCurrentLanguage(language.characters(), true);
    }
    TarnLib::Translator::GetInstance()->LoadStrings(L"speech");
}

} // namespace

int PISetupSDK(int version, PISetupSDKData *data)
{
    // A version mismatch returns 0 before the manager is stored, so no host function can be looked
    // up afterwards.
    if (version != kZRInterfaceVersion)
        return 0;
    _gpCoreHFTMgr = data->getHFTMgr(kZRInterfaceVersion, data);
    data->registerToken(data, &PIMakeToken);
    data->registerHandshake(data, &PIHandshake);
    data->setFlags(data, 0x1000000);
    data->setSDKVersion(data, "2024.3.0");
    return 1;
}

int PIMakeToken(const wchar_t *source, char *buffer, int length)
{
    if (length > 0 && source && buffer)
        std::memcpy(buffer, source, static_cast<size_t>(length));
    // Returns the host token function's result for the buffer and the key.
    return hostFunction<51, 0>()(buffer, length, kTokenKey, 27);
}

int PIHandshake(int version, PIHandshakeData_V0100 *data)
{
    if (version != kZRInterfaceVersion)
        return 0;
    data->setNames(data, "ZelvarInnerPluginReadOutLoud", L"Speech");
    data->registerExport(data, &PIExportHFTs);
    data->registerImport(data, &PIImportReplaceAndRegister);
    ZS_PluginInfo info{};
    Common::SetTarnPluginInfo(data, &info, QStringLiteral("speech"), L"Speech");
    data->registerInit(data, &PIInit);
    PIUIProcs procs{};
    procs.size = sizeof(procs);
    procs.loadRibbonUI = &PILoadRibbonUI;
    procs.loadPageRibbonUI = &PILoadPageRibbonUI;
    data->registerUIProcs(data, &procs);
    data->registerUnload(data, &PIUnload);
    return 1;
}

int PIExportHFTs()
{
    return 1;
}

int PIImportReplaceAndRegister()
{
    return 1;
}

int PIInit()
{
    CSpeechData *settings = theApp.GetSpeechData();
    // Settings are read before the UI is built; only rate and volume are copied into the working
    // values, and pitch keeps its default.
    theApp.GetSpeechDataMgr().GetSpeechData(settings);
    theApp.SetSpeed(settings->nRate);
    theApp.SetVolume(settings->nVolume);
    setUpUiLibrary();
    buildRibbon();
    // A registration failure returns 0 after the ribbon already exists, and the application event
    // handler is then never registered.
    if (!registerPreferencePage())
        return 0;
    if (!registerDocumentEvents())
        return 0;
    RegAppEventHandler();
    return 1;
}

int PIUnload()
{
    return 1;
}

void PILoadRibbonUI(void *)
{
    buildRibbon();
}

void PILoadPageRibbonUI(void *, const wchar_t *pageName)
{
    // Only a reload of the View page rebuilds the read-aloud menu; other pages and a null name are
    // ignored.
    if (pageName && std::wcscmp(pageName, L"Ribbon_Page_View") == 0)
        buildRibbon();
}

void PILoadMenuBarUI(void *)
{
}

void PIReleaseMenuBarUI(void *)
{
}

void PILoadToolBarUI(void *)
{
}

void PIReleaseToolBarUI(void *)
{
}

void PILoadStatusBarUI(void *)
{
}

void OnTextViewChange(void *, int event)
{
    // Event 1 pauses the reader only while it is reading; a paused or stopped reader is left
    // alone.
    if (event == 1 && theApp.GetSpeakMgr()->GetReadState() == ReadStateReading)
        CallbackMgr::OnPauseClick(nullptr);
}

int RegAppEventHandler()
{
    ZR_AppEventRec record{};
    record.words[ZR_AppEventRec::Size] = sizeof(record);
    record.words[ZR_AppEventRec::TextViewChange] = toWord<ZRTextViewChangeProc>(&OnTextViewChange);
    // The host's result is ignored, so registration always reports success.
    hostFunction<54, 21>()(&record);
    return 1;
}
