#include "appearanceobserver.h"

#include "platformappearance.h"
#include "platformworkspace.h"

#include <QSysInfo>

CAppearanceObserver::CAppearanceObserver(QObject *parent)
    : QObject(parent)
    , m_pMonitor(new PlatformAppearance(this))
{
    connect(m_pMonitor, &PlatformAppearance::styleChanged, this, &CAppearanceObserver::signal_appearanceChanged);
}

// The monitor goes first, so that no notice reaches a half-destroyed observer.
CAppearanceObserver::~CAppearanceObserver()
{
    delete m_pMonitor;
}

bool CAppearanceObserver::isDarkMode() const
{
    return PlatformAppearance::isDark();
}

QString GetHardwareUUID()
{
    return QString::fromLatin1(QSysInfo::machineUniqueId());
}

bool processMacAppOpenfile(QString application, QString file)
{
    return PlatformWorkspace::openFile(application, file);
}
