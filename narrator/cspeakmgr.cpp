/*
 * Reads the host's pages aloud. StartPageRead and StartDocRead set the mode and state. Speaker
 * then renews the application's speech engine, applies its settings, records the current document
 * and hands a page count and index to ReadPage. ReadPage picks a text route from a host setting.
 * SpeakPage finds the page view, makes sure the page is parsed, gathers the text and annotation
 * contents, and says it all as one utterance. The next page is not read here:
 * CSpeechApp::stateChanged calls ReadPage again when the engine reports Ready. Any failure goes
 * through EndReading to the Stop command handler.
 */
#include "cspeakmgr.h"

#include "callbackmgr.h"
#include "cspeechapp.h"
#include "hostbytestring.h"
#include "hostwidestring.h"

#include <QAction>
#include <QDebug>

namespace {

QIcon hostIcon(const wchar_t *name)
{
    // Asks the host for a 16 by 16 icon with the given name.
    return hostFunction<76, 2>()(name, 16, 16, 0, -1);
}

// Deletes the application's speech engine and gives it a new one.
QTextToSpeech *renewSpeechEngine()
{
    // The old engine is disconnected and cleared from the application before it is deleted. Its
    // late stateChanged signals can no longer reach the application, and the application never
    // holds a dangling pointer.
    if (QTextToSpeech *old = theApp.GetSpeech()) {
        old->disconnect(&theApp);
        theApp.SetSpSpeech(nullptr);
        delete old;
    }
    // The engine is parented to the application object. SetSpSpeech connects its stateChanged to
    // the application.
    auto *speech = new QTextToSpeech(&theApp);
    theApp.SetSpSpeech(speech);
    return speech;
}

// The reading option "bReadComments": annotations are read unless it is stored as 0 (or as a
// text that is no number).
bool readsComments()
{
    const std::optional<int> value = theApp.GetSpeechDataMgr().ReadNumber(L"bReadComments");
    // A missing value reads as an empty optional, so comments are read by default.
    return !value || *value != 0;
}

// The page's text page, made after the view's page service has seen the page.
_t_ZPD_TextPage *parsedTextPage(_t_ZR_DocView *view, _t_ZPD_Page *page, int pageIndex)
{
    // The host call on the view with the page index comes first, then the text page is made from
    // the page. SpeakPage hands each text page made here to hostFunction<391, 1> once it is done
    // with it.
    hostFunction<153, 6>()(view, pageIndex);
    _t_ZPD_TextPage *textPage = hostFunction<391, 0>()(page, 0);
    hostFunction<391, 2>()(textPage);
    return textPage;
}

} // namespace

bool if_is_reader()
{
    HostByteString name;
    hostFunction<54, 0>()(name.handle());
    HostByteString editor("Zelvar BrenmarPDF");
    // Gets a name from the host into a byte string and returns whether a host comparison of it
    // with a fixed name gives nonzero.
    return hostFunction<34, 9>()(name.handle(), editor.handle()) != 0;
}

CSpeakMgr::CSpeakMgr()
{
    InitUnicodeMap();
}

void CSpeakMgr::InitUnicodeMap()
{
    // The seven Unicode ligatures U+FB00 to U+FB06 are mapped to their letters, so words are
    // spoken as written.
    m_mapUnicode = {
        {0xFB00, QStringLiteral("ff")},  {0xFB01, QStringLiteral("fi")}, {0xFB02, QStringLiteral("fl")},
        {0xFB03, QStringLiteral("ffi")}, {0xFB04, QStringLiteral("ffl")}, {0xFB05, QStringLiteral("St")},
        {0xFB06, QStringLiteral("st")},
    };
}

QString CSpeakMgr::ReplaceLigatures(QString text) const
{
    for (const auto &[code, replacement] : m_mapUnicode)
        text.replace(QChar(static_cast<char16_t>(code)), replacement, Qt::CaseSensitive);
    return text;
}

void CSpeakMgr::StartPageRead()
{
    // The mode is set before Speaker because Speaker branches on it, and stateChanged later uses
    // it to decide what follows each utterance.
    m_nReadMode = ReadModePage;
    m_nReadState = ReadStateReading;
    Speaker();
}

void CSpeakMgr::StartDocRead()
{
    m_nReadMode = ReadModeDocument;
    m_nReadState = ReadStateReading;
    Speaker();
}

void CSpeakMgr::Speaker()
{
    // A fresh engine per reading means voice, volume, speed and pitch must be applied after it is
    // made, never before.
    QTextToSpeech *speech = renewSpeechEngine();
    theApp.SetVoice();
    theApp.SetVolume();
    theApp.SetSpeed();
    theApp.SetPitch();
    theApp.SetCurDoc(hostFunction<54, 24>()());
    _t_ZR_Document *document = theApp.GetCurDoc();
    // Without a usable engine nothing would ever report the end of the reading.
    if (speech->state() == QTextToSpeech::BackendError) {
        EndReading();
        return;
    }

    // This host call runs once for each new document, and only when if_is_reader() is false.
    if (document && !if_is_reader() && document != m_pLastDoc) {
        hostFunction<108, 103>()(document);
        m_pLastDoc = document;
    }

    if (m_nReadMode == ReadModePage) {
        // One page left with index -1 makes SpeakPage take the page of the view's current page
        // view.
        ReadPage(1, -1);
        return;
    }
    if (m_nReadMode != ReadModeDocument)
        return;
    if (!document) {
        EndReading();
        return;
    }
    _t_ZPD_Document *pdf = hostFunction<108, 4>()(document);
    _t_ZR_DocView *view = hostFunction<108, 24>()(document);
    _t_ZR_PageView *pageView = hostFunction<153, 9>()(view);
    if (!pageView) {
        EndReading();
        return;
    }
    const int index = hostFunction<154, 3>()(pageView);
    const int pageCount = hostFunction<237, 10>()(pdf);
    // With 10 pages and a current index of 3, ReadPage(7, 3) starts at page 3. stateChanged then
    // steps through index 9 by raising the index and lowering the count.
    ReadPage(pageCount - index, index);
}

void CSpeakMgr::PauseRead()
{
    // The state is set before the engine call because stateChanged reads it when the engine
    // reports Ready.
    m_nReadState = ReadStatePaused;
    if (QTextToSpeech *speech = theApp.GetSpeech())
        speech->pause();
}

void CSpeakMgr::ResumeRead()
{
    m_nReadState = ReadStateReading;
    if (QTextToSpeech *speech = theApp.GetSpeech())
        speech->resume();
}

void CSpeakMgr::StopRead()
{
    // Stopped is set before stop(), because an engine may report Ready inside stop(). stateChanged
    // must then see no reading to advance.
    m_nReadState = ReadStateStopped;
    if (QTextToSpeech *speech = theApp.GetSpeech())
        speech->stop();
}

void CSpeakMgr::ReadPage(int count, int index)
{
    // Stored so that stateChanged can advance to the next page after this utterance.
    theApp.SetPagePosition(count, index);
    qDebug() << "index:" << index << "count:" << count;
    const int readingOrder = hostFunction<57, 484>()();
    const int sourceFlag = hostFunction<57, 485>()();
    // A reading-order value of 2 takes the text-page route. Any other value goes through
    // ReadTagLRPage and the view route.
    if (readingOrder != 2)
        ReadTagLRPage(index);
    else if (!SpeakPage(Route::TextPage, sourceFlag, index))
        EndReading();
}

void CSpeakMgr::ReadTagLRPage(int index)
{
    // This result is not used. Only the source flag matters for the view route.
    hostFunction<57, 484>()();
    const int sourceFlag = hostFunction<57, 485>()();
    if (!SpeakPage(Route::View, sourceFlag, index))
        EndReading();
}

void CSpeakMgr::EndReading()
{
    // Ending through the Stop handler keeps the host's state and the menu in step with the engine.
    CallbackMgr::OnStopClick(nullptr);
}

bool CSpeakMgr::SpeakPage(Route route, int sourceFlag, int index)
{
    _t_ZR_Document *document = theApp.GetCurDoc();
    if (!document)
        return false;
    _t_ZPD_Document *pdf = hostFunction<108, 4>()(document);
    _t_ZR_DocView *view = hostFunction<108, 24>()(document);
    _t_ZR_PageView *pageView = nullptr;
    int pageIndex = index;
    // An index of -1 means the current page view. Its own index then replaces -1 for the
    // page-level host calls.
    if (index == -1) {
        pageView = hostFunction<153, 9>()(view);
        if (pageView)
            pageIndex = hostFunction<154, 3>()(pageView);
    } else {
        pageView = hostFunction<153, 2>()(view, index);
    }
    if (!pageView)
        return false;
    hostFunction<154, 4>()(pageView);
    _t_ZPD_Page *page = hostFunction<154, 2>()(pageView);
    if (!page)
        return false;
    hostFunction<237, 11>()(pdf, pageIndex);
    // When the host check on the page gives 0, the page is parsed with options made just for this
    // call and released right after.
    if (!hostFunction<323, 4>()(page)) {
        _t_ZPD_ParseOptions *options = hostFunction<324, 0>()(0, 1, 1, 1);
        hostFunction<323, 29>()(page, options);
        hostFunction<324, 1>()(options);
    }

    HostWideString text;
    if (route == Route::TextPage) {
        _t_ZPD_TextPage *textPage = parsedTextPage(view, page, pageIndex);
        // With a source flag of 0, the view's text for the index is tried first. The text page is
        // used when the flag is set or the view gave nothing.
        if (!sourceFlag)
            hostFunction<153, 35>()(view, text.handle(), index);
        if (sourceFlag || text.isEmpty())
            hostFunction<391, 16>()(textPage, 0, -1, text.handle());
        hostFunction<391, 1>()(textPage);
    } else {
        if (!sourceFlag)
            hostFunction<153, 35>()(view, text.handle(), index);
        if (sourceFlag || text.isEmpty())
            hostFunction<153, 36>()(view, text.handle(), index);
        // On this route the text page is still made and handed straight to hostFunction<391, 1>,
        // though no text is taken from it.
        hostFunction<391, 1>()(parsedTextPage(view, page, pageIndex));
    }

    if (readsComments()) {
        const std::wstring comments = CommentsRead(page);
        if (!comments.empty())
            hostFunction<35, 13>()(text.handle(), comments.c_str());
    }
    // An empty page is spoken as a fixed word, so there is still an utterance.
    Say(text.isEmpty() ? QStringLiteral("BLANK") : ReplaceLigatures(text.toQString()));
    return true;
}

std::wstring CSpeakMgr::CommentsRead(_t_ZPD_Page *page)
{
    std::wstring result;
    _t_ZPD_AnnotList *list = hostFunction<256, 0>()(page);
    const int count = hostFunction<256, 5>()(list);
    for (int index = 0; index < count; ++index) {
        _t_ZPD_Annot *annotation = hostFunction<256, 4>()(list, index);
        _t_ZPD_Dictionary *dictionary = annotation ? hostFunction<255, 2>()(annotation) : nullptr;
        // Annotations without a dictionary or without a Contents entry are skipped. Each content
        // that remains is followed by a tab, so "A" and "B" give L"A\tB\t".
        if (!dictionary || !hostFunction<317, 15>()(dictionary, "Contents"))
            continue;
        HostWideString contents;
        hostFunction<317, 4>()(dictionary, "Contents", contents.handle());
        result += contents.characters();
        result += L'\t';
    }
    // The list taken from the page is handed back to the host after the loop.
    hostFunction<256, 1>()(list);
    return result;
}

void CSpeakMgr::ReadText(const wchar_t *text)
{
    // Does nothing until SetStartRead has stored a nonzero value.
    if (!m_nStartRead || !text)
        return;
    const QString spoken = QString::fromWCharArray(text);
    if (spoken.isEmpty())
        return;
    // Unlike Speaker, this leaves pitch and read mode as they are. The Ready that follows is
    // handled under whatever mode the manager already holds.
    renewSpeechEngine();
    theApp.SetVoice();
    theApp.SetVolume();
    theApp.SetSpeed();
    m_nReadState = ReadStateReading;
    theApp.SetCurDoc(hostFunction<54, 24>()());
    Say(ReplaceLigatures(spoken));
}

void CSpeakMgr::Say(const QString &text)
{
    // Without an engine nothing is said.
    if (QTextToSpeech *speech = theApp.GetSpeech())
        speech->say(text);
}

void CSpeakMgr::SetReadState(ReadState state)
{
    m_nReadState = state;
    // The object name set here is what setMenuIcons in the application reads to choose the
    // activate icon again after a theme change.
    QAction *action = theApp.CurrentElements().activeAction;
    if (!action)
        return;
    const bool idle = state == ReadStateIdle;
    action->setIcon(hostIcon(idle ? L"Ribbon_view_Deactivate_Read_16" : L"Ribbon_view_activate_Read_16"));
    action->setObjectName(idle ? QStringLiteral("Action_Deactive") : QStringLiteral("Action_Active"));
}
