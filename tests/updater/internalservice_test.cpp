// An internal update service names its packages by path: on the service itself, or on a share
// of this machine. Each is fetched, unpacked and installed through the stand-in installer.
#include "dlgdownload.h"
#include "installfixture.h"
#include "moduleinfo.h"
#include "nginxserver.h"
#include "readermodulemanager.h"
#include "setupcommandline.h"
#include "updaterapp.h"

#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

using zxtest::InstallEnvironment;
using zxtest::NginxServer;
using zxtest::WindowEvents;

namespace {

// Builds a one-installer package in a scratch folder and returns its bytes; the folder is deleted
// on return, so only the bytes leave. A failed write is recorded as a test failure but the
// function still returns whatever it could read.
QByteArray packageWith(const QString &installer, const QByteArray &content)
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("p.zelpak"));
    EXPECT_TRUE(zxtest::writePackage(path, {{"Setup.xml", zxtest::setupXml({installer})}, {installer.toUtf8(), content}}));
    return zxtest::readBytes(path);
}

// One module line of the service reply; name doubles as title, and url goes in as UTF-8 with no
// escaping, so callers pass already-encoded URLs.
QByteArray moduleElement(const char *name, const QString &url)
{
    return QByteArray("  <module name=\"") + name + "\" title=\"" + name + "\" version=\"1.0\" result=\"true\" "
        + "module_type=\"basic\" url=\"" + url.toUtf8() + "\"/>\n";
}

TEST(InternalServiceInstall, PackagesNamedByPathAreFetchedUnpackedAndInstalled)
{
    InstallEnvironment env;
    const QString share = env.path(QStringLiteral("share/local package.zelpak"));
    ASSERT_TRUE(zxtest::writeBytes(share, packageWith(QStringLiteral("Local.pkg"), "local")));

    NginxServer server;
    server.addFile(QStringLiteral("pkgs/served.zelpak"), packageWith(QStringLiteral("Served.pkg"), "served"));
    // The reply's own host and port lead nowhere: only the path counts, on the service's address.
    const QByteArray reply = "<modules>\n"
        + moduleElement("Served", QStringLiteral("https://127.0.0.1:1/pkgs/served.zelpak"))
        + moduleElement("Local", QUrl::fromLocalFile(share).toString(QUrl::FullyEncoded)) + "</modules>\n";
    server.mapPath(QStringLiteral("/internal"), server.addFile(QStringLiteral("reply.xml"), reply));
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    env.set(QStringLiteral("tls/caFile"), server.caFile());

    CSetup_CommandLine commandLine;
    commandLine.ProcessCmdLine(QStringLiteral("-updater -type \"Update List\" -version 12.0.0.1 -InternalUpdateURL %1")
                                   .arg(server.url(QStringLiteral("/internal")).toString()));
    UpdaterApp run(&commandLine);
    // theApp is a global the manager reaches; it is set for the run and cleared after the download
    // wait, before run goes out of scope.
    theApp = &run;
    CReaderModuleManager manager(QStringLiteral("Update List"));
    QSignalSpy finished(&manager, SIGNAL(sQueryModuleInfoFinish()));
    ASSERT_EQ(manager.QueryModuleInfo(nullptr, false), 0);
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_EQ(manager.CountAvailableModule(), 2);
    // Only the path survives from the https URL whose port is 1.
    EXPECT_EQ(manager.GetAvailabletModule(0)->url, "/pkgs/served.zelpak");
    EXPECT_EQ(manager.GetAvailabletModule(1)->url, share.toStdString());

    WindowEvents events(*manager.downloadEngine());
    zxtest::ModalAnswers unexpected;
    manager.AddSelModule(QStringLiteral("Served"));
    manager.AddSelModule(QStringLiteral("Local"));
    // Download is given only the first module, yet both selected modules are expected to go
    // through, in selection order.
    manager.Download(manager.GetAvailabletModule(0));
    EXPECT_TRUE(events.waitFor(QStringLiteral("Local:100"), 60000)) << events.events().join(' ').toStdString();
    theApp = nullptr;

    // Each module reports 0, 20, 90 and 100 after its own module event, with no interleaving
    // between the two.
    EXPECT_EQ(events.events(), (QStringList{"module Served", "Served:0", "Served:20", "Served:90", "Served:100",
                                            "module Local", "Local:0", "Local:20", "Local:90", "Local:100"}));
    EXPECT_EQ(env.installedNames(), (QStringList{"Served.pkg", "Local.pkg"}));
    EXPECT_EQ(unexpected.seen(), QStringList());
    EXPECT_TRUE(QFile::exists(share)) << "the package on the share is read, not taken";
    // Two requests: the reply XML, then the served package.
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requests().last().path, QStringLiteral("/pkgs/served.zelpak"));
}

} // namespace
