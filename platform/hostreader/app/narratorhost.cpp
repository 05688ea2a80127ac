#include "narratorhost.h"

#include "hostappearance.h"
#include "hostribbon.h"
#include "pageview.h"
#include "preferencesdialog.h"
#include "sampledocument.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTextToSpeech>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Beyond this many activity lines, the oldest are dropped.
constexpr int kActivityLimit = 200;

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

NarratorHost::NarratorHost()
{
    m_window = m_host.addMainWindow();
    // Every host event string reaches onHostEvent, and plug-in message boxes are shown modally
    // over the window.
    m_host.eventObserver = [this](const QString &event) { onHostEvent(event); };
    m_host.messageBoxObserver = [this](const HostReader::MessageBox &box) {
        QMessageBox message(QMessageBox::Information, box.title.isEmpty() ? QApplication::applicationName() : box.title,
                            box.text, QMessageBox::Ok, m_window);
        message.exec();
    };
    buildWindow();
}

NarratorHost::~NarratorHost()
{
    // The plug-in's speech engines go while the speech plug-ins are still loaded.
    if (auto *app = static_cast<QObject *>(m_loader.resolve("theApp")))
        qDeleteAll(app->findChildren<QTextToSpeech *>());
}

void NarratorHost::buildWindow()
{
    m_window->setWindowTitle(tr("Zelvar PDF Reader (stand-in host)"));
    m_ribbon = new HostRibbon(m_window);
    m_window->setMenuWidget(m_ribbon);
    // The ribbon actions must exist before updateViews runs, because it enables and disables them.
    buildRibbon();

    auto *splitter = new QSplitter(Qt::Horizontal, m_window);
    auto *side = new QWidget(splitter);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(6, 6, 0, 6);
    m_pages = new QListWidget(side);
    m_activity = new QListWidget(side);
    m_activity->setWordWrap(true);
    sideLayout->addWidget(sectionTitle(tr("Pages"), side));
    sideLayout->addWidget(m_pages, 1);
    sideLayout->addWidget(sectionTitle(tr("Narrator activity"), side));
    sideLayout->addWidget(m_activity, 2);
    m_pageView = new PageView(splitter);
    splitter->addWidget(side);
    splitter->addWidget(m_pageView);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({330, 790});
    m_window->setCentralWidget(splitter);
    // Negative rows and the page already shown do nothing, so only a new choice in the list moves
    // the view.
    connect(m_pages, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != currentPage())
            goToPage(row);
    });

    m_activationLabel = new QLabel(m_window);
    m_readingLabel = new QLabel(m_window);
    m_pageLabel = new QLabel(m_window);
    m_window->statusBar()->addWidget(m_readingLabel, 1);
    m_window->statusBar()->addPermanentWidget(m_activationLabel);
    m_window->statusBar()->addPermanentWidget(m_pageLabel);
    updateViews();
}

void NarratorHost::buildRibbon()
{
    m_openAction = addCommand(tr("Open Sample\nDocument"), QStringLiteral("open_document"), &NarratorHost::openSampleDocument);
    m_closeAction = addCommand(tr("Close\nDocument"), QStringLiteral("close_document"), &NarratorHost::closeDocument);
    QAction *preferences = addCommand(tr("Preferences"), QStringLiteral("preferences"), &NarratorHost::showPreferences);
    m_previousAction = addCommand(tr("Previous\nPage"), QStringLiteral("previous_page"), &NarratorHost::previousPage);
    m_nextAction = addCommand(tr("Next\nPage"), QStringLiteral("next_page"), &NarratorHost::nextPage);
    m_darkAction = new QAction(tr("Dark\nAppearance"), m_window);
    m_darkAction->setCheckable(true);
    // The dark action is checkable and drives setDarkAppearance through toggled, so it is not
    // built through addCommand.
    m_iconNames.append({m_darkAction, QStringLiteral("appearance")});
    connect(m_darkAction, &QAction::toggled, this, &NarratorHost::setDarkAppearance);
    // The read action belongs to the main window and gets its icon here along with the host's own
    // commands.
    m_iconNames.append({m_window->readAction(), QStringLiteral("Ribbon_view_Read_32")});

    QWidget *home = m_ribbon->addPage(tr("Home"));
    m_ribbon->addGroup(home, tr("Document"), {m_openAction, m_closeAction});
    m_ribbon->addGroup(home, tr("Options"), {preferences});
    QWidget *view = m_ribbon->addPage(tr("View"));
    m_ribbon->addGroup(view, tr("Page"), {m_previousAction, m_nextAction});
    m_ribbon->addGroup(view, tr("Speech"), {m_window->readAction()});
    m_ribbon->addGroup(view, tr("Appearance"), {m_darkAction});
    // The window opens on the View page, which holds the Speech group.
    m_ribbon->setCurrentWidget(view);
    refreshIcons();
}

QAction *NarratorHost::addCommand(const QString &text, const QString &iconName, void (NarratorHost::*slot)())
{
    auto *action = new QAction(text, m_window);
    connect(action, &QAction::triggered, this, slot);
    m_iconNames.append({action, iconName});
    return action;
}

void NarratorHost::refreshIcons()
{
    // setDarkAppearance calls this after changing m_host.dark, so each action gets the icon the
    // host gives for the new appearance.
    for (const auto &[action, name] : qAsConst(m_iconNames))
        action->setIcon(m_host.icon(name));
}

bool NarratorHost::loadPlugin(const QString &fileName, QString *error)
{
    // The plug-in folder is set before loading, ending in a slash, so it is in place when the
    // plug-in starts.
    m_host.pluginFolder = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
    if (!m_loader.load(fileName)) {
        *error = m_loader.errorString();
        return false;
    }
    // A missing init entry counts as failure, and so does any return other than 1.
    if (!m_host.initEntry || m_host.initEntry() != 1) {
        *error = tr("The plug-in's initialisation failed.");
        return false;
    }
    const QStringList engines = QTextToSpeech::availableEngines();
    logActivity(tr("Loaded the narrator plug-in %1.").arg(QFileInfo(fileName).fileName()));
    // Missing speech engines are logged but are not an error; the plug-in stays loaded.
    logActivity(engines.isEmpty() ? tr("No speech engine is installed: nothing can be heard.")
                                  : tr("Speech engines: %1.").arg(engines.join(QStringLiteral(", "))));
    return true;
}

void NarratorHost::openSampleDocument()
{
    // Only one document can be open at a time, so a second open does nothing.
    if (m_document)
        return;
    m_document = addSampleDocument(m_host);
    m_host.activeDocument = m_document;
    fireDocumentEvent(ZR_DocEventRec::WillOpen);
    logActivity(tr("Opened the sample document (%1 pages).").arg(m_document->pdf.pages.size()));
    scheduleUpdate();
}

void NarratorHost::closeDocument()
{
    if (!m_document)
        return;
    // WillClose fires while the document still exists, so the plug-in can stop reading it before
    // its handles go.
    fireDocumentEvent(ZR_DocEventRec::WillClose);
    m_host.closeDocument(m_document);
    m_document = nullptr;
    m_pageBeingRead = -1;
    logActivity(tr("Closed the document."));
    scheduleUpdate();
}

void NarratorHost::fireDocumentEvent(ZR_DocEventRec::Word word)
{
    // Does nothing when the plug-in registered no handler for that event.
    if (auto event = m_host.documentEvent<ZRDocEventProc>(word))
        event(nullptr, m_document);
}

void NarratorHost::showPreferences()
{
    PreferencesDialog dialog(m_host, m_window);
    dialog.exec();
}

void NarratorHost::setDarkAppearance(bool dark)
{
    m_host.dark = dark;
    QApplication::setPalette(hostPalette(dark));
    // This check stops recursion: setChecked on a changed state emits toggled, which calls back
    // here once with the same value and then finds nothing to change.
    if (m_darkAction->isChecked() != dark)
        m_darkAction->setChecked(dark);
    refreshIcons();
    // The plug-in receives the appearance signal only after the palette and icons have changed.
    emit m_window->Signals_AppearanceSetting(dark);
    scheduleUpdate();
}

int NarratorHost::currentPage() const
{
    return m_document ? m_document->view.currentPage : -1;
}

void NarratorHost::goToPage(int index)
{
    if (!m_document || index < 0 || index >= static_cast<int>(m_document->pdf.pages.size()))
        return;
    m_document->view.currentPage = index;
    scheduleUpdate();
}

void NarratorHost::onHostEvent(const QString &event)
{
    // For 57/488, the last character carries the activation flag; 57/513 with 1 or 0 marks the
    // start or end of reading.
    if (event.startsWith(QLatin1String("57/488:"))) {
        m_activated = event.endsWith(QLatin1Char('1'));
        logActivity(m_activated ? tr("Read aloud activated.") : tr("Read aloud deactivated."));
    } else if (event == QLatin1String("57/513:1")) {
        // Repeated start or end events are logged only when the state actually changes.
        if (!m_reading)
            logActivity(tr("Reading started."));
        m_reading = true;
    } else if (event == QLatin1String("57/513:0")) {
        if (m_reading)
            logActivity(tr("Reading ended."));
        m_reading = false;
        m_pageBeingRead = -1;
    } else if (event.startsWith(QLatin1String("153/35:")) || event.startsWith(QLatin1String("153/36:"))) {
        const int index = event.section(QLatin1Char(':'), 1).toInt();
        // A negative index means the current page; for example, "153/35:2" gives index 2, which is
        // logged as page 3.
        m_pageBeingRead = index < 0 ? currentPage() : index;
        logActivity(tr("The narrator reads page %1.").arg(m_pageBeingRead + 1));
    }
    scheduleUpdate();
}

void NarratorHost::logActivity(const QString &text)
{
    m_activity->addItem(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz  ")) + text);
    // Trims from the front so that the newest 200 lines remain.
    while (m_activity->count() > kActivityLimit)
        delete m_activity->takeItem(0);
    m_activity->scrollToBottom();
}

// The reader refreshes its command states on its own time, not inside a plug-in's call.
void NarratorHost::scheduleUpdate()
{
    // A pending refresh absorbs further requests. The flag is cleared inside the timer before the
    // refresh, so a request made during updateViews schedules another one.
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(0, this, [this] {
        m_updatePending = false;
        updateViews();
        // The update signal goes out only after the host's own views have been refreshed.
        emit m_window->Signals_UpdateUI();
    });
}

void NarratorHost::updateViews()
{
    const int pageCount = m_document ? static_cast<int>(m_document->pdf.pages.size()) : 0;
    m_pageView->setDocument(m_document);
    // The read marker shows only while reading, and -1 clears it.
    m_pageView->setPageBeingRead(m_reading ? m_pageBeingRead : -1);

    // Blocks currentRowChanged while the list is rebuilt, so clear and setCurrentRow do not move
    // the page.
    const QSignalBlocker blocker(m_pages);
    m_pages->clear();
    for (int index = 0; index < pageCount; ++index) {
        auto *item = new QListWidgetItem(tr("Page %1").arg(index + 1), m_pages);
        if (m_reading && index == m_pageBeingRead)
            item->setIcon(m_host.icon(QStringLiteral("ribbon_view_read_volume_16")));
    }
    m_pages->setCurrentRow(currentPage());

    m_activationLabel->setText(m_activated ? tr("Read aloud: on") : tr("Read aloud: off"));
    // Covers three cases: reading a known page, reading with no page yet, or idle. For example,
    // with m_pageBeingRead at 1 and five pages, it shows "Reading aloud page 2 of 5".
    m_readingLabel->setText(m_reading && m_pageBeingRead >= 0
                                ? tr("Reading aloud page %1 of %2").arg(m_pageBeingRead + 1).arg(pageCount)
                                : m_reading ? tr("Reading aloud") : tr("Not reading"));
    m_pageLabel->setText(m_document ? tr("Page %1 of %2").arg(currentPage() + 1).arg(pageCount) : tr("No document"));
    m_openAction->setEnabled(!m_document);
    m_closeAction->setEnabled(m_document);
    m_previousAction->setEnabled(m_document && currentPage() > 0);
    // Next is enabled only when another page follows: at page index 3 of 5 the test 4 < 5 enables
    // it, but at index 4 it does not.
    m_nextAction->setEnabled(m_document && currentPage() + 1 < pageCount);
}

void NarratorHost::show()
{
    m_window->resize(1120, 820);
    m_window->show();
}
