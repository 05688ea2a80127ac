/*
 * Tests the speech preference page that the plug-in builds from an enciphered form and places in
 * the host's preferences dialog. It covers opening and reopening, how the check boxes enable the
 * lists, what saving writes to the host's "Speech" record, and how saving affects a reading in
 * progress. The suite writes the form and an en-US string table into a temporary resource folder
 * once. Each test opens the page through CallbackMgr's create entry, reaches controls by name
 * through g_dlgTTSConfig, and has the page destroyed in TearDown.
 */
#include "narratorfixture.h"
#include "stringfile.h"

#include "cdlgttsconfig.h"
#include "tarnlibconfig.h"
#include "translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

using narratortest::NarratorTest;
using narratortest::speechLog;

namespace {

class PreferencePageTest : public NarratorTest
{
protected:
    // Calls the base set-up first so the test engine folder stays the only plug-in path.
    static void SetUpTestSuite()
    {
        NarratorTest::SetUpTestSuite();
        // Static, so the folder and its files stay on disk for every test of the suite and are not
        // deleted when set-up returns.
        static QTemporaryDir folder;
        const QString resources = folder.path() + QStringLiteral("/Resources/");
        QFile form(QStringLiteral(ZX_SOURCE_DIR "/narrator/resources/cttsconfigdialog.ui"));
        ASSERT_TRUE(form.open(QIODevice::ReadOnly));
        // The form from the source tree is stored enciphered at the resource path under which the
        // page loads it.
        ASSERT_TRUE(narratortest::writeEncipheredFile(resources + QStringLiteral("tarnresources/speech/ui/cttsconfigdialog.ui.zx"),
                                                      form.readAll()));
        // The table supplies IDS_TITLE, whose text "Read Aloud" is what the placement test expects
        // as the page's title.
        ASSERT_TRUE(narratortest::writeStringFile(
            folder.path() + QLatin1Char('/'), QStringLiteral("en-US"),
            narratortest::stringTable(QStringLiteral("en-US"), QStringLiteral("<string id=\"IDS_TITLE\">Read Aloud</string>"))));
        // Working folder and language are set before the "speech" strings are loaded, so the
        // lookup uses the folder written above.
        TarnLib::SetWorkingDirPath(resources.toStdWString());
        TarnLib::SetCurrentLanguage(L"en-US", true);
        TarnLib::Translator::GetInstance()->LoadStrings(L"speech");
    }

    void TearDown() override
    {
        // The page is destroyed before the base TearDown, so the handles it holds are gone before
        // the host's open-handle count is checked.
        CallbackMgr::OnDlgPreferDestroy(nullptr);
        NarratorTest::TearDown();
    }

    // host_dialog is passed as the parent that the page must be placed in.
    void open() { CallbackMgr::OnDlgPreferCreate(nullptr, &host_dialog); }

    // Opens the page and checks that the form gave every control.
    void openComplete()
    {
        open();
        ASSERT_NE(g_dlgTTSConfig, nullptr);
        for (const wchar_t *name : {L"IDC_CHECK_VOICE", L"IDC_CHECK_COMMENTS", L"IDC_CHECK_ATTRIBUTE", L"IDC_CHECK_READFORM"})
            ASSERT_NE(box(name), nullptr) << QString::fromWCharArray(name).toStdString();
        for (const wchar_t *name : {L"IDC_STATIC_VOICE", L"IDC_STATIC_SPEED", L"IDC_STATIC_PITCH"})
            ASSERT_NE(label(name), nullptr) << QString::fromWCharArray(name).toStdString();
        for (const wchar_t *name : {L"IDC_COMBO_VOICE", L"IDC_COMBO_SPEED", L"IDC_COMBO_PITCH", L"IDC_COMBO_VOLUME"})
            ASSERT_NE(list(name), nullptr) << QString::fromWCharArray(name).toStdString();
    }

    // Returns null when no page exists, when no element has that name, or when the element's
    // widget is not of the requested type.
    template <typename Widget>
    Widget *widget(const wchar_t *name) const
    {
        if (!g_dlgTTSConfig)
            return nullptr;
        auto control = g_dlgTTSConfig->GetElementByName(name);
        return control ? qobject_cast<Widget *>(control->GetPlatformWindow()) : nullptr;
    }
    QComboBox *list(const wchar_t *name) const { return widget<QComboBox>(name); }
    QCheckBox *box(const wchar_t *name) const { return widget<QCheckBox>(name); }
    QLabel *label(const wchar_t *name) const { return widget<QLabel>(name); }
    QString stored(const char *key) { return host.preferences[QStringLiteral("Speech")][QString::fromLatin1(key)]; }

    QWidget host_dialog;
};

// Opening again builds a new page and places it a second time, and destroying it resets the global
// to null.
TEST_F(PreferencePageTest, PageIsPlacedInTheHostsDialogWithItsTitle)
{
    open();
    ASSERT_NE(g_dlgTTSConfig, nullptr);
    ASSERT_EQ(host.placedPages.size(), 1);
    EXPECT_EQ(host.placedPages[0].parent, &host_dialog);
    EXPECT_EQ(host.placedPages[0].page, g_dlgTTSConfig->GetHandle());
    EXPECT_EQ(host.placedPages[0].title, QStringLiteral("Read Aloud"));
    EXPECT_EQ(g_dlgTTSConfig->GetHandle()->parentWidget(), &host_dialog);

    CDlgTTSConfig *first = g_dlgTTSConfig.get();
    open();
    EXPECT_NE(g_dlgTTSConfig.get(), first);
    EXPECT_EQ(host.placedPages.size(), 2);
    CallbackMgr::OnDlgPreferDestroy(nullptr);
    EXPECT_EQ(g_dlgTTSConfig, nullptr);
}

// The lists hold steps 1 to 10, each at an index one below its step, so the default rate of 5 sits
// at index 4. With the default-attribute and voice boxes checked, the pitch, speed and voice lists
// stay disabled.
TEST_F(PreferencePageTest, DefaultRecordDisablesPitchAndRate)
{
    ASSERT_NO_FATAL_FAILURE(openComplete());
    EXPECT_EQ(list(L"IDC_COMBO_VOLUME")->count(), 10);
    EXPECT_EQ(list(L"IDC_COMBO_VOLUME")->currentText(), QStringLiteral("5"));
    EXPECT_EQ(list(L"IDC_COMBO_SPEED")->currentIndex(), 4);
    EXPECT_TRUE(box(L"IDC_CHECK_ATTRIBUTE")->isChecked());
    EXPECT_TRUE(box(L"IDC_CHECK_VOICE")->isChecked());
    EXPECT_FALSE(list(L"IDC_COMBO_PITCH")->isEnabled());
    EXPECT_FALSE(list(L"IDC_COMBO_SPEED")->isEnabled());
    EXPECT_FALSE(label(L"IDC_STATIC_PITCH")->isEnabled());
    EXPECT_FALSE(list(L"IDC_COMBO_VOICE")->isEnabled());
    EXPECT_TRUE(list(L"IDC_COMBO_VOLUME")->isEnabled());
    EXPECT_EQ(list(L"IDC_COMBO_VOICE")->currentText(), QStringLiteral("English (United States)"));
}

// A rate of 7, different from the default, clears bDefAttribute while the page opens and selects
// index 6, yet nothing is written to the host.
TEST_F(PreferencePageTest, ChangedRateClearsTheDefaultAttributes)
{
    theApp.GetSpeechData()->nRate = 7;
    ASSERT_NO_FATAL_FAILURE(openComplete());
    EXPECT_EQ(theApp.GetSpeechData()->bDefAttribute, 0);
    EXPECT_FALSE(box(L"IDC_CHECK_ATTRIBUTE")->isChecked());
    EXPECT_TRUE(list(L"IDC_COMBO_PITCH")->isEnabled());
    EXPECT_TRUE(label(L"IDC_STATIC_SPEED")->isEnabled());
    EXPECT_EQ(list(L"IDC_COMBO_SPEED")->currentIndex(), 6);
    EXPECT_TRUE(host.preferenceWrites.isEmpty());
}

// The voice box starts checked, so a click unchecks it and enables the voice list. Two clicks on
// the attribute box return the speed list to disabled.
TEST_F(PreferencePageTest, CheckBoxesGovernTheirControls)
{
    ASSERT_NO_FATAL_FAILURE(openComplete());
    box(L"IDC_CHECK_VOICE")->click();
    EXPECT_TRUE(list(L"IDC_COMBO_VOICE")->isEnabled());
    EXPECT_TRUE(label(L"IDC_STATIC_VOICE")->isEnabled());
    box(L"IDC_CHECK_ATTRIBUTE")->click();
    EXPECT_TRUE(list(L"IDC_COMBO_PITCH")->isEnabled());
    box(L"IDC_CHECK_ATTRIBUTE")->click();
    EXPECT_FALSE(list(L"IDC_COMBO_SPEED")->isEnabled());
}

// While the attribute box is checked, pitch and rate are saved as 5 whatever their lists show.
// Volume index 2 is saved as step 3, and voice index 1 as "German (Germany)". Once the box is
// cleared, pitch index 8 is saved and applied as 9.
TEST_F(PreferencePageTest, SaveWritesTheRecord)
{
    ASSERT_NO_FATAL_FAILURE(openComplete());
    list(L"IDC_COMBO_PITCH")->setCurrentIndex(8);
    list(L"IDC_COMBO_VOLUME")->setCurrentIndex(2);
    list(L"IDC_COMBO_VOICE")->setCurrentIndex(1);
    box(L"IDC_CHECK_COMMENTS")->setChecked(false);
    CallbackMgr::OnDlgPreferSaveData(nullptr);
    EXPECT_EQ(stored("nPitch"), QStringLiteral("5"));
    EXPECT_EQ(stored("nRate"), QStringLiteral("5"));
    EXPECT_EQ(stored("nVolume"), QStringLiteral("3"));
    EXPECT_EQ(stored("bDefAttribute"), QStringLiteral("1"));
    EXPECT_EQ(stored("bReadComments"), QStringLiteral("0"));
    EXPECT_EQ(stored("csVoice"), QStringLiteral("German (Germany)"));
    EXPECT_EQ(host.preferenceWrites.size(), 8);
    EXPECT_TRUE(host.events.contains(QStringLiteral("54/80:0")));

    box(L"IDC_CHECK_ATTRIBUTE")->setChecked(false);
    CallbackMgr::OnDlgPreferSaveData(nullptr);
    EXPECT_EQ(stored("nPitch"), QStringLiteral("9"));
    EXPECT_EQ(stored("bDefAttribute"), QStringLiteral("0"));
    EXPECT_EQ(theApp.GetPitch(), 9);
}

// Volume 11 is outside steps 1 to 10, so no entry is selected. Index -1 plus one is saved as 0.
TEST_F(PreferencePageTest, VolumeOutsideTheListOpensUnselectedAndSavesZero)
{
    theApp.GetSpeechData()->nVolume = 11;
    ASSERT_NO_FATAL_FAILURE(openComplete());
    EXPECT_EQ(list(L"IDC_COMBO_VOLUME")->currentIndex(), -1);
    CallbackMgr::OnDlgPreferSaveData(nullptr);
    EXPECT_EQ(stored("nVolume"), QStringLiteral("0"));
}

// Speed index 6 is step 7, which the engine receives as rate (7-5)/5 = 0.4 while the reading goes
// on. A changed pitch (index 1, step 2) instead stops the reading.
TEST_F(PreferencePageTest, SavingWhileReadingAppliesRateButStopsForPitch)
{
    openDocument({"page"});
    CallbackMgr::OnPageClick(nullptr);
    ASSERT_NO_FATAL_FAILURE(openComplete());
    box(L"IDC_CHECK_ATTRIBUTE")->setChecked(false);
    list(L"IDC_COMBO_SPEED")->setCurrentIndex(6);
    narratortest::clearSpeechLog();
    CallbackMgr::OnDlgPreferSaveData(nullptr);
    EXPECT_EQ(theApp.GetSpeakMgr()->GetReadState(), ReadStateReading);
    EXPECT_TRUE(speechLog().contains(QStringLiteral("rate:0.4")));

    list(L"IDC_COMBO_PITCH")->setCurrentIndex(1);
    CallbackMgr::OnDlgPreferSaveData(nullptr);
    EXPECT_EQ(theApp.GetSpeakMgr()->GetReadState(), ReadStateStopped);
    EXPECT_EQ(stored("nPitch"), QStringLiteral("2"));
}

// With no page open, saving writes nothing and destroying does not fail.
TEST_F(PreferencePageTest, SaveAndDestroyWithoutAPageDoNothing)
{
    CallbackMgr::OnDlgPreferSaveData(nullptr);
    CallbackMgr::OnDlgPreferDestroy(nullptr);
    EXPECT_TRUE(host.preferenceWrites.isEmpty());
}

// At a folder without the form no page is built or placed. The old folder is restored so that
// later tests find the form.
TEST_F(PreferencePageTest, MissingFormLeavesNoPage)
{
    const std::wstring resources = TarnLib::GetWorkingDirPath();
    TarnLib::SetWorkingDirPath(L"/nonexistent/");
    open();
    TarnLib::SetWorkingDirPath(resources);
    EXPECT_EQ(g_dlgTTSConfig, nullptr);
    EXPECT_TRUE(host.placedPages.isEmpty());
}

// Host functions from the table create a wide string, read it back after the title is filled in,
// and release it again.
TEST_F(PreferencePageTest, TabTitleIsFixed)
{
    _t_ZS_WideString *title = hostFunction<35, 0>()();
    CallbackMgr::OnDlgPreferGetTabTitle(nullptr, title);
    EXPECT_EQ(std::wstring(hostFunction<35, 42>()(title)), L"Speech");
    hostFunction<35, 3>()(title);
}

} // namespace
