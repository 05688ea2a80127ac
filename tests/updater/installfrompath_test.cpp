/*
 * Runs the built updater binary as a child process with an install command that lists package
 * files joined by '|', then checks where their contents were unpacked and which installers it
 * started. runUpdater points the child at the environment's config file, gives it an offscreen
 * display, waits up to a minute and collects each installer path the child reported on standard
 * error. runFolder then finds the single unpack folder under the download folder. The installers
 * keep running after the updater exits, so the tests poll the environment's installed names
 * instead of reading them once.
 */
#include "installfixture.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using zxtest::InstallEnvironment;

namespace {

const QString kUpdater = QStringLiteral(ZX_BINARY_DIR "/updater/updater");

struct UpdaterRun
{
    // Stays -1 when the child did not finish within the wait or did not exit normally, so an
    // assertion on 0 fails in those cases.
    int exitCode = -1;
    QStringList startedInstallers; // in the order the updater started them
};

UpdaterRun runUpdater(const InstallEnvironment &env, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(PlatformSettings::configVariable()), env.configFile());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(kUpdater, arguments);
    UpdaterRun run;
    // 60000 ms is the wait limit; a crash or timeout returns the run with no exit code and an
    // empty installer list.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    // MultilineOption makes ^ and $ match at each line of the captured standard error, so every
    // reported start line yields one entry, kept in output order.
    const QRegularExpression started(QStringLiteral("^excute shell: (.*)$"), QRegularExpression::MultilineOption);
    for (auto match = started.globalMatch(QString::fromUtf8(process.readAllStandardError())); match.hasNext();)
        run.startedInstallers << match.next().captured(1);
    return run;
}

// The one unpack folder of the run, under the work folder.
QString runFolder(const InstallEnvironment &env)
{
    const QDir uncompress(env.downloadFolder() + QStringLiteral("/uncompress"));
    const QStringList runs = uncompress.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Zero or several folders give an empty string, which the first test asserts against.
    return runs.size() == 1 ? uncompress.filePath(runs.first()) : QString();
}

TEST(InstallFromPathTest, UnpacksEachPackageIntoItsOwnFolderAndStartsItsInstallersInOrder)
{
    InstallEnvironment env;
    const QString a = env.path(QStringLiteral("in/a.zelpak"));
    const QString b = env.path(QStringLiteral("in/b.zelpak"));
    ASSERT_TRUE(zxtest::writePackage(a, {{"Setup.xml", zxtest::setupXml({"Setup.pkg"})}, {"Setup.pkg", "from a"}}));
    ASSERT_TRUE(zxtest::writePackage(b, {{"Setup.xml", zxtest::setupXml({"Setup.pkg", "sub/Extra.pkg"})},
                                         {"Setup.pkg", "from b"},
                                         {"sub/Extra.pkg", "extra from b"}}));

    // Two packages go in one -ZelpakPath argument; the expectations below show them unpacked into
    // numbered folders 1 and 2 in argument order.
    const UpdaterRun run = runUpdater(env, {QStringLiteral("-install"), QStringLiteral("-ZelpakPath"), a + QLatin1Char('|') + b});

    ASSERT_EQ(run.exitCode, 0);
    const QString folder = runFolder(env);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(zxtest::readBytes(folder + QStringLiteral("/1/Setup.pkg")), QByteArray("from a"));
    EXPECT_EQ(zxtest::readBytes(folder + QStringLiteral("/2/Setup.pkg")), QByteArray("from b"));
    EXPECT_EQ(zxtest::readBytes(folder + QStringLiteral("/2/sub/Extra.pkg")), QByteArray("extra from b"));
    // Installers are expected in package order, then in the order each Setup.xml lists them, e.g.
    // b's Setup.pkg before sub/Extra.pkg.
    EXPECT_EQ(run.startedInstallers, (QStringList{folder + QStringLiteral("/1/Setup.pkg"), folder + QStringLiteral("/2/Setup.pkg"),
                                                  folder + QStringLiteral("/2/sub/Extra.pkg")}));
    // The installers go on after the updater has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return env.installedNames().size() == 3; }, 30000));
    QStringList names = env.installedNames();
    // Sorted before comparing because the installers may finish in any order; Setup.pkg appears
    // twice, once from each package.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Extra.pkg", "Setup.pkg", "Setup.pkg"}));
}

TEST(InstallFromPathTest, APackageThatNamesAnInstallerOutsideItsFolderStartsNothing)
{
    InstallEnvironment env;
    const QString unsafe = env.path(QStringLiteral("in/unsafe.zelpak"));
    const QString good = env.path(QStringLiteral("in/good.zelpak"));
    // The second entry climbs out of package 1's folder into package 2's; no installer of package
    // 1 may start, not even Setup.pkg, while package 2 still installs.
    ASSERT_TRUE(zxtest::writePackage(unsafe, {{"Setup.xml", zxtest::setupXml({"Setup.pkg", "../2/Setup.pkg"})},
                                              {"Setup.pkg", "unsafe"}}));
    ASSERT_TRUE(zxtest::writePackage(good, {{"Setup.xml", zxtest::setupXml({"Good.pkg"})}, {"Good.pkg", "good"}}));

    const UpdaterRun run =
        runUpdater(env, {QStringLiteral("-install"), QStringLiteral("-ZelpakPath"), unsafe + QLatin1Char('|') + good});

    ASSERT_EQ(run.exitCode, 0);
    const QString folder = runFolder(env);
    EXPECT_EQ(run.startedInstallers, QStringList{folder + QStringLiteral("/2/Good.pkg")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !env.installedNames().isEmpty(); }, 30000));
    // qWaitFor returns as soon as one name shows up, so the extra 200 ms lets any further
    // installer appear before the exact list is checked.
    QTest::qWait(200);
    EXPECT_EQ(env.installedNames(), QStringList{"Good.pkg"});
}

} // namespace
