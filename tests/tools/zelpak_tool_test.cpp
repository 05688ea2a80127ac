/*
 * Runs the zelpak command-line tool as a child process and checks it only from the outside. A
 * pack, list and unpack round trip must reproduce the source tree exactly. Bad arguments and bad
 * inputs must end with the expected exit code and error text. Trees the package format cannot hold
 * must be refused, and no package file may be left behind. Each test works inside the fixture's
 * own temporary folder, and run waits for the child to finish before reading its output.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Outcome of one child run. exitCode stays -1 when the process timed out or did not exit normally,
// so any test that expects 0, 1 or 2 fails in that case.
struct ProcessResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

ProcessResult run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ProcessResult result;
    // Waits at most 120000 ms, two minutes. On a timeout or a crash the default result is
    // returned, with exitCode -1 and empty output.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

ProcessResult zelpak(const QStringList &arguments)
{
    // ZX_BINARY_DIR is fixed at build time, so the tool is always taken from the build tree and
    // never looked up on the PATH.
    return run(QStringLiteral(ZX_BINARY_DIR "/tools/zelpak"), arguments);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // An ASSERT inside a void helper returns only from the helper, not from the calling test; the
    // failure is still recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class ZelpakToolTest : public ::testing::Test
{
protected:
    // Every path a test uses lies under this temporary folder, which is deleted when the fixture
    // is destroyed.
    QString path(const QString &name) const { return m_root.filePath(name); }

    QTemporaryDir m_root;
};

TEST_F(ZelpakToolTest, PackListUnpackRoundTrip)
{
    const QString source = path(QStringLiteral("source"));
    for (const char *folder : {"Lib/Sub", "empty folder", "Ünïcødé"})
        ASSERT_TRUE(QDir().mkpath(source + "/" + QString::fromUtf8(folder)));
    writeFile(source + "/empty", QByteArray());
    // 200000 bytes of 'z' plus the three bytes of "end" give the size 200003 that list reports for
    // this file.
    writeFile(source + "/Lib/Sub/Tool.pkg", QByteArray(200000, 'z') + "end");
    writeFile(source + QString::fromUtf8("/Ünïcødé/名前.txt"), "name");
    // This text is 46 bytes long, which is the size list prints for Setup.xml.
    writeFile(source + "/Setup.xml", "<setup><file name=\"Lib/Sub/Tool.pkg\"/></setup>");

    const QString package = path(QStringLiteral("p.zelpak"));
    const ProcessResult packed = zelpak({QStringLiteral("pack"), QStringLiteral("--preset"), QStringLiteral("1"), source, package});
    ASSERT_EQ(packed.exitCode, 0) << packed.err.toStdString();

    const ProcessResult listed = zelpak({QStringLiteral("list"), package});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // The expected listing has one line per entry: the size, a tab, then the path. Folders end in
    // a slash and have size 0. Entries follow byte order, so "Lib/" and "Setup.xml" come before
    // "empty", and the non-ASCII folder comes last.
    EXPECT_EQ(listed.out, QString::fromUtf8("0\tLib/\n0\tLib/Sub/\n200003\tLib/Sub/Tool.pkg\n46\tSetup.xml\n0\tempty\n"
                                            "0\tempty folder/\n0\tÜnïcødé/\n4\tÜnïcødé/名前.txt\n"));

    const QString out = path(QStringLiteral("out"));
    const ProcessResult unpacked = zelpak({QStringLiteral("unpack"), package, out});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err.toStdString();
    // diff -r exits 0 only when both trees match in files, folders and contents. That includes the
    // empty file and the empty folder.
    const ProcessResult diff = run(QStringLiteral("diff"), {QStringLiteral("-r"), source, out});
    EXPECT_EQ(diff.exitCode, 0) << diff.out.toStdString();
}

TEST_F(ZelpakToolTest, FailuresAndUsage)
{
    // A file that is not a package; the unpack and list cases that use it expect "(result -1)".
    writeFile(path(QStringLiteral("not-a-package")), "plain text, no magic");
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("source"))));
    const QString missing = path(QStringLiteral("missing"));
    // Each case holds the arguments, the expected exit code and a text that stderr must contain.
    // The code is 1 for an operation that failed and 2 for a usage error.
    const struct
    {
        QStringList arguments;
        int exitCode;
        const char *message;
    } cases[] = {
        {{QStringLiteral("unpack"), missing, path(QStringLiteral("out"))}, 1, "(result -3)"},
        {{QStringLiteral("unpack"), path(QStringLiteral("not-a-package")), path(QStringLiteral("out"))}, 1, "(result -1)"},
        {{QStringLiteral("list"), path(QStringLiteral("not-a-package"))}, 1, "(result -1)"},
        {{QStringLiteral("pack"), missing, path(QStringLiteral("p.zelpak"))}, 1, "not a folder"},
        {{QStringLiteral("pack"), path(QStringLiteral("source")), path(QStringLiteral("no/such/folder/p.zelpak"))}, 1, "cannot create"},
        {{}, 2, "usage:"},
        {{QStringLiteral("extract"), missing}, 2, "usage:"},
        {{QStringLiteral("unpack"), missing}, 2, "usage:"},
        {{QStringLiteral("pack"), QStringLiteral("--preset"), QStringLiteral("10"), missing, missing}, 2, "usage:"},
    };
    for (const auto &c : cases) {
        const ProcessResult result = zelpak(c.arguments);
        const std::string what = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(result.exitCode, c.exitCode) << what;
        EXPECT_TRUE(result.err.contains(QLatin1String(c.message))) << what << ": " << result.err.toStdString();
    }
    // No case may create the output folder, not even the unpacks that fail.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out"))));
}

TEST_F(ZelpakToolTest, RefusesTreesAPackageCannotCarry)
{
    const struct
    {
        const char *what;
        // make creates the one offending entry in the given folder and reports whether the file
        // system allowed it.
        std::function<bool(const QString &)> make;
    } cases[] = {
        {"back slash in a name", [](const QString &folder) { QFile file(folder + "/a\\b"); return file.open(QIODevice::WriteOnly); }},
        {"symbolic link", [](const QString &folder) { return QFile::link(QStringLiteral("/etc/hostname"), folder + "/link"); }},
        {"name longer than a package holds", [](const QString &folder) {
             // Each folder name is short enough on its own, but together they form a relative path
             // of 120+1+120+1+20 = 262 characters.
             return QDir(folder).mkpath(QString(120, QLatin1Char('a')) + "/" + QString(120, QLatin1Char('b')) + "/" + QString(20, QLatin1Char('c')));
         }},
    };
    for (const auto &c : cases) {
        // A fresh source tree for each case, so entries made by earlier cases cannot mix in.
        QTemporaryDir source;
        ASSERT_TRUE(c.make(source.path())) << c.what;
        const QString package = path(QStringLiteral("p.zelpak"));
        EXPECT_EQ(zelpak({QStringLiteral("pack"), source.path(), package}).exitCode, 1) << c.what;
        // A refused pack must not leave a partial package file behind.
        EXPECT_FALSE(QFileInfo::exists(package)) << c.what;
    }
}

} // namespace
