/*
 * Checks the updater's start-up: one-shot command words run in a child updater, runs that have
 * nothing to do, the trust-list mode, and how the UI language and translation paths follow the
 * user's preferences and the package type. Each test starts from a reset reader store with
 * Update.log removed. Its platform settings point the layout switch file at a file that does not
 * exist, unless a test overrides them. Results come from the LastDay value read through CRegister,
 * the child's exit code and output, and the log. getLanFilePath, getGLanFilePath and
 * GetUserPlitPath are called in this process.
 */
#include "localeinfo.h"
#include "platformconfig.h"
#include "register.h"
#include "testenvironment.h"
#include "updaterapp.h"
#include "updaterprocess.h"
#include "uplog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

using zxtest::resetReaderStore;
using zxtest::runUpdater;
using zxtest::UpdaterRun;

const QString kUpdaterKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Zelvar Software\\Zelvar PDF Reader\\plugins\\Updater");

// The platform settings of a test: no layout switch file unless given.
class PlatformConfig : public zxtest::PlatformConfig
{
public:
    // The default is put in first and the given values are inserted over it, so a caller may also
    // replace the layout switch file.
    explicit PlatformConfig(const QMap<QString, QString> &values = {})
    {
        QMap<QString, QString> settings{{QStringLiteral("reader/layoutSwitchFile"), path(QStringLiteral("none.plist"))}};
        settings.insert(values);
        write(settings);
    }
};

// The ASSERT returns only from this helper. An empty type still writes the file, with name="".
void writePackageType(const QString &folder, const QString &type)
{
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/packagetype.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<package name=\"%1\"/>").arg(type).toUtf8());
}

// A missing log gives an empty string, so the contains checks fail instead of the test stopping.
QString readLog()
{
    QFile file(CUP_Log::LogFolder() + QStringLiteral("/Update.log"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs after m_config has been built. Removing the log here means each log read later
        // holds only what this test's runs wrote.
        resetReaderStore();
        QFile::remove(CUP_Log::LogFolder() + QStringLiteral("/Update.log"));
    }

    PlatformConfig m_config;
};

struct NextAutoUpdateCase
{
    const char *name;
    QStringList arguments;
    QString stored;
};

TEST_F(StartupTest, OneShotCommandsStoreWhatFollowsThePrefixAndExit)
{
    // What follows the "setnextautoupdatetime:" prefix, plus each later argument, is joined with
    // single spaces and stored as it stands, with no quoting added or removed. When
    // checkbDisableInternet comes first, even sharing one argument with more text, or when
    // -downloadTrustCertfile leads, nothing is stored.
    const NextAutoUpdateCase cases[] = {
        {"date alone", {QStringLiteral("setnextautoupdatetime:2030-01-02")}, QStringLiteral("2030-01-02")},
        {"further words are kept",
         {QStringLiteral("setnextautoupdatetime:2030-01-02"), QStringLiteral("08:00"), QStringLiteral("x")},
         QStringLiteral("2030-01-02 08:00 x")},
        {"a date and time in one argument", {QStringLiteral("setnextautoupdatetime:2031-07-08 09:10:11")},
         QStringLiteral("2031-07-08 09:10:11")},
        {"an argument with a blank stays unquoted",
         {QStringLiteral("setnextautoupdatetime:a"), QStringLiteral("b c")},
         QStringLiteral("a b c")},
        {"an argument with a tab stays unquoted",
         {QStringLiteral("setnextautoupdatetime:a"), QStringLiteral("b\tc")},
         QStringLiteral("a b\tc")},
        {"an argument with its own quotes stays as it is",
         {QStringLiteral("setnextautoupdatetime:a"), QStringLiteral("\"b c\"")},
         QStringLiteral("a \"b c\"")},
        {"an empty value", {QStringLiteral("setnextautoupdatetime:")}, QString()},
        {"the probe ends the run first",
         {QStringLiteral("checkbDisableInternet"), QStringLiteral("setnextautoupdatetime:2030-01-02")},
         QString()},
        {"the probe with words after it", {QStringLiteral("checkbDisableInternet"), QStringLiteral("-updater")}, QString()},
        {"the probe and a word in one argument", {QStringLiteral("checkbDisableInternet now")}, QString()},
        {"the trust-list mode ends the run",
         {QStringLiteral("-downloadTrustCertfile"), QStringLiteral("-zatlfile"), QStringLiteral("a.txt")},
         QString()},
    };
    for (const NextAutoUpdateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for every case, since a LastDay stored by an earlier case would otherwise remain.
        resetReaderStore();
        const UpdaterRun run = runUpdater(c.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(CRegister::regGetString(kUpdaterKey, QStringLiteral("LastDay")), c.stored);
    }
}

TEST_F(StartupTest, ProbeExitsAtOnce)
{
    const UpdaterRun run = runUpdater({QStringLiteral("checkbDisableInternet")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // The five-second limit is not scaled by kSlowdown.
    EXPECT_LT(run.elapsedMs, 5000);
}

struct NoModeCase
{
    const char *name;
    QStringList arguments;
};

// A run with nothing to do ends at once: an idle updater would hold the instance socket, and every
// later updater would hand over to it and end having done nothing.
TEST_F(StartupTest, RunsWithNothingToDoEnd)
{
    PlatformConfig config({{QStringLiteral("updater/dataFolder"), m_config.path(QStringLiteral("data"))}});
    // One-shot words that do not come first, -updater without -type, and -insForceUpdate with or
    // without a check must each end with 0 and store nothing.
    const NoModeCase cases[] = {
        {"no argument", {}},
        {"the one-shot words do not lead",
         {QStringLiteral("-updater"), QStringLiteral("checkbDisableInternet"), QStringLiteral("setnextautoupdatetime:2030")}},
        {"updater option without a type", {QStringLiteral("-updater")}},
        {"forced update", {QStringLiteral("-insForceUpdate")}},
        {"forced update before a check", {QStringLiteral("-insForceUpdate"), QStringLiteral("-updater"),
                                          QStringLiteral("-type"), QStringLiteral("Update List")}},
    };
    for (const NoModeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const UpdaterRun run = runUpdater(c.arguments, 20000);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(CRegister::regGetString(kUpdaterKey, QStringLiteral("LastDay")).isEmpty());
    }

    SCOPED_TRACE("no unpack folder can be made");
    // A file where the work folder's "updater" folder belongs.
    QDir(UpdaterApp::GetAppDateRootPath() + QStringLiteral("updater")).removeRecursively();
    QDir().mkpath(UpdaterApp::GetAppDateRootPath());
    QFile blocker(UpdaterApp::GetAppDateRootPath() + QStringLiteral("updater"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const UpdaterRun run = runUpdater({QStringLiteral("-updater"), QStringLiteral("-type"), QStringLiteral("Update List")}, 20000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(StartupTest, TrustListModeParsesTheRestAndLoadsNoLanguage)
{
    resetReaderStore({{QStringLiteral("Preferences/General/bDebugMode"), 1}});
    const UpdaterRun run = runUpdater({QStringLiteral("-downloadTrustCertfile"), QStringLiteral("-certzatlurl"),
                                       QStringLiteral("http://127.0.0.1:1/list"), QStringLiteral("-downtype"),
                                       QStringLiteral("auto")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // The maker's list was handled without a target (2), in the automatic download.
    EXPECT_EQ(run.output.trimmed(), QByteArray::number(0x10000000 | 0x1000000 | (2 << 8)));
    const QString log = readLog();
    EXPECT_TRUE(log.contains(QStringLiteral("]qsCmd: -downloadTrustCertfile -certzatlurl")));
    // The language-loading line must be absent from the log, while the command line must be
    // logged.
    EXPECT_FALSE(log.contains(QStringLiteral("plist path and lang value")));
}

struct LanguageCase
{
    const char *name;
    QString packageType;
    QVariant language; // invalid: the preferences file is missing
    QString expectedCode; // empty: no translation is looked for
    QString expectedLanguageLine;
};

TEST_F(StartupTest, LanguageComesFromTheUsersPreferencesAndThePackageType)
{
    const QString resources = m_config.path(QStringLiteral("Resources"));
    const QString translations = m_config.path(QStringLiteral("translations"));
    const QString preferences = m_config.path(QStringLiteral("prefs.plist"));
    PlatformConfig config({{QStringLiteral("reader/resourcesFolder"), resources},
                           {QStringLiteral("updater/translationsFolder"), translations},
                           {QStringLiteral("reader/preferencesFile"), preferences}});

    // The log shows the stored language number, "0" for text that is not a number, and "31" when
    // there is no preferences file. An empty code means no qm path is logged, as for 37 with the
    // ja-JP package.
    const LanguageCase cases[] = {
        {"Korean in the international package", QString(), 66, QStringLiteral("ko-KR"), QStringLiteral("66")},
        {"English in the Chinese package", QStringLiteral("zh-CN"), 31, QStringLiteral("en-US"), QStringLiteral("31")},
        {"French is no language of the Japanese package", QStringLiteral("ja-JP"), 37, QString(), QStringLiteral("37")},
        {"a stored text that is no number", QString(), QStringLiteral("abc"), QString(), QStringLiteral("0")},
        {"no preferences file: the defaults", QString(), QVariant(), QStringLiteral("en-US"), QStringLiteral("31")},
    };
    for (const LanguageCase &c : cases) {
        SCOPED_TRACE(c.name);
        resetReaderStore({{QStringLiteral("Preferences/General/bDebugMode"), 1}});
        QFile::remove(CUP_Log::LogFolder() + QStringLiteral("/Update.log"));
        writePackageType(resources, c.packageType);
        // Removed each time so the case without a file really has none. The QSettings object is
        // destroyed at its block's end, which writes the file before the updater runs.
        QFile::remove(preferences);
        if (c.language.isValid()) {
            QSettings prefs(preferences, QSettings::NativeFormat);
            prefs.setValue(QStringLiteral("Preferences/Languages/nChooseLan"), c.language);
        }

        const UpdaterRun run = runUpdater({QStringLiteral("checkbDisableInternet")});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);

        const QString log = readLog();
        EXPECT_TRUE(log.contains(QStringLiteral("]qsCmd: checkbDisableInternet\n")));
        // The log names only the preferences file, not its folder, and puts the language number on
        // the next line.
        EXPECT_TRUE(log.contains(QStringLiteral("]plist path and lang value: prefs.plist\n") + c.expectedLanguageLine + '\n'))
            << log.toStdString();
        if (c.expectedCode.isEmpty()) {
            EXPECT_FALSE(log.contains(QStringLiteral("qm path: "))) << log.toStdString();
        } else {
            // Expected path: the translations folder, then /lang/<code>/pagelet_<code>.qm.
            const QString qm = translations + QStringLiteral("/lang/%1/pagelet_%1.qm").arg(c.expectedCode);
            EXPECT_TRUE(log.contains(QStringLiteral("]qm path: ") + qm + '\n')) << log.toStdString();
        }
    }
}

struct TranslationPathCase
{
    const char *name;
    QString packageType;
    int language;
    QString code;
};

TEST_F(StartupTest, TranslationPathsFollowThePackagesLocaleTable)
{
    const QString resources = m_config.path(QStringLiteral("Resources"));
    PlatformConfig config({{QStringLiteral("reader/resourcesFolder"), resources},
                           {QStringLiteral("updater/translationsFolder"), QStringLiteral("/own")},
                           {QStringLiteral("updater/qtTranslationsFolder"), QStringLiteral("/qt")}});
    // Each package type has its own table. The unknown type "xx" maps 111 to es-419 in the same
    // way as no type. A language missing from a table, and language 0, give no code.
    const TranslationPathCase cases[] = {
        {"Korean, international", QString(), 66, QStringLiteral("ko-KR")},
        {"Latin American Spanish, unknown package type", QStringLiteral("xx"), 111, QStringLiteral("es-419")},
        {"English, Chinese package", QStringLiteral("zh-CN"), 31, QStringLiteral("en-US")},
        {"Chinese, Chinese package", QStringLiteral("zh-CN"), 25, QStringLiteral("zh-CN")},
        {"German is not in the Chinese table", QStringLiteral("zh-CN"), 42, QString()},
        {"Japanese, Japanese package", QStringLiteral("ja-JP"), 59, QStringLiteral("ja-JP")},
        {"Chinese is not in the Japanese table", QStringLiteral("ja-JP"), 25, QString()},
        {"language 0", QString(), 0, QString()},
    };
    for (const TranslationPathCase &c : cases) {
        SCOPED_TRACE(c.name);
        writePackageType(resources, c.packageType);
        // The country plays no part.
        for (int country : {225, 0, 44}) {
            if (c.code.isEmpty()) {
                EXPECT_TRUE(getLanFilePath(c.language, country).isEmpty());
                // With no code, the own translation path is empty and the Qt path is the folder
                // alone.
                EXPECT_EQ(getGLanFilePath(c.language, country), QStringLiteral("/qt"));
            } else {
                EXPECT_EQ(getLanFilePath(c.language, country), QStringLiteral("/own/lang/%1/pagelet_%1.qm").arg(c.code));
                EXPECT_EQ(getGLanFilePath(c.language, country), QStringLiteral("/qt/lang/%1/qt_%1.qm").arg(c.code));
            }
        }
    }
}

TEST_F(StartupTest, QtTranslationsLieBesideTheRecordedReaderFolder)
{
    PlatformConfig config({{QStringLiteral("reader/resourcesFolder"), m_config.path(QStringLiteral("none"))}});
    const QString appFolder = QCoreApplication::applicationDirPath();
    // The resources folder points at a missing path, so the Qt folder falls back to three levels
    // above the application folder. Language 1 has no code and gives only that folder.
    EXPECT_EQ(getGLanFilePath(59, 108), appFolder + QStringLiteral("/../../../lang/ja-JP/qt_ja-JP.qm"));
    EXPECT_EQ(getGLanFilePath(1, 1), appFolder + QStringLiteral("/../../.."));

    // Once Pagelet_UpdateOldPath is stored, that folder takes the place of the application folder
    // in the Qt path.
    CRegister::regSetString(QStringLiteral("Pagelet_UpdateOldPath"), QString(), QStringLiteral("/old/reader"));
    EXPECT_EQ(getGLanFilePath(31, 225), QStringLiteral("/old/reader/../../../lang/en-US/qt_en-US.qm"));
}

TEST_F(StartupTest, PreferencesFileIsInTheCurrentUsersHome)
{
    PlatformConfig config;
    // The home folder is the one the test environment gives, not the real user's.
    EXPECT_EQ(GetUserPlitPath(), QString::fromStdString(zxtest::TestEnvironment::instance().home())
                                     + QStringLiteral("/Library/Preferences/com.zelvar-software.Zelvar.PDF.Reader.plist"));
}
