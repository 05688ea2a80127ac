#pragma once

#include <QObject>
#include <QString>

class PlatformAppearance;

// Tells the dialogs whether the system's interface style is dark and emits
// signal_appearanceChanged(bool) for every change notice of the system.
class CAppearanceObserver : public QObject
{
    Q_OBJECT

public:
    explicit CAppearanceObserver(QObject *parent = nullptr);
    ~CAppearanceObserver() override;

    bool isDarkMode() const;

signals:
    void signal_appearanceChanged(bool dark);

private:
    PlatformAppearance *m_pMonitor;
};

// The machine's hardware UUID, or an empty text.
QString GetHardwareUUID();

// Opens the file with the named application, or with its default one when
// the name is empty; true when that could be started.
bool processMacAppOpenfile(QString application, QString file);
