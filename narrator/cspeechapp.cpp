/*
 * Builds the reading menu on the host's ribbon for each main window, keeps the speech settings,
 * and turns engine state changes into reading progress. createUI finds the ribbon's Read action.
 * decorate picks the menu entries by their positions, names them, adds rate and volume sliders,
 * styles them and connects them to the CallbackMgr handlers. Each main window's elements are kept
 * in m_elements. OnUpdateSlot refreshes which entries are enabled from CallbackMgr, and
 * OnAppearanceChange restyles on a theme switch. Setters with an argument only store values; the
 * setters without one push them onto the current engine. stateChanged advances a document reading
 * page by page, through the page position stored by CSpeakMgr::ReadPage.
 */
#include "cspeechapp.h"

#include "callbackmgr.h"
#include "common.h"
#include "cspeakmgr.h"
#include "cspeechdata.h"
#include "hostcall.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QSlider>
#include <QWidgetAction>

namespace {

// Menu style sheet used when the host reports a dark appearance.
const char kDarkMenuStyle[] =
    "QMenu{top:8px; bottom:8px;} QMenu::item{font-size:12px;color:#e6e6e6; padding-left:36px; "
    "padding-right:12px;padding-top:4px;padding-bottom:4px;}"
    "                    QMenu::item::disabled{color:#adadad;}"
    "                    QMenu::icon{left:8px;}"
    "                    QMenu::right-arrow {right:8px;image: url(:/images/menuimg_rightarrow_sel.png);}"
    "                    QMenu::item:selected{color:white;background-color:#7DA5ED;}";

// Light style sheet. Unlike the dark one, it also styles separators and the selected submenu
// arrow.
const char kLightMenuStyle[] =
    "QMenu{top:8px; bottom:8px;background-color:white;border-radius:5px;} "
    "QMenu::item{font-size:12px;color:#222222; padding-left:36px; "
    "padding-right:12px;padding-top:4px;padding-bottom:4px;}"
    "                    QMenu::item::disabled{color:#c8c8c8;}"
    "                    QMenu::icon{left:8px;}"
    "                    QMenu::right-arrow {right:8px;image: url(:/images/menuimg_rightarrow.png);}"
    "                    QMenu::right-arrow:selected {right:8px;image: url(:/images/menuimg_rightarrow_sel.png);}"
    "                    QMenu::item:selected{color:white;background-color:#7DA5ED;}"
    "                    QMenu::separator{height: 1px;margin-top:6px; margin-bottom: 6px; "
    "background-color:rgb(224, 224, 224);}";

// Tooltip body with a single %1 for the text, used when no title is given.
const char kPlainToolTip[] =
    "<html>                       <head>                       <style>                       "
    "p.small {                            margin: 10px;                            line-height: 1.2;"
    "                       }                       </style>                       </head>"
    "                       <body>                       <p class=\"small\">                       "
    "<b>%1</b>                       </p>                       </body>                       </html>";

QWidget *currentMainWindow()
{
    return hostFunction<54, 36>()();
}

bool isDark()
{
    return hostFunction<54, 298>()() != 0;
}

QIcon hostIcon(const wchar_t *name)
{
    return hostFunction<76, 2>()(name, 16, 16, 0, -1);
}

QMenu *entryMenu(QMenu *menu, int index)
{
    // QList::value gives null for an index out of range, so a menu shorter than expected yields
    // null entries rather than a crash. An entry without a submenu gives null too.
    QAction *entry = menu ? menu->actions().value(index) : nullptr;
    return entry ? entry->menu() : nullptr;
}

QAction *entryAction(QMenu *menu, int index)
{
    return menu ? menu->actions().value(index) : nullptr;
}

template <typename Widget>
void setEnabled(Widget *widget, int enabled)
{
    if (widget)
        widget->setEnabled(enabled != 0);
}

void setIcon(QMenu *menu, const wchar_t *name)
{
    if (menu)
        menu->setIcon(hostIcon(name));
}

void setIcon(QAction *action, const wchar_t *name)
{
    if (action)
        action->setIcon(hostIcon(name));
}

// The start and pause entries show the state their object names record.
void setMenuIcons(const ReadMenuElements &elements)
{
    // Icons are fetched from the host anew on every call. That is how a theme change picks up the
    // matching images.
    setIcon(elements.readSubMenu, L"Ribbon_view_Read_16");
    setIcon(elements.rateMenu, L"ribbon_view_read_rate_16");
    setIcon(elements.volumeMenu, L"ribbon_view_read_volume_16");
    if (elements.activeAction) {
        // decorate sets these object names first, and CSpeakMgr::SetReadState and the pause
        // handling change them later.
        const bool active = elements.activeAction->objectName() == QLatin1String("Action_Active");
        setIcon(elements.activeAction, active ? L"Ribbon_view_activate_Read_16" : L"Ribbon_view_Deactivate_Read_16");
    }
    setIcon(elements.pageAction, L"Ribbon_view_Read_Current_Page_16");
    setIcon(elements.docAction, L"Ribbon_view_Read_from_Current_Page_16");
    setIcon(elements.stopAction, L"ribbon_view_read_stop_16");
    if (elements.pauseAction) {
        const bool pause = elements.pauseAction->objectName() == QLatin1String("Action_Pause");
        setIcon(elements.pauseAction, pause ? L"ribbon_view_read_pause_16" : L"ribbon_view_read_resume_16");
    }
}

QSlider *addSlider(QMenu *menu, QPointer<QWidgetAction> &widgetAction)
{
    if (!menu)
        return nullptr;
    // The widget action is held in a QPointer, so it becomes null if the menu deletes it. The
    // slider is parented to the menu.
    widgetAction = new QWidgetAction(menu);
    auto *slider = new QSlider(Qt::Horizontal, menu);
    widgetAction->setDefaultWidget(slider);
    menu->addAction(widgetAction);
    return slider;
}

} // namespace

CSpeechApp::CSpeechApp()
    : m_pSpeechData(std::make_unique<CSpeechData>())
    , m_pSpeakMgr(std::make_unique<CSpeakMgr>())
{
    // The speech data exists before the manager could read it, and InitData fills it before any
    // setting is used.
    m_pSpeechData->InitData();
}

CSpeechApp::~CSpeechApp()
{
    // The manager is released before the speech data it may read.
    m_pSpeakMgr.reset();
    m_pCurDoc = nullptr;
    m_pSpeechData.reset();
}

void CSpeechApp::SetVolume(int volume)
{
    // Only stored here. The engine changes when SetVolume() without an argument runs.
    m_pSpeechData->nVolume = volume;
    m_nVolume = volume;
}

void CSpeechApp::SetSpeed(int speed)
{
    m_pSpeechData->nRate = speed;
    m_nSpeed = speed;
}

void CSpeechApp::SetPitch(int pitch)
{
    m_pSpeechData->nPitch = pitch;
    m_nPitch = pitch;
}

void CSpeechApp::SetVolume()
{
    if (m_pSpeech)
        m_pSpeech->setVolume(m_nVolume * 10 / 100.0);
}

void CSpeechApp::SetSpeed()
{
    if (m_pSpeech)
        m_pSpeech->setRate((2 * m_nSpeed - 10) / 10.0);
}

void CSpeechApp::SetPitch()
{
    // The same mapping as the rate: 5 gives a neutral pitch of 0.0.
    if (m_pSpeech)
        m_pSpeech->setPitch((2 * m_nPitch - 10) / 10.0);
}

void CSpeechApp::SetVoice()
{
    if (!m_pSpeech)
        return;
    const QString voice = QString::fromStdWString(m_pSpeechData->csVoice);
    if (voice.isEmpty())
        return;
    QLocale chosen;
    const QVector<QLocale> locales = m_pSpeech->availableLocales();
    for (const QLocale &locale : locales) {
        // Voices are matched by a "Language (Country)" label built from each locale. If no locale
        // matches, a default-constructed QLocale is set. An empty voice leaves the locale
        // unchanged.
        const QString name = QStringLiteral("%1 (%2)").arg(QLocale::languageToString(locale.language()),
                                                           QLocale::countryToString(locale.country()));
        if (name == voice) {
            chosen = locale;
            break;
        }
    }
    m_pSpeech->setLocale(chosen);
}

void CSpeechApp::SetSpSpeech(QTextToSpeech *speech)
{
    m_pSpeech = speech;
    if (!speech)
        return;
    // Registering the state type lets it travel through queued connections.
    qRegisterMetaType<QTextToSpeech::State>("QTextToSpeech::State");
    connect(speech, &QTextToSpeech::stateChanged, this, &CSpeechApp::stateChanged);
}

void CSpeechApp::SetPagePosition(int pagesLeft, int index)
{
    m_nPagesLeft = pagesLeft;
    m_nPageIndex = index;
}

QString CSpeechApp::ConstructToolTip(const QString &title, const QString &text) const
{
    QString body = text;
    if (body.contains(QLatin1Char('\n')))
        body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    if (!title.isEmpty()) {
        QString heading = title;
        heading.remove(QLatin1Char('\n'));
        // One fill for both, so a title that holds "%2" stays as it is.
        return QString::fromLatin1(Common::kTitledToolTip).arg(heading, body);
    }
    // With a field width of 0, the fill character has no effect.
    return QString::fromLatin1(kPlainToolTip).arg(body, 0, QLatin1Char(' '));
}

ReadMenuElements &CSpeechApp::CurrentElements()
{
    // operator[] adds an empty element set the first time a window is asked for.
    return m_elements[currentMainWindow()];
}

void CSpeechApp::createUI()
{
    QWidget *window = currentMainWindow();
    if (window) {
        // String-based connections are checked only at run time. A missing signal in the host
        // window gives a warning, not an error.
        connect(window, SIGNAL(Signals_AppearanceSetting(bool)), this, SLOT(OnAppearanceChange()));
        connect(window, SIGNAL(Signals_UpdateUI()), this, SLOT(OnUpdateSlot()));
    }
    const QString page = QStringLiteral("Ribbon_Page_View");
    const QString group = QStringLiteral("Ribbon_Group_View_Speech");
    _t_ZR_RibbonPage *ribbonPage = hostFunction<88, 9>()(currentMainWindow(), page);
    // Nothing is built when the ribbon page or the speech group is missing.
    if (!ribbonPage || !hostFunction<88, 11>()(ribbonPage, group))
        return;
    QAction *readAction =
        hostFunction<88, 18>()(currentMainWindow(), QStringLiteral("Ribbon_Action_Read"), group, page);
    if (!readAction)
        return;
    // A second build for the same element would add sliders and command connections twice.
    if (m_elements[window].readAction != readAction)
        decorate(window, readAction);
    hostFunction<54, 275>()();
}

void CSpeechApp::decorate(QWidget *window, QAction *readAction)
{
    ReadMenuElements &elements = m_elements[window];
    // Entries are taken by position. In the Read menu: 0 is the read submenu, 1 rate, 2 volume and
    // 3 pause. In the submenu: 0 activate, 1 page, 2 document and 3 stop. Reordering the host menu
    // changes which command each entry runs.
    elements.readMenu = readAction->menu();
    elements.readAction = readAction;
    elements.readSubMenu = entryMenu(elements.readMenu, 0);
    elements.rateMenu = entryMenu(elements.readMenu, 1);
    elements.volumeMenu = entryMenu(elements.readMenu, 2);
    elements.pauseAction = entryAction(elements.readMenu, 3);
    elements.activeAction = entryAction(elements.readSubMenu, 0);
    elements.pageAction = entryAction(elements.readSubMenu, 1);
    elements.docAction = entryAction(elements.readSubMenu, 2);
    elements.stopAction = entryAction(elements.readSubMenu, 3);

    const bool dark = isDark();
    if (elements.activeAction)
        elements.activeAction->setObjectName(QStringLiteral("Action_Active"));
    if (elements.pauseAction) {
        elements.pauseAction->setObjectName(QStringLiteral("Action_Pause"));
        elements.pauseAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    }
    setMenuIcons(elements);

    elements.rateSlider = addSlider(elements.rateMenu, elements.rateWidgetAction);
    elements.volumeSlider = addSlider(elements.volumeMenu, elements.volumeWidgetAction);
    applyMenuStyle(elements, dark);

    if (elements.volumeSlider) {
        // The 1 to 10 range is what the rate and volume formulas above expect.
        elements.volumeSlider->setRange(1, 10);
        elements.volumeSlider->setValue(m_nVolume);
    }
    if (elements.rateSlider) {
        elements.rateSlider->setRange(1, 10);
        elements.rateSlider->setValue(m_nSpeed);
    }
    connectCommands(elements);
}

void CSpeechApp::connectCommands(const ReadMenuElements &elements)
{
    // Every command calls its CallbackMgr handler with nullptr and then makes the host call that
    // also runs after createUI.
    auto connectCommand = [this](QAction *action, void (*handler)(void *)) {
        if (!action)
            return;
        connect(action, &QAction::triggered, this, [handler] {
            handler(nullptr);
            hostFunction<54, 275>()();
        });
    };
    connectCommand(elements.activeAction, &CallbackMgr::OnStartClick);
    connectCommand(elements.pageAction, &CallbackMgr::OnPageClick);
    connectCommand(elements.docAction, &CallbackMgr::OnDocClick);
    connectCommand(elements.stopAction, &CallbackMgr::OnStopClick);
    connectCommand(elements.pauseAction, &CallbackMgr::OnPauseClick);
    if (elements.volumeSlider)
        connect(elements.volumeSlider, &QSlider::valueChanged, this, [] { CallbackMgr::OnVolumeUpClick(nullptr); });
    if (elements.rateSlider)
        connect(elements.rateSlider, &QSlider::valueChanged, this, [] { CallbackMgr::OnRateUpClick(nullptr); });
}

void CSpeechApp::applyMenuStyle(const ReadMenuElements &elements, bool dark) const
{
    if (elements.readMenu)
        elements.readMenu->setStyleSheet(QString::fromLatin1(dark ? kDarkMenuStyle : kLightMenuStyle));
}

void CSpeechApp::OnAppearanceChange()
{
    // Falls back to the current main window when the sender is not a main window, as with a direct
    // call.
    QWidget *window = qobject_cast<QMainWindow *>(sender());
    if (!window)
        window = qobject_cast<QMainWindow *>(currentMainWindow());
    const bool dark = isDark();
    ReadMenuElements &elements = m_elements[window];
    if (!elements.readMenu)
        return;
    applyMenuStyle(elements, dark);
    setMenuIcons(elements);
}

void CSpeechApp::OnUpdateSlot()
{
    // Called without a sending window, it does nothing.
    auto *window = qobject_cast<QWidget *>(sender());
    if (!window)
        return;
    const ReadMenuElements &elements = m_elements[window];
    if (!elements.readMenu)
        return;
    const int startEnabled = CallbackMgr::IsStartEnable(nullptr);
    setEnabled(elements.readMenu.data(), startEnabled);
    setEnabled(elements.readSubMenu.data(), startEnabled);
    setEnabled(elements.activeAction.data(), startEnabled);
    setEnabled(elements.pageAction.data(), CallbackMgr::IsPageEnable(nullptr));
    setEnabled(elements.docAction.data(), CallbackMgr::IsDocEnable(nullptr));
    setEnabled(elements.stopAction.data(), CallbackMgr::IsStopEnable(nullptr));
    const int rateEnabled = CallbackMgr::IsRateUpEnable(nullptr);
    setEnabled(elements.rateWidgetAction.data(), rateEnabled);
    setEnabled(elements.rateMenu.data(), rateEnabled);
    const int volumeEnabled = CallbackMgr::IsVolumeUpEnable(nullptr);
    setEnabled(elements.volumeWidgetAction.data(), volumeEnabled);
    setEnabled(elements.volumeMenu.data(), volumeEnabled);
    setEnabled(elements.pauseAction.data(), CallbackMgr::IsPauseEnable(nullptr));
}

void CSpeechApp::stateChanged(QTextToSpeech::State state)
{
    // Engines report Ready inside stop() too, and a replaced engine may still report late.
    if (state != QTextToSpeech::Ready || !m_pSpeech || sender() != m_pSpeech)
        return;
    // Only a Ready from the live engine gets this far.
    const ReadState readState = m_pSpeakMgr->GetReadState();
    if (readState != ReadStateReading) {
        // A reading ended by a reset or an activation leaves no mode that would block the next one.
        if (readState == ReadStateStopped || readState == ReadStateIdle)
            m_pSpeakMgr->SetReadMode(ReadModeNone);
        return;
    }
    switch (m_pSpeakMgr->GetReadMode()) {
    case ReadModePage:
        CallbackMgr::OnStopClick(nullptr);
        break;
    case ReadModeDocument:
        // After ReadPage(7, 3), the Ready for page 3 gives index 4 with 6 left and reads page 4.
        // After page 9 the count reaches 0 and the Stop handler runs.
        ++m_nPageIndex;
        --m_nPagesLeft;
        if (m_nPagesLeft > 0) {
            m_pSpeakMgr->ReadPage(m_nPagesLeft, m_nPageIndex);
        } else {
            m_nPagesLeft = 0;
            CallbackMgr::OnStopClick(nullptr);
        }
        break;
    default:
        break;
    }
}
