#include "narratorfixture.h"
#include "stringfile.h"

#include "common.h"
#include "czr_pimain.h"
#include "speech.h"
#include "tarnlibconfig.h"
#include "trstring.h"

#include <QTemporaryDir>

using narratortest::NarratorTest;

namespace {

const char kVersion[] = "<Version><Item value=\"Reads aloud\"/><Item value=\"(c) Zelvar\"/></Version>";

class EntryTest : public NarratorTest
{
protected:
    // Points the host's plug-in folder at a fresh temporary directory. The trailing slash matters
    // because paths are built by appending to it, as the expected UI directory shows.
    void SetUp() override
    {
        NarratorTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        host.pluginFolder = folder.path() + QLatin1Char('/');
    }

    // Writes the string file for the language into the plug-in folder, built by stringTable from
    // the given string entries and extra XML.
    void writeStrings(const QString &language, const QString &strings, const QString &extra)
    {
        ASSERT_TRUE(narratortest::writeStringFile(host.pluginFolder, language,
                                                  narratortest::stringTable(language, strings, extra)));
    }

    // Returns 1 only when both steps return 1; if setup fails, the && skips the handshake.
    int setUpAndShakeHands()
    {
        return host.runSetup(&PISetupSDK) == 1 && host.runHandshake() == 1 ? 1 : 0;
    }

    // QTemporaryDir removes the folder and its contents by default when the test object is
    // destroyed.
    QTemporaryDir folder;
};

// PIMain returns 1, sets version 0x10000 and hands out PISetupSDK. The object answers qt_metacast
// for its own class, for the interface by name and by IID, and for QObject.
TEST_F(EntryTest, PluginObjectHandsOutTheSetupEntry)
{
    CZR_PIMain plugin;
    int version = 0;
    PISetupSDKProc entry = nullptr;
    IZR_PIMain *main = qobject_cast<IZR_PIMain *>(&plugin);
    ASSERT_EQ(main, static_cast<IZR_PIMain *>(&plugin));
    EXPECT_EQ(main->PIMain(&version, &entry), 1);
    EXPECT_EQ(version, 0x10000);
    EXPECT_EQ(entry, &PISetupSDK);
    EXPECT_EQ(plugin.qt_metacast("CZR_PIMain"), &plugin);
    EXPECT_EQ(plugin.qt_metacast("IZR_PIMain"), static_cast<IZR_PIMain *>(&plugin));
    EXPECT_EQ(plugin.qt_metacast(IZR_PIMain_iid), static_cast<IZR_PIMain *>(&plugin));
    EXPECT_EQ(plugin.qt_metacast("QObject"), &plugin);
    EXPECT_STREQ(plugin.metaObject()->className(), "CZR_PIMain");
}

TEST_F(EntryTest, SetupChecksTheVersionFirst)
{
    // Cleared first so the check below can show that a refused version never stores the manager.
    _gpCoreHFTMgr = nullptr;
    // A host version of 0x10001 is refused before any protocol call is made.
    EXPECT_EQ(host.runSetup(&PISetupSDK, 0x10001), 0);
    EXPECT_TRUE(host.protocolCalls.isEmpty());
    EXPECT_EQ(_gpCoreHFTMgr, nullptr);

    // With the default version, setup makes exactly these calls in this order and stores the
    // manager, both entries, flags 0x1000000 and the SDK version string.
    EXPECT_EQ(host.runSetup(&PISetupSDK), 1);
    EXPECT_EQ(host.protocolCalls,
              QStringList({"getHFTMgr:10000", "registerToken", "registerHandshake", "setFlags", "setSDKVersion"}));
    EXPECT_EQ(_gpCoreHFTMgr, host.manager());
    EXPECT_EQ(host.handshakeEntry, &PIHandshake);
    EXPECT_EQ(host.tokenEntry, &PIMakeToken);
    EXPECT_EQ(host.flags, 0x1000000u);
    EXPECT_EQ(host.sdkVersion, QStringLiteral("2024.3.0"));
}

TEST_F(EntryTest, HandshakeGivesNamesEntriesAndInformationInOrder)
{
    ASSERT_EQ(host.runSetup(&PISetupSDK), 1);
    host.protocolCalls.clear();
    // The handshake refuses 0x10001 the same way, without calling the host.
    EXPECT_EQ(host.runHandshake(0x10001), 0);
    EXPECT_TRUE(host.protocolCalls.isEmpty());

    EXPECT_EQ(host.runHandshake(), 1);
    // The order is checked too: names first, then export, import, plug-in information, init, UI
    // procedures and unload.
    EXPECT_EQ(host.protocolCalls, QStringList({"setNames", "registerExport", "registerImport", "setPluginInfo",
                                               "registerInit", "registerUIProcs", "registerUnload"}));
    EXPECT_EQ(host.pluginName, QStringLiteral("ZelvarInnerPluginReadOutLoud"));
    EXPECT_EQ(host.pluginWideName, QStringLiteral("Speech"));
    EXPECT_EQ(host.pluginDisplayName, QStringLiteral("Speech"));
    EXPECT_EQ(host.initEntry, &PIInit);
    EXPECT_EQ(host.unloadEntry, &PIUnload);
    // Export, import and unload each return 1 when the host calls them.
    EXPECT_EQ(host.exportEntry(), 1);
    EXPECT_EQ(host.importEntry(), 1);
    EXPECT_EQ(host.unloadEntry(), 1);
    ASSERT_TRUE(host.uiProcs.has_value());
    // Reads the UI procedures record as 11 pointer-sized words: word 0 holds 88, words 5 and 10
    // hold the two ribbon loaders, and every other word is zero.
    const auto *words = reinterpret_cast<const uintptr_t *>(&*host.uiProcs);
    for (int word = 0; word < 11; ++word) {
        if (word == 0)
            EXPECT_EQ(words[word], 88u);
        else if (word == 5)
            EXPECT_EQ(words[word], toWord(&PILoadRibbonUI));
        else if (word == 10)
            EXPECT_EQ(words[word], toWord(&PILoadPageRibbonUI));
        else
            EXPECT_EQ(words[word], 0u) << word;
    }
}

// Only the first 8 bytes of the source reach the host, matching the length given. The host also
// receives a 27-character key, and the host's result is returned unchanged.
TEST_F(EntryTest, TokenCopiesTheSourceAndAsksTheHost)
{
    const wchar_t source[] = L"ab";
    char buffer[8] = {};
    EXPECT_EQ(PIMakeToken(source, buffer, 8), host.tokenResult);
    EXPECT_EQ(host.tokenBuffer, QByteArray(reinterpret_cast<const char *>(source), 8));
    EXPECT_EQ(host.tokenKey.size(), 27);

    // With a null source and zero length the host sees an empty buffer, and the host's result is
    // still returned.
    EXPECT_EQ(PIMakeToken(nullptr, nullptr, 0), host.tokenResult);
    EXPECT_TRUE(host.tokenBuffer.isEmpty());
}

TEST_F(EntryTest, InitReadsSettingsSetsUpTheUiLibraryAndRegisters)
{
    auto &section = host.preferences[QStringLiteral("Speech")];
    section[QStringLiteral("nRate")] = QStringLiteral("8");
    section[QStringLiteral("nVolume")] = QStringLiteral("2");
    section[QStringLiteral("nPitch")] = QStringLiteral("9");
    host.uiLanguage = QStringLiteral("de-DE");
    writeStrings(QStringLiteral("de-DE"), QStringLiteral("<string id=\"IDS_TITLE\">Sprache</string>"), QString());
    ASSERT_EQ(setUpAndShakeHands(), 1);

    EXPECT_EQ(host.initEntry(), 1);
    EXPECT_EQ(theApp.GetSpeed(), 8);
    EXPECT_EQ(theApp.GetVolume(), 2);
    // nPitch 9 is kept as is in the speech data while GetPitch reports 5, so the pitch in use
    // differs from the stored setting.
    EXPECT_EQ(theApp.GetPitch(), 5);
    EXPECT_EQ(theApp.GetSpeechData()->nPitch, 9);
    // Init points the UI library at Resources/tarnresources/speech/ui/ under the plug-in folder
    // and loads the German string written above.
    EXPECT_EQ(QString::fromStdWString(TarnLib::GetUiDirPath(L"speech")),
              host.pluginFolder + QStringLiteral("Resources/tarnresources/speech/ui/"));
    EXPECT_EQ(std::wstring(TarnLib::TrString(L"speech", L"IDS_TITLE", L"")), L"Sprache");
    // The reading entry's object name shows that init also built the ribbon entries.
    EXPECT_EQ(window->readingEntry(0)->objectName(), QStringLiteral("Action_Active"));

    // The preference page record is registered with size 48 and reserved1 0.
    ASSERT_TRUE(host.preferencePage.has_value());
    EXPECT_EQ(host.preferencePage->size, 48u);
    EXPECT_EQ(host.preferencePage->reserved1, 0u);
    ASSERT_TRUE(host.documentEvents.has_value());
    // Only words 0, 2, 5, 8, 16, 47 and 57 of the document event record are filled, and word 0
    // holds 600.
    for (int word = 0; word < ZR_DocEventRec::Count; ++word) {
        const bool used = word == 0 || word == 2 || word == 5 || word == 8 || word == 16 || word == 47 || word == 57;
        EXPECT_EQ(host.documentEvents->words[word] != 0, used) << word;
    }
    EXPECT_EQ(host.documentEvents->words[0], 600u);
    // The app event record's size word is 384, and it carries OnTextViewChange.
    ASSERT_TRUE(host.appEvents.has_value());
    EXPECT_EQ(host.appEvents->words[ZR_AppEventRec::Size], 384u);
    EXPECT_EQ(host.appEvents->words[ZR_AppEventRec::TextViewChange], toWord(&OnTextViewChange));

    // A wide string taken from host function <35, 0> is filled by the tab title callback, read
    // back through <35, 42> as "Speech", and finally passed to <35, 3>.
    _t_ZS_WideString *title = hostFunction<35, 0>()();
    host.preferencePage->tabTitle(nullptr, title);
    EXPECT_EQ(std::wstring(hostFunction<35, 42>()(title)), L"Speech");
    hostFunction<35, 3>()(title);
}

// Init returns 0 at the first refused registration and attempts none after it. A refused
// preference page leaves both event records unregistered, and a refused document event record
// leaves the app events unregistered.
TEST_F(EntryTest, RefusedRegistrationsFailInitAndStopTheRest)
{
    ASSERT_EQ(setUpAndShakeHands(), 1);
    host.acceptPreferencePage = false;
    EXPECT_EQ(PIInit(), 0);
    EXPECT_FALSE(host.documentEvents.has_value());
    EXPECT_FALSE(host.appEvents.has_value());

    host.acceptPreferencePage = true;
    host.acceptDocumentEvents = false;
    EXPECT_EQ(PIInit(), 0);
    EXPECT_TRUE(host.preferencePage.has_value());
    EXPECT_FALSE(host.appEvents.has_value());
}

TEST_F(EntryTest, PageRibbonIsBuiltOnlyForTheViewPage)
{
    // Lowercase "ribbon_page_view", another page and an empty name build nothing, so the page name
    // must match exactly.
    for (const wchar_t *page : {L"ribbon_page_view", L"Ribbon_Page_Home", L""}) {
        PILoadPageRibbonUI(nullptr, page);
        EXPECT_TRUE(window->readingEntry(0)->objectName().isEmpty());
    }
    // A null page name is accepted without building anything; only the exact view page name that
    // follows builds the entries.
    PILoadPageRibbonUI(nullptr, nullptr);
    PILoadPageRibbonUI(nullptr, L"Ribbon_Page_View");
    EXPECT_EQ(window->readingEntry(0)->objectName(), QStringLiteral("Action_Active"));

    // PILoadRibbonUI also builds the entries in a main window added later, as its pause action's
    // name shows.
    HostMainWindow *second = host.addMainWindow();
    PILoadRibbonUI(nullptr);
    EXPECT_EQ(second->pauseAction()->objectName(), QStringLiteral("Action_Pause"));
}

TEST_F(EntryTest, TextViewChangePausesOnlyARunningReading)
{
    openDocument({"a"});
    theApp.createUI();
    // Value 1 pauses only while reading: when stopped or already paused it leaves the state as it
    // is, and value 2 changes nothing.
    OnTextViewChange(nullptr, 1);
    EXPECT_EQ(theApp.GetSpeakMgr()->GetReadState(), ReadStateStopped);
    CallbackMgr::OnPageClick(nullptr);
    OnTextViewChange(nullptr, 2);
    EXPECT_EQ(theApp.GetSpeakMgr()->GetReadState(), ReadStateReading);
    OnTextViewChange(nullptr, 1);
    EXPECT_EQ(theApp.GetSpeakMgr()->GetReadState(), ReadStatePaused);
    OnTextViewChange(nullptr, 1);
    EXPECT_EQ(theApp.GetSpeakMgr()->GetReadState(), ReadStatePaused);
    // Calling RegAppEventHandler directly returns 1.
    EXPECT_EQ(RegAppEventHandler(), 1);
}

TEST_F(EntryTest, PluginInformationComesFromTheStringFile)
{
    host.uiLanguage = QStringLiteral("de-DE");
    // A second Version element is added after kVersion; only the first one's items end up in the
    // information.
    writeStrings(QStringLiteral("de-DE"), QString(),
                 QString::fromLatin1(kVersion) + QStringLiteral("<Version><Item value=\"second\"/></Version>"));
    ASSERT_EQ(setUpAndShakeHands(), 1);
    EXPECT_EQ(host.pluginDescription, QStringLiteral("Reads aloud"));
    EXPECT_EQ(host.pluginCopyright, QStringLiteral("(c) Zelvar"));
}

TEST_F(EntryTest, MissingStringFileGivesEmptyInformation)
{
    host.uiLanguage = QStringLiteral("fr-FR");
    QString description = QStringLiteral("kept");
    QString copyright = QStringLiteral("kept too");
    // With no string file for the language, GetTarnXmlInfo returns false and leaves both outputs
    // untouched.
    EXPECT_FALSE(Common::GetTarnXmlInfo(QStringLiteral("speech"), description, copyright));
    EXPECT_EQ(description, QStringLiteral("kept"));
    EXPECT_EQ(copyright, QStringLiteral("kept too"));

    ASSERT_EQ(setUpAndShakeHands(), 1);
    EXPECT_EQ(host.pluginDisplayName, QStringLiteral("Speech"));
    EXPECT_TRUE(host.pluginDescription.isEmpty());
    EXPECT_TRUE(host.pluginCopyright.isEmpty());
}

TEST_F(EntryTest, OnlyNonEmptyTextsReplaceTheCallers)
{
    const struct
    {
        const char *extra;
        const char *description;
        const char *copyright;
    } cases[] = {
        {"<Version><Item value=\"D\"/><Item value=\"\"/></Version>", "D", "old"},
        {"<Version><Item value=\"D\"/></Version>", "D", "old"},
        {"<Version/>", "old", "old"},
        {"<Other><Item value=\"X\"/><Item value=\"Y\"/></Other>", "old", "old"},
    };
    for (const auto &entry : cases) {
        writeStrings(QStringLiteral("en-US"), QString(), QString::fromLatin1(entry.extra));
        QString description = QStringLiteral("old");
        QString copyright = QStringLiteral("old");
        EXPECT_TRUE(Common::GetTarnXmlInfo(QStringLiteral("speech"), description, copyright));
        EXPECT_EQ(description, QString::fromLatin1(entry.description)) << entry.extra;
        EXPECT_EQ(copyright, QString::fromLatin1(entry.copyright)) << entry.extra;
    }
}

TEST_F(EntryTest, ShippedStringTableHasEveryText)
{
    QFile source(QStringLiteral(ZX_SOURCE_DIR "/narrator/resources/lang/en-US/speech_strings_en-US.xml"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The shipped en-US table is written enciphered, as an installed file would be.
    ASSERT_TRUE(narratortest::writeEncipheredFile(narratortest::stringFilePath(host.pluginFolder, QStringLiteral("en-US")),
                                                  source.readAll()));
    ASSERT_EQ(setUpAndShakeHands(), 1);
    EXPECT_FALSE(host.pluginDescription.isEmpty());
    EXPECT_FALSE(host.pluginCopyright.isEmpty());
    ASSERT_EQ(PIInit(), 1);
    // After init, every listed text id must resolve to a non-empty string.
    for (const wchar_t *id : {L"IDS_TITLE", L"IDS_READACTIVATE", L"IDS_READDEACTIVATE", L"IDS_READACTIVATETIP",
                              L"IDS_READDEACTIVATETIP", L"IDS_READPAUSE", L"IDS_READPAUSE_DESC", L"IDS_READRESUME",
                              L"IDS_READRESUME_DESC", L"IDS_READ_PERMISSION"})
        EXPECT_FALSE(std::wstring(TarnLib::TrString(L"speech", id, L"")).empty()) << QString::fromWCharArray(id).toStdString();
}

TEST_F(EntryTest, DamagedStringFileIsReadAsEmpty)
{
    const QString path = narratortest::stringFilePath(host.pluginFolder, QStringLiteral("en-US"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written as plain XML, without enciphering, the file still makes GetTarnXmlInfo return true
    // but yields no description.
    file.write("<Strings><Version><Item value=\"plain\"/></Version></Strings>");
    file.close();
    QString description;
    QString copyright;
    EXPECT_TRUE(Common::GetTarnXmlInfo(QStringLiteral("speech"), description, copyright));
    EXPECT_TRUE(description.isEmpty());
}

} // namespace
