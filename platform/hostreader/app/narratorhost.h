#pragma once

#include "hostpluginloader.h"
#include "hostreader.h"

#include <QObject>

class HostRibbon;
class PageView;
class QAction;
class QLabel;
class QListWidget;

// The stand-in reader as a window: one main window with a ribbon, a page list, a page view, an
// activity list and a status bar; it loads a plug-in through the reader's entry protocol and
// shows what the plug-in tells it (activation, reading, the page whose text it asked for).
class NarratorHost : public QObject
{
    Q_OBJECT

public:
    NarratorHost();
    ~NarratorHost() override;

    // Loads and initialises the plug-in; false with a message when that fails.
    bool loadPlugin(const QString &fileName, QString *error);
    void openSampleDocument();
    void setDarkAppearance(bool dark);
    void show();

private:
    void buildWindow();
    void buildRibbon();
    QAction *addCommand(const QString &text, const QString &iconName, void (NarratorHost::*slot)());
    void refreshIcons();
    void closeDocument();
    void showPreferences();
    void goToPage(int index);
    void previousPage() { goToPage(currentPage() - 1); }
    void nextPage() { goToPage(currentPage() + 1); }
    int currentPage() const;
    void onHostEvent(const QString &event);
    void logActivity(const QString &text);
    void scheduleUpdate();
    void updateViews();
    void fireDocumentEvent(ZR_DocEventRec::Word word);

    HostReader m_host;
    HostPluginLoader m_loader{m_host};
    HostMainWindow *m_window = nullptr;
    HostRibbon *m_ribbon = nullptr;
    PageView *m_pageView = nullptr;
    QListWidget *m_pages = nullptr;
    QListWidget *m_activity = nullptr;
    QLabel *m_activationLabel = nullptr;
    QLabel *m_readingLabel = nullptr;
    QLabel *m_pageLabel = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_closeAction = nullptr;
    QAction *m_previousAction = nullptr;
    QAction *m_nextAction = nullptr;
    QAction *m_darkAction = nullptr;
    QList<QPair<QAction *, QString>> m_iconNames;
    _t_ZR_Document *m_document = nullptr;
    bool m_activated = false;
    bool m_reading = false;
    int m_pageBeingRead = -1;
    bool m_updatePending = false;
};
