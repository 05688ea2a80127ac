#pragma once

#include <QObject>

class QFileSystemWatcher;
class QTimer;

// The system's interface style: a style file (PlatformSettings::appearanceFile)
// stands in for the global defaults, and every change of that file stands in
// for the system's theme-change notification.
class PlatformAppearance : public QObject
{
    Q_OBJECT

public:
    explicit PlatformAppearance(QObject *parent = nullptr);

    // True when the style file's AppleInterfaceStyle is the text "dark" in any letter case.
    static bool isDark();

signals:
    // Emitted for every change notice, also when the style stayed the same.
    void styleChanged(bool dark);

private:
    void watchStyleFile();
    void announce();

    QString m_file;
    QFileSystemWatcher *m_pWatcher;
    QTimer *m_pSettle;
};
