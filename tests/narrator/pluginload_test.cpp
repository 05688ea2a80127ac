// Loads the built plug-in file the way the reader does and drives it through the stand-in host.
// Only the host side is linked here: everything of the plug-in comes from the loaded file.

#include "hostpluginloader.h"
#include "hostreader.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QLibrary>
#include <QTextToSpeech>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Fixture that drives the plug-in only through the loaded file. Each test starts with one main
// window, and the plug-in's symbols are looked up through the loader.
class PluginLoadTest : public ::testing::Test
{
protected:
    // Qt searches for speech engines only in the test engine's folder, so any QTextToSpeech that
    // the loaded plug-in creates talks to that engine and writes to the speech log.
    static void SetUpTestSuite() { QCoreApplication::setLibraryPaths({QStringLiteral(ZX_SPEECH_PLUGIN_DIR)}); }

    // The window is registered before any load, so the plug-in's UI entries find a window to
    // decorate when initEntry runs.
    void SetUp() override { window = host.addMainWindow(); }

    // The plug-in's speech engines go before the engine plug-in can be unloaded at exit.
    void TearDown() override
    {
        // resolve yields null when nothing was loaded, as in the metadata test, and then nothing
        // is deleted.
        if (auto *app = static_cast<QObject *>(loader.resolve("theApp")))
            qDeleteAll(app->findChildren<QTextToSpeech *>());
    }

    HostReader host;
    HostMainWindow *window = nullptr;
    // Declared after host, so host already exists when the loader is constructed from it and
    // outlives the loader on destruction.
    HostPluginLoader loader{host};
};

TEST_F(PluginLoadTest, MetadataNamesTheInterfaceAndTheClass)
{
    // QLibrary opens the file directly, outside the host, so only the exported metadata query is
    // exercised here.
    QLibrary library(QStringLiteral(ZX_NARRATOR_PLUGIN));
    using Query = const char *(*)();
    auto query = reinterpret_cast<Query>(library.resolve("qt_plugin_query_metadata"));
    ASSERT_NE(query, nullptr) << library.errorString().toStdString();
    const char *data = query();
    // The header is checked byte by byte: the 12-byte text, a zero byte, the Qt major and minor
    // version this test was built with, and another zero byte. The payload then starts at offset
    // 16.
    EXPECT_EQ(QByteArray(data, 12), QByteArray("QTMETADATA !"));
    EXPECT_EQ(data[12], 0);
    EXPECT_EQ(data[13], QT_VERSION_MAJOR);
    EXPECT_EQ(data[14], QT_VERSION_MINOR);
    EXPECT_EQ(data[15], 0);
    EXPECT_EQ(static_cast<unsigned char>(data[16]), 0xBF);
    // Only the first 200 payload bytes are searched, as raw bytes, for the interface id and the
    // class name.
    const QByteArray map(data + 16, 200);
    EXPECT_TRUE(map.contains("ZelvarReader.plugins.ReplaceWithYourPluginName"));
    EXPECT_TRUE(map.contains("CZR_PIMain"));
}

TEST_F(PluginLoadTest, EntryProtocolRunsAgainstTheLoadedFile)
{
    // load runs the host's entry protocol against the file, and errorString explains a failure.
    ASSERT_TRUE(loader.load(QStringLiteral(ZX_NARRATOR_PLUGIN))) << loader.errorString().toStdString();
    EXPECT_STREQ(loader.instance()->metaObject()->className(), "CZR_PIMain");
    // The streamed symbol name tells which of the listed exports failed to resolve.
    for (const char *symbol : {"PISetupSDK", "PIHandshake", "PIInit", "PIUnload", "PIMakeToken", "PIExportHFTs",
                               "PIImportReplaceAndRegister", "PILoadRibbonUI", "PILoadPageRibbonUI", "PILoadMenuBarUI",
                               "PIReleaseMenuBarUI", "PILoadToolBarUI", "PIReleaseToolBarUI", "PILoadStatusBarUI",
                               "OnTextViewChange", "RegAppEventHandler", "qt_plugin_instance", "theApp"})
        EXPECT_NE(loader.resolve(symbol), nullptr) << symbol;
    // The plug-in's own copy of the manager pointer must equal the host's, which shows the setup
    // entry stored it.
    EXPECT_EQ(*static_cast<ZS_CoreHFTMgr **>(loader.resolve("_gpCoreHFTMgr")), host.manager());
    EXPECT_EQ(host.pluginName, QStringLiteral("ZelvarInnerPluginReadOutLoud"));
    EXPECT_EQ(host.sdkVersion, QStringLiteral("2024.3.0"));
    ASSERT_NE(host.initEntry, nullptr);

    // The init entry was handed over during the handshake. Calling it builds the UI and registers
    // the page and event handlers, and its lookups must use the id the host issued.
    EXPECT_EQ(host.initEntry(), 1);
    EXPECT_EQ(host.lastLookupPid, host.pid());
    EXPECT_EQ(window->readingEntry(0)->objectName(), QStringLiteral("Action_Active"));
    EXPECT_EQ(host.iconName(window->readingEntry(3)->icon()), QStringLiteral("ribbon_view_read_stop_16"));
    EXPECT_TRUE(host.preferencePage.has_value());
    EXPECT_TRUE(host.appEvents.has_value());
    ASSERT_TRUE(host.documentEvents.has_value());
    EXPECT_EQ(host.unloadEntry(), 1);
}

TEST_F(PluginLoadTest, LoadedPluginReadsAPageAndOutlinesAHandedOverText)
{
    ASSERT_TRUE(loader.load(QStringLiteral(ZX_NARRATOR_PLUGIN))) << loader.errorString().toStdString();
    ASSERT_EQ(host.initEntry(), 1);
    _t_ZR_Document *document = host.addDocument(2);
    document->page(0).text = QStringLiteral("first page");
    host.activeDocument = document;
    // The document is announced through the open event before reading, as the host would do.
    host.documentEvent<ZRDocEventProc>(ZR_DocEventRec::WillOpen)(nullptr, document);

    qApp->setProperty("zxSpeechLog", QStringList());
    // Reading entry 1 starts a page read of the current page, which is page 0 here.
    window->readingEntry(1)->trigger();
    EXPECT_TRUE(qApp->property("zxSpeechLog").toStringList().contains(QStringLiteral("say:first page")));
    EXPECT_TRUE(host.events.contains(QStringLiteral("57/513:1")));

    window->readingEntry(0)->trigger();
    EXPECT_TRUE(host.events.contains(QStringLiteral("57/488:1")));
    // Entry 0 activates reading first. The handed-over text is then spoken, and drawing reports a
    // page rectangle whose top is 4, the last of the four values passed with the text.
    host.documentEvent<ZRReadTextProc>(ZR_DocEventRec::ReadText)(nullptr, document, L"handed over", {1, 2, 3, 4});
    EXPECT_TRUE(qApp->property("zxSpeechLog").toStringList().contains(QStringLiteral("say:handed over")));
    QImage image(8, 8, QImage::Format_ARGB32);
    QPainter painter(&image);
    host.documentEvent<ZRDocDidDrawProc>(ZR_DocEventRec::DidDraw)(nullptr, &document->view, &painter, nullptr);
    ASSERT_TRUE(host.lastPageRect.has_value());
    EXPECT_FLOAT_EQ(host.lastPageRect->top, 4.0f);
    // Zero open handles means every host object the plug-in obtained was released again.
    EXPECT_EQ(host.openHandles(), 0);
}

} // namespace
