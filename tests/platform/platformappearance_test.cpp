/*
 * Tests PlatformAppearance against a style file in a temporary folder, named in a platform INI
 * that the configuration variable points at. writeStyle edits the file in place through QSettings,
 * and replaceStyle swaps in a new file through QSaveFile. The tests therefore cover both kinds of
 * change the watcher must notice. The cases check which values count as dark and that each write
 * gives exactly one styleChanged notice. They also check that other files in the folder give none,
 * and that the dark style darkens and the light style restores the palettes.
 */
#include "platformappearance.h"
#include "platformsettings.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QPoint>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <utility>

namespace {

class PlatformAppearanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_styleFile = m_folder.filePath(QStringLiteral("style/GlobalPreferences.ini"));
        const QString config = m_folder.filePath(QStringLiteral("platform.ini"));
        QSettings(config, QSettings::IniFormat).setValue(QStringLiteral("appearance/styleFile"), m_styleFile);
        // The variable makes PlatformSettings read this configuration and so find the temporary
        // style file.
        qputenv(PlatformSettings::configVariable(), config.toLocal8Bit());
    }
    void TearDown() override
    {
        // A test that saw the dark style leaves the next one the light palette.
        PlatformAppearance::applyPalette(false);
        qunsetenv(PlatformSettings::configVariable());
    }

    void writeStyle(const QVariant &style)
    {
        QSettings file(m_styleFile, QSettings::IniFormat);
        // An invalid QVariant removes the key, which covers a file without the setting.
        if (style.isValid())
            file.setValue(QStringLiteral("AppleInterfaceStyle"), style);
        else
            file.remove(QStringLiteral("AppleInterfaceStyle"));
    }

    // Replaces the file by a new one, as a program that saves atomically does.
    void replaceStyle(const QByteArray &content)
    {
        // QSaveFile writes a temporary file and renames it over the target on commit, so the
        // watched file is replaced rather than rewritten.
        QSaveFile file(m_styleFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        ASSERT_TRUE(file.commit());
    }

    QTemporaryDir m_folder;
    QString m_styleFile;
};

} // namespace

TEST_F(PlatformAppearanceTest, OnlyTheTextDarkInAnyCaseIsDark)
{
    // The match ignores case but not spaces, so "Dark " is light. An empty string, a number and a
    // point are never dark.
    const struct
    {
        QVariant style;
        bool dark;
    } cases[] = {
        {QStringLiteral("Dark"), true},
        {QStringLiteral("dark"), true},
        {QStringLiteral("DARK"), true},
        {QStringLiteral("Light"), false},
        {QStringLiteral("Dark "), false},
        {QString(), false},
        {1, false},
        {QPoint(1, 2), false},
        {QVariant(), false},
    };
    // At this point the style file has not been written yet.
    EXPECT_FALSE(PlatformAppearance::isDark()) << "no style file at all";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style.toString().toStdString());
        writeStyle(c.style);
        EXPECT_EQ(PlatformAppearance::isDark(), c.dark);
    }
}

TEST_F(PlatformAppearanceTest, EveryChangeOfTheStyleFileIsOneNotice)
{
    PlatformAppearance appearance;
    QSignalSpy spy(&appearance, &PlatformAppearance::styleChanged);

    writeStyle(QStringLiteral("Light"));
    // The first write creates the file, so the watch must also cover a file that did not exist
    // when it began.
    ASSERT_TRUE(spy.wait(5000)) << "file made after the watch began";
    EXPECT_FALSE(spy.takeFirst().at(0).toBool());

    writeStyle(QStringLiteral("Dark"));
    ASSERT_TRUE(spy.wait(5000)) << "file changed in place";
    EXPECT_TRUE(spy.takeFirst().at(0).toBool());

    replaceStyle("[General]\nAppleInterfaceStyle=Light\n");
    ASSERT_TRUE(spy.wait(5000)) << "file replaced";
    EXPECT_FALSE(spy.takeFirst().at(0).toBool());

    // Writing the same style again still gives a notice, so notices follow writes and not changes
    // of value.
    replaceStyle("[General]\nAppleInterfaceStyle=Light\n");
    ASSERT_TRUE(spy.wait(5000)) << "a notice without a change of style";
    EXPECT_FALSE(spy.takeFirst().at(0).toBool());

    // A short quiet wait shows that the last atomic replace was reported only once.
    EXPECT_FALSE(spy.wait(300)) << "one write, one notice";
}

TEST_F(PlatformAppearanceTest, OtherFilesInTheFolderAreNoNotice)
{
    writeStyle(QStringLiteral("Dark"));
    PlatformAppearance appearance;
    QSignalSpy spy(&appearance, &PlatformAppearance::styleChanged);
    QFile other(m_folder.filePath(QStringLiteral("style/other.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("x");
    other.close();
    // A write to another file in the watched folder must not emit styleChanged.
    EXPECT_FALSE(spy.wait(500));
}

// The system recolours every window with its style; the stand-in does it through the palette.
TEST_F(PlatformAppearanceTest, TheDarkStyleGivesTheApplicationADarkPalette)
{
    // Taken before any dark style is applied, to compare with the palette after switching back to
    // light.
    const QPalette light = QGuiApplication::palette();
    writeStyle(QStringLiteral("Dark"));
    // The style file already says Dark, so constructing the object is expected to apply the dark
    // palette without waiting for a notice.
    PlatformAppearance appearance;
    QWidget window;
    for (const QPalette &palette : {QGuiApplication::palette(), window.palette()}) {
        for (const auto &[ground, text] : {std::pair(QPalette::Window, QPalette::WindowText),
                                          std::pair(QPalette::Base, QPalette::Text),
                                          std::pair(QPalette::Button, QPalette::ButtonText)}) {
            SCOPED_TRACE(int(ground));
            // Thresholds stand in for exact colours: backgrounds must be dark, texts light, and
            // disabled texts dimmer than the active ones.
            EXPECT_LT(palette.color(ground).lightnessF(), 0.35);
            EXPECT_GT(palette.color(text).lightnessF(), 0.75);
            EXPECT_LT(palette.color(QPalette::Disabled, text).lightnessF(), 0.6) << "disabled text is muted";
        }
    }

    QSignalSpy spy(&appearance, &PlatformAppearance::styleChanged);
    writeStyle(QStringLiteral("Light"));
    ASSERT_TRUE(spy.wait(5000));
    // Switching to Light must restore exactly the earlier palette, both for the application and
    // for a widget that already exists.
    EXPECT_EQ(QGuiApplication::palette(), light);
    EXPECT_EQ(window.palette().color(QPalette::Window), light.color(QPalette::Window));
}
