/*
 * Tests the reading engine, CSpeakMgr, against the test host and the test speech engine. It covers
 * which text is assembled for a page, how page and document reads start, go on and end, which
 * settings reach the speech engine and in what order, and how the read state sets the activation
 * action's look. Tests call the engine directly or through CallbackMgr entries and check the
 * speech log ("create", "say:" texts, setting entries) and the events the host records.
 * finishUtterance ends the current utterance, which is what moves a document read on or ends a
 * page read.
 */
#include "narratorfixture.h"

using narratortest::finishUtterance;
using narratortest::NarratorTest;
using narratortest::speechLog;
using narratortest::spoken;

namespace {

class ReadingEngineTest : public NarratorTest
{
protected:
    // The single speak manager held by theApp. Its state carries over between tests except for
    // what resetPlugin puts back.
    CSpeakMgr &engine() { return *theApp.GetSpeakMgr(); }
    // Writes bReadComments into the host's "Speech" record, which the engine reads when it
    // assembles a page.
    void setComments(const QString &value) { host.preferences[QStringLiteral("Speech")][QStringLiteral("bReadComments")] = value; }
};

TEST_F(ReadingEngineTest, UsesTheTestSpeechEngine)
{
    openDocument({QStringLiteral("hello")});
    engine().StartPageRead();
    ASSERT_NE(theApp.GetSpeech(), nullptr);
    // The log was cleared in SetUp, so a leading "create" shows the speech object came from the
    // test engine.
    EXPECT_EQ(speechLog().first(), QStringLiteral("create"));
}

TEST_F(ReadingEngineTest, PageReadSpeaksTheCurrentPageAndEndsThroughStop)
{
    openDocument({QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two")}, 1);
    engine().StartPageRead();
    EXPECT_EQ(spoken(), QStringList{QStringLiteral("one")});
    EXPECT_EQ(engine().GetReadState(), ReadStateReading);
    // Starting at page 1 of 3, only "one" is spoken, and the page index stays -1 during a page
    // read.
    EXPECT_EQ(theApp.GetPageIndex(), -1);

    host.events.clear();
    finishUtterance();
    EXPECT_EQ(engine().GetReadState(), ReadStateStopped);
    EXPECT_EQ(engine().GetReadMode(), ReadModeNone);
    EXPECT_TRUE(host.events.contains(QStringLiteral("57/513:0")));
    EXPECT_EQ(spoken().size(), 1);
}

// Five pages, starting at page 3: pages left is 5-3 = 2. When p3 ends p4 is spoken, and when p4
// ends nothing more is said, the mode returns to None and pages left is 0.
TEST_F(ReadingEngineTest, DocumentReadGoesOnToTheLastPageAndStopsItself)
{
    openDocument({"p0", "p1", "p2", "p3", "p4"}, 3);
    engine().StartDocRead();
    EXPECT_EQ(spoken(), QStringList{"p3"});
    EXPECT_EQ(theApp.GetPagesLeft(), 2);
    finishUtterance();
    EXPECT_EQ(spoken(), QStringList({"p3", "p4"}));
    EXPECT_EQ(engine().GetReadMode(), ReadModeDocument);
    finishUtterance();
    EXPECT_EQ(spoken(), QStringList({"p3", "p4"}));
    EXPECT_EQ(engine().GetReadMode(), ReadModeNone);
    EXPECT_EQ(engine().GetReadState(), ReadStateStopped);
    EXPECT_EQ(theApp.GetPagesLeft(), 0);
}

// lastIndexOf finds the most recent "create". After it come the locale for the voice, then volume
// 1 as 0.1, speed 10 as 1 and pitch 1 as -0.8, all before the text.
TEST_F(ReadingEngineTest, EngineTakesVoiceVolumeRateAndPitchInOrder)
{
    openDocument({"x"});
    theApp.GetSpeechData()->csVoice = L"German (Germany)";
    theApp.SetVolume(1);
    theApp.SetSpeed(10);
    theApp.SetPitch(1);
    engine().StartPageRead();
    const QStringList log = speechLog();
    const int created = log.lastIndexOf(QStringLiteral("create"));
    EXPECT_EQ(log.mid(created + 1, 5),
              QStringList({"locale:de_DE", "volume:0.1", "rate:1", "pitch:-0.8", "say:x"}));
}

// Each ligature character is replaced by its separate letters, so the two words come out as plain
// letter runs.
TEST_F(ReadingEngineTest, LigaturesAreWrittenOut)
{
    openDocument({QString::fromUtf16(u"\uFB01\uFB05 \uFB00\uFB02\uFB03\uFB04\uFB06")});
    engine().StartPageRead();
    EXPECT_EQ(spoken(), QStringList{QStringLiteral("fiSt ffflffifflst")});
}

// Each annotation's contents follow the page text with a tab after them. Null contents add
// nothing, but empty contents still add a tab, giving "TA\t\t".
TEST_F(ReadingEngineTest, AnnotationContentsFollowThePageTextWithTabs)
{
    _t_ZR_Document *document = openDocument({"T"});
    document->page(0).addAnnotation(QStringLiteral("A"));
    document->page(0).addAnnotation(QString());  // no contents: skipped
    document->page(0).addAnnotation(QStringLiteral(""));
    engine().StartPageRead();
    EXPECT_EQ(spoken(), QStringList{QStringLiteral("TA\t\t")});
}

// In these cases a missing key or a nonzero number reads annotations, while "0" and the text "no"
// leave them out.
TEST_F(ReadingEngineTest, CommentsOptionDecidesWhetherAnnotationsAreRead)
{
    const struct
    {
        const char *stored;  // null: key absent
        bool read;
    } cases[] = {{nullptr, true}, {"1", true}, {"7", true}, {"0", false}, {"no", false}};
    for (const auto &entry : cases) {
        _t_ZR_Document *document = openDocument({"T"});
        document->page(0).addAnnotation(QStringLiteral("A"));
        if (entry.stored)
            setComments(QString::fromLatin1(entry.stored));
        else
            host.preferences.remove(QStringLiteral("Speech"));
        narratortest::clearSpeechLog();
        engine().StartPageRead();
        EXPECT_EQ(spoken(), QStringList{entry.read ? QStringLiteral("TA\t") : QStringLiteral("T")})
            << (entry.stored ? entry.stored : "absent");
    }
}

TEST_F(ReadingEngineTest, EmptyPageIsSpokenAsBlank)
{
    // A page without text is sent to the engine as the word "BLANK".
    openDocument({QString()});
    engine().StartPageRead();
    EXPECT_EQ(spoken(), QStringList{QStringLiteral("BLANK")});
}

// With reading order 0, the first text is used, or the second when the first is empty or the
// source flag is 1. With order 2, the first text is used, or the text-page text when the first is
// empty or the flag is 1.
TEST_F(ReadingEngineTest, PageTextSourcesFollowTheHostsFlags)
{
    const struct
    {
        int readingOrder;
        int sourceFlag;
        const char *first;
        const char *second;
        const char *textPage;
        const char *expected;
    } cases[] = {
        {0, 0, "first", "second", "tp", "first"},  {0, 0, "", "second", "tp", "second"},
        {0, 1, "first", "second", "tp", "second"}, {2, 0, "first", "second", "tp", "first"},
        {2, 0, "", "second", "tp", "tp"},          {2, 1, "first", "second", "tp", "tp"},
    };
    for (const auto &entry : cases) {
        _t_ZR_Document *document = openDocument({QString::fromLatin1(entry.first)});
        document->page(0).secondText = QString::fromLatin1(entry.second);
        document->page(0).textPageText = QString::fromLatin1(entry.textPage);
        host.readingOrder = entry.readingOrder;
        host.pageTextSource = entry.sourceFlag;
        narratortest::clearSpeechLog();
        engine().StartPageRead();
        EXPECT_EQ(spoken(), QStringList{QString::fromLatin1(entry.expected)})
            << entry.readingOrder << "/" << entry.sourceFlag << "/" << entry.first;
    }
}

// The second read finds the page already parsed, so the host's parse event occurs only once.
TEST_F(ReadingEngineTest, UnparsedPageIsParsedOnce)
{
    _t_ZR_Document *document = openDocument({"a"});
    engine().StartPageRead();
    engine().StartPageRead();
    EXPECT_TRUE(document->page(0).parsed);
    EXPECT_EQ(hostEvents(QStringLiteral("323/29")).size(), 1);
}

// A current page of -1 leaves no page view. Each start path then speaks nothing and ends in the
// stopped state.
TEST_F(ReadingEngineTest, ReadingWithoutAPageEndsThroughStop)
{
    const struct
    {
        const char *name;
        bool document;  // false: no active document, so the engine is started directly
        bool pageRead;
    } cases[] = {
        {"page read, no page view", true, true},
        {"document read, no page view", true, false},
        {"page read, no document", false, true},
        {"document read, no document", false, false},
    };
    for (const auto &entry : cases) {
        openDocument({"a", "b"}, -1);
        if (!entry.document)
            host.activeDocument = nullptr;
        engine().SetReadMode(ReadModeNone);
        host.events.clear();
        if (entry.document && entry.pageRead)
            CallbackMgr::OnPageClick(nullptr);
        else if (entry.document)
            CallbackMgr::OnDocClick(nullptr);
        else if (entry.pageRead)
            engine().StartPageRead();
        else
            engine().StartDocRead();
        EXPECT_TRUE(spoken().isEmpty()) << entry.name;
        EXPECT_EQ(engine().GetReadState(), ReadStateStopped) << entry.name;
        EXPECT_EQ(engine().GetReadMode(), ReadModeNone) << entry.name;
        const QStringList told = host.events.filter(QStringLiteral("57/513"));
        // value() gives an empty string on an empty list, so a missing ending event fails the
        // check instead of crashing.
        EXPECT_EQ(told.value(told.size() - 1), QStringLiteral("57/513:0")) << entry.name;
    }
}

// Page 1 has no view, so when p0 ends the document read stops instead of moving to p1.
TEST_F(ReadingEngineTest, DocumentReadEndsThroughStopAtAPageWithoutView)
{
    _t_ZR_Document *document = openDocument({"p0", "p1", "p2"});
    document->view.pageViews[1].reset();
    CallbackMgr::OnDocClick(nullptr);
    host.events.clear();
    finishUtterance();
    EXPECT_EQ(spoken(), QStringList{"p0"});
    EXPECT_EQ(engine().GetReadState(), ReadStateStopped);
    EXPECT_EQ(engine().GetReadMode(), ReadModeNone);
    EXPECT_TRUE(host.events.contains(QStringLiteral("57/513:0")));
}

// QPointer becomes null when the second start deletes the first speech object.
TEST_F(ReadingEngineTest, EachReadingGetsAFreshEngine)
{
    openDocument({"a"});
    engine().StartPageRead();
    QPointer<QTextToSpeech> first = theApp.GetSpeech();
    engine().StartPageRead();
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(theApp.GetSpeech(), nullptr);
}

// Text is ignored until reading is activated, and empty or null text is ignored afterwards too.
// None of these calls creates a speech object.
TEST_F(ReadingEngineTest, HandedOverTextNeedsActivationAndText)
{
    openDocument({"page"});
    engine().ReadText(L"not activated");
    engine().SetStartRead(1);
    engine().ReadText(L"");
    engine().ReadText(nullptr);
    EXPECT_EQ(theApp.GetSpeech(), nullptr);
    EXPECT_EQ(engine().GetReadState(), ReadStateStopped);

    // A handed-over text keeps the current mode, takes the active document as the current one, and
    // is spoken without a pitch setting even though pitch was changed.
    engine().SetReadMode(ReadModeDocument);
    theApp.SetPitch(10);
    engine().ReadText(L"\uFB01ne");
    EXPECT_EQ(spoken(), QStringList{QStringLiteral("fine")});
    EXPECT_EQ(engine().GetReadState(), ReadStateReading);
    EXPECT_EQ(engine().GetReadMode(), ReadModeDocument);
    EXPECT_EQ(theApp.GetCurDoc(), host.activeDocument);
    EXPECT_TRUE(speechLog().filter(QStringLiteral("pitch:")).isEmpty());
}

// Under the default app name no preparation event occurs. Under the changed name, preparation
// happens whenever the document differs from the last one read: first doc, then "b", then first
// again gives 3 events.
TEST_F(ReadingEngineTest, EditorHostPreparesEachNewDocumentOnce)
{
    _t_ZR_Document *first = openDocument({"a"});
    engine().StartPageRead();
    EXPECT_TRUE(hostEvents(QStringLiteral("108/103")).isEmpty());

    host.appName = QStringLiteral("Zelvar BrenmarPDF");
    engine().StartPageRead();
    engine().StartPageRead();
    EXPECT_EQ(hostEvents(QStringLiteral("108/103")).size(), 1);
    openDocument({"b"});
    engine().StartPageRead();
    host.activeDocument = first;
    engine().StartPageRead();
    EXPECT_EQ(hostEvents(QStringLiteral("108/103")).size(), 3);
}

// createUI must run first so the activation action exists. The Idle state shows the deactivate
// name and icon, and the Paused state shows the activate ones.
TEST_F(ReadingEngineTest, ReadStateSetsTheActivationLook)
{
    theApp.createUI();
    QAction *activate = window->readingEntry(0);
    engine().SetReadState(ReadStateIdle);
    EXPECT_EQ(activate->objectName(), QStringLiteral("Action_Deactive"));
    EXPECT_EQ(host.iconName(activate->icon()), QStringLiteral("Ribbon_view_Deactivate_Read_16"));
    engine().SetReadState(ReadStatePaused);
    EXPECT_EQ(activate->objectName(), QStringLiteral("Action_Active"));
    EXPECT_EQ(host.iconName(activate->icon()), QStringLiteral("Ribbon_view_activate_Read_16"));
}

// Stopping leaves the speech object in place; only a new reading replaces it.
TEST_F(ReadingEngineTest, PauseResumeAndStopReachTheEngine)
{
    openDocument({"a"});
    engine().StartPageRead();
    engine().PauseRead();
    EXPECT_EQ(engine().GetReadState(), ReadStatePaused);
    EXPECT_EQ(theApp.GetSpeech()->state(), QTextToSpeech::Paused);
    engine().ResumeRead();
    EXPECT_EQ(engine().GetReadState(), ReadStateReading);
    EXPECT_EQ(theApp.GetSpeech()->state(), QTextToSpeech::Speaking);
    engine().StopRead();
    EXPECT_EQ(engine().GetReadState(), ReadStateStopped);
    EXPECT_NE(theApp.GetSpeech(), nullptr);
}

} // namespace
