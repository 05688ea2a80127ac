/*
 * Tests the update notices: the major-upgrade dialog records dismissals and the turned-down
 * version in the registry, opens the upgrade page, takes its texts from the application and keeps
 * its layout, while the administrator notices wrap their sentences and stay open on their buttons.
 * MajorUpgradeRun sets up the application object with a module manager before any dialog is built.
 * The small helpers read the registry values back, and UrlCatcher intercepts pages the dialog
 * opens. Modal dialogs are driven by zero-delay timers that act once exec has started its loop,
 * with a ten-second timer so no test can hang.
 */
#include "cdlg_majorupdate.h"
#include "dlgaccertain.h"
#include "dlgautoupdate.h"
#include "dlgforceautoupdate.h"
#include "modulemanagerfixture.h"
#include "readermodulemanager.h"
#include "register.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Registry key from which the helpers below read the values that the tests expect the dialog to
// record.
const char kUpdaterKey[] = "Software\\Zelvar Software\\Zelvar PDF Reader\\plugins\\Updater";

// Catches the addresses handed to the desktop instead of opening them.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Registering for the https scheme sends each QDesktopServices::openUrl of an https address to
    // the open slot instead of a browser; the slot is looked up by name, which is why it is a
    // public slot and the moc output is included at the end.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // Unregisters on destruction, so the catcher must still be alive when the click that opens the
    // page happens.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    // Every caught address, in the order opened.
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

// A run whose manager has a major upgrade of the reader among its selection.
class MajorUpgradeRun
{
public:
    // The run's command line carries the version 11.2.1.53537 that the upgrade page's query later
    // reports as 11.2.1.
    explicit MajorUpgradeRun(bool withMajorUpgrade)
        : m_run(QStringLiteral("-updater -type \"Update List\" -version 11.2.1.53537"))
    {
        // Parented to the run's application object, which deletes it, and installed as that
        // object's module manager so the selection below is the one the application exposes.
        auto *manager = new CReaderModuleManager(QStringLiteral("Update List"), &m_run.app());
        m_run.app().m_pModuleMgr = manager;
        m_addon.module_type = "basic";
        m_addon.version = "3.0";
        m_upgrade.module_type = "updater";
        m_upgrade.version = "12.0.0.1";
        // This flag is the only difference between the two kinds of run; with it false the tests
        // expect no version to be recorded as rejected.
        m_upgrade.bMajorUpgrade = withMajorUpgrade;
        manager->AddSelModule(&m_addon);
        manager->AddSelModule(&m_upgrade);
    }

private:
    // The records outlive the run, whose manager holds them in its selection.
    MODULEINFO m_addon;
    MODULEINFO m_upgrade;
    // Declared after the records, so it is built after them and destroyed before them.
    zxtest::TestRun m_run;
};

// Empty when no version has been recorded.
QString rejectedVersion()
{
    return CRegister::regGetString(QLatin1String(kUpdaterKey), QStringLiteral("UpdateRejectVersion"));
}

quint32 dismissals()
{
    return CRegister::regGetDword(QLatin1String(kUpdaterKey), QStringLiteral("MajorUpdateChecked"));
}

// Null when the form has no button of that name, which the click using it would then dereference.
QPushButton *button(QWidget &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

// Whether the label shows its whole text: wrapped within its width and height, or on one line.
bool fitsInside(const QLabel &label)
{
    // Unwrapped text is measured against the contents rect, which excludes the frame and margins.
    if (!label.wordWrap())
        return label.fontMetrics().horizontalAdvance(label.text()) <= label.contentsRect().width();
    // Wrapped text fits when the height it needs at the current width is no more than the height
    // the label got.
    return label.heightForWidth(label.width()) <= label.height();
}

} // namespace

TEST(MajorUpgradeNotice, EachDismissalCountsOneToThreeAndRecordsTheUpgrade)
{
    // The cases run in order against the same registry, so each count follows from the one before:
    // 1, 2, 3, then 1 again, showing the count starts over after 3 and that a dialog destroyed
    // without being shown still counts.
    const struct
    {
        const char *name;
        std::function<void(CDlg_MajorUpdate &)> dismiss; // empty: destroyed without being shown
        quint32 count;
    } cases[] = {
        {"Cancel", [](CDlg_MajorUpdate &d) { QTest::mouseClick(button(d, "pushButton_2"), Qt::LeftButton); }, 1},
        {"Escape", [](CDlg_MajorUpdate &d) { QTest::keyClick(&d, Qt::Key_Escape); }, 2},
        {"close button", [](CDlg_MajorUpdate &d) { d.close(); }, 3},
        {"never shown", {}, 1},
    };
    // The second pass expects the count to start at 1 again, relying on its new config and run
    // starting without recorded dismissals.
    for (const bool withMajorUpgrade : {true, false}) {
        SCOPED_TRACE(withMajorUpgrade ? "major upgrade selected" : "no major upgrade selected");
        zxtest::PlatformConfig config;
        MajorUpgradeRun run(withMajorUpgrade);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            {
                // The inner scope destroys the dialog before the registry is read, so the counts
                // include anything recorded on destruction.
                CDlg_MajorUpdate dialog;
                if (c.dismiss) {
                    // With zero delay the dismissal runs only once exec has started its event
                    // loop.
                    QTimer::singleShot(0, &dialog, [&] { c.dismiss(dialog); });
                    // Ends the loop after ten seconds if the dismissal does nothing; both timers
                    // are children of the dialog and die with it.
                    QTimer::singleShot(10000, &dialog, &QDialog::reject);
                    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
                }
            }
            EXPECT_EQ(dismissals(), c.count);
            // Without the major upgrade flag nothing is recorded as rejected, however the dialog
            // is dismissed.
            EXPECT_EQ(rejectedVersion(), withMajorUpgrade ? QStringLiteral("12.0.0.1") : QString());
        }
    }
}

TEST(MajorUpgradeNotice, MoreInfoOpensTheUpgradePageAndRecordsTheSkip)
{
    zxtest::PlatformConfig config;
    // Sets the base under which the dialog builds the page address, so the caught address can be
    // compared exactly.
    config.set(QStringLiteral("services/redirectBase"), QStringLiteral("https://127.0.0.1:9"));
    MajorUpgradeRun run(true);
    // Starting at 1 and reading 3 afterwards shows More Info sets the count to 3 rather than
    // adding one, and the later read shows destruction leaves it at 3.
    CRegister::regSetDword(QLatin1String(kUpdaterKey), QStringLiteral("MajorUpdateChecked"), 1);
    UrlCatcher catcher;
    {
        CDlg_MajorUpdate dialog;
        QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(button(dialog, "btn_info"), Qt::LeftButton); });
        QTimer::singleShot(10000, &dialog, &QDialog::reject);
        // More Info accepts the dialog, while the dismissals reject it.
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dismissals(), 3u);
    }
    EXPECT_EQ(dismissals(), 3u);
    EXPECT_EQ(rejectedVersion(), QStringLiteral("12.0.0.1"));

    ASSERT_EQ(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.first();
    // The path is checked without the query, which is compared item by item below.
    EXPECT_EQ(url.toString(QUrl::RemoveQuery), QStringLiteral("https://127.0.0.1:9/go.php"));
    const QUrlQuery query(url);
    // QList comparison is ordered, so the query items must appear in this order; the version is
    // the run's 11.2.1.53537 with its fourth part dropped.
    const QList<QPair<QString, QString>> expected{
        {QStringLiteral("do"), QStringLiteral("redirect")},
        {QStringLiteral("title"), QStringLiteral("brenmar4mac-upgrade")},
        {QStringLiteral("product"), QStringLiteral("Zelvar BrenmarPDF for mac")},
        {QStringLiteral("language"), QStringLiteral("en-US")},
        {QStringLiteral("version"), QStringLiteral("11.2.1")},
        {QStringLiteral("edition"), QStringLiteral("Business")},
    };
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded), expected);
}

TEST(MajorUpgradeNotice, TitleNamesTheReader)
{
    zxtest::PlatformConfig config;
    MajorUpgradeRun run(false);
    // Never shown: the title is already set at construction.
    CDlg_MajorUpdate dialog;
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lb_title"))->text(),
              QStringLiteral("A major upgrade for Zelvar PDF Reader is available. "));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

TEST(MajorUpgradeNotice, UpgradeTipTextsReplaceTheFormsTexts)
{
    // Compared as a prefix, since the label may carry more text after this sentence.
    const QString formDescription = QStringLiteral("Click on \"More Info\" to see what's new in the new version.");
    const struct
    {
        const char *name;
        QString title;
        QString content;
        QString button;
    } cases[] = {
        {"none", {}, {}, {}},
        {"title only", QStringLiteral("Version 13 is here"), {}, {}},
        {"all three", QStringLiteral("Version 13 is here"), QStringLiteral("It reads faster."), QStringLiteral("Show me")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        zxtest::PlatformConfig config;
        MajorUpgradeRun run(true);
        // These texts live on the application object and persist between cases, so each case sets
        // all three; an empty one leaves the form's own text.
        theApp->m_qsUpgTipTitle = c.title;
        theApp->m_qsUpgTipContent = c.content;
        theApp->m_qsUpgTipBtn = c.button;
        CDlg_MajorUpdate dialog;
        const auto text = [&](const char *name) { return dialog.findChild<QLabel *>(QLatin1String(name))->text(); };
        EXPECT_EQ(text("lb_title"), c.title.isEmpty() ? QStringLiteral("A major upgrade for Zelvar PDF Reader is available. ")
                                                      : c.title);
        if (c.content.isEmpty())
            EXPECT_TRUE(text("lb_des").startsWith(formDescription)) << text("lb_des").toStdString();
        else
            EXPECT_EQ(text("lb_des"), c.content);
        EXPECT_EQ(button(dialog, "btn_info")->text(), c.button.isEmpty() ? QStringLiteral("More Info") : c.button);
    }
}

TEST(MajorUpgradeNotice, OpensAtItsWidthWithTheTitleWrapped)
{
    zxtest::PlatformConfig config;
    MajorUpgradeRun run(false);
    // The empty title keeps the form's sentence; the long one checks that a longer title wraps
    // rather than widening the dialog.
    for (const QString &title : {QString(), QStringLiteral("A major upgrade with a much longer title than the form's own "
                                                           "sentence is available for you now")}) {
        SCOPED_TRACE(title.toStdString());
        theApp->m_qsUpgTipTitle = title;
        CDlg_MajorUpdate dialog;
        // Sizes and wrapping are only settled once the window is shown and exposed.
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The dialog keeps a width of 503 whatever the title's length.
        EXPECT_EQ(dialog.width(), 503);
        const auto *label = dialog.findChild<QLabel *>(QStringLiteral("lb_title"));
        EXPECT_EQ(label->font().pointSize(), 15);
        EXPECT_TRUE(fitsInside(*label));
        EXPECT_LE(label->geometry().right(), dialog.rect().right());
    }
}

TEST(AdministratorNotices, SentencesWrapInsideTheirForms)
{
    const struct
    {
        const char *name;
        // Each factory makes a new top-level dialog that the unique_ptr then owns.
        std::function<QDialog *()> make;
        const char *label;
        QString text; // empty: the form's own
    } cases[] = {
        {"required update", [] { return new dlgForceAutoUpdate(nullptr); }, "lbl_detail", {}},
        {"update request", [] { return new dlgAcCertain; }, "label", {}},
        {"automatic update, headline", [] { return new DlgAutoUpdate; }, "label_new_update",
         QStringLiteral("A new version of Zelvar PDF Reader is available for download and installation now, with the "
                        "fixes and the features that you asked for")},
        {"automatic update, versions", [] { return new DlgAutoUpdate; }, "label_compareinfo",
         QStringLiteral("Zelvar PDF Reader 13.0.0.1 is available - you have 12.1.0.100. Would you like to download "
                        "and install it now, or be reminded of it the next time that the reader starts?")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog(c.make());
        auto *label = dialog->findChild<QLabel *>(QLatin1String(c.label));
        // A longer sentence tests wrapping that the form's own text might not reach.
        if (!c.text.isEmpty())
            label->setText(c.text);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // First shows the sentence cannot fit on one line, so the fit check that follows really
        // tests wrapping.
        EXPECT_GT(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << "one line would clip it";
        EXPECT_TRUE(fitsInside(*label)) << label->heightForWidth(label->width()) << " > " << label->height();
        // The whole label rectangle must lie inside the dialog.
        EXPECT_TRUE(dialog->rect().contains(label->geometry()));
    }
}

// The administrator's notices have buttons that end nothing: only Escape (or the close button) does.
TEST(AdministratorNotices, ButtonsLeaveTheNoticeOpen)
{
    const struct
    {
        const char *name;
        std::function<QDialog *()> make;
        const char *button;
    } cases[] = {
        {"required update, Install", [] { return new dlgForceAutoUpdate(nullptr); }, "btn_Install"},
        {"update request, Now", [] { return new dlgAcCertain; }, "btn_now"},
        {"update request, Next Time", [] { return new dlgAcCertain; }, "btn_nexttime"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog(c.make());
        bool openAfterClick = false;
        // Each step returns to the dialog's loop; the look after the click comes a little later.
        QTimer::singleShot(0, dialog.get(), [&] {
            // Runs inside exec's loop once it has started.
            QTest::mouseClick(button(*dialog, c.button), Qt::LeftButton);
            // The 50 ms delay lets any hide or close caused by the click be processed before
            // visibility is read.
            QTimer::singleShot(50, dialog.get(), [&] {
                openAfterClick = dialog->isVisible();
                QTest::keyClick(dialog.get(), Qt::Key_Escape);
            });
        });
        // The fallback accepts, so a run that times out fails the Rejected check instead of
        // passing it.
        QTimer::singleShot(10000, dialog.get(), &QDialog::accept);
        // Only the Escape press yields Rejected.
        EXPECT_EQ(dialog->exec(), QDialog::Rejected);
        EXPECT_TRUE(openAfterClick);
    }
}

TEST(AdministratorNotices, RequiredUpdateShowsItsSentenceUnfilled)
{
    // Built without filling its placeholders, so the label shows the form's sentence with its %s
    // markers as written.
    dlgForceAutoUpdate dialog(nullptr);
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lbl_detail"))->text(),
              QStringLiteral("Your IT administrator has required a %s update. %s must be closed to proceed with the "
                             "installation. Please close %s and then click Retry to continue."));
    DlgAutoUpdate notice;
    EXPECT_EQ(notice.objectName(), QStringLiteral("DlgAutoUpdate"));
}

#include "notices_test.moc"
