#pragma once

#include "hostprotocol.h"

#include <QLibrary>
#include <QPluginLoader>

class HostReader;

// Loads a plug-in file as the host reader does: takes the Qt plug-in object, asks it for the set-up
// entry, sets the plug-in id, and runs the set-up and the handshake against a stand-in host.
class HostPluginLoader
{
public:
    explicit HostPluginLoader(HostReader &host);
    ~HostPluginLoader();

    // True when the entry protocol up to the handshake went through.
    bool load(const QString &fileName);
    QString errorString() const { return m_error; }

    QObject *instance() const { return m_instance; }
    // An exported symbol of the loaded plug-in, null when there is none.
    void *resolve(const char *symbol);

private:
    bool fail(const QString &error);

    HostReader &m_host;
    QPluginLoader m_loader;
    QLibrary m_library;
    QObject *m_instance = nullptr;
    QString m_error;
};
