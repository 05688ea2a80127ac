/*
 * Tests the application object: how 1-to-10 steps become speech engine values, how a voice name
 * picks a locale, and how tooltip HTML is built. It also covers the ribbon elements that createUI
 * decorates in the host's main window, with their icons, object names, sliders and style sheet,
 * and how appearance and update signals change them. Each test starts from the fixture's reset
 * values of volume 10, speed 5 and pitch 5.
 */
#include "narratorfixture.h"

#include <QMenu>
#include <QSlider>
#include <QWidgetAction>

using narratortest::NarratorTest;
using narratortest::speechLog;

namespace {

class SpeechAppTest : public NarratorTest
{
protected:
    // Returns the slider only when the menu holds exactly one, so a missing or duplicated slider
    // makes the caller's assertion fail.
    QSlider *slider(QMenu *menu)
    {
        const QList<QSlider *> sliders = menu->findChildren<QSlider *>();
        return sliders.size() == 1 ? sliders.first() : nullptr;
    }
    QString icon(QAction *action) const { return host.iconName(action->icon()); }
};

// Volume is step/10, and rate and pitch are (step-5)/5: step 1 gives 0.1 and -0.8, step 5 gives
// 0.5 and 0, step 10 gives 1 and 1. The setters with an argument only store the step; the three
// log entries come from the calls without one.
TEST_F(SpeechAppTest, StepsMapToEngineValues)
{
    const struct
    {
        int step;
        const char *volume;
        const char *rate;
    } cases[] = {{1, "0.1", "-0.8"}, {5, "0.5", "0"}, {10, "1", "1"}};
    // The speech object is a child of theApp, and the fixture's TearDown deletes it.
    theApp.SetSpSpeech(new QTextToSpeech(&theApp));
    for (const auto &entry : cases) {
        narratortest::clearSpeechLog();
        theApp.SetVolume(entry.step);
        theApp.SetSpeed(entry.step);
        theApp.SetPitch(entry.step);
        theApp.SetVolume();
        theApp.SetSpeed();
        theApp.SetPitch();
        EXPECT_EQ(speechLog(), QStringList({QStringLiteral("volume:") + entry.volume, QStringLiteral("rate:") + entry.rate,
                                            QStringLiteral("pitch:") + entry.rate}))
            << entry.step;
        EXPECT_EQ(theApp.GetSpeechData()->nVolume, entry.step);
        EXPECT_EQ(theApp.GetSpeechData()->nRate, entry.step);
        EXPECT_EQ(theApp.GetSpeechData()->nPitch, entry.step);
    }
}

// The default locale is set to C first, so a name that matches no locale has a fixed outcome of
// "C". An empty name leaves the engine untouched.
TEST_F(SpeechAppTest, VoiceChoosesTheMatchingLocale)
{
    const struct
    {
        const wchar_t *voice;
        const char *locale;  // null: left alone
    } cases[] = {{L"English (United Kingdom)", "en_GB"},
                 {L"German (Germany)", "de_DE"},
                 {L"Klingon (Qo'noS)", "C"},
                 {L"", nullptr}};
    QLocale::setDefault(QLocale::c());
    theApp.SetSpSpeech(new QTextToSpeech(&theApp));
    for (const auto &entry : cases) {
        narratortest::clearSpeechLog();
        theApp.GetSpeechData()->csVoice = entry.voice;
        theApp.SetVoice();
        EXPECT_EQ(speechLog(), entry.locale ? QStringList{QStringLiteral("locale:") + entry.locale} : QStringList());
    }
}

TEST_F(SpeechAppTest, ToolTipTemplates)
{
    // With no title the plain template is used: "one\ntwo" becomes the 10-character "one<br>two"
    // in place of a 2-character placeholder in a 456-character template.
    const QString plain = theApp.ConstructToolTip(QString(), QStringLiteral("one\ntwo"));
    EXPECT_TRUE(plain.startsWith(QStringLiteral("<html>                       <head>")));
    EXPECT_TRUE(plain.contains(QStringLiteral("<p class=\"small\">                       <b>one<br>two</b>")));
    EXPECT_EQ(plain.size(), 456 - 2 + 10);

    // The title's trailing newline is dropped, and the line break in the text becomes <br>.
    const QString titled = theApp.ConstructToolTip(QStringLiteral("Title\n"), QStringLiteral("a\nb"));
    EXPECT_EQ(titled, QStringLiteral("<html><head><style>p.tooltip {margin: 5px 10px 10px 10px;line-height: 1.2;}"
                                     "p.title {margin: 10px 10px 5px 10px;line-height: 1.2;white-space:nowrap;}"
                                     "</style></head><body><p class=\"title\"><b>Title</b></p>"
                                     "<p class=\"tooltip\">a<br>b</p></body></html>"));
    // A text holding %1 is filled in as it is.
    EXPECT_TRUE(theApp.ConstructToolTip(QStringLiteral("%2"), QStringLiteral("%1")).contains(
        QStringLiteral("<b>%2</b></p><p class=\"tooltip\">%1</p>")));
}

TEST_F(SpeechAppTest, BuildDecoratesTheHostsElement)
{
    // Volume 7 and speed 3 are set before building, so the new sliders must start at those steps.
    theApp.SetVolume(7);
    theApp.SetSpeed(3);
    host.events.clear();
    theApp.createUI();

    EXPECT_EQ(host.iconName(window->readingMenu()->icon()), QStringLiteral("Ribbon_view_Read_16"));
    EXPECT_EQ(host.iconName(window->rateMenu()->icon()), QStringLiteral("ribbon_view_read_rate_16"));
    EXPECT_EQ(host.iconName(window->volumeMenu()->icon()), QStringLiteral("ribbon_view_read_volume_16"));
    const struct
    {
        QAction *action;
        const char *icon;
        const char *name;
    } actions[] = {{window->readingEntry(0), "Ribbon_view_activate_Read_16", "Action_Active"},
                   {window->readingEntry(1), "Ribbon_view_Read_Current_Page_16", nullptr},
                   {window->readingEntry(2), "Ribbon_view_Read_from_Current_Page_16", nullptr},
                   {window->readingEntry(3), "ribbon_view_read_stop_16", nullptr},
                   {window->pauseAction(), "ribbon_view_read_pause_16", "Action_Pause"}};
    for (const auto &entry : actions) {
        EXPECT_EQ(icon(entry.action), QString::fromLatin1(entry.icon));
        if (entry.name) {
            EXPECT_EQ(entry.action->objectName(), QString::fromLatin1(entry.name));
        }
    }
    EXPECT_EQ(window->pauseAction()->shortcut(), QKeySequence(0x6000050));
    EXPECT_TRUE(window->dropDown()->styleSheet().contains(QStringLiteral("background-color:white")));

    QSlider *volume = slider(window->volumeMenu());
    QSlider *rate = slider(window->rateMenu());
    ASSERT_TRUE(volume && rate);
    EXPECT_EQ(volume->value(), 7);
    EXPECT_EQ(rate->value(), 3);
    EXPECT_EQ(volume->minimum(), 1);
    EXPECT_EQ(volume->maximum(), 10);
    // The volume menu holds only the slider's action, and building causes a single host event of
    // that kind.
    EXPECT_EQ(window->volumeMenu()->actions().size(), 1);
    EXPECT_EQ(host.events.filter(QStringLiteral("54/275")).size(), 1);
}

// A second build for the same window adds no second slider action, and triggering activation still
// leaves g_IsStartRead at 1.
TEST_F(SpeechAppTest, SecondBuildForTheSameWindowAddsNothing)
{
    theApp.createUI();
    theApp.createUI();
    EXPECT_EQ(window->rateMenu()->actions().size(), 1);
    openDocument({"a"});
    window->readingEntry(0)->trigger();
    EXPECT_EQ(g_IsStartRead, 1);
}

// A window without the ribbon element gets no elements. Its signals also leave the first window's
// drop-down unstyled.
TEST_F(SpeechAppTest, MissingElementBuildsNothing)
{
    HostMainWindow *bare = host.addMainWindow(false);
    theApp.createUI();
    EXPECT_EQ(theApp.CurrentElements().readMenu, nullptr);
    emit bare->Signals_UpdateUI();
    emit bare->Signals_AppearanceSetting(true);
    EXPECT_TRUE(window->dropDown()->styleSheet().isEmpty());
}

// On an appearance change, the style follows the host's dark flag and each icon follows its
// action's current object name. The names themselves stay as they were.
TEST_F(SpeechAppTest, AppearanceChangeFollowsTheHostAndTheActionStates)
{
    theApp.createUI();
    window->pauseAction()->setObjectName(QStringLiteral("Action_Resume"));
    window->readingEntry(0)->setObjectName(QStringLiteral("Action_Deactive"));
    host.dark = true;
    emit window->Signals_AppearanceSetting(true);

    EXPECT_TRUE(window->dropDown()->styleSheet().contains(QStringLiteral("color:#e6e6e6")));
    EXPECT_EQ(icon(window->pauseAction()), QStringLiteral("ribbon_view_read_resume_16"));
    EXPECT_EQ(icon(window->readingEntry(0)), QStringLiteral("Ribbon_view_Deactivate_Read_16"));
    EXPECT_EQ(window->pauseAction()->objectName(), QStringLiteral("Action_Resume"));
}

// Without a document every element stays disabled. After starting with a document, stop and pause
// stay disabled because nothing is being read yet.
TEST_F(SpeechAppTest, UpdateEnablesElementsByThePredicates)
{
    theApp.createUI();
    emit window->Signals_UpdateUI();
    EXPECT_FALSE(window->dropDown()->isEnabled());
    EXPECT_FALSE(window->readingEntry(0)->isEnabled());
    EXPECT_FALSE(window->readingEntry(1)->isEnabled());
    EXPECT_FALSE(window->rateMenu()->isEnabled());
    EXPECT_FALSE(window->pauseAction()->isEnabled());

    openDocument({"a"});
    CallbackMgr::OnStartClick(nullptr);
    emit window->Signals_UpdateUI();
    EXPECT_TRUE(window->dropDown()->isEnabled());
    EXPECT_TRUE(window->readingEntry(0)->isEnabled());
    EXPECT_TRUE(window->readingEntry(1)->isEnabled());
    EXPECT_TRUE(window->readingEntry(2)->isEnabled());
    EXPECT_FALSE(window->readingEntry(3)->isEnabled());
    EXPECT_TRUE(window->rateMenu()->isEnabled());
    EXPECT_TRUE(window->volumeMenu()->isEnabled());
    EXPECT_FALSE(window->pauseAction()->isEnabled());
}

} // namespace
