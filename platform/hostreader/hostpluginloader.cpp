/*
 * load runs the plug-in's entry sequence in a fixed order: instance, interface cast, PIMain, the
 * _gPID export, set-up, then handshake. It stops at the first failure and keeps the failure's
 * message for errorString. The handshake can succeed only after the set-up, because the set-up is
 * where the plug-in registers its handshake entry with the host.
 */
#include "hostpluginloader.h"

#include "hostreader.h"

HostPluginLoader::HostPluginLoader(HostReader &host)
    : m_host(host)
{
}

// The plug-in stays loaded: its static objects live until the process ends, as in the reader.
HostPluginLoader::~HostPluginLoader() = default;

bool HostPluginLoader::fail(const QString &error)
{
    m_error = error;
    return false;
}

bool HostPluginLoader::load(const QString &fileName)
{
    m_loader.setFileName(fileName);
    m_instance = m_loader.instance();
    if (!m_instance)
        return fail(m_loader.errorString());
    auto *main = qobject_cast<IZR_PIMain *>(m_instance);
    if (!main)
        return fail(QStringLiteral("The plug-in object does not implement %1").arg(QLatin1String(IZR_PIMain_iid)));

    int version = 0;
    PISetupSDKProc setup = nullptr;
    // Counts as refused unless PIMain returns 1, reports exactly kZRInterfaceVersion and supplies
    // a non-null set-up entry.
    if (main->PIMain(&version, &setup) != 1 || version != kZRInterfaceVersion || !setup)
        return fail(QStringLiteral("The plug-in's main entry was refused"));

    // The same file is also opened as a QLibrary, because the exported variable _gPID can be found
    // only through symbol lookup. It is written before the set-up runs.
    m_library.setFileName(fileName);
    auto *pid = static_cast<int64_t *>(resolve("_gPID"));
    if (!pid)
        return fail(QStringLiteral("The plug-in exports no _gPID"));
    *pid = m_host.pid();

    if (m_host.runSetup(setup) != 1)
        return fail(QStringLiteral("The plug-in's set-up failed"));
    if (m_host.runHandshake() != 1)
        return fail(QStringLiteral("The plug-in's handshake failed"));
    return true;
}

void *HostPluginLoader::resolve(const char *symbol)
{
    return reinterpret_cast<void *>(m_library.resolve(symbol));
}
