#pragma once

// Shared set-up of the narrator tests: a stand-in host with one main window and the plug-in's
// process-wide state put back to its starting values, plus access to the test speech engine.

#include "callbackmgr.h"
#include "cspeakmgr.h"
#include "cspeechapp.h"
#include "cspeechdata.h"
#include "hostcall.h"
#include "hostreader.h"

#include <QAction>
#include <QCoreApplication>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace narratortest {

inline QStringList speechLog()
{
    return qApp->property("zxSpeechLog").toStringList();
}

inline void clearSpeechLog()
{
    qApp->setProperty("zxSpeechLog", QStringList());
}

// The texts that the engine was asked to say, in order.
inline QStringList spoken()
{
    QStringList result;
    for (const QString &entry : speechLog()) {
        if (entry.startsWith(QLatin1String("say:")))
            result << entry.mid(4);
    }
    return result;
}

// Lets the newest engine finish its utterance (its state returns to Ready).
inline void finishUtterance()
{
    QObject *engine = qApp->property("zxSpeechEngine").value<QObject *>();
    ASSERT_NE(engine, nullptr);
    QMetaObject::invokeMethod(engine, "finish");
}

class NarratorTest : public ::testing::Test
{
protected:
    // Only the test engine: the default engine is the first one Qt finds.
    static void SetUpTestSuite() { QCoreApplication::setLibraryPaths({QStringLiteral(ZX_SPEECH_PLUGIN_DIR)}); }

    void SetUp() override
    {
        _gpCoreHFTMgr = host.manager();
        _gPID = host.pid();
        window = host.addMainWindow();
        resetPlugin();
        clearSpeechLog();
    }

    void TearDown() override
    {
        if (QTextToSpeech *speech = theApp.GetSpeech()) {
            theApp.SetSpSpeech(nullptr);
            delete speech;
        }
        EXPECT_EQ(host.openHandles(), 0) << "host objects left unfreed";
    }

    static void resetPlugin()
    {
        CSpeakMgr *speakMgr = theApp.GetSpeakMgr();
        speakMgr->SetReadMode(ReadModeNone);
        speakMgr->SetReadState(ReadStateStopped);
        speakMgr->SetStartRead(0);
        g_IsStartRead = 0;
        g_IsPauseClick = 0;
        g_IsCallReadText = 0;
        g_ReadDoc = nullptr;
        m_ReadRect = {0, 0, -1, -1};
        theApp.SetCurDoc(nullptr);
        theApp.SetPagePosition(0, 0);
        theApp.SetVolume(10);
        theApp.SetSpeed(5);
        theApp.SetPitch(5);
        theApp.GetSpeechData()->InitData();
    }

    // A document of the given pages, made the host's active one.
    _t_ZR_Document *openDocument(const QStringList &pageTexts, int currentPage = 0)
    {
        _t_ZR_Document *document = host.addDocument(pageTexts.size());
        for (int index = 0; index < pageTexts.size(); ++index)
            document->page(index).text = pageTexts.at(index);
        document->view.currentPage = currentPage;
        host.activeDocument = document;
        return document;
    }

    QStringList hostEvents(const QString &prefix) const { return host.events.filter(prefix); }

    HostReader host;
    HostMainWindow *window = nullptr;
};

} // namespace narratortest
