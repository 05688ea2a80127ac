#include "platformappearance.h"

#include "platformsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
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
    emit styleChanged(isDark());
}
