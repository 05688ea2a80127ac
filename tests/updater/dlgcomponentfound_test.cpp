/*
 * Tests the dialog that asks whether to download missing components, and the component mode of a
 * whole updater run. The dialog tests build the dialog from a ComponentInfo and read its labels by
 * object name: the sentence naming the components, a description of their kind, and a link built
 * from the configured redirect bases, the region and the version. They also check the layout and
 * which buttons confirm. The run tests start an UpdaterApp from a command line and answer each
 * modal window in turn through ModalAnswers. They then check what the local HTTPS server was asked
 * for and what got installed.
 */
#include "dlgcomponentfound.h"
#include "dlgfound.h"
#include "installfixture.h"
#include "nginxserver.h"
#include "setupcommandline.h"
#include "updaterapp.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

using zxtest::InstallEnvironment;
using zxtest::ModalAnswers;

namespace {

const QString kOcrText = QStringLiteral(
    "This component will allow you to convert scanned or image-based content into selectable, searchable, and editable text.");

QString labelText(const QDialog &dialog, const char *name)
{
    // Labels are looked up by object name, so these tests depend on the names the dialog gives its
    // labels.
    return dialog.findChild<QLabel *>(QLatin1String(name))->text();
}

// By default this is an en-US request from version 12.1.0.1234 of the Business edition, which is
// the edition the link query carries.
ComponentInfo infoFor(const QString &components, const QString &language = QStringLiteral("en-US"),
                      const QString &version = QStringLiteral("12.1.0.1234"))
{
    return {QStringLiteral("Zelvar PDF Reader"), version, components, language, QStringLiteral("Business")};
}

// components is the comma-separated list handed to the dialog; sentence and description are the
// expected texts of label1 and label2.
struct SentenceCase
{
    QString components;
    QString sentence;
    QString description;
};

TEST(ComponentRequestDialog, NamesTheComponentsAndDescribesTheirKind)
{
    const QString export_ = QStringLiteral(
        "This component will allow you to export PDF files to Word, Excel, PowerPoint, and HTML formats. ");
    // From the table: at most five names are joined with slashes, and a count in parentheses
    // follows when there are more. Seven entries give "A/B/C/D/E(7 in total)". Empty entries are
    // dropped before counting. Known OCR codes are rewritten to locale names, but unknown ones
    // such as hy_hy and lower-case "ocr_ru_ru" stay as they are. When every entry is empty, the
    // raw text is shown.
    const SentenceCase cases[] = {
        {"ocr_ru_ru", "The ocr_ru_ru component needs to be installed.", ""},
        {"OCR_ru_ru,OCR_jp_jp", "The OCR_ru-RU/OCR_ja-JP component needs to be installed.", kOcrText},
        {"A,B,C,D,E,F,G", "The A/B/C/D/E(7 in total) components need to be installed.", ""},
        {"A,B,,C,D,E", "The A/B/C/D/E component needs to be installed.", ""},
        {"OCR_sr_sr,OCR_iw_iw,OCR_no_no,OCR_hy_hy,OCR_uk_uk,OCR_et_ee",
         "The OCR_sr-Cyrl-RS/OCR_he-IL/OCR_nb-NO/OCR_hy_hy/OCR_uk-UA(6 in total) components need to be installed.",
         kOcrText},
        {"dwg3dplugins", "You need to install the 3D related plugin. ", "This plugin can be used to display the 3D objects. "},
        {"fileopen", "The fileopen component needs to be installed.",
         "This component will allow you to access documents encrypted with the FileOpen software. "},
        {"zelvar spell check language", "The Spell Check component needs to be installed.",
         "This component will help to find any spelling errors and highlight them with squiggly lines. "},
        {"Firefox Plugin", "The Firefox Plugin component needs to be installed.", ""},
        {"sd", "The sd component needs to be installed.", export_},
        {"PDF/A-3,OCR_ru_ru", "The PDF/A-3/OCR_ru-RU component needs to be installed.", kOcrText},
        {"pdf/a", "The PDF/AEX component needs to be installed.",
         "This component will allow you to check for compliance with PDF industry standards such as PDF/A. "},
        {",,", "The ,, component needs to be installed.", ""},
        {"<b>x</b>", "The <b>x</b> component needs to be installed.", ""},
    };
    for (const SentenceCase &c : cases) {
        SCOPED_TRACE(c.components.toStdString());
        ComponentInfo info = infoFor(c.components);
        CDlgComponentFound dialog(info);
        EXPECT_EQ(labelText(dialog, "label1"), c.sentence);
        EXPECT_EQ(labelText(dialog, "label2"), c.description);
        // Plain text, so a name such as "<b>x</b>" is shown literally and never as markup.
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("label1"))->textFormat(), Qt::PlainText);
    }
}

TEST(ComponentRequestDialog, LinksToTheAddOnsPageThroughTheRedirectService)
{
    InstallEnvironment env;
    // Each env.set writes one configuration key that the code under test reads.
    env.set(QStringLiteral("services/redirectBase"), QStringLiteral("https://redirect.test"));
    // %1 and %2 take the language and the version. %3 completes the campaign with the first three
    // dotted parts of the version: 12.1.0.1234 gives 12.1.0, and 12 stays 12.
    const QString query = QStringLiteral("https://redirect.test/go.php?do=redirect&title=addons&product=Zelvar Reader "
                                         "for Mac&language=%1&version=%2&edition=Business&utm_source=client-app&utm_"
                                         "medium=button&utm_campaign=brenmarmac%3");
    struct Case
    {
        QString language;
        QString version;
        QString address;
    };
    const Case cases[] = {
        {"JA-JP", "12.1.0.1234", query.arg("JA-JP", "12.1.0.1234", "12.1.0")},
        {"en-US", "12", query.arg("en-US", "12", "12")},
        // A value that would end the link's attribute stays inside it.
        {"en-US", "1'><a href='x", query.arg("en-US", "1%27%3E%3Ca%20href%3D%27x", "1%27%3E%3Ca%20href%3D%27x")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        ComponentInfo info = infoFor(QStringLiteral("OCR_ru_ru"), c.language, c.version);
        CDlgComponentFound dialog(info);
        // The link text is always the add-ons page under the redirect base; the href carries the
        // redirect query.
        EXPECT_EQ(labelText(dialog, "label4"), QStringLiteral("<a style='color: #2189F7;' href='%1'>%2</a>")
                                                   .arg(c.address, QStringLiteral("https://redirect.test/products/addons.php")));
        EXPECT_TRUE(dialog.findChild<QLabel *>(QStringLiteral("label4"))->openExternalLinks());
    }

    // With an empty redirect base, label4 shows no link at all.
    env.set(QStringLiteral("services/redirectBase"), QString());
    ComponentInfo info = infoFor(QStringLiteral("SD"));
    CDlgComponentFound unlinked(info);
    EXPECT_EQ(labelText(unlinked, "label4"), QString());
}

TEST(ComponentRequestDialog, EachRegionHasItsOwnRedirectService)
{
    InstallEnvironment env;
    env.set(QStringLiteral("services/redirectBase"), QStringLiteral("https://default.test"));
    env.set(QStringLiteral("services/redirectBaseChina"), QStringLiteral("https://china.test"));
    env.set(QStringLiteral("services/redirectBaseJapan"), QStringLiteral("https://japan.test/go.php"));
    const QString resources = env.path(QStringLiteral("Resources"));
    QDir().mkpath(resources);
    // packagetype.xml is read from this resources folder.
    env.set(QStringLiteral("reader/resourcesFolder"), resources);
    struct Case
    {
        const char *packageType; // null: no packagetype.xml
        const char *language;
        const char *base;
    };
    // From the cases: a Japanese language, in any letter case, selects the Japan base, even over a
    // zh-CN package type. Otherwise a zh-CN package type selects the China base whatever the
    // language, and anything else gets the default. go.php is appended to every base, so a base
    // that already ends in go.php gets it twice.
    const Case cases[] = {
        {nullptr, "en-US", "https://default.test/go.php"},
        {"en-US", "en-US", "https://default.test/go.php"},
        {"zh-CN", "en-US", "https://china.test/go.php"},
        {"zh-CN", "zh-CN", "https://china.test/go.php"},
        {nullptr, "ja-JP", "https://japan.test/go.php/go.php"},
        {"zh-CN", "JA-JP", "https://japan.test/go.php/go.php"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.packageType ? c.packageType : "none") + ", " + c.language);
        // Removed first so that a file left by the previous case cannot decide this one.
        QFile::remove(resources + QStringLiteral("/packagetype.xml"));
        if (c.packageType)
            zxtest::writeBytes(resources + QStringLiteral("/packagetype.xml"),
                               QByteArray("<packagetype name=\"") + c.packageType + "\"/>");
        ComponentInfo info = infoFor(QStringLiteral("SD"), QLatin1String(c.language));
        CDlgComponentFound dialog(info);
        const QString link = labelText(dialog, "label4");
        EXPECT_TRUE(link.contains(QStringLiteral("href='%1?do=redirect&").arg(QLatin1String(c.base))))
            << link.toStdString();
        // The displayed address always uses the default base, whichever region chose the link.
        EXPECT_TRUE(link.endsWith(QStringLiteral(">https://default.test/products/addons.php</a>"))) << link.toStdString();
    }

    // Without regional bases every region uses the default one.
    env.set(QStringLiteral("services/redirectBaseChina"), QString());
    env.set(QStringLiteral("services/redirectBaseJapan"), QString());
    ComponentInfo info = infoFor(QStringLiteral("SD"), QStringLiteral("ja-JP"));
    CDlgComponentFound dialog(info);
    EXPECT_TRUE(labelText(dialog, "label4").contains(QStringLiteral("href='https://default.test/go.php?do=redirect&")));
}

TEST(ComponentRequestDialog, EverySentenceIsShownWhole)
{
    InstallEnvironment env;
    env.set(QStringLiteral("services/redirectBase"), QStringLiteral("https://redirect.test"));
    // "SD" gives a short sentence; seven OCR components give the longest sentence and a
    // description.
    for (const QString &components : {QStringLiteral("SD"), QStringLiteral("OCR_ru_ru,OCR_jp_jp,OCR_nl_nl,OCR_ko_kr,"
                                                                         "OCR_tr_tr,OCR_zh_cn,OCR_pl_pl")}) {
        SCOPED_TRACE(components.toStdString());
        ComponentInfo info = infoFor(components);
        CDlgComponentFound dialog(info);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The dialog must open at a fixed width of 530.
        EXPECT_EQ(dialog.width(), 530);
        for (const char *name : {"label1", "label2", "label3", "label4", "label5"}) {
            SCOPED_TRACE(name);
            const auto *label = dialog.findChild<QLabel *>(QLatin1String(name));
            // A label whose height for its actual width fits within its height shows all of its
            // wrapped text. Lying inside the dialog's rectangle means it is not clipped by the
            // window.
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
            EXPECT_TRUE(dialog.rect().contains(label->geometry()));
        }
    }
}

TEST(ComponentRequestDialog, OnlyYesConfirms)
{
    struct Case
    {
        const char *name;
        std::function<void(CDlgComponentFound &)> answer;
        int result;
    };
    // click returns an answer that presses the given standard button in the dialog's button box.
    auto click = [](QDialogButtonBox::StandardButton which) {
        return [which](CDlgComponentFound &dialog) {
            dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(which)->click();
        };
    };
    const Case cases[] = {
        {"Yes", click(QDialogButtonBox::Yes), 1},
        {"No", click(QDialogButtonBox::No), 0},
        {"Escape", [](CDlgComponentFound &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }, 0},
        {"close box", [](CDlgComponentFound &dialog) { dialog.close(); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ComponentInfo info = infoFor(QStringLiteral("SD"));
        CDlgComponentFound dialog(info);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Download Components"));
        // Queued so that the answer runs only once exec has started its event loop. Both timers
        // belong to the dialog and die with it.
        QTimer::singleShot(0, &dialog, [&] { c.answer(dialog); });
        // Ends a case whose answer has no effect after five seconds, returning 0, so the test
        // cannot hang.
        QTimer::singleShot(5000, &dialog, &QDialog::reject);
        // exec returns 1 only for Yes; No, Escape and closing the window all give 0.
        EXPECT_EQ(dialog.exec(), c.result);
    }
}

// The component mode of a whole run: the request, the query and the download list.
class ComponentRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The updater checks the test server's certificate against this CA file.
        m_env.set(QStringLiteral("tls/caFile"), m_server.caFile());
        // This folder does not exist, so no packagetype.xml is found and the default region
        // applies.
        m_env.set(QStringLiteral("reader/resourcesFolder"), m_env.path(QStringLiteral("none")));
    }
    // Clears the global so that it does not point at this test's destroyed UpdaterApp.
    void TearDown() override { theApp = nullptr; }

    void run(const QString &type, std::vector<ModalAnswers::Answer> answers)
    {
        // -type names the requested components, separated by commas.
        m_commandLine.ProcessCmdLine(QStringLiteral("-updater -type \"%1\" -version 12.1.0.1234").arg(type));
        m_app = std::make_unique<UpdaterApp>(&m_commandLine);
        // The code under test reaches the application through the global theApp, so it must be set
        // before the run.
        theApp = m_app.get();
        // Answers the modal windows in the order the list gives; seen() returns a name for each
        // window met.
        ModalAnswers modals(std::move(answers));
        m_app->runUpdateVisible(31, 225);
        m_seen = modals.seen();
    }

    // The request dialog has no meta-object of its own, so it shows up as a QDialog.
    static void clickYes(QWidget *window)
    {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Download Components"));
        // Only the title and the Yes button are used, because the window's class name tells
        // nothing.
        window->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Yes)->click();
    }

    InstallEnvironment m_env;
    zxtest::NginxServer m_server;
    CSetup_CommandLine m_commandLine;
    std::unique_ptr<UpdaterApp> m_app;
    QStringList m_seen;
};

// After No, the run must quit with the request dialog as its only window. The 100 ms wait gives a
// stray query time to reach the server before the request list is checked.
TEST_F(ComponentRunTest, NoEndsTheRunWithoutAQuery)
{
    ASSERT_TRUE(m_server.start()) << m_server.errorText().toStdString();
    m_env.set(QStringLiteral("services/addonsBase"), m_server.url(QStringLiteral("/")).toString(QUrl::StripTrailingSlash));
    run(QStringLiteral("SomeComponent"),
        {[](QWidget *window) { window->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::No)->click(); }});
    EXPECT_EQ(m_seen, QStringList{"QDialog"});
    EXPECT_TRUE(m_app->m_bQuit);
    QTest::qWait(100);
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(ComponentRunTest, AFailedQueryEndsWithTheWarningInsteadOfWaiting)
{
    // No address of the service is configured: the query fails as a network error.
    QString warning;
    // The first answer confirms the request. The second records the warning box's title and text,
    // joined by '|', and closes whatever window came.
    run(QStringLiteral("SomeComponent"), {clickYes, [&](QWidget *window) {
                                              auto *box = qobject_cast<QMessageBox *>(window);
                                              warning = box ? box->windowTitle() + '|' + box->text() : QString();
                                              window->close();
                                          }});
    EXPECT_EQ(m_seen.first(), QStringLiteral("QDialog"));
    EXPECT_EQ(warning, QStringLiteral("Zelvar Updater|Unable to get this component pack. Please check if they are "
                                      "ready for this version."));
    // The run ends once the warning is closed instead of waiting for a query that will never
    // succeed.
    EXPECT_TRUE(m_app->m_bQuit);
}

TEST_F(ComponentRunTest, YesDownloadsTheRequestedComponentsInTheDownloadList)
{
    QTemporaryDir scratch;
    const QString package = scratch.filePath(QStringLiteral("p.zelpak"));
    // A package whose Setup.xml installs the single file Comp.pkg.
    ASSERT_TRUE(zxtest::writePackage(package, {{"Setup.xml", zxtest::setupXml({QStringLiteral("Comp.pkg")})}, {"Comp.pkg", "c"}}));
    m_server.addFile(QStringLiteral("pkg/comp.zelpak"), zxtest::readBytes(package));
    // The reply offers two modules, and only the requested SomeComponent may reach the list. Its
    // size of 2097152B is 2 × 1024 × 1024 bytes, which the list shows as 2.00MB.
    const QString reply = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<addons majorUpdate=\"0\">\n"
        "  <module name=\"OtherComponent\" title=\"Other\" version=\"1.0\" result=\"true\" module_type=\"basic\" url=\"%1\"/>\n"
        "  <module name=\"SomeComponent\" title=\"Some Component\" version=\"1.0\" size=\"2097152B\" result=\"true\" "
        "module_type=\"basic\" url=\"%1\"/>\n</addons>\n");
    // The reply names the server's own address, known only once it runs.
    const QString replyFile = scratch.filePath(QStringLiteral("reply.xml"));
    // The reply is mapped before the start, but its content is written only after the start,
    // because it must name the server's own URL.
    m_server.mapPath(QStringLiteral("/addons/get_addons.php"), replyFile);
    ASSERT_TRUE(m_server.start()) << m_server.errorText().toStdString();
    ASSERT_TRUE(zxtest::writeBytes(replyFile, reply.arg(m_server.url(QStringLiteral("/pkg/comp.zelpak")).toString()).toUtf8()));
    m_env.set(QStringLiteral("services/addonsBase"), m_server.url(QStringLiteral("/")).toString(QUrl::StripTrailingSlash));

    QStringList rows;
    QString closeText;
    // The list is answered once its work is done, which the button's text tells.
    const auto closeButton = [](QWidget *window) { return window->findChild<QPushButton *>(QStringLiteral("btn_close")); };
    // The condition for answering the list: either it has no close button, or the button already
    // reads "Close".
    const auto listDone = [&](QWidget *window) {
        const QPushButton *close = closeButton(window);
        return !close || close->text() == QLatin1String("Close");
    };
    // Reads each row's first two columns joined by '|', then closes the list through its button. A
    // window without the button is simply closed.
    const auto readAndClose = [&](QWidget *window) {
        QPushButton *close = closeButton(window);
        if (!close) {
            window->close();
            return;
        }
        closeText = close->text();
        const QAbstractItemModel *model = window->findChild<QTreeView *>()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, 0).data().toString() + '|' + model->index(row, 1).data().toString();
        close->click();
    };
    // The empty entries around the name are ignored, so only SomeComponent is requested.
    run(QStringLiteral(",SomeComponent,"), {clickYes, {listDone, readAndClose}});
    EXPECT_EQ(m_seen, (QStringList{"QDialog", "dlgfound"}));
    EXPECT_EQ(rows, QStringList{"Some Component|2.00MB"});
    EXPECT_EQ(closeText, QStringLiteral("Close"));
    EXPECT_EQ(m_env.installedNames(), QStringList{"Comp.pkg"});
    EXPECT_TRUE(m_app->m_bQuit);
    // The global pointer to the download list is cleared once the run ends.
    EXPECT_EQ(g_curr_dlgfound_ptr, nullptr);
}

} // namespace
