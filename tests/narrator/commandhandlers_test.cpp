/*
 * Tests the narrator's command callbacks, the static CallbackMgr handlers, against the fake host
 * of the NarratorTest fixture. The suite writes an English string table to a temporary plugin
 * folder and loads it, so captions, tooltips and messages come out in known words. Each test opens
 * a document of page texts, fires handlers in a set order and checks the results: the engine's
 * read state and mode, the g_IsStartRead and g_IsPauseClick globals, the look of the reading
 * actions, the events and preferences the host records, and the speech log. Some tests call
 * finishUtterance to let the engine report the end of an utterance.
 */
#include "narratorfixture.h"
#include "stringfile.h"

#include "tarnlibconfig.h"
#include "translator.h"

#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>

using narratortest::finishUtterance;
using narratortest::NarratorTest;
using narratortest::speechLog;
using narratortest::spoken;

namespace {

// Every caption, tooltip line and message these tests expect, such as "Deactivate" or "Not
// allowed", comes from this table.
const char kStrings[] = "<string id=\"IDS_READACTIVATE\">Activate</string>"
                        "<string id=\"IDS_READDEACTIVATE\">Deactivate</string>"
                        "<string id=\"IDS_READACTIVATETIP\">Starts</string>"
                        "<string id=\"IDS_READDEACTIVATETIP\">Stops</string>"
                        "<string id=\"IDS_READPAUSE\">Pause</string>"
                        "<string id=\"IDS_READPAUSE_DESC\">Pauses</string>"
                        "<string id=\"IDS_READRESUME\">Resume</string>"
                        "<string id=\"IDS_READRESUME_DESC\">Resumes</string>"
                        "<string id=\"IDS_READ_PERMISSION\">Not allowed</string>";

class CommandHandlersTest : public NarratorTest
{
protected:
    static void SetUpTestSuite()
    {
        NarratorTest::SetUpTestSuite();
        // Static, so the folder lives until the program ends and the working folder set below
        // still exists in every test of the suite.
        static QTemporaryDir folder;
        const QString plugin = folder.path() + QLatin1Char('/');
        ASSERT_TRUE(narratortest::writeStringFile(plugin, QStringLiteral("en-US"),
                                                  narratortest::stringTable(QStringLiteral("en-US"), QString::fromLatin1(kStrings))));
        // The working folder and the language are set before LoadStrings runs, because LoadStrings
        // is given only the table name.
        TarnLib::SetWorkingDirPath((plugin + QStringLiteral("Resources/")).toStdWString());
        TarnLib::SetCurrentLanguage(L"en-US", true);
        TarnLib::Translator::GetInstance()->LoadStrings(L"speech");
    }

    // Each test gets a freshly built UI. The host's events are cleared afterwards, so events
    // raised while the UI is built never show up in a test's expectations.
    void SetUp() override
    {
        NarratorTest::SetUp();
        theApp.createUI();
        host.events.clear();
    }

    CSpeakMgr &engine() { return *theApp.GetSpeakMgr(); }
    // Reading entry 0 is the activate/deactivate toggle. The tests below use entries 1 and 3 as
    // menu commands.
    QAction *activate() { return window->readingEntry(0); }
    QAction *pause() { return window->pauseAction(); }
    QSlider *rateSlider() { return window->rateMenu()->findChild<QSlider *>(); }
    // Keeps only the host events whose text begins with "57/". The other host traffic would make
    // the exact-list checks brittle.
    QStringList readAloudEvents() const { return host.events.filter(QRegularExpression(QStringLiteral("^57/"))); }
};

// The first start click goes from stopped to Idle and sets both start flags. The action then reads
// "Deactivate", with the shortcut in parentheses in the tooltip title, and takes the deactivation
// icon and object name. A second click undoes all of this and returns the engine to Stopped.
TEST_F(CommandHandlersTest, ActivationTogglesStateHostAndLook)
{
    activate()->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    CallbackMgr::OnStartClick(nullptr);
    EXPECT_EQ(engine().GetReadState(), ReadStateIdle);
    EXPECT_EQ(g_IsStartRead, 1);
    EXPECT_EQ(engine().IsStartRead(), 1);
    EXPECT_EQ(readAloudEvents(), QStringList({"57/513:0", "57/488:1"}));
    EXPECT_EQ(activate()->text(), QStringLiteral("Deactivate"));
    EXPECT_EQ(activate()->toolTip(), theApp.ConstructToolTip(QStringLiteral("Deactivate (Ctrl+R)"), QStringLiteral("Starts")));
    EXPECT_EQ(host.iconName(activate()->icon()), QStringLiteral("Ribbon_view_Deactivate_Read_16"));
    EXPECT_EQ(activate()->objectName(), QStringLiteral("Action_Deactive"));

    host.events.clear();
    CallbackMgr::OnStartClick(nullptr);
    EXPECT_EQ(engine().GetReadState(), ReadStateStopped);
    EXPECT_EQ(g_IsStartRead, 0);
    EXPECT_EQ(engine().IsStartRead(), 0);
    EXPECT_EQ(readAloudEvents(), QStringList({"57/513:0", "57/488:0"}));
    EXPECT_EQ(activate()->text(), QStringLiteral("Activate"));
    EXPECT_EQ(activate()->objectName(), QStringLiteral("Action_Active"));
}

// With no shortcut set, the tooltip title still carries the parentheses, left empty.
TEST_F(CommandHandlersTest, ActionWithoutShortcutGetsAnEmptyShortcutInItsTitle)
{
    CallbackMgr::OnStartClick(nullptr);
    EXPECT_TRUE(activate()->toolTip().contains(QStringLiteral("<b>Deactivate ()</b>")));
}

// Activating while paused ends the reading outright instead of resuming it. It clears the pause
// flag, leaves no read mode and raises three events: two with ":0" and the last one "57/488:0".
TEST_F(CommandHandlersTest, ActivationWhilePausedEndsTheReadingAndDeactivates)
{
    openDocument({"a"});
    CallbackMgr::OnStartClick(nullptr);
    CallbackMgr::OnPageClick(nullptr);
    CallbackMgr::OnPauseClick(nullptr);
    ASSERT_EQ(engine().GetReadState(), ReadStatePaused);
    host.events.clear();

    CallbackMgr::OnStartClick(nullptr);
    EXPECT_EQ(g_IsPauseClick, 0);
    EXPECT_EQ(g_IsStartRead, 0);
    EXPECT_EQ(engine().GetReadState(), ReadStateStopped);
    EXPECT_EQ(engine().GetReadMode(), ReadModeNone);
    EXPECT_EQ(readAloudEvents(), QStringList({"57/513:0", "57/513:0", "57/488:0"}));
}

TEST_F(CommandHandlersTest, PageReadNeedsTextPermission)
{
    // Each permission value is paired with whether a page read speaks. Of these cases, 0x210,
    // 0x200 and 0x10 read, while 0x104 and 0 do not.
    const struct
    {
        unsigned permissions;
        bool reads;
    } cases[] = {{0x210, true}, {0x200, true}, {0x10, true}, {0x104, false}, {0, false}};
    for (const auto &entry : cases) {
        openDocument({"text"})->permissions = entry.permissions;
        // The read mode is reset on every round, so one round's page read never turns the next
        // click into a resume.
        engine().SetReadMode(ReadModeNone);
        narratortest::clearSpeechLog();
        CallbackMgr::OnPageClick(nullptr);
        EXPECT_EQ(spoken().size(), entry.reads ? 1 : 0) << entry.permissions;
    }
    // A refused page read stays silent: no message box appears for any case.
    EXPECT_TRUE(host.messageBoxes.isEmpty());
}

// A refused document read and a document read with no active document each show one message box.
// Both clicks are therefore needed to reach the count of two checked below.
TEST_F(CommandHandlersTest, DocumentReadWithoutPermissionShowsTheMessage)
{
    openDocument({"text"})->permissions = 0x104;
    CallbackMgr::OnDocClick(nullptr);
    host.activeDocument = nullptr;
    CallbackMgr::OnDocClick(nullptr);
    ASSERT_EQ(host.messageBoxes.size(), 2);
    EXPECT_EQ(host.messageBoxes[0].text, QStringLiteral("Not allowed"));
    EXPECT_EQ(host.messageBoxes[0].type, 0x400u);
    EXPECT_EQ(host.messageBoxes[0].buttons, 3);
    EXPECT_TRUE(host.messageBoxes[0].title.isEmpty());
    EXPECT_TRUE(spoken().isEmpty());
}

// A second page click while reading neither restarts nor speaks again. After a pause, the same
// click resumes: the log holds one "resume" and the utterance count stays at one.
TEST_F(CommandHandlersTest, PageCommandWhilePageReadResumesOrDoesNothing)
{
    openDocument({"a"});
    CallbackMgr::OnPageClick(nullptr);
    EXPECT_EQ(readAloudEvents(), QStringList{"57/513:1"});
    CallbackMgr::OnPageClick(nullptr);
    EXPECT_EQ(spoken().size(), 1);
    CallbackMgr::OnPauseClick(nullptr);
    CallbackMgr::OnPageClick(nullptr);
    EXPECT_EQ(engine().GetReadState(), ReadStateReading);
    EXPECT_EQ(speechLog().filter(QStringLiteral("resume")).size(), 1);
    EXPECT_EQ(spoken().size(), 1);
}

// A page click during a paused document read switches to page mode. It speaks the current page
// afresh ("a" a second time) and returns the pause action to its Pause look.
TEST_F(CommandHandlersTest, PageCommandDuringDocumentReadRestartsAsPageRead)
{
    openDocument({"a", "b", "c"});
    CallbackMgr::OnDocClick(nullptr);
    CallbackMgr::OnPauseClick(nullptr);
    ASSERT_EQ(pause()->objectName(), QStringLiteral("Action_Resume"));
    CallbackMgr::OnPageClick(nullptr);
    EXPECT_EQ(engine().GetReadMode(), ReadModePage);
    EXPECT_EQ(engine().GetReadState(), ReadStateReading);
    EXPECT_EQ(pause()->objectName(), QStringLiteral("Action_Pause"));
    EXPECT_EQ(pause()->text(), QStringLiteral("Pause"));
    EXPECT_EQ(spoken(), QStringList({"a", "a"}));
}

// A document click during an unpaused document read is ignored, so only "a" is spoken. Once
// paused, the click resumes, and the finished utterance then moves the reading on to "b".
TEST_F(CommandHandlersTest, DocumentCommandWhileDocumentReadResumesOnlyWhenPaused)
{
    openDocument({"a", "b"});
    CallbackMgr::OnDocClick(nullptr);
    CallbackMgr::OnDocClick(nullptr);
    EXPECT_EQ(spoken(), QStringList{"a"});
    CallbackMgr::OnPauseClick(nullptr);
    CallbackMgr::OnDocClick(nullptr);
    EXPECT_EQ(engine().GetReadState(), ReadStateReading);
    finishUtterance();
    EXPECT_EQ(spoken(), QStringList({"a", "b"}));
}

// stop() reports Ready while it runs, so the handler must not take that as a finished page. The
// check is that no further page is spoken and no "153/35:1" event is raised.
TEST_F(CommandHandlersTest, DeactivationDuringDocumentReadSpeaksNoFurtherPage)
{
    openDocument({"a", "b", "c"});
    CallbackMgr::OnStartClick(nullptr);
    CallbackMgr::OnDocClick(nullptr);
    ASSERT_EQ(spoken(), QStringList{"a"});

    CallbackMgr::OnStartClick(nullptr);  // the engine reports Ready inside stop()
    EXPECT_EQ(spoken(), QStringList{"a"});
    EXPECT_TRUE(hostEvents(QStringLiteral("153/35:1")).isEmpty());
    EXPECT_EQ(engine().GetReadMode(), ReadModeNone);
    EXPECT_EQ(engine().GetReadState(), ReadStateStopped);
    EXPECT_EQ(readAloudEvents().last(), QStringLiteral("57/488:0"));
}

// A second engine is wired to the same slot. Its Ready report must not advance the reading: the
// page index stays 0 and "b" is never spoken.
TEST_F(CommandHandlersTest, OnlyTheCurrentEngineDrivesTheReading)
{
    openDocument({"a", "b", "c"});
    CallbackMgr::OnDocClick(nullptr);
    auto *stray = new QTextToSpeech(&theApp);
    QObject::connect(stray, &QTextToSpeech::stateChanged, &theApp, &CSpeechApp::stateChanged);
    stray->say(QStringLiteral("elsewhere"));
    finishUtterance();  // the newest engine, the stray one, reports Ready
    EXPECT_EQ(spoken(), QStringList({"a", "elsewhere"}));
    EXPECT_EQ(theApp.GetPageIndex(), 0);
    delete stray;
}

// After activation ends a running read, the pending utterance's end speaks nothing further and the
// mode is None. A new document click then starts again from the first page.
TEST_F(CommandHandlersTest, ActivationDuringReadingLetsTheNextReadStart)
{
    openDocument({"a", "b"});
    CallbackMgr::OnDocClick(nullptr);
    CallbackMgr::OnStartClick(nullptr);  // activate: the host is told reading is over
    finishUtterance();
    EXPECT_EQ(spoken(), QStringList{"a"});
    EXPECT_EQ(engine().GetReadMode(), ReadModeNone);

    CallbackMgr::OnDocClick(nullptr);
    EXPECT_EQ(spoken(), QStringList({"a", "a"}));
    EXPECT_EQ(engine().GetReadState(), ReadStateReading);
}

// Pausing swaps the action to its Resume object name, caption, icon and tooltip, and clicking
// again swaps back. g_IsPauseClick stays 1 after the resume, which records that pause was used at
// all.
TEST_F(CommandHandlersTest, PauseTogglesAndRemembersItWasUsed)
{
    openDocument({"a"});
    CallbackMgr::OnPageClick(nullptr);
    CallbackMgr::OnPauseClick(nullptr);
    EXPECT_EQ(engine().GetReadState(), ReadStatePaused);
    EXPECT_EQ(pause()->objectName(), QStringLiteral("Action_Resume"));
    EXPECT_EQ(pause()->text(), QStringLiteral("Resume"));
    EXPECT_EQ(host.iconName(pause()->icon()), QStringLiteral("ribbon_view_read_resume_16"));
    EXPECT_TRUE(pause()->toolTip().contains(QStringLiteral("Resume (Ctrl+Shift+P)")));

    CallbackMgr::OnPauseClick(nullptr);
    EXPECT_EQ(engine().GetReadState(), ReadStateReading);
    EXPECT_EQ(pause()->objectName(), QStringLiteral("Action_Pause"));
    EXPECT_EQ(host.iconName(pause()->icon()), QStringLiteral("ribbon_view_read_pause_16"));
    EXPECT_EQ(g_IsPauseClick, 1);
    EXPECT_EQ(speechLog().filter(QRegularExpression(QStringLiteral("^(pause|resume)$"))),
              QStringList({"pause", "resume"}));
}

TEST_F(CommandHandlersTest, StopEndsTheReadingAndDisablesPauseAndStop)
{
    openDocument({"a"});
    CallbackMgr::OnPageClick(nullptr);
    CallbackMgr::OnPauseClick(nullptr);
    host.events.clear();
    CallbackMgr::OnStopClick(nullptr);
    // Stopping a paused page read raises exactly these two events, in this order. It disables
    // pause and reading entry 3, and it ends with "stop" in the speech log.
    EXPECT_EQ(host.events.filter(QRegularExpression(QStringLiteral("^(54/80|57/)"))),
              QStringList({"54/80:0", "57/513:0"}));
    EXPECT_EQ(engine().GetReadState(), ReadStateStopped);
    EXPECT_EQ(engine().GetReadMode(), ReadModeNone);
    EXPECT_FALSE(pause()->isEnabled());
    EXPECT_FALSE(window->readingEntry(3)->isEnabled());
    EXPECT_EQ(speechLog().last(), QStringLiteral("stop"));

    host.events.clear();
    // A stop when already stopped raises no "54/80" event again.
    CallbackMgr::OnStopClick(nullptr);
    EXPECT_TRUE(host.events.filter(QStringLiteral("54/80")).isEmpty());
}

// Slider value 7 is stored in the app, in the speech data and in the "Speech/nRate" preference.
// While reading, it is also passed to the engine as rate 0.4. While paused, value 9 is only stored
// and the engine is not told.
TEST_F(CommandHandlersTest, RateSliderStoresWritesAndAppliesWhileReading)
{
    openDocument({"a"});
    CallbackMgr::OnPageClick(nullptr);
    narratortest::clearSpeechLog();
    rateSlider()->setValue(7);
    EXPECT_EQ(theApp.GetSpeed(), 7);
    EXPECT_EQ(theApp.GetSpeechData()->nRate, 7);
    EXPECT_EQ(host.preferences[QStringLiteral("Speech")][QStringLiteral("nRate")], QStringLiteral("7"));
    EXPECT_EQ(speechLog(), QStringList{"rate:0.4"});

    CallbackMgr::OnPauseClick(nullptr);
    narratortest::clearSpeechLog();
    rateSlider()->setValue(9);
    EXPECT_EQ(host.preferences[QStringLiteral("Speech")][QStringLiteral("nRate")], QStringLiteral("9"));
    EXPECT_TRUE(speechLog().isEmpty());
}

// Moving the volume slider writes exactly one preference key, with no other writes.
TEST_F(CommandHandlersTest, VolumeSliderWritesItsKey)
{
    window->volumeMenu()->findChild<QSlider *>()->setValue(3);
    EXPECT_EQ(theApp.GetVolume(), 3);
    EXPECT_EQ(host.preferenceWrites, QStringList{"Speech/nVolume=3"});
}

// With bDefAttribute "0", the stored steps are used: pitch 8 from the preferences. The speed keeps
// the 3 set beforehand, since no nRate is stored, and the volume is 10 when none is stored.
TEST_F(CommandHandlersTest, InitDataTakesTheStoredSteps)
{
    auto &section = host.preferences[QStringLiteral("Speech")];
    section[QStringLiteral("bDefAttribute")] = QStringLiteral("0");
    section[QStringLiteral("nPitch")] = QStringLiteral("8");
    theApp.SetSpeed(3);
    EXPECT_EQ(CallbackMgr::InitData(), 1);
    EXPECT_EQ(theApp.GetPitch(), 8);
    EXPECT_EQ(theApp.GetSpeed(), 3);
    EXPECT_EQ(theApp.GetVolume(), 10);

    // With bDefAttribute "1", pitch and speed go back to 5. The volume is still read from the
    // stored nVolume, 4 here, and it reaches the speech data too.
    section[QStringLiteral("bDefAttribute")] = QStringLiteral("1");
    section[QStringLiteral("nVolume")] = QStringLiteral("4");
    CallbackMgr::InitData();
    EXPECT_EQ(theApp.GetPitch(), 5);
    EXPECT_EQ(theApp.GetSpeed(), 5);
    EXPECT_EQ(theApp.GetVolume(), 4);
    EXPECT_EQ(theApp.GetSpeechData()->nVolume, 4);
}

TEST_F(CommandHandlersTest, PredicatesFollowStateAndMode)
{
    const struct
    {
        ReadState state;
        int started;
        int pauseClicked;
        // Expected results per row. Document reading shares the page column, and IsRateUpEnable
        // follows the started flag alone.
        int page, stop, pause, startCheck, buttonCheck;
    } cases[] = {
        {ReadStateReading, 0, 0, 1, 1, 1, 1, 1}, {ReadStatePaused, 0, 0, 0, 0, 0, 1, 1},
        {ReadStatePaused, 0, 1, 0, 0, 1, 1, 1},  {ReadStateStopped, 1, 1, 1, 0, 0, 1, 0},
        {ReadStateIdle, 0, 0, 1, 0, 0, 0, 1},
    };
    for (const auto &entry : cases) {
        engine().SetReadState(entry.state);
        g_IsStartRead = entry.started;
        g_IsPauseClick = entry.pauseClicked;
        EXPECT_EQ(CallbackMgr::IsPageEnable(nullptr), entry.page) << entry.state;
        EXPECT_EQ(CallbackMgr::IsDocEnable(nullptr), entry.page) << entry.state;
        EXPECT_EQ(CallbackMgr::IsStopEnable(nullptr), entry.stop) << entry.state;
        EXPECT_EQ(CallbackMgr::IsPauseEnable(nullptr), entry.pause) << entry.state;
        EXPECT_EQ(CallbackMgr::IsRateUpEnable(nullptr), entry.started) << entry.state;
        EXPECT_EQ(CallbackMgr::IsStartCheck(nullptr), entry.startCheck) << entry.state;
        EXPECT_EQ(CallbackMgr::IsButtonCheck(nullptr), entry.buttonCheck) << entry.state;
    }
    // With no document open, start and the button are disabled. Opening one enables both, and a
    // document of kind 1 disables the button again.
    EXPECT_EQ(CallbackMgr::IsStartEnable(nullptr), 0);
    EXPECT_EQ(CallbackMgr::IsButtonEnable(nullptr), 0);
    _t_ZR_Document *document = openDocument({"a"});
    EXPECT_EQ(CallbackMgr::IsStartEnable(nullptr), 1);
    EXPECT_EQ(CallbackMgr::IsButtonEnable(nullptr), 1);
    document->kind = 1;
    EXPECT_EQ(CallbackMgr::IsButtonEnable(nullptr), 0);
}

// Triggering a menu entry runs its handler and then raises one "54/275" event per trigger: one
// after entry 1 reads, two after entry 3 stops.
TEST_F(CommandHandlersTest, MenuCommandsRunTheirHandlerAndRefresh)
{
    openDocument({"a"});
    window->readingEntry(1)->trigger();
    EXPECT_EQ(spoken(), QStringList{"a"});
    EXPECT_EQ(host.events.filter(QStringLiteral("54/275")).size(), 1);
    window->readingEntry(3)->trigger();
    EXPECT_EQ(engine().GetReadState(), ReadStateStopped);
    EXPECT_EQ(host.events.filter(QStringLiteral("54/275")).size(), 2);
}

} // namespace
