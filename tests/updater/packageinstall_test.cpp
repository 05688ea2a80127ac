/*
 * Tests how the download window installs a module: reading Setup.xml into setup entries, unpacking
 * a package and reporting stages, starting one installer directly, asking until the reader is
 * closed, finding the reader's process and moving downloaded scripts into place. The fixture gives
 * each case its own package and unpack folder under an InstallEnvironment and a window whose
 * selection is a titleless current module followed by one that fails at once. WindowEvents records
 * the window's title:stage events and ModalAnswers answers and records the modal windows that
 * open. Each case waits for the next module's failure, the last event, before checking what was
 * reported.
 */
#include "dlgdownload.h"
#include "installfixture.h"
#include "moduleinfo.h"
#include "processcheck.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using zxtest::InstallEnvironment;
using zxtest::ModalAnswers;
using zxtest::WindowEvents;

namespace {

// Text the fake reader's command line ends with, so the reader check finds it.
const QString kReaderName = QStringLiteral("Zelvar PDF Reader");

// A process whose command line ends with the given text, as the reader's does.
class FakeProcess
{
public:
    explicit FakeProcess(const QString &commandTail)
    {
        // With sh -c the argument after the command string becomes the shell's $0, so the command
        // line ends with commandTail; read line waits on the stdin pipe that QProcess keeps open,
        // so the shell lives until killed.
        m_process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("read line"), commandTail});
        m_process.waitForStarted();
    }
    ~FakeProcess() { stop(); }

    FakeProcess(const FakeProcess &) = delete;
    FakeProcess &operator=(const FakeProcess &) = delete;

    quint64 pid() const { return quint64(m_process.processId()); }
    // Returns early once the process has ended, so the destructor can call it after an explicit
    // stop.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        // Waits so the process is gone before the caller looks for it again.
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// Expected events for the current module, whose title is left empty: {"0", "20"} becomes {":0",
// ":20"}, matching the title:stage form of "Next:-1".
QStringList stageEvents(const QStringList &stages)
{
    QStringList events;
    for (const QString &stage : stages)
        events << QLatin1Char(':') + stage;
    return events;
}

// The window after a direct install: the installed package ends, then the one
// module of the selection begins and fails at once (its URL names no file).
const QStringList kNextModuleEvents = {QStringLiteral("module next"), QStringLiteral("Next:-1")};

class PackageInstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_next.name = "next";
        m_next.title = "Next";
        m_next.url = "https://127.0.0.1/";
        m_next.module_type = "basic";
        // Parent of the numbered unpack folders made for each install.
        ASSERT_TRUE(QDir().mkpath(m_env.path(QStringLiteral("unpack"))));
    }

    QString package(const QMap<QByteArray, QByteArray> &files)
    {
        // Named after the next install, so the package and the unpack folder the caller numbers
        // with ++m_installs match: the first is packages/1.zelpak unpacked into unpack/1.
        const QString path = m_env.path(QStringLiteral("packages/%1.zelpak").arg(m_installs + 1));
        // EXPECT because ASSERT cannot be used in a function that returns a value; a failed write
        // is reported and the path returned anyway.
        EXPECT_TRUE(zxtest::writePackage(path, files));
        return path;
    }

    // A window whose current module is the package's, installed directly by the tests.
    std::unique_ptr<DlgDownload> newWindow()
    {
        auto window = std::make_unique<DlgDownload>();
        // m_current comes first, making it the module the window is on.
        window->setSelectUpdates({&m_current, &m_next});
        return window;
    }

    InstallEnvironment m_env;
    MODULEINFO m_current;
    MODULEINFO m_next;
    // Counts installs across the cases of one test, so no two cases share a package or unpack
    // folder.
    int m_installs = 0;
};

// ---------------------------------------------------------------------------------------------------
// "Setup.xml"

TEST_F(PackageInstallTest, SetupInfoHasOneEntryPerChildElement)
{
    struct Case
    {
        const char *name;
        QByteArray xml;
        std::vector<_SetupInfo> entries; // paths relative to the folder; "" stays empty
    };
    // The expectations: every child element of the root gives an entry but only a file element
    // fills it, iscommon is true only for TRUE or true, a prefix on tag and attribute is ignored,
    // and empty or non-XML content gives nothing.
    const Case cases[] = {
        {"a file and another element",
         "<setup><file name=\"Setup.pkg\" parameter=\"-q\" iscommon=\"TRUE\"/> text <other name=\"x.pkg\"/></setup>",
         {{"Setup.pkg", "-q", true}, {"", "", false}}},
        {"iscommon in other spellings",
         "<s><file name=\"a.pkg\" iscommon=\"true\"/><file name=\"b.pkg\" iscommon=\"yes\"/><file name=\"c.pkg\"/></s>",
         {{"a.pkg", "", true}, {"b.pkg", "", false}, {"c.pkg", "", false}}},
        {"a prefixed tag and attribute", "<s><x:file x:name=\"n.pkg\"/></s>", {{"n.pkg", "", false}}},
        {"an empty root", "<setup/>", {}},
        {"an empty file", "", {}},
        {"no XML", "this is not XML", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder named after it.
        const QString folder = m_env.path(QStringLiteral("setup/%1").arg(QLatin1String(c.name)));
        ASSERT_TRUE(zxtest::writeBytes(folder + QStringLiteral("/Setup.xml"), c.xml));
        QVector<_SetupInfo *> entries;
        // ParseSetupInfo allocates the entries; the test owns them and frees them with qDeleteAll.
        DlgDownload::ParseSetupInfo(folder, entries);
        ASSERT_EQ(size_t(entries.size()), c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i) {
            const _SetupInfo &expected = c.entries[i];
            // Each expected name gets the folder and a slash in front; an empty name stays an
            // empty path.
            const QString path = expected.path.isEmpty() ? QString() : folder + QLatin1Char('/') + expected.path;
            EXPECT_EQ(entries[int(i)]->path, path);
            EXPECT_EQ(entries[int(i)]->parameter, expected.parameter);
            EXPECT_EQ(entries[int(i)]->iscommon, expected.iscommon);
        }
        qDeleteAll(entries);
    }
}

TEST_F(PackageInstallTest, SetupInfoOfAMissingFileOrFolderIsEmpty)
{
    QVector<_SetupInfo *> entries;
    DlgDownload::ParseSetupInfo(m_env.path(QStringLiteral("missing")), entries);
    EXPECT_TRUE(entries.isEmpty());
    // The test expects the folder to exist afterwards, although it was missing before.
    EXPECT_TRUE(QFileInfo(m_env.path(QStringLiteral("missing"))).isDir());

    _SetupInfo kept;
    entries.append(&kept);
    // An empty folder path leaves entries already in the vector untouched; kept is on the stack
    // and is never deleted.
    DlgDownload::ParseSetupInfo(QString(), entries);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first(), &kept);
}

// ---------------------------------------------------------------------------------------------------
// What the window adds to its installer: the module's title, the next module once, the warning

struct WindowCase
{
    const char *name;
    QMap<QByteArray, QByteArray> files; // empty: a damaged package
    QStringList stages;
    bool warned;
};

TEST_F(PackageInstallTest, TheWindowRelaysItsInstallerMovesOnOnceAndWarnsOnlyWhenUnpackingFails)
{
    // A damaged package fails right after 0 and is the only case that warns; a Setup.xml listing
    // nothing, or only a missing installer, gets through unpacking (20) before failing.
    const WindowCase cases[] = {
        {"installed", {{"Setup.xml", zxtest::setupXml({"A.pkg"})}, {"A.pkg", "a"}}, {"0", "20", "90", "100"}, false},
        {"a damaged package", {}, {"0", "-1"}, true},
        {"nothing listed", {{"Setup.xml", "<setup/>"}, {"A.pkg", "a"}}, {"0", "20", "-1"}, false},
        {"an installer that fails", {{"Setup.xml", zxtest::setupXml({"Missing.pkg"})}}, {"0", "20", "-1"}, false},
    };
    for (const WindowCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a history file left by the previous install.
        QFile::remove(m_env.historyFile());
        QString path = m_env.path(QStringLiteral("packages/damaged.zelpak"));
        if (c.files.isEmpty()) {
            // 4096 'z' bytes are no package, so unpacking fails.
            ASSERT_TRUE(zxtest::writeBytes(path, QByteArray(4096, 'z')));
        } else {
            path = package(c.files);
        }
        // No planned answers: every modal window opened while it lives is only recorded.
        ModalAnswers answers;
        const std::unique_ptr<DlgDownload> window = newWindow();
        WindowEvents events(*window);
        // The reader check is on but no question is asked, so these cases never wait on one.
        window->InstallZelpak(path, m_env.path(QStringLiteral("unpack/%1").arg(++m_installs)), true, false);
        // The next module's failure is the last expected event, so this waits for the whole run.
        ASSERT_TRUE(events.waitFor(QStringLiteral("Next:-1"))) << events.events().join(' ').toStdString();
        QTest::qWait(50); // a second end would come now

        EXPECT_EQ(events.events(), stageEvents(c.stages) + kNextModuleEvents);
        // Only the damaged package raises a QMessageBox.
        EXPECT_EQ(answers.seen(), c.warned ? QStringList{"QMessageBox"} : QStringList());
    }
}

TEST_F(PackageInstallTest, OneInstallerStartedDirectlyEndsTheModule)
{
    const QString installer = m_env.path(QStringLiteral("direct/Direct.pkg"));
    ASSERT_TRUE(zxtest::writeBytes(installer, "direct"));
    const std::unique_ptr<DlgDownload> window = newWindow();
    WindowEvents events(*window);

    // A direct installer returns 0 and skips the unpacking stages, so only 90 and 100 come before
    // the next module.
    EXPECT_EQ(window->installUpdates(installer, true), 0);

    ASSERT_TRUE(events.waitFor(QStringLiteral("Next:-1"))) << events.events().join(' ').toStdString();
    EXPECT_EQ(events.events(), stageEvents({"90", "100"}) + kNextModuleEvents);
    EXPECT_EQ(m_env.installedNames(), QStringList{"Direct.pkg"});
}

// ---------------------------------------------------------------------------------------------------
// The reader must be closed first

enum class Answer { None, Cancel, RetryUntilClosed };

struct QuestionCase
{
    const char *name;
    bool checkReader;
    bool askToClose;
    Answer answer; // None: an unplanned window is closed with its close box
    // Number of DlgMessage questions expected.
    int questions;
    QStringList stages;
};

TEST_F(PackageInstallTest, AsksUntilTheReaderIsClosedWhenTheModuleNeedsIt)
{
    // The question appears only with both the reader check and the asking on; Cancel or the close
    // box end the module at -1, while Retry asks again as long as the reader runs.
    const QuestionCase cases[] = {
        {"a module that installs beside the reader", true, false, Answer::None, 0, {"0", "20", "90", "100"}},
        {"no check for the reader", false, true, Answer::None, 0, {"0", "20", "90", "100"}},
        {"cancelled", true, true, Answer::Cancel, 1, {"0", "20", "-1"}},
        {"closed with the close box", true, true, Answer::None, 1, {"0", "20", "-1"}},
        {"retried until the reader is closed", true, true, Answer::RetryUntilClosed, 2, {"0", "20", "90", "100"}},
    };
    for (const QuestionCase &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_env.historyFile());
        // The fake reader runs from the start of the case, so the first question always finds it.
        FakeProcess reader(kReaderName);
        // Precondition: the reader check must see the fake process.
        ASSERT_TRUE(IsBrenmarRun());
        std::vector<ModalAnswers::Answer> actions;
        if (c.answer == Answer::RetryUntilClosed) {
            // Retry while the reader still runs brings a second question.
            actions.push_back([](QWidget *window) { ModalAnswers::click(window, "pushButton_ok"); });
            // Stops the fake reader before Retry, so the install continues; capturing reader by
            // reference holds because reader and answers live in the same loop pass.
            actions.push_back([&reader](QWidget *window) {
                reader.stop();
                ModalAnswers::click(window, "pushButton_ok");
            });
        } else if (c.answer == Answer::Cancel) {
            actions.push_back([](QWidget *window) { ModalAnswers::click(window, "pushButton_cancel"); });
        }
        // Answers are used in order, one per modal window.
        ModalAnswers answers(actions);
        const std::unique_ptr<DlgDownload> window = newWindow();
        WindowEvents events(*window);
        const QString path = package({{"Setup.xml", zxtest::setupXml({"Setup.pkg"})}, {"Setup.pkg", "s"}});
        window->InstallZelpak(path, m_env.path(QStringLiteral("unpack/%1").arg(++m_installs)), c.checkReader,
                               c.askToClose);
        ASSERT_TRUE(events.waitFor(QStringLiteral("Next:-1"))) << events.events().join(' ').toStdString();

        EXPECT_EQ(events.events(), stageEvents(c.stages) + kNextModuleEvents);
        EXPECT_EQ(answers.seen().size(), c.questions);
        for (const QString &seen : answers.seen())
            EXPECT_EQ(seen, QStringLiteral("DlgMessage"));
        // One installer ran when the last stage is 100, none otherwise.
        EXPECT_EQ(m_env.installedNames().size(), c.stages.last() == QLatin1String("100") ? 1 : 0);
    }
}

TEST(ProcessCheckTest, FindsAProcessWhoseCommandLineEndsWithTheName)
{
    // The test process's pid keeps the name apart from other processes.
    const QString name = QStringLiteral("zx-fake-reader-%1").arg(QCoreApplication::applicationPid());
    struct Case
    {
        const char *name;
        QString commandTail;
        bool running;
        bool listed;
    };
    // Only a command line ending with the name counts as running; one with text after the name is
    // listed but not running; one where the name is followed by ".pkg " is neither, though it ends
    // with the name.
    const Case cases[] = {
        {"ends with the name", QStringLiteral("/Applications/") + name, true, true},
        {"the name in the middle", name + QStringLiteral(" --option"), false, true},
        {"an installer of a package", name + QStringLiteral(".pkg ") + name, false, false},
        {"another name", QStringLiteral("zx-other"), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeProcess process(c.commandTail);
        QList<quint64> ids;
        EXPECT_EQ(CheckMacProcessRunning(name, ids), c.running);
        EXPECT_EQ(ids.contains(process.pid()), c.listed);
        process.stop();
        // Cleared so the check below sees only the next call's ids.
        ids.clear();
        EXPECT_FALSE(CheckMacProcessRunning(name, ids));
        EXPECT_TRUE(ids.isEmpty());
    }
}

// ---------------------------------------------------------------------------------------------------
// Scripts

struct ScriptCase
{
    const char *name;
    QByteArray existing;  // content of JSa.js already in place; empty: none
    bool blockTarget;     // a file where the script folder belongs
    bool result;
    QByteArray placed;    // content of JSa.js in place afterwards
    bool sourcesRemain;
};

TEST_F(PackageInstallTest, ScriptsMoveIntoPlaceAndStayWhenTheyCannotBeCopied)
{
    // A script already in place is kept and fails the copy, yet jsB.js still leaves the downloads;
    // when no script folder can be made, both sources stay. The package is never moved.
    const ScriptCase cases[] = {
        {"a fresh script folder", "", false, true, "new a", false},
        {"a script already in place", "old a", false, false, "old a", true},
        {"no script folder can be made", "", true, false, "", true},
    };
    for (const ScriptCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the data folder so no case sees scripts placed by the one before.
        QDir(m_env.path(QStringLiteral("data"))).removeRecursively();
        const QString downloads = m_env.downloadFolder() + QLatin1Char('/');
        ASSERT_TRUE(zxtest::writeBytes(downloads + QStringLiteral("JSa.js"), "new a"));
        ASSERT_TRUE(zxtest::writeBytes(downloads + QStringLiteral("jsB.js"), "new b"));
        ASSERT_TRUE(zxtest::writeBytes(downloads + QStringLiteral("Setup.zelpak"), "package"));
        if (!c.existing.isEmpty()) {
            ASSERT_TRUE(zxtest::writeBytes(m_env.scriptFolder() + QStringLiteral("/JSa.js"), c.existing));
        }
        if (c.blockTarget) {
            // A plain file at the script folder's path keeps the folder from being made.
            ASSERT_TRUE(zxtest::writeBytes(m_env.scriptFolder(), "in the way"));
        }

        // A fresh window per case; its return value is checked against the expected result.
        EXPECT_EQ(newWindow()->copyJSPlugin(), c.result);

        EXPECT_EQ(zxtest::readBytes(m_env.scriptFolder() + QStringLiteral("/JSa.js")), c.placed);
        EXPECT_EQ(QFile::exists(downloads + QStringLiteral("JSa.js")), c.sourcesRemain);
        // jsB.js leaves the downloads in every case but the blocked one.
        EXPECT_EQ(QFile::exists(downloads + QStringLiteral("jsB.js")), c.blockTarget);
        EXPECT_TRUE(QFile::exists(downloads + QStringLiteral("Setup.zelpak")));
    }
}

} // namespace
