#pragma once

#include <QString>

#include <map>
#include <string>

struct _t_ZPD_Page;
struct _t_ZR_Document;

enum ReadMode : int32_t { ReadModeNone = 0, ReadModePage = 1, ReadModeDocument = 2 };

enum ReadState : int32_t { ReadStateReading = 0, ReadStatePaused = 1, ReadStateStopped = 2, ReadStateIdle = 3 };

// True unless the host is the editor product.
bool if_is_reader();

// The reading engine: gathers a page's text (and annotation contents) from the host and speaks it
// as one utterance on a fresh speech engine of the application object.
class CSpeakMgr
{
public:
    CSpeakMgr();
    CSpeakMgr(const CSpeakMgr &) = delete;
    CSpeakMgr &operator=(const CSpeakMgr &) = delete;

    void StartPageRead();
    void StartDocRead();
    void Speaker();
    void PauseRead();
    void ResumeRead();
    void StopRead();
    void ReadPage(int count, int index);
    void ReadTagLRPage(int index);
    std::wstring CommentsRead(_t_ZPD_Page *page);
    void ReadText(const wchar_t *text);

    ReadMode GetReadMode() const { return m_nReadMode; }
    void SetReadMode(ReadMode mode) { m_nReadMode = mode; }
    ReadState GetReadState() const { return m_nReadState; }
    void SetReadState(ReadState state);
    void SetStartRead(int startRead) { m_nStartRead = startRead; }
    int IsStartRead() const { return m_nStartRead; }

    int SetDefaultToken() { return 1; }
    void InitializationSpeaker() {}

    // The text with every ligature written out.
    QString ReplaceLigatures(QString text) const;

private:
    enum class Route { View, TextPage };

    void InitUnicodeMap();
    // False when the page has no page view or no page.
    bool SpeakPage(Route route, int sourceFlag, int index);
    // Ends a reading that cannot go on through the Stop command, so the host learns of it.
    void EndReading();
    void Say(const QString &text);

    ReadMode m_nReadMode = ReadModeNone;
    ReadState m_nReadState = ReadStateStopped;
    int m_nStartRead = 0;
    _t_ZR_Document *m_pLastDoc = nullptr;
    std::map<uint32_t, QString> m_mapUnicode;
};
