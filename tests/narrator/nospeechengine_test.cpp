// The narrator on a machine without any usable speech engine.

#include "narratorfixture.h"

#include <QTemporaryDir>

using narratortest::NarratorTest;

namespace {

class NoSpeechEngineTest : public NarratorTest
{
protected:
    // A plug-in folder without engines: Qt finds none at all.
    static void SetUpTestSuite()
    {
        static QTemporaryDir empty;
        QCoreApplication::setLibraryPaths({empty.path()});
    }
};

TEST_F(NoSpeechEngineTest, ReadCommandsTellTheHostTheReadingEnded)
{
    using Command = void (*)(void *);
    for (Command command : {&CallbackMgr::OnPageClick, &CallbackMgr::OnDocClick}) {
        openDocument({"a", "b"});
        host.events.clear();
        command(nullptr);
        EXPECT_EQ(host.events.filter(QStringLiteral("57/513")), QStringList({"57/513:1", "57/513:0"}));
        EXPECT_EQ(theApp.GetSpeakMgr()->GetReadState(), ReadStateStopped);
        EXPECT_EQ(theApp.GetSpeakMgr()->GetReadMode(), ReadModeNone);
        ASSERT_NE(theApp.GetSpeech(), nullptr);
        EXPECT_EQ(theApp.GetSpeech()->state(), QTextToSpeech::BackendError);
    }
}

} // namespace
