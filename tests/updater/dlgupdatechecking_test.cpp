/*
 * Tests the update-checking dialog and the run's check mode end to end against local servers. An
 * HTTPS server gives canned add-on replies, a fault server refuses or never answers, and a
 * reader-state server records the state words sent to the reader. runCheck builds a run with a
 * module manager and runs the dialog hidden inside its own exec() loop, while ModalRejecter
 * rejects any other dialog that opens. After flushing deferred deletions, it collects the dialog
 * state, the app flags and the words. SetUp must succeed before a case picks the add-on base with
 * serveFrom.
 */
#include "dlgupdatechecking.h"
#include "faultserver.h"
#include "modalanswer.h"
#include "modulemanagerfixture.h"
#include "nginxserver.h"
#include "readermodulemanager.h"
#include "readerstateserver.h"
#include "register.h"

#include <QApplication>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Registry path of the updater's settings; the outcome test writes UpdateRejectVersion here before
// each case.
const char kUpdaterKey[] = "Software\\Zelvar Software\\Zelvar PDF Reader\\plugins\\Updater";
// The reader version on every command line built here; CheckMajorVersionUpgrade compares candidate
// versions against it.
const char kReaderVersion[] = "11.2.1.53537";
// Checks that get an answer wait as long as the real dialog: a first TLS connection under a
// sanitizer on a loaded machine took over 20 s. The others use a short time-out that runs out
// while the dialog is still there.
const int kAnswerTimeoutMs = 60000;
// Used for every source that gets no answer. runCheck then also waits this time plus 200 ms after
// exec() returns.
const int kShortTimeoutMs = 1000;

// Wraps module elements in the addons document. An empty argument gives a reply with no module,
// served as "none".
QByteArray reply(const QByteArray &modules)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<addons>\n" + modules + "</addons>\n";
}

// One updater module element with result true. The extra text is placed after result="true" and
// before "/>". For example, SilentInstall="TRUE" gives ... result="true" SilentInstall="TRUE"/>.
QByteArray readerUpdate(const char *name, const char *version, const QByteArray &extra = QByteArray())
{
    return "  <module name=\"" + QByteArray(name) + "\" title=\"" + name + "\" version=\"" + version
        + "\" size=\"1048576B\" module_type=\"updater\" result=\"true\" " + extra + "/>\n";
}

// The service's answers of these tests, each served under "/<name>" as the add-on service.
const struct
{
    const char *name;
    QByteArray xml;
} kReplies[] = {
    {"two", reply(readerUpdate("Reader", "11.3.0.1") + readerUpdate("ReaderFix", "11.3.0.2"))},
    {"silent", reply(readerUpdate("Reader", "11.3.0.1", "SilentInstall=\"TRUE\"")
                     + readerUpdate("ReaderFix", "11.3.0.2", "SilentInstall=\"true\""))},
    {"none", reply(QByteArray())},
    {"major", reply(readerUpdate("Reader", "12.0.0.1"))},
};

// Rejects each modal dialog that comes up (warning boxes, the list of updates) but the hidden
// checking dialog, noting the class of each.
class ModalRejecter
{
public:
    // Returns the class names in the order the dialogs were rejected.
    QStringList seen() const { return m_seen; }

private:
    // Returns false, leaving the window to the watch, for non-dialogs and for the checking dialog
    // itself. Every other dialog is recorded by class name and rejected, which lets the check go
    // on.
    bool reject(QWidget *window)
    {
        if (!qobject_cast<QDialog *>(window) || qobject_cast<DlgUpdateChecking *>(window))
            return false;
        m_seen << QLatin1String(window->metaObject()->className());
        m_watch.answer(window, zxtest::rejectDialog);
        return true;
    }

    QStringList m_seen;
    // Declared after m_seen. Members are built in declaration order, so the list exists before the
    // watch can call reject().
    zxtest::ModalWatch m_watch{[this](QWidget *window) { return reject(window); }};
};

struct CheckOutcome
{
    // The defaults match none of the states the cases expect (1, 0 and -1), so a field left unset
    // would fail.
    int result = -1;
    int checkState = -2;
    bool checkEnded = false;
    bool managerGone = false;
    QList<QByteArray> words;
    QStringList dialogs;
};

// For "Update List" this gives: -updater -type "Update List" -version 11.2.1.53537.
QString commandFor(const char *type)
{
    return QStringLiteral("-updater -type \"%1\" -version %2").arg(QLatin1String(type), QLatin1String(kReaderVersion));
}

// Runs one check in a checking dialog as the run does, with the given time-out, and collects what
// the reader was told and which dialogs came up. The action, when given, runs inside the loop.
// With a short time-out the dialog outlives it, so that a time-out still armed shows.
CheckOutcome runCheck(zxtest::ReaderStateServer &reader, const QString &command, int timeoutMs,
                      const std::function<void(DlgUpdateChecking &)> &action = {}, bool withManager = true)
{
    // The run supplies the app whose command line and manager the dialog uses. It lives until the
    // function returns, past the dialog's inner scope.
    zxtest::TestRun run(command);
    UpdaterApp &app = run.app();
    // The cancel test passes false to check a dialog that gets no manager from this function.
    if (withManager)
        app.m_pModuleMgr = new CReaderModuleManager(QString::fromStdString(app.m_pCmdLine->GetUpdaterType()), &app);

    CheckOutcome outcome;
    {
        DlgUpdateChecking dialog(QStringLiteral("Update List"));
        ModalRejecter modals;
        // The time-out has to be set before startUpdateCheck, which begins the query.
        dialog.setTimeoutInterval(timeoutMs);
        dialog.setModuleManager(app.m_pModuleMgr);
        dialog.startUpdateCheck();
        dialog.showMinimized();
        // Hidden after being minimized; exec() then runs the dialog's modal loop until the check
        // or the guard ends it.
        dialog.setVisible(false);
        if (action)
            QTimer::singleShot(0, &dialog, [&dialog, &action] { action(dialog); });
        // Never hang: a check that does not end by itself is ended here.
        QTimer::singleShot(kAnswerTimeoutMs + 30000, &dialog, &QDialog::reject);
        // The state is read right after exec() returns, while the dialog still exists.
        outcome.result = dialog.exec();
        outcome.checkState = dialog.m_nCheckState;
        outcome.dialogs = modals.seen();
        // Only short time-outs are waited out, plus 200 ms of margin for the timer to fire.
        if (timeoutMs <= kShortTimeoutMs)
            QTest::qWait(timeoutMs + 200);
    }
    // Runs pending deleteLater calls, so a manager deleted at the end of the check shows as null
    // in the pointer read below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    outcome.checkEnded = app.m_bCheckEnded;
    outcome.managerGone = app.m_pModuleMgr.isNull();
    // Read last, so words sent while the check was torn down are included.
    outcome.words = reader.take();
    return outcome;
}

class CheckDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reader-state server must already be listening; SetUp does not start it.
        ASSERT_TRUE(reader.isListening());
        for (const auto &r : kReplies)
            server.addFile(QLatin1String(r.name) + QStringLiteral("/addons/get_addons.php"), r.xml);
        ASSERT_TRUE(server.start()) << server.errorText().toStdString();
        // The dialog's TLS connection is told to trust the test server's CA through this setting.
        config.set(QStringLiteral("tls/caFile"), server.caFile());
        ASSERT_TRUE(faults.listen());
    }

    // Sets the add-on service base that the module manager queries.
    void serveFrom(const QString &base) { config.set(QStringLiteral("services/addonsBase"), base); }
    QString replyBase(const char *name) const
    {
        return QStringLiteral("https://127.0.0.1:%1/%2").arg(server.port()).arg(QLatin1String(name));
    }

    zxtest::NginxServer server;
    zxtest::FaultServer faults;
    zxtest::PlatformConfig config;
    zxtest::ReaderStateServer reader;
};

enum class Source {
    Reply,   // nginx serves the named reply
    Refused, // nothing listens: a network error
    Failed,  // the transfer ends incomplete while the service is silent
    Silent,  // the service never answers: the time-out ends the check
};

struct OutcomeCase
{
    const char *name;
    const char *type;
    Source source;
    const char *reply;
    const char *rejectedVersion;
    QList<QByteArray> words;
    QStringList dialogs;
    int checkState;
    bool checkEnded;
    bool managerGone;
};

// Class names that ModalRejecter records: the list of updates and a warning box.
const QStringList kList{QStringLiteral("DlgUpdatesTree")};
const QStringList kWarning{QStringLiteral("QMessageBox")};

TEST_F(CheckDialogTest, EachOutcomeTellsTheReaderItsStateWord)
{
    const OutcomeCase cases[] = {
        {"manual check, updates on offer", "Update List", Source::Reply, "two", "", {"close"}, kList, 1, true, false},
        {"automatic check, updates on offer", "Auto Updater", Source::Reply, "two", "", {}, kList, 1, true, false},
        {"manual check, only silent installs", "Update List", Source::Reply, "silent", "", {}, {}, 1, false, true},
        {"automatic check, only silent installs", "Auto Updater", Source::Reply, "silent", "", {}, {}, 1, false, true},
        {"manual check, no result", "Update List", Source::Reply, "none", "", {"update finished"}, {}, 1, true, true},
        {"automatic check, no result", "Auto Updater", Source::Reply, "none", "", {}, {}, 1, true, true},
        {"manual check, single major upgrade", "Update List", Source::Reply, "major", "", {"update finished"}, {}, 1,
         true, false},
        {"automatic check, major upgrade rejected before", "Auto Updater", Source::Reply, "major", "12.0.0.1",
         {"update finished"}, {}, 1, true, false},
        {"automatic check, major upgrade never rejected", "Auto Updater", Source::Reply, "major", "", {}, kList, 1,
         true, false},
        {"automatic check, another version rejected", "Auto Updater", Source::Reply, "major", "12.0.0.0", {}, kList, 1,
         true, false},
        {"other type text counts as manual", "OCR_de-DE", Source::Reply, "none", "", {"update finished"}, {}, 1, true,
         true},
        {"manual check, network error", "Update List", Source::Refused, "", "", {"errornetwork"}, {}, -1, true, false},
        {"automatic check, network error", "Auto Updater", Source::Refused, "", "", {}, {}, -1, true, false},
        {"manual check, failed query", "Update List", Source::Failed, "", "", {}, kWarning, -1, false, false},
        {"automatic check, failed query", "Auto Updater", Source::Failed, "", "", {}, kWarning, -1, false, false},
        {"manual check, time-out", "Update List", Source::Silent, "", "", {"errornetwork"}, {}, -1, true, false},
        {"automatic check, time-out", "Auto Updater", Source::Silent, "", "", {"errornetwork"}, {}, -1, true, false},
    };
    for (const OutcomeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Written in every case, even empty, so a rejected version from an earlier case cannot
        // carry over.
        CRegister::regSetString(QLatin1String(kUpdaterKey), QStringLiteral("UpdateRejectVersion"),
                                QLatin1String(c.rejectedVersion));
        // Only answered queries get the long time-out. Refused, failed and silent sources end
        // while the dialog is still open.
        int timeoutMs = c.source == Source::Reply ? kAnswerTimeoutMs : kShortTimeoutMs;
        std::function<void(DlgUpdateChecking &)> action;
        switch (c.source) {
        case Source::Reply:
            serveFrom(replyBase(c.reply));
            break;
        case Source::Refused:
            // RemovePath keeps only the scheme, host and port of the refused address as the base.
            serveFrom(zxtest::FaultServer::refusedUrl(QString()).toString(QUrl::RemovePath));
            break;
        case Source::Failed:
            // The manager's error end is raised from inside the loop while the silent server keeps
            // the query open. The case then falls through to set up that server. The global app is
            // used because a capture-free lambda cannot reach the run's app.
            action = [](DlgUpdateChecking &) { theApp->m_pModuleMgr->errorfinish(QString()); };
            Q_FALLTHROUGH();
        case Source::Silent:
            faults.setFault(zxtest::FaultServer::Fault::Silent);
            serveFrom(faults.url(QString()).toString(QUrl::RemovePath));
            break;
        }
        const CheckOutcome outcome = runCheck(reader, commandFor(c.type), timeoutMs, action);
        // Every outcome ends in Rejected; only what was told and shown differs.
        EXPECT_EQ(outcome.result, QDialog::Rejected);
        EXPECT_EQ(outcome.words, c.words);
        EXPECT_EQ(outcome.dialogs, c.dialogs);
        EXPECT_EQ(outcome.checkState, c.checkState);
        EXPECT_EQ(outcome.checkEnded, c.checkEnded);
        EXPECT_EQ(outcome.managerGone, c.managerGone);
    }
}

TEST_F(CheckDialogTest, AnswerWithoutSuccessCountsAsANetworkError)
{
    // A manual check tells the reader errornetwork. An automatic one stays silent, and the manager
    // is deleted either way.
    const struct
    {
        const char *type;
        QList<QByteArray> words;
    } cases[] = {
        {"Update List", {"errornetwork"}},
        {"Auto Updater", {}},
    };
    // Set once for both cases, so the query never gets an answer before checkFinsh is called.
    faults.setFault(zxtest::FaultServer::Fault::Silent);
    serveFrom(faults.url(QString()).toString(QUrl::RemovePath));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // The manager's end signal while its query is still unanswered: nothing was parsed.
        const CheckOutcome outcome =
            runCheck(reader, commandFor(c.type), 300, [](DlgUpdateChecking &dialog) { dialog.checkFinsh(); });
        EXPECT_EQ(outcome.words, c.words);
        EXPECT_EQ(outcome.checkState, -1);
        EXPECT_TRUE(outcome.checkEnded);
        EXPECT_TRUE(outcome.managerGone);
    }
}

TEST_F(CheckDialogTest, CancelEndsTheCheckWithoutAWord)
{
    faults.setFault(zxtest::FaultServer::Fault::Silent);
    serveFrom(faults.url(QString()).toString(QUrl::RemovePath));
    // Cancel must give state 0, tell the reader nothing and leave the check-ended flag unset, with
    // or without a manager.
    for (const bool withManager : {true, false}) {
        SCOPED_TRACE(withManager ? "query running" : "no manager");
        // Clicks the form's cancel button by object name.
        const auto cancel = [](DlgUpdateChecking &dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
        };
        const CheckOutcome outcome = runCheck(reader, commandFor("Update List"), 300, cancel, withManager);
        EXPECT_EQ(outcome.result, QDialog::Rejected);
        EXPECT_EQ(outcome.checkState, 0);
        EXPECT_TRUE(outcome.words.isEmpty());
        EXPECT_FALSE(outcome.checkEnded);
    }
    // Read after both cases; a single query in total means only the case with a manager reached
    // the server.
    EXPECT_EQ(faults.requests().size(), 1);
}

TEST(CheckDialog, ComparesVersionsPartByPart)
{
    const struct
    {
        const char *version;
        bool newer;
    } cases[] = {
        {"12.0.0.0", true},    {"11.2.1.53538", true}, {"11.3", true},  {"11.10.0.0", true},
        {"11.2.1.53537", false}, {"11.2.1", false},    {"11.2.0.99999", false}, {"abc", false},
        {"11.2.1.53537.1", false},
    };
    // The run provides the version the dialog compares against.
    zxtest::TestRun run(commandFor("Update List"));
    DlgUpdateChecking dialog(QStringLiteral("Update List"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(dialog.CheckMajorVersionUpgrade(c.version), c.newer);
    }
}

TEST(CheckDialog, FormIsReadyBeforeTheCheck)
{
    DlgUpdateChecking dialog(QStringLiteral("Update List"));
    // The state starts at -1 before any check, the same value a network error leaves.
    EXPECT_EQ(dialog.m_nCheckState, -1);
    EXPECT_EQ(dialog.size(), QSize(400, 91));
    EXPECT_FALSE(dialog.windowIcon().isNull());
    const auto *progress = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isTextVisible());
    // The mask keeps only the window type: a plain Window, not a Dialog.
    EXPECT_EQ(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Window);
}

// Reuses the servers and settings of CheckDialogTest under its own name.
class RunCheckTest : public CheckDialogTest
{
};

// The whole check mode of a run: what the run itself adds to the dialog's words.
TEST_F(RunCheckTest, RunReportsAnAnswerWithNothingToList)
{
    const struct
    {
        const char *name;
        QString command;
        const char *reply;
        QList<QByteArray> words;
        QStringList dialogs;
    } cases[] = {
        {"manual check, no result", commandFor("Update List"), "none", {"update finished"}, {}},
        {"manual check, only silent installs", commandFor("Update List"), "silent", {"update finished"}, {}},
        {"automatic check, only silent installs", commandFor("Auto Updater"), "silent", {}, {}},
        {"run option: an empty query name takes no result", QStringLiteral("-run -version 11.2.1.53537"), "silent",
         {"update finished"}, {}},
        {"manual check, updates on offer", commandFor("Update List"), "two", {"close"}, kList},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serveFrom(replyBase(c.reply));
        zxtest::TestRun run(c.command);
        ModalRejecter modals;
        // The whole check mode runs before this returns; every case expects it to set m_bQuit.
        run.app().runUpdateVisible(31, 225);
        EXPECT_TRUE(run.app().m_bQuit);
        EXPECT_EQ(reader.take(), c.words);
        EXPECT_EQ(modals.seen(), c.dialogs);
    }
}

} // namespace
