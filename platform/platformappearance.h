#pragma once

#include <QObject>

class QFileSystemWatcher;
class QPalette;
class QTimer;

// The system's interface style: a style file (PlatformSettings::appearanceFile)
// stands in for the global defaults, and every change of that file stands in
// for the system's theme-change notification. As the system does with its
// style, the stand-in also gives a GUI application the matching palette.
class PlatformAppearance : public QObject
{
    Q_OBJECT

public:
    explicit PlatformAppearance(QObject *parent = nullptr);

    // True when the style file's AppleInterfaceStyle is the text "dark" in any letter case.
    static bool isDark();

    // The application's palette for the style: a dark one, or the one it had before. With the
    // dark one a widget application also draws indicator and field outlines that show on it.
    static void applyPalette(bool dark);
    static QPalette darkPalette();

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
