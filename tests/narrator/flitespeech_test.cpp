// The narrator speaking through Qt's flite engine, as a user's machine runs it. Short texts and a
// bounded wait: without audio hardware flite gives up on playback at once and reports Ready.

#include "narratorfixture.h"

#include <QLibraryInfo>
#include <QRegularExpression>
#include <QtTest/QTest>

using narratortest::NarratorTest;

namespace {

constexpr int kReadingTimeoutMs = 30000;

class FliteSpeechTest : public NarratorTest
{
protected:
    // Qt's own engines only, so the recording test engine is not among them.
    static void SetUpTestSuite()
    {
        QCoreApplication::setLibraryPaths({QLibraryInfo::location(QLibraryInfo::PluginsPath)});
    }

    void SetUp() override
    {
        NarratorTest::SetUp();
        ASSERT_TRUE(QTextToSpeech::availableEngines().contains(QStringLiteral("flite")))
            << "Qt's flite engine is missing (qtspeech5-flite-plugin)";
        theApp.createUI();
    }

    CSpeakMgr &engine() { return *theApp.GetSpeakMgr(); }

    bool waitUntilStopped()
    {
        return QTest::qWaitFor([this] { return engine().GetReadState() == ReadStateStopped; }, kReadingTimeoutMs);
    }

    // The pages whose text the plug-in asked for, in order.
    QStringList pagesAskedFor() const
    {
        return host.events.filter(QRegularExpression(QStringLiteral("^153/35:")));
    }
};

TEST_F(FliteSpeechTest, PageIsReadToItsEnd)
{
    openDocument({"One.", "Two."}, 1);
    window->readingEntry(1)->trigger();
    EXPECT_EQ(host.events.filter(QStringLiteral("57/513")), QStringList{"57/513:1"});
    ASSERT_TRUE(waitUntilStopped());
    EXPECT_EQ(host.events.filter(QStringLiteral("57/513")), QStringList({"57/513:1", "57/513:0"}));
    EXPECT_EQ(pagesAskedFor(), QStringList{"153/35:-1"});
    EXPECT_EQ(engine().GetReadMode(), ReadModeNone);
}

TEST_F(FliteSpeechTest, DocumentIsReadPageByPageInOrder)
{
    openDocument({"Zero.", "One.", "Two.", "Three."}, 1);
    window->readingEntry(2)->trigger();
    ASSERT_TRUE(waitUntilStopped());
    EXPECT_EQ(pagesAskedFor(), QStringList({"153/35:1", "153/35:2", "153/35:3"}));
    EXPECT_EQ(host.events.filter(QStringLiteral("57/513")), QStringList({"57/513:1", "57/513:0"}));
    EXPECT_EQ(theApp.GetPagesLeft(), 0);
}

TEST_F(FliteSpeechTest, DeactivationDuringDocumentReadSpeaksNoFurtherPage)
{
    openDocument({"Zero.", "One.", "Two."});
    window->readingEntry(0)->trigger();
    window->readingEntry(2)->trigger();
    ASSERT_EQ(engine().GetReadState(), ReadStateReading);
    window->readingEntry(0)->trigger();
    EXPECT_EQ(engine().GetReadState(), ReadStateStopped);
    // Whatever flite still reports about the stopped utterance starts nothing.
    QTest::qWait(300);
    EXPECT_EQ(pagesAskedFor(), QStringList{"153/35:0"});
    EXPECT_EQ(engine().GetReadMode(), ReadModeNone);
    EXPECT_EQ(host.events.filter(QStringLiteral("57/488")), QStringList({"57/488:1", "57/488:0"}));
}

} // namespace
