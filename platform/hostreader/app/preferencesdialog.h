#pragma once

#include <QDialog>

class QTabWidget;

class HostReader;

// The host's preferences dialog: each page that a plug-in registered becomes a tab, created when
// the dialog opens, saved on OK and destroyed when the dialog closes.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    PreferencesDialog(HostReader &host, QWidget *parent = nullptr);
    ~PreferencesDialog() override;

    void accept() override;

private:
    void addPluginPage();

    HostReader &m_host;
    QTabWidget *m_tabs = nullptr;
    bool m_pageCreated = false;
};
