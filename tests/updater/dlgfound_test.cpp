/*
 * Tests the update list dialog (dlgfound) against a local NginxServer that serves package files
 * built once for the whole suite. Each test selects modules into a fresh CReaderModuleManager with
 * select() and builds the dialog over that manager. It then reads the tree model, the buttons and
 * the description through DialogView, and records each progress cell's texts with CellHistory. The
 * server, the packages and s_started are shared across the suite. SetUp needs the server to have
 * started, and it points theApp at the test's own UpdaterApp before any dialog is built.
 */
#include "dlgfound.h"
#include "installfixture.h"
#include "moduleinfo.h"
#include "nginxserver.h"
#include "readermodulemanager.h"
#include "setupcommandline.h"
#include "updaterapp.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSettings>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QTranslator>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using zxtest::InstallEnvironment;
using zxtest::ModalAnswers;
using zxtest::NginxServer;

namespace {

// Writes a package holding a Setup.xml that names the installer, plus the installer itself, into a
// scratch folder and returns its bytes. The folder is removed on return, so only the bytes
// survive.
QByteArray packageBytes(const QString &installer, const QByteArray &content)
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("p.zelpak"));
    EXPECT_TRUE(zxtest::writePackage(path, {{"Setup.xml", zxtest::setupXml({installer})}, {installer.toUtf8(), content}}));
    return zxtest::readBytes(path);
}

// Renders at one fixed size so two icons can be compared pixel for pixel with QImage equality.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(32, 32)).toImage();
}

// The contrast ratio of two colours (1 to 21) as accessibility guidelines reckon it.
double contrast(const QColor &a, const QColor &b)
{
    // Relative luminance: each channel is linearised, then weighted toward green. White gives 1
    // and black gives 0, so their contrast is (1 + 0.05) / (0 + 0.05) = 21, the top of the range.
    const auto luminance = [](const QColor &colour) {
        const auto channel = [](double value) {
            // Example: a channel of 0.5 is above the threshold, so it becomes ((0.5 + 0.055) /
            // 1.055)^2.4, about 0.214.
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    // The 0.05 added to both sides keeps black from dividing by zero. Taking max over min makes
    // the argument order irrelevant and the result at least 1.
    const double first = luminance(a) + 0.05;
    const double second = luminance(b) + 0.05;
    return std::max(first, second) / std::min(first, second);
}

// The colour a widget draws a role with in its present state.
QColor colourOf(const QWidget *widget, QPalette::ColorRole role)
{
    // Disabled takes precedence even in the active window, so a disabled button is measured with
    // the colours it is really painted in.
    const QPalette::ColorGroup group = !widget->isEnabled() ? QPalette::Disabled
        : widget->isActiveWindow()                          ? QPalette::Active
                                                            : QPalette::Inactive;
    return widget->palette().color(group, role);
}

// How strongly what a widget draws in an area stands out from the widget's field (Base): the
// contrast of the area's pixel furthest from it.
double standOut(QWidget *widget, const QRect &area)
{
    // Area is in the widget's own coordinates. Starting at 1, the lowest possible ratio, means an
    // empty area reports 1 rather than failing.
    const QImage picture = widget->grab().toImage();
    const QColor field = colourOf(widget, QPalette::Base);
    double strongest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, contrast(picture.pixelColor(x, y), field));
    }
    return strongest;
}

// The straight part of an outline's top edge, without the corners a style may round.
QRect topEdge(const QRect &outline)
{
    // Example: an outline at x 0 with width 100 gives QRect(3, top, 94, 1). An outline narrower
    // than 6 gives an empty rect, which standOut scores as 1.
    const int corner = 3;
    return QRect(outline.left() + corner, outline.top(), outline.width() - 2 * corner, 1);
}

// Builds the same style option a checkable item would get and asks the tree's style where it puts
// the check indicator. visualRect is relative to the viewport, so the result is too.
QRect tickBox(const QTreeView *tree, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.rect = tree->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
}

// Every text that each progress cell showed, in order, keyed by the row's title.
class CellHistory
{
public:
    explicit CellHistory(QStandardItemModel *model)
    {
        // m_context is the connection's context, so the connection ends with this object and the
        // lambda never runs on a destroyed history. Column 2 holds progress, and the row's title
        // is read from column 0.
        QObject::connect(model, &QStandardItemModel::itemChanged, &m_context, [this, model](QStandardItem *item) {
            if (item->column() != 2)
                return;
            QStringList &texts = m_texts[model->item(item->row(), 0)->text()];
            // Repeats in a row collapse, so several reports of the same percentage count once. A
            // text that returns after a different one is recorded again.
            if (texts.isEmpty() || texts.last() != item->text())
                texts << item->text();
        });
    }

    QStringList texts(const QString &title) const { return m_texts.value(title); }
    // Keeps only the install stages, dropping download percentages and states such as "Waiting".
    QStringList installTexts(const QString &title) const
    {
        return texts(title).filter(QRegularExpression(QStringLiteral("^Install ")));
    }

private:
    QObject m_context;
    QMap<QString, QStringList> m_texts;
};

// A dialog over a manager with the given selection, and the widgets a user sees.
struct DialogView
{
    // Children are found by object name. tree is declared before model, so it is initialised
    // first, and the model can be taken from it here.
    explicit DialogView(dlgfound &dialog)
        : download(dialog.findChild<QPushButton *>(QStringLiteral("btn_download")))
        , close(dialog.findChild<QPushButton *>(QStringLiteral("btn_close")))
        , description(dialog.findChild<QTextEdit *>(QStringLiteral("txt_desc")))
        , tree(dialog.findChild<QTreeView *>(QStringLiteral("treeView")))
        , model(qobject_cast<QStandardItemModel *>(tree->model()))
    {
    }

    // Texts of one column in row order, so list order and duplicates show up in comparisons.
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->item(row, column)->text();
        return texts;
    }
    // findItems searches column 0 by exact match. The result is the progress cell of the first
    // matching row, or null when no row has that title.
    QStandardItem *cell(const QString &title) const
    {
        const QList<QStandardItem *> found = model->findItems(title);
        return found.isEmpty() ? nullptr : model->item(found.first()->row(), 2);
    }

    QPushButton *download;
    QPushButton *close;
    QTextEdit *description;
    QTreeView *tree;
    QStandardItemModel *model;
};

// How strongly the dialog's indicators and field frames stand out from their fields, by name.
std::map<std::string, double> indicatorContrasts(dlgfound &dialog)
{
    // A checkable row with a child makes the tree draw both a tick box and an expand arrow. The
    // line edit and progress bar are parented to the dialog, so they are drawn with its palette
    // and style.
    DialogView view(dialog);
    // An unticked row with a closed sub-row, as the list of available updates shows them.
    auto *group = new QStandardItem;
    group->setCheckable(true);
    group->appendRow(new QStandardItem);
    view.model->appendRow(group);
    // The other fields of the updater's dialogs, drawn as this dialog draws its own.
    auto *line = new QLineEdit(&dialog);
    auto *progress = new QProgressBar(&dialog);
    progress->setTextVisible(false);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // The expand arrow is measured from x 0 to the row's left edge, the indentation in front of
    // the item where the branch is drawn.
    const QRect row = view.tree->visualRect(group->index());
    return {
        {"tick box", standOut(view.tree->viewport(), topEdge(tickBox(view.tree, group->index())))},
        {"expand arrow", standOut(view.tree->viewport(), QRect(0, row.top(), row.left(), row.height()))},
        {"text box frame", standOut(view.description, topEdge(view.description->rect()))},
        {"line edit frame", standOut(line, topEdge(line->rect()))},
        {"progress bar frame", standOut(progress, topEdge(progress->rect()))},
    };
}

class DownloadListTest : public ::testing::Test
{
protected:
    // Builds the packages once for all tests, since every test shares the same server.
    static void SetUpTestSuite()
    {
        s_good = packageBytes(QStringLiteral("Good.pkg"), "good");
        s_onDisk = packageBytes(QStringLiteral("OnDisk.pkg"), "on disk");
        // 384 KiB of bytes from a fixed seed of 7, so every run serves the same content. At the 96
        // KiB/s limit below, the transfer takes about 4 seconds, leaving time to pause it.
        QByteArray noise(384 * 1024, '\0');
        QRandomGenerator generator(7);
        for (char &byte : noise)
            byte = char(generator.generate());
        s_slow = packageBytes(QStringLiteral("Slow.pkg"), noise);

        s_server = std::make_unique<NginxServer>();
        s_server->addFile(QStringLiteral("pkg/good.zelpak"), s_good);
        s_server->addFile(QStringLiteral("pkg/ondisk.zelpak"), s_onDisk);
        // Lists an installer that it does not carry.
        QTemporaryDir scratch;
        const QString failing = scratch.filePath(QStringLiteral("failing.zelpak"));
        EXPECT_TRUE(zxtest::writePackage(failing, {{"Setup.xml", zxtest::setupXml({QStringLiteral("Missing.pkg")})}}));
        s_server->addFile(QStringLiteral("pkg/failing.zelpak"), zxtest::readBytes(failing));
        s_server->addFile(QStringLiteral("slow/slow.zelpak"), s_slow);
        s_server->limitRate(QStringLiteral("/slow/"), 96 * 1024);
        // The result is kept rather than asserted here, so each test fails in SetUp with the
        // server's error text.
        s_started = s_server->start();
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_server->errorText().toStdString();
        // The environment's TLS CA file is set to the one the test server uses.
        m_env.set(QStringLiteral("tls/caFile"), s_server->caFile());
        // The version given here is the one the first test expects in the version label.
        m_commandLine.ProcessCmdLine(QStringLiteral("-updater -type \"Update List\" -version 12.1.0.1234"));
        m_app = std::make_unique<UpdaterApp>(&m_commandLine);
        // theApp is cleared in TearDown only after the manager is reset, so the manager never
        // outlives a valid theApp.
        theApp = m_app.get();
        m_manager = std::make_unique<CReaderModuleManager>(QStringLiteral("Update List"));
    }
    void TearDown() override
    {
        m_manager.reset();
        theApp = nullptr;
    }

    // Name and title are the same, and the description is "About <title>". A URL is set only when
    // a path is given, and the size string is passed through unparsed. The manager gets a raw
    // pointer, while m_modules keeps ownership. m_modules is declared before m_manager, so it
    // outlives the manager.
    MODULEINFO *select(const QString &title, const QString &urlPath = QString(), const QString &size = QString())
    {
        auto info = std::make_unique<MODULEINFO>();
        info->name = title.toStdString();
        info->title = title.toStdString();
        info->description = "About " + info->title;
        if (!urlPath.isEmpty())
            info->url = s_server->url(urlPath).toString().toStdString();
        info->size = size.toStdString();
        info->module_type = "basic";
        m_manager->AddSelModule(info.get());
        m_modules.push_back(std::move(info));
        return m_modules.back().get();
    }

    static std::unique_ptr<NginxServer> s_server;
    static bool s_started;
    static QByteArray s_good;
    static QByteArray s_onDisk;
    static QByteArray s_slow;

    InstallEnvironment m_env;
    CSetup_CommandLine m_commandLine;
    std::unique_ptr<UpdaterApp> m_app;
    std::vector<std::unique_ptr<MODULEINFO>> m_modules;
    std::unique_ptr<CReaderModuleManager> m_manager;
};

std::unique_ptr<NginxServer> DownloadListTest::s_server;
bool DownloadListTest::s_started = false;
QByteArray DownloadListTest::s_good;
QByteArray DownloadListTest::s_onDisk;
QByteArray DownloadListTest::s_slow;

TEST_F(DownloadListTest, ShowsEachModuleFromDownloadToItsInstallResult)
{
    // Earlier tests' requests stay in the server's log, so only requests made after this count.
    const int requestsBefore = s_server->requests().size();
    // Complete on disk already: the engine asks the list to install it without a download.
    ASSERT_TRUE(zxtest::writeBytes(m_env.downloadFolder() + QStringLiteral("/ondisk.zelpak"), s_onDisk));
    // Good's size carries a "B" suffix and OnDisk's has none, so both size forms pass through a
    // full run.
    select(QStringLiteral("Good"), QStringLiteral("/pkg/good.zelpak"), QString::number(s_good.size()) + 'B');
    select(QStringLiteral("Failing"), QStringLiteral("/pkg/failing.zelpak"));
    select(QStringLiteral("OnDisk"), QStringLiteral("/pkg/ondisk.zelpak"), QString::number(s_onDisk.size()));
    // Answers nothing; it only records any modal window that appears, and none is expected.
    ModalAnswers unexpected;

    dlgfound dialog("Update List", true, false, false, false, m_manager.get());
    DialogView view(dialog);
    CellHistory history(view.model);

    // Started before the window shows.
    EXPECT_EQ(view.column(0), (QStringList{"Good", "Failing", "OnDisk"}));
    EXPECT_EQ(view.column(2), (QStringList{"Downloading", "Waiting", "Waiting"}));
    EXPECT_EQ(view.download->text(), QStringLiteral("Pause"));
    EXPECT_EQ(view.close->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lbl_version"))->text(), QStringLiteral("Version: 12.1.0.1234"));

    // Waits up to two minutes for the close button to read "Close". On failure it prints the
    // progress column joined by '|'.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.close->text() == QLatin1String("Close"); }, 120000))
        << view.column(2).join('|').toStdString();

    // A successful install reports the stages 0, 20, 90 and 100. Failing stops after 20 with -1
    // because its installer is absent.
    const QStringList installed = {"Install 0%", "Install 20%", "Install 90%", "Install 100%"};
    EXPECT_EQ(history.installTexts(QStringLiteral("Good")), installed);
    EXPECT_EQ(history.texts(QStringLiteral("Good")).filter(QStringLiteral("Download ")).last(), QStringLiteral("Download 100%"));
    EXPECT_EQ(history.installTexts(QStringLiteral("Failing")), (QStringList{"Install 0%", "Install 20%", "Install -1%"}));
    EXPECT_EQ(history.installTexts(QStringLiteral("OnDisk")), installed);
    // The progress texts are cleared at the end, leaving the result icons as the only outcome
    // shown.
    EXPECT_EQ(view.column(2), (QStringList{"", "", ""}));
    const QImage success = iconImage(QIcon(QStringLiteral(":/res/popup_success.png")));
    const QImage warning = iconImage(QIcon(QStringLiteral(":/res/popup_warning.png")));
    ASSERT_FALSE(success.isNull());
    EXPECT_EQ(iconImage(view.cell(QStringLiteral("Good"))->icon()), success);
    EXPECT_EQ(iconImage(view.cell(QStringLiteral("Failing"))->icon()), warning);
    EXPECT_EQ(iconImage(view.cell(QStringLiteral("OnDisk"))->icon()), success);
    EXPECT_EQ(m_env.installedNames(), (QStringList{"Good.pkg", "OnDisk.pkg"}));
    // Exactly two requests are expected. OnDisk is installed from the folder without fetching.
    ASSERT_TRUE(s_server->waitForRequests(requestsBefore + 2));
    QStringList paths;
    for (const zxtest::NginxRequest &request : s_server->requests().mid(requestsBefore))
        paths << request.path;
    EXPECT_EQ(paths, (QStringList{"/pkg/good.zelpak", "/pkg/failing.zelpak"}));

    // Everything ended: the close button leaves without a question.
    EXPECT_EQ(view.download->text(), QStringLiteral("Pause"));
    EXPECT_FALSE(view.download->isEnabled());
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    view.close->click();
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(unexpected.seen(), QStringList());
}

TEST_F(DownloadListTest, PauseAndContinueHoldTheTransferButNotAnInstallation)
{
    const int requestsBefore = s_server->requests().size();
    select(QStringLiteral("Slow"), QStringLiteral("/slow/slow.zelpak"));
    dlgfound dialog("Update List", true, false, false, false, m_manager.get());
    DialogView view(dialog);
    QStandardItem *cell = view.cell(QStringLiteral("Slow"));

    // Pauses only once bytes are flowing, so the pause interrupts a live transfer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell->text().startsWith(QLatin1String("Download ")); }, 60000));
    view.download->click();
    EXPECT_EQ(view.download->text(), QStringLiteral("Continue"));
    EXPECT_EQ(cell->text(), QStringLiteral("Suspended"));
    // Half a second later the cell still reads "Suspended", so progress reports no longer
    // overwrite it while paused.
    QTest::qWait(500);
    EXPECT_EQ(cell->text(), QStringLiteral("Suspended"));

    // While a module installs the action only flips the state.
    QStringList buttonWhileInstalling;
    // At install stage 20, calls the action twice and records the button text and cell text after
    // each call. The cell is expected to keep "Install 20%" both times.
    QObject::connect(m_manager.get(), &CReaderModuleManager::sSendInstallProgress, &dialog, [&](const QString &, int stage) {
        if (stage != 20)
            return;
        dialog.OnDownload();
        buttonWhileInstalling << view.download->text() << cell->text();
        dialog.OnDownload();
        buttonWhileInstalling << view.download->text() << cell->text();
    });
    view.download->click();
    EXPECT_EQ(view.download->text(), QStringLiteral("Pause"));
    EXPECT_EQ(cell->text(), QStringLiteral("Downloading"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return view.close->text() == QLatin1String("Close"); }, 120000)) << cell->text().toStdString();
    EXPECT_EQ(buttonWhileInstalling, (QStringList{"Continue", "Install 20%", "Continue", "Install 20%"}));
    EXPECT_EQ(m_env.installedNames(), QStringList{"Slow.pkg"});
    // The file on disk matches the served bytes exactly, so the resumed part joined the first part
    // correctly.
    EXPECT_EQ(zxtest::readBytes(m_env.downloadFolder() + QStringLiteral("/slow.zelpak")), s_slow);
    const QList<zxtest::NginxRequest> requests = s_server->requests().mid(requestsBefore);
    ASSERT_GE(requests.size(), 2);
    // The first request asks for the whole file. A later request asks for a range that does not
    // start at 0, resuming where the pause stopped.
    EXPECT_EQ(requests.first().range, QStringLiteral("bytes=0-"));
    EXPECT_NE(requests.last().range, QStringLiteral("bytes=0-"));
    EXPECT_TRUE(requests.last().range.startsWith(QLatin1String("bytes=")));
}

TEST_F(DownloadListTest, ListsEachTitleOnceWithItsSizeInMegabytes)
{
    // Expected sizes divide bytes by 1048576. 1048576B gives 1.00MB, 5000000 gives 4.77MB,
    // 99999999999 gives 95367.43MB and 2147483648B gives 2048.00MB. "12MB", a 20-digit value and
    // no size all show 0.00MB.
    select(QStringLiteral("Exact"), QString(), QStringLiteral("1048576B"));
    select(QStringLiteral("Plain"), QString(), QStringLiteral("5000000"));
    // A second "Exact" is not listed. The row keeps the first entry's size of 1.00MB.
    select(QStringLiteral("Exact"), QString(), QStringLiteral("1"));
    select(QStringLiteral("Unit"), QString(), QStringLiteral("12MB"));
    select(QStringLiteral("Huge"), QString(), QStringLiteral("99999999999"));
    select(QStringLiteral("Two GiB"), QString(), QStringLiteral("2147483648B"));
    select(QStringLiteral("Beyond 64 bits"), QString(), QStringLiteral("99999999999999999999"));
    select(QStringLiteral("Empty"));
    // A type that neither lists nor starts; listing is asked for explicitly.
    dlgfound dialog("Other", false, false, false, false, m_manager.get());
    DialogView view(dialog);
    ASSERT_EQ(view.model->rowCount(), 0);
    dialog.OnDownloadQueryResult(QStringLiteral("1"), QStringLiteral("1"));

    EXPECT_EQ(view.column(0), (QStringList{"Exact", "Plain", "Unit", "Huge", "Two GiB", "Beyond 64 bits", "Empty"}));
    EXPECT_EQ(view.column(1),
              (QStringList{"1.00MB", "4.77MB", "0.00MB", "95367.43MB", "2048.00MB", "0.00MB", "0.00MB"}));
    EXPECT_EQ(view.column(2), QVector<QString>(7, QStringLiteral("Waiting")).toList());
    // The description shows the last listed row.
    EXPECT_EQ(view.description->toPlainText(), QStringLiteral("About Empty"));

    struct Click
    {
        int row;
        int column;
        QString description;
    };
    // Only clicks in column 0 change the description. The clicks on Unit's size cell and Exact's
    // progress cell leave "About Plain".
    const Click clicks[] = {{1, 0, "About Plain"}, {2, 1, "About Plain"}, {0, 2, "About Plain"}, {3, 0, "About Huge"}};
    for (const Click &c : clicks) {
        dialog.OnTreeViewClicked(view.model->index(c.row, c.column));
        EXPECT_EQ(view.description->toPlainText(), c.description) << c.row << ',' << c.column;
    }

    // Progress for a title that is not listed changes no cell, yet an install report still checks for the end.
    m_manager->sSendDownloadProgress(QStringLiteral("Unknown"), 50);
    m_manager->sSendInstallProgress(QStringLiteral("Unknown"), 100);
    EXPECT_EQ(view.column(2), QVector<QString>(7, QStringLiteral("Waiting")).toList());
    // The fraction is dropped, not rounded: 99.9 shows as 99%, not 100%.
    m_manager->sSendDownloadProgress(QStringLiteral("Plain"), 99.9);
    EXPECT_EQ(view.cell(QStringLiteral("Plain"))->text(), QStringLiteral("Download 99%"));
}

TEST_F(DownloadListTest, TheSizeUnitIsTranslated)
{
    // Stands in for a translation file of the dialog's texts.
    class SizeUnit : public QTranslator
    {
    public:
        // Reporting non-empty makes Qt consult this translator. An empty string from translate
        // means no translation, so every other text stays as it is.
        bool isEmpty() const override { return false; }
        QString translate(const char *context, const char *source, const char *, int) const override
        {
            return qstrcmp(context, "dlgfound") == 0 && qstrcmp(source, "%1MB") == 0 ? QStringLiteral("%1 Mo")
                                                                                       : QString();
        }
    } translator;
    QCoreApplication::installTranslator(&translator);
    select(QStringLiteral("Exact"), QString(), QStringLiteral("1048576B"));
    dlgfound dialog("Other", false, false, false, false, m_manager.get());
    dialog.OnDownloadQueryResult(QStringLiteral("1"), QStringLiteral("1"));
    // The translator is removed right after listing. The size cells keep the text they were given.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(DialogView(dialog).column(1), QStringList{"1.00 Mo"});
}

TEST_F(DownloadListTest, AForcedUpgradeListsOnlyTheForcedModules)
{
    const struct
    {
        bool forcedRun;
        QStringList rows;
        const char *description;
    } cases[] = {
        {false, {"Optional", "Forced", "Also optional"}, "About Also optional"},
        {true, {"Forced"}, "About Forced"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.forcedRun ? "forced upgrade" : "no forced upgrade");
        // A fresh manager for each case keeps the previous case's selection out. m_modules keeps
        // owning the older entries.
        m_manager = std::make_unique<CReaderModuleManager>(QStringLiteral("Update List"));
        select(QStringLiteral("Optional"));
        select(QStringLiteral("Forced"))->forcedUpgrade = true;
        select(QStringLiteral("Also optional"));
        m_app->m_bForcedUpgrade = c.forcedRun;

        dlgfound dialog("Other", false, false, false, false, m_manager.get());
        dialog.OnDownloadQueryResult(QStringLiteral("1"), QStringLiteral("1"));
        DialogView view(dialog);
        EXPECT_EQ(view.column(0), c.rows);
        EXPECT_EQ(view.column(2), QVector<QString>(c.rows.size(), QStringLiteral("Waiting")).toList());
        EXPECT_EQ(view.description->toPlainText(), QLatin1String(c.description));
    }
}

TEST_F(DownloadListTest, TextStandsOutAndDisabledButtonsLookDisabledInBothAppearances)
{
    // The dialog reads the appearance from this file's AppleInterfaceStyle key, rewritten before
    // each dialog is built.
    const QString styleFile = m_env.path(QStringLiteral("GlobalPreferences.ini"));
    m_env.set(QStringLiteral("appearance/styleFile"), styleFile);
    const QPalette light = QGuiApplication::palette();
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QSettings(styleFile, QSettings::IniFormat)
            .setValue(QStringLiteral("AppleInterfaceStyle"), dark ? QStringLiteral("Dark") : QStringLiteral("Light"));
        // Nothing selected: "OK" is enabled and the close button disabled.
        dlgfound dialog("Update List", true, false, false, false, m_manager.get());
        DialogView view(dialog);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(view.download->isEnabled());
        ASSERT_FALSE(view.close->isEnabled());

        const QColor ground = colourOf(&dialog, QPalette::Window);
        // The window colour must be dark exactly in the dark appearance.
        EXPECT_EQ(ground.lightnessF() < 0.5, dark) << ground.name().toStdString();
        const auto *label = dialog.findChild<QLabel *>(QStringLiteral("lbl_version"));
        // 4.5 is the guideline minimum for normal text.
        EXPECT_GE(contrast(colourOf(label, QPalette::WindowText), ground), 4.5);
        EXPECT_GE(contrast(colourOf(view.tree, QPalette::Text), colourOf(view.tree, QPalette::Base)), 4.5);

        const double enabled = contrast(colourOf(view.download, QPalette::ButtonText),
                                        colourOf(view.download, QPalette::Button));
        const double disabled = contrast(colourOf(view.close, QPalette::ButtonText),
                                         colourOf(view.close, QPalette::Button));
        EXPECT_GE(enabled, 4.5);
        // Example: if enabled text reaches 9, a disabled button's text must stay under 6.
        EXPECT_LT(disabled * 1.5, enabled) << "a disabled button's text is muted";
    }
    // Light runs last, so after the loop the application palette must equal the one read before
    // the dark run.
    EXPECT_EQ(QGuiApplication::palette(), light) << "the light appearance gets its palette back";
}

TEST_F(DownloadListTest, IndicatorsShowInTheDarkAppearanceAtLeastAsWellAsInTheLight)
{
    const QString styleFile = m_env.path(QStringLiteral("GlobalPreferences.ini"));
    m_env.set(QStringLiteral("appearance/styleFile"), styleFile);
    // Indexed by the bool dark, so index 0 holds the light figures and index 1 the dark ones.
    std::map<std::string, double> figures[2]; // by appearance: light, dark
    for (const bool dark : {true, false}) {
        QSettings(styleFile, QSettings::IniFormat)
            .setValue(QStringLiteral("AppleInterfaceStyle"), dark ? QStringLiteral("Dark") : QStringLiteral("Light"));
        dlgfound dialog("Update List", true, false, false, false, m_manager.get());
        figures[dark] = indicatorContrasts(dialog);
    }
    for (const auto &[name, light] : figures[false]) {
        SCOPED_TRACE(name);
        // Dark must match light and reach at least 3, the guideline minimum for indicators.
        // Example: light 2.1 requires dark ≥ 3; light 4 requires dark ≥ 4.
        EXPECT_GE(figures[true].at(name), std::max(3.0, light));
    }
}

TEST_F(DownloadListTest, LeavingAsksWhileTheDownloadButtonIsEnabled)
{
    enum class Way { CloseButton, CloseBox, Escape };
    struct Case
    {
        const char *name;
        Way way;
        bool downloadEnabled;
        // leaves says whether the dialog is expected to close and emit rejected.
        QMessageBox::StandardButton answer; // NoButton: no question expected
        bool leaves;
    };
    const Case cases[] = {
        {"close button, No", Way::CloseButton, true, QMessageBox::No, false},
        {"close button, Yes", Way::CloseButton, true, QMessageBox::Yes, true},
        {"close button, nothing running", Way::CloseButton, false, QMessageBox::NoButton, true},
        {"close box, No", Way::CloseBox, true, QMessageBox::No, false},
        {"close box, Yes", Way::CloseBox, true, QMessageBox::Yes, true},
        {"close box, nothing running", Way::CloseBox, false, QMessageBox::NoButton, true},
        {"Escape, No", Way::Escape, true, QMessageBox::No, false},
        {"Escape, nothing running, Yes", Way::Escape, false, QMessageBox::Yes, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing selected: the list ends at once with "OK".
        dlgfound dialog("Update List", true, false, false, false, m_manager.get());
        DialogView view(dialog);
        ASSERT_EQ(view.download->text(), QStringLiteral("OK"));
        ASSERT_FALSE(view.close->isEnabled());
        // The enabled state of the download button decides whether the close button and close box
        // ask. The Escape case with it disabled still expects the question.
        view.download->setEnabled(c.downloadEnabled);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

        QString question;
        // Records the question's title and text, then clicks the case's button. With NoButton the
        // handler must not run.
        ModalAnswers answers({[&](QWidget *window) {
            auto *box = qobject_cast<QMessageBox *>(window);
            question = box->windowTitle() + '|' + box->text();
            box->button(c.answer)->click();
        }});
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        switch (c.way) {
        case Way::CloseButton: dialog.OnCancel(); break;
        case Way::CloseBox: dialog.close(); break;
        case Way::Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
        }

        // An answer of No keeps the dialog open without rejected. Yes or no question lets it
        // close.
        EXPECT_EQ(rejected.count(), c.leaves ? 1 : 0);
        EXPECT_EQ(dialog.isVisible(), !c.leaves);
        // Cases that expect no question only check that no modal was seen.
        if (c.answer == QMessageBox::NoButton) {
            EXPECT_EQ(answers.seen(), QStringList());
            continue;
        }
        EXPECT_EQ(question, QStringLiteral("Zelvar PDF Reader Updater|Zelvar PDF Reader is downloading the latest "
                                           "Zelvar PDF Reader version now, are you sure you want to quit?"));
    }
}

TEST_F(DownloadListTest, OkClosesAListWithNothingToDo)
{
    dlgfound dialog("Update List", true, false, false, false, m_manager.get());
    DialogView view(dialog);
    ModalAnswers unexpected;
    // Queued with no delay, so the click happens once exec's loop is running.
    QTimer::singleShot(0, view.download, &QPushButton::click);
    // OK on a list with nothing to do closes the dialog as rejected, without a question.
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    EXPECT_EQ(view.model->rowCount(), 0);
    EXPECT_EQ(unexpected.seen(), QStringList());
}

} // namespace
