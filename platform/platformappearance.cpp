#include "platformappearance.h"

#include "platformsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QPalette>
#include <QSettings>
#include <QTimer>

namespace {

// One write of the style file may reach the watcher as several events.
const int kSettleMs = 30;

} // namespace

PlatformAppearance::PlatformAppearance(QObject *parent)
    : QObject(parent)
    , m_file(PlatformSettings::appearanceFile())
    , m_pWatcher(new QFileSystemWatcher(this))
    , m_pSettle(new QTimer(this))
{
    m_pSettle->setSingleShot(true);
    m_pSettle->setInterval(kSettleMs);
    connect(m_pSettle, &QTimer::timeout, this, &PlatformAppearance::announce);
    connect(m_pWatcher, &QFileSystemWatcher::fileChanged, m_pSettle, qOverload<>(&QTimer::start));
    // Of the folder's changes only a style file made or replaced counts.
    connect(m_pWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (QFileInfo::exists(m_file) && !m_pWatcher->files().contains(m_file))
            m_pSettle->start();
    });
    watchStyleFile();
    applyPalette(isDark());
}

bool PlatformAppearance::isDark()
{
    const QVariant style = QSettings(PlatformSettings::appearanceFile(), QSettings::IniFormat)
                               .value(QStringLiteral("AppleInterfaceStyle"));
    if (style.userType() != QMetaType::QString)
        return false;
    return style.toString().compare(QLatin1String("dark"), Qt::CaseInsensitive) == 0;
}

void PlatformAppearance::watchStyleFile()
{
    // The folder is watched too, so that a file made or replaced later is seen.
    const QString folder = QFileInfo(m_file).absolutePath();
    QDir().mkpath(folder);
    if (!m_pWatcher->directories().contains(folder))
        m_pWatcher->addPath(folder);
    if (QFileInfo::exists(m_file) && !m_pWatcher->files().contains(m_file))
        m_pWatcher->addPath(m_file);
}

void PlatformAppearance::announce()
{
    watchStyleFile();
    const bool dark = isDark();
    applyPalette(dark);
    emit styleChanged(dark);
}

void PlatformAppearance::applyPalette(bool dark)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Taken before the first change, so that the light style gets back what it had.
    static const QPalette light = QGuiApplication::palette();
    const QPalette wanted = dark ? darkPalette() : light;
    if (QGuiApplication::palette() != wanted)
        QGuiApplication::setPalette(wanted);
}

QPalette PlatformAppearance::darkPalette()
{
    const QColor window(50, 50, 52);
    const QColor base(30, 30, 32);
    const QColor text(222, 222, 222);
    const QColor disabledText(128, 128, 128);
    QPalette palette(text, window, window.lighter(150), window.darker(160), window.darker(120), text, text, base,
                     window);
    palette.setColor(QPalette::AlternateBase, QColor(40, 40, 42));
    palette.setColor(QPalette::Button, QColor(64, 64, 66));
    palette.setColor(QPalette::Highlight, QColor(33, 137, 247));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(33, 137, 247));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Button, window);
    return palette;
}
