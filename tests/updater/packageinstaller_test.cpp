/*
 * Tests PackageInstaller only through the signals it emits, driving it the way the download window
 * does: verify, then unpack, then install of the listed installers. Recorder turns stageReached,
 * installerStarted and finished into an Outcome. The fixture builds numbered packages, unpack
 * folders and installer scripts inside an InstallEnvironment, so no two cases share a path. Each
 * step returns false once it has given up, and the next step is then skipped. The table tests
 * check that finished arrives exactly once per run and that its reason names the failure.
 */
#include "installfixture.h"
#include "packageinstaller.h"
#include "zelpakbytes.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using zxtest::InstallEnvironment;
using Result = PackageInstaller::Result;
using zxtest::refreshChecksum;
using zxtest::setField32;

namespace {

// Damage is placed at an offset past the header, so a flipped byte lands in the checksummed
// content rather than in the header fields.
constexpr int kHeaderSize = zxtest::kZelpakHeaderSize;

// What one installer reported: its stages in order, the installers it started and its ends.
struct Outcome
{
    // Each stage is kept as the decimal text of int(stage), so a run can be compared with a
    // QStringList literal such as {"0", "20", "-1"}.
    QStringList stages;
    // Only the file name is kept, so the expectations do not depend on the temporary folder's
    // path.
    QStringList started; // file names
    // Counts every finished emission; result and reason hold those of the last one, and the tests
    // expect exactly one.
    int ends = 0;
    Result result = Result::Installed;
    QString reason;
};

class Recorder
{
public:
    explicit Recorder(PackageInstaller &installer)
    {
        // m_context is the receiver of all three connections, so they are dropped when the
        // Recorder is destroyed and the lambdas never touch a dead m_outcome.
        QObject::connect(&installer, &PackageInstaller::stageReached, &m_context,
                         [this](PackageInstaller::Stage stage) { m_outcome.stages << QString::number(int(stage)); });
        QObject::connect(&installer, &PackageInstaller::installerStarted, &m_context,
                         [this](const QString &path) { m_outcome.started << QFileInfo(path).fileName(); });
        QObject::connect(&installer, &PackageInstaller::finished, &m_context, [this](Result result, const QString &reason) {
            ++m_outcome.ends;
            m_outcome.result = result;
            m_outcome.reason = reason;
        });
    }

    const Outcome &outcome() const { return m_outcome; }
    bool waitForEnd() const
    {
        // Spins the event loop until finished has been seen, or for at most 30 seconds; returns
        // false on timeout so the caller can report the stages reached so far.
        return QTest::qWaitFor([this] { return m_outcome.ends > 0; }, 30000);
    }

private:
    QObject m_context;
    Outcome m_outcome;
};

class PackageInstallerTest : public ::testing::Test
{
protected:
    // Creates the parent of the numbered unpack folders before any test writes files beside them.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(m_env.path(QStringLiteral("unpack")))); }

    QString package(const QMap<QByteArray, QByteArray> &files)
    {
        // The counter gives every package a new file, so cases in one test never overwrite each
        // other's package. EXPECT is used because a gtest ASSERT cannot appear in a function that
        // returns a value.
        const QString path = m_env.path(QStringLiteral("packages/%1.zelpak").arg(++m_packages));
        EXPECT_TRUE(zxtest::writePackage(path, files));
        return path;
    }

    QString unpackFolder() { return m_env.path(QStringLiteral("unpack/%1").arg(++m_folders)); }

    // The whole road of a package, as the download window takes it, up to the run's end.
    Outcome install(const QString &path, const QString &md5 = QString())
    {
        PackageInstaller installer;
        Recorder recorder(installer);
        // Each step returns false after it has reported its own end, so the chain stops there and
        // waitForEnd still sees that single finished.
        if (installer.verify(path, md5) && installer.unpack(path, unpackFolder()))
            installer.install(installer.installers());
        // On timeout, the message shows which stages were reached.
        EXPECT_TRUE(recorder.waitForEnd()) << recorder.outcome().stages.join(' ').toStdString();
        QTest::qWait(50); // a second end would come now
        return recorder.outcome();
    }

    // An installer that runs the script; %INSTALLER% is the stand-in, %HISTORY% the install history.
    void useInstallerScript(const QByteArray &script)
    {
        const QString program = m_env.path(QStringLiteral("installer%1.sh").arg(++m_scripts));
        QByteArray text = script;
        // Both placeholders are replaced in the script text before it is written, so the shell
        // sees real paths.
        text.replace("%INSTALLER%", zxtest::kInstallerProgram.toUtf8()).replace("%HISTORY%", m_env.historyFile().toUtf8());
        ASSERT_TRUE(zxtest::writeBytes(program, "#!/bin/sh\n" + text));
        // The script must be executable by its owner, or the installer could not start it.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Later runs in the same environment start this script instead of the configured installer
        // program.
        m_env.set(QStringLiteral("installer/program"), program);
    }

    InstallEnvironment m_env;
    int m_packages = 0;
    int m_folders = 0;
    int m_scripts = 0;
};

// Checks that verify emits no stage, that unpack emits 0 and 20 and lists the installers in
// Setup.xml order beneath the unpack folder, that nothing ends before install, and that the
// package file survives a good run.
TEST_F(PackageInstallerTest, AGoodPackageGoesThroughEveryStageWithoutAWindow)
{
    const QString path = package({{"Setup.xml", zxtest::setupXml({"A.pkg", "sub/B.pkg"})}, {"A.pkg", "a"}, {"sub/B.pkg", "b"}});
    // toHex gives lower-case digits; verify is then given the upper-case form to show that case
    // does not matter.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(zxtest::readBytes(path), QCryptographicHash::Md5).toHex());

    PackageInstaller installer;
    Recorder recorder(installer);
    ASSERT_TRUE(installer.verify(path, md5.toUpper()));
    EXPECT_TRUE(recorder.outcome().stages.isEmpty());
    const QString folder = unpackFolder();
    ASSERT_TRUE(installer.unpack(path, folder));
    EXPECT_EQ(recorder.outcome().stages, (QStringList{"0", "20"}));
    EXPECT_EQ(installer.installers(), (QStringList{folder + QStringLiteral("/A.pkg"), folder + QStringLiteral("/sub/B.pkg")}));
    EXPECT_EQ(recorder.outcome().ends, 0);

    installer.install(installer.installers());
    ASSERT_TRUE(recorder.waitForEnd());
    QTest::qWait(50);
    const Outcome &outcome = recorder.outcome();
    EXPECT_EQ(outcome.stages, (QStringList{"0", "20", "90", "100"}));
    EXPECT_EQ(outcome.started, (QStringList{"A.pkg", "B.pkg"}));
    EXPECT_EQ(outcome.ends, 1);
    EXPECT_EQ(outcome.result, Result::Installed);
    EXPECT_EQ(outcome.reason, QString());
    EXPECT_EQ(m_env.installedNames(), (QStringList{"A.pkg", "B.pkg"}));
    EXPECT_TRUE(QFile::exists(path));
}

// Hashing and unpacking a large package take seconds; the caller's event loop must go on meanwhile.
TEST_F(PackageInstallerTest, CheckingAndUnpackingLeaveTheEventLoopRunning)
{
    QByteArray content(1024 * 1024, Qt::Uninitialized);
    // The fixed seed keeps the 1 MiB content the same on every run; fillRange counts quint32
    // values, hence size / 4.
    QRandomGenerator(9).fillRange(reinterpret_cast<quint32 *>(content.data()), content.size() / 4);
    const QString path = package({{"Setup.xml", zxtest::setupXml({"Big.pkg"})}, {"Big.pkg", content}});
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(zxtest::readBytes(path), QCryptographicHash::Md5).toHex());

    PackageInstaller installer;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // A zero-interval timer fires on every pass of the event loop, so ticks counts the passes the
    // installer allowed.
    ticker.start(0);
    QStringList marks;
    QObject::connect(&installer, &PackageInstaller::stageReached,
                     [&](PackageInstaller::Stage stage) { marks << QStringLiteral("%1@%2").arg(int(stage)).arg(ticks); });

    ASSERT_TRUE(installer.verify(path, md5));
    EXPECT_GT(ticks, 0) << "the md5 check held the event loop";
    ASSERT_TRUE(installer.unpack(path, unpackFolder()));
    ASSERT_EQ(marks.size(), 2);
    const auto ticksOf = [&marks](int i) { return marks.at(i).section(QLatin1Char('@'), 1).toInt(); };
    // Stage 0 and stage 20 both fall inside unpack, so a higher tick count at the second mark
    // proves the loop ran while unpacking.
    EXPECT_GT(ticksOf(1), ticksOf(0)) << "the unpack held the event loop";
}

// One run through the table: the package files, the expected stages, the names the install history
// should hold, and the expected end.
struct RoadCase
{
    const char *name;
    QMap<QByteArray, QByteArray> files;
    QStringList stages;
    QStringList installed;
    Result result;
    const char *reason;              // a part of the run's reason; empty for an installed package
    QByteArray installerScript = {}; // replaces the installer
    QString installerProgram = {};   // replaces the installer
};

TEST_F(PackageInstallerTest, EveryRoadEndsOnceAndAFailureKeepsItsReason)
{
    // Readable files that an unsafe name would reach.
    ASSERT_TRUE(zxtest::writeBytes(m_env.path(QStringLiteral("unpack/outside.pkg")), "outside"));
    // A real file outside the environment's unpack folder, used as the absolute installer path.
    const QString absolute = m_env.path(QStringLiteral("outside.pkg"));
    ASSERT_TRUE(zxtest::writeBytes(absolute, "outside"));

    // The package shared by the cases that swap the installer program or script.
    const QMap<QByteArray, QByteArray> setupAndInstaller = {{"Setup.xml", zxtest::setupXml({QStringLiteral("Setup.pkg")})},
                                                            {"Setup.pkg", "s"}};
    // Any failure after unpacking shows as "-1" in place of 90 and 100. A listed installer absent
    // from the package is expected to end with exit code 1. In "one of two installers fails",
    // A.pkg stays in the history although the run fails. The killed script records Setup.pkg
    // before dying, so the history alone does not make a run succeed. /bin/true exits 0 but writes
    // no history, which gives NotConfirmed. The last script installs outside.pkg instead of the
    // listed file, so the history names another package.
    const std::vector<RoadCase> cases = {
        {"two installers",
         {{"Setup.xml", zxtest::setupXml({"A.pkg", "B.pkg"})}, {"A.pkg", "a"}, {"B.pkg", "b"}},
         {"0", "20", "90", "100"},
         {"A.pkg", "B.pkg"},
         Result::Installed,
         ""},
        {"an installer in a subfolder",
         {{"Setup.xml", zxtest::setupXml({"sub/A.pkg"})}, {"sub/A.pkg", "a"}},
         {"0", "20", "90", "100"},
         {"A.pkg"},
         Result::Installed,
         ""},
        {"an installer that fails",
         {{"Setup.xml", zxtest::setupXml({"Missing.pkg"})}},
         {"0", "20", "-1"},
         {},
         Result::InstallerFailed,
         "the installer ended with exit code 1 on "},
        {"one of two installers fails",
         {{"Setup.xml", zxtest::setupXml({"A.pkg", "Missing.pkg"})}, {"A.pkg", "a"}},
         {"0", "20", "-1"},
         {"A.pkg"},
         Result::InstallerFailed,
         "exit code 1 on "},
        {"nothing listed", {{"Setup.xml", "<setup/>"}, {"A.pkg", "a"}}, {"0", "20", "-1"}, {}, Result::NothingToInstall,
         "Setup.xml of "},
        {"only other elements",
         {{"Setup.xml", "<setup><pkg name=\"A.pkg\"/></setup>"}, {"A.pkg", "a"}},
         {"0", "20", "-1"},
         {},
         Result::NothingToInstall,
         "lists no installer"},
        {"no Setup.xml", {{"A.pkg", "a"}}, {"0", "20", "-1"}, {}, Result::NothingToInstall, "has no Setup.xml"},
        {"Setup.xml that is no XML",
         {{"Setup.xml", "not XML"}, {"A.pkg", "a"}},
         {"0", "20", "-1"},
         {},
         Result::NothingToInstall,
         "lists no installer"},
        {"an installer above the folder",
         {{"Setup.xml", zxtest::setupXml({"Setup.pkg", "../outside.pkg"})}, {"Setup.pkg", "s"}},
         {"0", "20", "-1"},
         {},
         Result::UnsafeInstaller,
         "names an installer outside the package: "},
        {"an installer through a subfolder above the folder",
         {{"Setup.xml", zxtest::setupXml({"sub/../../outside.pkg"})}, {"sub/x", "s"}},
         {"0", "20", "-1"},
         {},
         Result::UnsafeInstaller,
         "sub/../../outside.pkg"},
        {"an absolute installer path",
         {{"Setup.xml", zxtest::setupXml({absolute})}},
         {"0", "20", "-1"},
         {},
         Result::UnsafeInstaller,
         "names an installer outside the package: "},
        {"a file element without a name",
         {{"Setup.xml", "<s><file/></s>"}, {"A.pkg", "a"}},
         {"0", "20", "-1"},
         {},
         Result::UnsafeInstaller,
         "a file entry without a name"},
        {"an installer that crashes after recording",
         setupAndInstaller,
         {"0", "20", "-1"},
         {"Setup.pkg"},
         Result::InstallerFailed,
         "the installer crashed on ",
         "\"%INSTALLER%\" \"$1\"\nkill -KILL $$\n"},
        {"an installer that does not start",
         setupAndInstaller,
         {"0", "20", "-1"},
         {},
         Result::InstallerFailed,
         "the installer /nonexistent/installer did not start for ",
         {},
         "/nonexistent/installer"},
        {"no install history", setupAndInstaller, {"0", "20", "-1"}, {}, Result::NotConfirmed,
         "cannot read the install history ", {}, "/bin/true"},
        {"an install history that is no XML",
         setupAndInstaller,
         {"0", "20", "-1"},
         {},
         Result::NotConfirmed,
         "is not XML: ",
         "echo '<plist><array>' > \"%HISTORY%\"\n"},
        {"an install history that is no plist",
         setupAndInstaller,
         {"0", "20", "-1"},
         {},
         Result::NotConfirmed,
         "is no plist",
         "echo '<dict><array/></dict>' > \"%HISTORY%\"\n"},
        {"an install history without entries",
         setupAndInstaller,
         {"0", "20", "-1"},
         {},
         Result::NotConfirmed,
         "has no entry",
         "echo '<plist><array/></plist>' > \"%HISTORY%\"\n"},
        {"an install history whose latest entry is another package's",
         setupAndInstaller,
         {"0", "20", "-1"},
         {"outside.pkg"},
         Result::NotConfirmed,
         "does not name ",
         "\"%INSTALLER%\" \"$(dirname \"$1\")/../outside.pkg\"\n"},
    };
    for (const RoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, history left by an earlier case would show up in installedNames and could
        // confirm a run that installed nothing.
        QFile::remove(m_env.historyFile());
        // Every case first restores a program. A script case then overrides it, because
        // useInstallerScript sets the same key afterwards.
        m_env.set(QStringLiteral("installer/program"),
                  c.installerProgram.isEmpty() ? zxtest::kInstallerProgram : c.installerProgram);
        if (!c.installerScript.isEmpty())
            useInstallerScript(c.installerScript);

        const Outcome outcome = install(package(c.files));

        EXPECT_EQ(outcome.stages, c.stages);
        EXPECT_EQ(outcome.ends, 1);
        EXPECT_EQ(outcome.result, c.result);
        // Failure reasons contain temporary paths, so only a fixed fragment of each is matched.
        if (c.result == Result::Installed)
            EXPECT_EQ(outcome.reason, QString());
        else
            EXPECT_TRUE(outcome.reason.contains(QLatin1String(c.reason))) << outcome.reason.toStdString();
        EXPECT_EQ(m_env.installedNames(), c.installed);
    }
}

// Damaged packages must pass verify, which has no md5 to check here, and then fail in unpack. Each
// must report stage 0 then -1, one UnpackFailed end that names the package path, and no installer
// started.
TEST_F(PackageInstallerTest, APackageThatCannotBeUnpackedEndsWithTheReadersReason)
{
    const QString good = package({{"Setup.xml", zxtest::setupXml({"A.pkg"})}, {"A.pkg", "a"}});
    const QByteArray bytes = zxtest::readBytes(good);
    struct Case
    {
        const char *name;
        std::function<QByteArray()> bytes; // nothing at all when it gives no bytes
        const char *reason;
    };
    const Case cases[] = {
        {"no package at all", [] { return QByteArray(); }, "No such file or directory"},
        {"not a package", [] { return QByteArray(4096, 'z'); }, "is not a Zelpak package"},
        {"a changed byte",
         [&] {
             QByteArray b = bytes;
             // The checksum is deliberately not refreshed, so the reader stops at the checksum
             // check.
             b[kHeaderSize + 20] = char(b[kHeaderSize + 20] ^ 1);
             return b;
         },
         "the checksum of"},
        {"a stream longer than the package",
         [&] {
             QByteArray b = bytes;
             // Overwrites the 32-bit field at offset 16 with the file's own size. refreshChecksum
             // then makes the checksum match again, so only that field is wrong and the reader
             // reports that it reaches past the end.
             setField32(b, 16, quint32(b.size()));
             refreshChecksum(b);
             return b;
         },
         "reaches past its end"},
        {"a directory cut short",
         [&] {
             QByteArray b = bytes;
             // Dropping the last two bytes and refreshing the checksum lets the reader get past
             // the checksum, and then the directory runs short.
             b.chop(2);
             refreshChecksum(b);
             return b;
         },
         "the directory is cut short"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_env.path(QStringLiteral("damaged/%1.zelpak").arg(QLatin1String(c.name)));
        const QByteArray damaged = c.bytes();
        // Files are written only for cases that give bytes; the empty case relies on the path not
        // existing.
        if (!damaged.isEmpty()) {
            ASSERT_TRUE(zxtest::writeBytes(path, damaged));
        }

        const Outcome outcome = install(path);

        EXPECT_EQ(outcome.stages, (QStringList{"0", "-1"}));
        EXPECT_EQ(outcome.ends, 1);
        EXPECT_EQ(outcome.result, Result::UnpackFailed);
        EXPECT_TRUE(outcome.reason.startsWith(QStringLiteral("cannot unpack ") + path + QStringLiteral(": ")))
            << outcome.reason.toStdString();
        EXPECT_TRUE(outcome.reason.contains(QLatin1String(c.reason))) << outcome.reason.toStdString();
        EXPECT_TRUE(outcome.started.isEmpty());
    }

    // An entry name that leaves the folder refuses the whole package.
    ZelpakWriter writer;
    writer.setPreset(0);
    writer.addData("Setup.xml", zxtest::setupXml({"A.pkg"}));
    writer.addData("..\\evil.pkg", "evil");
    const QString unsafe = m_env.path(QStringLiteral("damaged/unsafe.zelpak"));
    ASSERT_TRUE(writer.write(unsafe));
    const Outcome outcome = install(unsafe);
    EXPECT_EQ(outcome.stages, (QStringList{"0", "-1"}));
    EXPECT_EQ(outcome.result, Result::UnpackFailed);
    EXPECT_TRUE(outcome.reason.contains(QLatin1String("leaves the destination folder"))) << outcome.reason.toStdString();
    EXPECT_FALSE(QFile::exists(m_env.path(QStringLiteral("unpack/evil.pkg"))));
}

// Checks the static hasMd5 and verify against the same table. A mismatch removes the package and
// ends the run with ChecksumMismatch. A pass emits nothing at all, so the caller can go on to
// unpack.
TEST_F(PackageInstallerTest, APackageOfAnotherMd5IsRemovedAndEndsTheRun)
{
    const QString path = package({{"Setup.xml", zxtest::setupXml({"A.pkg"})}, {"A.pkg", "a"}});
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(zxtest::readBytes(path), QCryptographicHash::Md5).toHex());
    struct Case
    {
        const char *name;
        QString file;
        QString md5;
        bool kept;
        const char *reason; // empty: the check passes
    };
    const Case cases[] = {
        {"the announced md5", path, md5, true, ""},
        {"the announced md5 in capitals, with blanks", path, QStringLiteral(" %1 ").arg(md5.toUpper()), true, ""},
        {"no md5 announced", path, QString(), true, ""},
        {"another md5", path, QString(md5).replace(0, 1, md5.at(0) == QLatin1Char('0') ? "1" : "0"), false,
         "the file is removed"},
        {"no file", m_env.path(QStringLiteral("missing.zelpak")), md5, false, "cannot read "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PackageInstaller installer;
        Recorder recorder(installer);
        // An empty expected reason marks a case that should pass.
        const bool passed = QLatin1String(c.reason).isEmpty();
        EXPECT_EQ(PackageInstaller::hasMd5(c.file, c.md5), passed);

        EXPECT_EQ(installer.verify(c.file, c.md5), passed);

        EXPECT_EQ(QFile::exists(c.file), c.kept);
        const Outcome &outcome = recorder.outcome();
        if (passed) {
            EXPECT_TRUE(outcome.stages.isEmpty());
            EXPECT_EQ(outcome.ends, 0);
            continue;
        }
        // A failed verify emits only stage -1, then finished once, with a reason that names the
        // file.
        EXPECT_EQ(outcome.stages, QStringList{"-1"});
        EXPECT_EQ(outcome.ends, 1);
        EXPECT_EQ(outcome.result, Result::ChecksumMismatch);
        EXPECT_TRUE(outcome.reason.contains(c.file)) << outcome.reason.toStdString();
        EXPECT_TRUE(outcome.reason.contains(QLatin1String(c.reason))) << outcome.reason.toStdString();
    }
}

TEST_F(PackageInstallerTest, NoInstallerToRunIsAFailure)
{
    PackageInstaller installer;
    Recorder recorder(installer);
    // install with an empty list reports synchronously, so the checks below need no wait.
    installer.install({});
    EXPECT_EQ(recorder.outcome().stages, QStringList{"-1"});
    EXPECT_EQ(recorder.outcome().ends, 1);
    EXPECT_EQ(recorder.outcome().result, Result::NothingToInstall);
}

} // namespace
