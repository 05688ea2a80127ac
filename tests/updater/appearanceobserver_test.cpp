/*
 * Tests the observer that reports whether the appearance setting is light or dark. The platform
 * settings are pointed, through an environment variable, at a config file in a temporary folder.
 * That config file in turn names the appearance file the tests write. Each test writes a style and
 * waits for the observers' change signal. A further test checks that a file opener receives the
 * file's name as a single argument and not through a shell.
 */
#include "appearanceobserver.h"
#include "platformsettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class AppearanceObserverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The config file is written first; the environment variable set afterwards makes the
        // platform settings read it.
        m_config = m_folder.filePath(QStringLiteral("platform.ini"));
        configure("appearance/styleFile", m_folder.filePath(QStringLiteral("GlobalPreferences.ini")));
        qputenv(PlatformSettings::configVariable(), m_config.toLocal8Bit());
    }
    // Unset so that no later test reads settings from this test's deleted folder.
    void TearDown() override { qunsetenv(PlatformSettings::configVariable()); }

    void configure(const QString &key, const QString &value)
    {
        // The QSettings object is a temporary, so it is destroyed at the end of the statement.
        // That writes the value to disk at once.
        QSettings(m_config, QSettings::IniFormat).setValue(key, value);
    }

    void setStyle(const QString &style)
    {
        // appearanceFile resolves through the config written in SetUp, so this writes the
        // GlobalPreferences.ini in the temporary folder.
        QSettings(PlatformSettings::appearanceFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("AppleInterfaceStyle"), style);
    }

    QTemporaryDir m_folder;
    QString m_config;
};

} // namespace

TEST_F(AppearanceObserverTest, EachObserverReportsTheStyleAndEveryNotice)
{
    setStyle(QStringLiteral("Dark"));
    QObject dialog;
    // Both observers are children of dialog and are deleted with it.
    auto *first = new CAppearanceObserver(&dialog);
    auto *second = new CAppearanceObserver(&dialog);
    EXPECT_TRUE(first->isDarkMode());

    // The dialogs connect by the signal's name.
    QSignalSpy firstSpy(first, SIGNAL(signal_appearanceChanged(bool)));
    QSignalSpy secondSpy(second, SIGNAL(signal_appearanceChanged(bool)));
    setStyle(QStringLiteral("Light"));
    // The two signals can arrive in either order or within the same wait. The second wait runs
    // only if the second spy has not seen its signal yet.
    ASSERT_TRUE(firstSpy.wait(5000));
    if (secondSpy.isEmpty()) {
        ASSERT_TRUE(secondSpy.wait(5000));
    }
    EXPECT_FALSE(firstSpy.takeFirst().at(0).toBool());
    EXPECT_FALSE(secondSpy.takeFirst().at(0).toBool());
    EXPECT_FALSE(first->isDarkMode());
}

TEST_F(AppearanceObserverTest, NoNoticeReachesADestroyedObserver)
{
    QObject dialog;
    // Held by unique_ptr so that it can be destroyed while its parent is still alive.
    auto observer = std::make_unique<CAppearanceObserver>(&dialog);
    auto *survivor = new CAppearanceObserver(&dialog);
    QSignalSpy spy(survivor, &CAppearanceObserver::signal_appearanceChanged);
    setStyle(QStringLiteral("Dark"));
    // Destroyed after the file changed but before the event loop could deliver the notice. Only
    // the survivor may report, and the test must not crash.
    observer.reset();
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_TRUE(spy.takeFirst().at(0).toBool());
}

TEST_F(AppearanceObserverTest, OpeningAFileHandsItsNameToNoShell)
{
    // A name that a shell would split into two commands.
    const QString script = m_folder.filePath(QStringLiteral("open me; touch injected.sh"));
    const QString opened = m_folder.filePath(QStringLiteral("opened"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script appends "$0", the path it was run under, to the file named opened.
    file.write(QStringLiteral("echo \"$0\" >> '%1'\n").arg(opened).toUtf8());
    file.close();
    // The opener program is /bin/sh, so the script runs with its own path as its argument.
    configure("programs/open", QStringLiteral("/bin/sh"));

    // An empty program name falls back to the configured opener; the second call names the opener
    // directly.
    EXPECT_TRUE(processMacAppOpenfile(QString(), script));
    EXPECT_TRUE(processMacAppOpenfile(QStringLiteral("/bin/sh"), script));
    // Polls for up to 100 × 50 ms, about five seconds, until both runs have each written the path
    // and a newline.
    for (int waited = 0; waited < 100 && QFileInfo(opened).size() < 2 * (script.size() + 1); ++waited)
        QTest::qWait(50);

    QFile result(opened);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), script + "\n" + script + "\n");
    // Had the name passed through a shell, the text after the semicolon would have run as a
    // command and created injected.sh.
    EXPECT_FALSE(QFile::exists(m_folder.filePath(QStringLiteral("injected.sh"))));
    // When the named opener program does not exist, the call returns false.
    EXPECT_FALSE(processMacAppOpenfile(m_folder.filePath(QStringLiteral("no such program")), script));
}
