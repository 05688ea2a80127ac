/*
 * Drives UpdaterApp::NotifyMainCallBack directly and checks its two outputs. One is a message per
 * state word sent over a local socket to a ReaderStateServer. The other, when the command line
 * names an internal update service, is an empty marker file per state in the configured marker
 * folder. The local PlatformConfig subclass writes a private marker folder into the settings and
 * creates it, and CommandLine parses a command line once and hands out the parsed object for
 * UpdaterApp. Messages arrive after the call returns, so tests poll the server's received list
 * with a 10-second limit.
 */
#include "platformconfig.h"
#include "readerstateserver.h"
#include "setupcommandline.h"
#include "updaterapp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The platform settings of a test: a marker folder of its own.
class PlatformConfig : public zxtest::PlatformConfig
{
public:
    PlatformConfig()
    {
        // Each test builds this object before its UpdaterApp, so the setting is in place first;
        // mkpath creates the folder so the empty-folder checks see a real folder.
        write({{QStringLiteral("reader/markerFolder"), markerFolder()}});
        QDir().mkpath(markerFolder());
    }

    QString markerFolder() const { return path(QStringLiteral("ACUpdate")); }
    QString marker(const char *name) const { return markerFolder() + QLatin1Char('/') + QLatin1String(name); }
};

class CommandLine
{
public:
    explicit CommandLine(const QString &text) { m_cmdLine.ProcessCmdLine(text); }
    CSetup_CommandLine *get() { return &m_cmdLine; }

private:
    CSetup_CommandLine m_cmdLine;
};

const char *const kInternalService = "-updater -type \"Update List\" -InternalUpdateURL http://127.0.0.1:1/update";

} // namespace

struct StateCase
{
    UPDATE_CHECK_STATE state;
    QByteArray word;
    const char *marker;
};

// Pairs each known state with the exact bytes the reader should receive and the marker file name
// the app should leave; "update finished" keeps its space in the message but not in the file name.
const StateCase kStates[] = {
    {UPDATE_CHECK_ERRORNETWORK, "errornetwork", "ZelvarDataerrornetwork.txt"},
    {UPDATE_CHECK_FINISHED, "update finished", "ZelvarDataupdatefinished.txt"},
    {UPDATE_CHECK_CLOSE, "close", "ZelvarDataclose.txt"},
    {UPDATE_CHECK_AUTOCLOSE, "autoclose", "ZelvarDataautoclose.txt"},
};

TEST(MessagesTest, EachStateWordReachesTheReaderOnAConnectionOfItsOwn)
{
    PlatformConfig config;
    zxtest::ReaderStateServer reader;
    ASSERT_TRUE(reader.isListening());
    CommandLine cmdLine(QStringLiteral("-updater -type \"Update List\""));
    UpdaterApp app(cmdLine.get());

    QList<QByteArray> expected;
    for (const StateCase &c : kStates) {
        app.NotifyMainCallBack(c.state);
        expected << c.word;
    }
    // The same state twice still makes two messages.
    app.NotifyMainCallBack(UPDATE_CHECK_FINISHED);
    expected << "update finished";

    QElapsedTimer timer;
    timer.start();
    // Polls every 10 ms for up to 10 s because each message travels on its own connection after
    // NotifyMainCallBack returns.
    while (reader.received().size() < expected.size() && timer.elapsed() < 10000)
        QThread::msleep(10);
    EXPECT_EQ(reader.received(), expected);
    // Without an internal update service no marker is left.
    EXPECT_TRUE(QDir(config.markerFolder()).isEmpty());
}

TEST(MessagesTest, InternalServiceLeavesAnEmptyMarkerPerStateWord)
{
    PlatformConfig config;
    zxtest::ReaderStateServer reader;
    CommandLine cmdLine(QString::fromUtf8(kInternalService));
    UpdaterApp app(cmdLine.get());
    {
        // A non-empty marker from before; the loop below expects it at size 0 afterwards.
        QFile stale(config.marker("ZelvarDataclose.txt"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("left from before");
    }

    for (const StateCase &c : kStates) {
        SCOPED_TRACE(c.marker);
        app.NotifyMainCallBack(c.state);
        const QFileInfo marker(config.marker(c.marker));
        EXPECT_TRUE(marker.isFile());
        // Markers carry no content, and a file already there is emptied.
        EXPECT_EQ(marker.size(), 0);
    }
}

TEST(MessagesTest, UnknownStateSendsNothing)
{
    PlatformConfig config;
    zxtest::ReaderStateServer reader;
    CommandLine cmdLine(QString::fromUtf8(kInternalService));
    UpdaterApp app(cmdLine.get());
    // 4 and -1 are casts outside the listed states; neither may send a message or leave a marker,
    // and the CLOSE that follows proves the reader was listening.
    app.NotifyMainCallBack(static_cast<UPDATE_CHECK_STATE>(4));
    app.NotifyMainCallBack(static_cast<UPDATE_CHECK_STATE>(-1));
    app.NotifyMainCallBack(UPDATE_CHECK_CLOSE);

    QElapsedTimer timer;
    timer.start();
    while (reader.received().isEmpty() && timer.elapsed() < 10000)
        QThread::msleep(10);
    EXPECT_EQ(reader.received(), QList<QByteArray>{"close"});
    // Only the close marker exists, so the two unknown values left no file.
    EXPECT_EQ(QDir(config.markerFolder()).entryList(QDir::Files), QStringList{QStringLiteral("ZelvarDataclose.txt")});
}

TEST(MessagesTest, WithoutAReaderTheMarkerIsStillWrittenAndNothingWaits)
{
    PlatformConfig config;
    // Removes any listener under this name so the app's connection attempts fail; both state calls
    // must still return within 5 s and write their markers.
    QLocalServer::removeServer(QStringLiteral("updater_check_state"));
    CommandLine cmdLine(QString::fromUtf8(kInternalService));
    UpdaterApp app(cmdLine.get());
    QElapsedTimer timer;
    timer.start();
    app.NotifyMainCallBack(UPDATE_CHECK_CLOSE);
    app.NotifyMainCallBack(UPDATE_CHECK_ERRORNETWORK);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(QFileInfo(config.marker("ZelvarDataclose.txt")).isFile());
    EXPECT_TRUE(QFileInfo(config.marker("ZelvarDataerrornetwork.txt")).isFile());
}

TEST(MessagesTest, MarkerIsNeverWrittenThroughASymbolicLink)
{
    PlatformConfig config;
    QLocalServer::removeServer(QStringLiteral("updater_check_state"));
    const QString victim = config.path(QStringLiteral("victim.txt"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    const QString missing = config.path(QStringLiteral("created-elsewhere.txt"));
    // One marker name links to an existing file and the other to a path that does not exist; after
    // both notifications the linked file keeps its content and the missing target is not created.
    ASSERT_TRUE(QFile::link(victim, config.marker("ZelvarDataupdatefinished.txt")));
    ASSERT_TRUE(QFile::link(missing, config.marker("ZelvarDataclose.txt")));

    CommandLine cmdLine(QString::fromUtf8(kInternalService));
    UpdaterApp app(cmdLine.get());
    app.NotifyMainCallBack(UPDATE_CHECK_FINISHED);
    app.NotifyMainCallBack(UPDATE_CHECK_CLOSE);

    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo::exists(missing));
}
