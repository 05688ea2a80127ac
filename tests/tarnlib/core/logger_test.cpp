/*
 * Tests for TarnLibLogger, which keeps only the latest message of each level and writes them in
 * the fixed order Info, Warning, Error, Fatal Error, Exception, one prefixed line each. The helper
 * written renders a logger into a wide string, and fileContent reads a file back as raw bytes.
 * Most tests use their own logger. The last two log into the shared instance from GetInstance and
 * write it through WriteLogToFile, so each level keeps its latest message from one test to the
 * next. The file-replacement test expects only an Error line, so it has to run before the test
 * that fills every level.
 */
#include "logger.h"
#include "tarnlibconfig.h"
#include "testenvironment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

using TarnLib::TarnLibLogger;

namespace {

// Each call renders a snapshot of the logger's current contents, so a test can call it again after
// logging more.
std::wstring written(TarnLibLogger &logger)
{
    std::wostringstream stream;
    logger.WriteLog(stream);
    return stream.str();
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as "<missing>", so a comparison fails and shows why
    // instead of matching empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(TarnLibLogger, WritesNothingBeforeAnyMessage)
{
    TarnLibLogger logger;
    EXPECT_EQ(written(logger), L"");
}

// The second Info message replaces the first, and Fatal Error, though logged first, is printed
// after Info because the output follows level order, not arrival order.
TEST(TarnLibLogger, KeepsTheLatestMessageOfEachLevelInLevelOrder)
{
    TarnLibLogger logger;
    logger.LogFatalError(L"disk gone");
    logger.LogInfo(L"first");
    logger.LogInfo(L"second");
    EXPECT_EQ(written(logger), L"Info: second\nFatal Error: disk gone\n");
}

// The levels are logged in reverse, through the named methods and through Log with an ErrorCode,
// and still come back in level order with their own prefixes.
TEST(TarnLibLogger, EachLevelHasItsPrefix)
{
    TarnLibLogger logger;
    logger.LogException(L"e");
    logger.LogError(L"c");
    logger.LogWarning(L"b");
    logger.Log(TarnLibLogger::Info, L"a");
    logger.Log(TarnLibLogger::FatalError, L"d");
    EXPECT_EQ(written(logger), L"Info: a\nWarning: b\nError: c\nFatal Error: d\nException: e\n");
}

TEST(TarnLibLogger, MessageEndingInNewlineGetsASecondOne)
{
    TarnLibLogger logger;
    // The logger adds its own newline after the text as given, so a message that already ends in a
    // newline produces an empty line.
    logger.LogWarning(L"line\n");
    EXPECT_EQ(written(logger), L"Warning: line\n\n");
}

TEST(TarnLibLogger, ExceptionMessageIsTakenByteByByte)
{
    TarnLibLogger logger;
    // The std::exception overload widens each byte of what() to one wchar_t, so "\xC3\xA9" becomes
    // the two characters 0xC3 and 0xA9, not one decoded character.
    logger.LogException(std::runtime_error("abc"));
    EXPECT_EQ(written(logger), L"Exception: abc\n");

    // UTF-8 bytes are not decoded, but each still becomes a valid character.
    logger.LogException(std::runtime_error("\xC3\xA9"));
    EXPECT_EQ(written(logger), std::wstring(L"Exception: ") + wchar_t(0xC3) + wchar_t(0xA9) + L"\n");
}

TEST(TarnLibLogger, LoggingFromSeveralThreadsWhileWriting)
{
    TarnLibLogger logger;
    std::vector<std::thread> threads;
    // Five threads, one for each level from 0 to 4 cast to ErrorCode, each log 0 through 1999
    // while the main thread renders the log 200 times. Once all threads are joined, every level
    // must hold 1999.
    for (int level = 0; level < 5; ++level) {
        threads.emplace_back([&logger, level] {
            for (int i = 0; i < 2000; ++i)
                logger.Log(static_cast<TarnLibLogger::ErrorCode>(level), std::to_wstring(i));
        });
    }
    for (int i = 0; i < 200; ++i)
        written(logger);
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(written(logger),
              L"Info: 1999\nWarning: 1999\nError: 1999\nFatal Error: 1999\nException: 1999\n");
}

TEST(TarnLibLogger, GetInstanceIsOneLogger)
{
    EXPECT_NE(TarnLibLogger::GetInstance(), nullptr);
    EXPECT_EQ(TarnLibLogger::GetInstance(), TarnLibLogger::GetInstance());
}

TEST(TarnLibLogger, WriteLogToFileReplacesTheFileAndSkipsAMissingFolder)
{
    TarnLibLogger::GetInstance()->LogError(L"cannot load form");
    const QString folder = QString::fromStdString(zxtest::TestEnvironment::instance().root());

    const QString missing = folder + QStringLiteral("/no-such-folder/log.txt");
    // When the target folder does not exist, nothing is written and no file is created.
    TarnLib::WriteLogToFile(missing.toStdString());
    EXPECT_FALSE(QFile::exists(missing));

    const QString path = folder + QStringLiteral("/tarnlib.log");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an old and much longer content that must go\n");
    old.close();
    // The longer old content must not survive as a tail, so the file is truncated, not just
    // overwritten from the start.
    TarnLib::WriteLogToFile(path.toStdString());
    EXPECT_EQ(fileContent(path), QByteArray("Error: cannot load form\n"));
}

TEST(TarnLibLogger, WriteLogToFileKeepsTextBeyondAscii)
{
    TarnLibLogger *logger = TarnLibLogger::GetInstance();
    logger->LogInfo(L"plain");
    logger->LogWarning(L"Gr\u00fc\u00dfe");
    logger->LogError(L"\u65e5\u672c\u8a9e");
    logger->LogFatalError(L"\U0001F600 after the emoji");
    logger->LogException(L"last");
    const QString path = QString::fromStdString(zxtest::TestEnvironment::instance().root()) + QStringLiteral("/utf8.log");

    // The log must be written as UTF-8, including a character outside the Basic Multilingual
    // Plane, and decode back to the same text.
    TarnLib::WriteLogToFile(path.toStdString());
    EXPECT_EQ(QString::fromUtf8(fileContent(path)),
              QString::fromWCharArray(L"Info: plain\nWarning: Gr\u00fc\u00dfe\nError: \u65e5\u672c\u8a9e\n"
                                      L"Fatal Error: \U0001F600 after the emoji\nException: last\n"));
}
