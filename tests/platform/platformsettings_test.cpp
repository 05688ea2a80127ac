/*
 * Tests PlatformSettings: its defaults without configuration and paths taken from an INI file
 * named by the configuration variable. It also covers how sizes and service URLs are parsed, where
 * the reader's settings store lives, and the TLS configuration it builds. PlatformConfig writes a
 * temporary INI and sets the variable for its own lifetime. Its destructor unsets the variable
 * outright, so two instances must not overlap. The TLS tests run a local server with a self-signed
 * certificate made by openssl. A handshake must succeed only when that certificate is configured
 * as an extra CA.
 */
#include "platformsettings.h"
#include "testenvironment.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString home()
{
    // The test environment's home is the folder the user-level defaults must fall under.
    return QString::fromStdString(zxtest::TestEnvironment::instance().home());
}

// Points ZELVAR_PLATFORM_CONFIG at an INI file of the test's own for its lifetime.
class PlatformConfig
{
public:
    explicit PlatformConfig(const QMap<QString, QString> &values = {})
        : m_file(m_folder.filePath(QStringLiteral("platform.ini")))
    {
        // The file is created first, so even an empty value map gives an existing configuration
        // file.
        QFile(m_file).open(QIODevice::WriteOnly);
        QSettings ini(m_file, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ini.setValue(it.key(), it.value());
        // sync writes the values to disk before the variable is set, so the next PlatformSettings
        // call reads them.
        ini.sync();
        qputenv(PlatformSettings::configVariable(), m_file.toLocal8Bit());
    }
    // Unsetting rather than restoring means a PlatformConfig leaves no configuration behind, even
    // when one was set before it.
    ~PlatformConfig() { qunsetenv(PlatformSettings::configVariable()); }

    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QString m_file;
};

// Pairs an INI key with a call that returns the path it controls, so one loop can check every path
// setting.
struct Accessor
{
    const char *key;
    std::function<QString()> read;
};

// Accessors that need an argument or return a list are wrapped to give one string.
// resourcesFolders is joined with '|', and updaterInfoFile gets "/r", which a configured value
// overrides.
const Accessor kPathAccessors[] = {
    {"reader/settingsFile", &PlatformSettings::readerStoreFile},
    {"reader/layoutSwitchFile", &PlatformSettings::layoutSwitchFile},
    {"reader/preferencesFile", &PlatformSettings::userPreferencesFile},
    {"reader/resourcesFolder", [] { return PlatformSettings::resourcesFolders().join(QLatin1Char('|')); }},
    {"reader/updaterInfoFile", [] { return PlatformSettings::updaterInfoFile(QStringLiteral("/r")); }},
    {"reader/markerFolder", &PlatformSettings::markerFolder},
    {"updater/dataFolder", &PlatformSettings::dataFolder},
    {"updater/scheduleTimeFile", &PlatformSettings::scheduleTimeFile},
    {"updater/translationsFolder", &PlatformSettings::updaterTranslationsFolder},
    {"updater/qtTranslationsFolder", &PlatformSettings::qtTranslationsFolder},
    {"installer/program", &PlatformSettings::installerProgram},
    {"installer/application", &PlatformSettings::installerApplication},
    {"installer/historyFile", &PlatformSettings::installHistoryFile},
    {"programs/open", &PlatformSettings::openProgram},
    {"appearance/styleFile", &PlatformSettings::appearanceFile},
    {"tls/caFile", &PlatformSettings::extraCaFile},
};

} // namespace

TEST(PlatformSettings, DefaultsNeedNoConfigurationAndStayInTheUsersHome)
{
    // Unset so that the defaults apply; a variable left over from another test would change them.
    qunsetenv(PlatformSettings::configVariable());
    EXPECT_EQ(PlatformSettings::userPreferencesFile(),
              home() + "/Library/Preferences/com.zelvar-software.Zelvar.PDF.Reader.plist");
    EXPECT_EQ(PlatformSettings::layoutSwitchFile(),
              "/usr/local/share/zelvar/Zelvar PDF Reader/LocalMachine/LocalMachine.plist");
    EXPECT_EQ(PlatformSettings::markerFolder(), "/usr/local/share/zelvar/Zelvar PDF Reader/ACUpdate");
    // The default is joined onto the given folder without cleaning, so the ".." stays in the
    // result.
    EXPECT_EQ(PlatformSettings::updaterInfoFile("/r/MacOS"), "/r/MacOS/../Resources/UpdaterInfo.xml");
    EXPECT_TRUE(PlatformSettings::dataFolder().startsWith(home()));
    // The test program lies in no bundle: three folders up from it is no place of ours.
    EXPECT_TRUE(PlatformSettings::scheduleTimeFile().startsWith(home()));
    EXPECT_TRUE(PlatformSettings::installHistoryFile().startsWith(home()));
    EXPECT_TRUE(PlatformSettings::appearanceFile().startsWith(home()));
    // Settings without a default stay empty instead of pointing at a guessed place.
    EXPECT_TRUE(PlatformSettings::readerStoreFile().isEmpty());
    EXPECT_TRUE(PlatformSettings::updateServiceBase().isEmpty());
    EXPECT_TRUE(PlatformSettings::addonServiceBase().isEmpty());
    EXPECT_TRUE(PlatformSettings::extraCaFile().isEmpty());
    // By default two resource folders are searched.
    EXPECT_EQ(PlatformSettings::resourcesFolders().size(), 2);
}

TEST(PlatformSettings, SizesTakeOnlyPositiveWholeNumbers)
{
    const struct
    {
        const char *key;
        std::function<qint64()> read;
        qint64 fallback;
    } sizes[] = {
        {"updater/maxReplySize", &PlatformSettings::maxReplySize, 4 * 1024 * 1024},
        {"updater/stallMinimumBytes", &PlatformSettings::stallMinimumBytes, 1024},
        {"updater/unpackMemoryLimit", [] { return qint64(PlatformSettings::unpackMemoryLimit()); }, 256 * 1024 * 1024},
    };
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.key);
        // An empty, zero, negative or non-numeric value makes the setting fall back to its
        // default, e.g. "-5" gives 1024 for stallMinimumBytes.
        for (const char *bad : {"", "0", "-5", "many"}) {
            PlatformConfig config({{QLatin1String(size.key), QLatin1String(bad)}});
            EXPECT_EQ(size.read(), size.fallback) << bad;
        }
        // Spaces around the number are trimmed, so " 4096 " reads as 4096.
        PlatformConfig config({{QLatin1String(size.key), QStringLiteral(" 4096 ")}});
        EXPECT_EQ(size.read(), 4096);
    }
}

TEST(PlatformSettings, AMissingConfigurationLeavesTheDefaults)
{
    // A configuration path that does not exist acts as no configuration at all.
    qputenv(PlatformSettings::configVariable(), QByteArray("/nonexistent/platform.ini"));
    EXPECT_EQ(PlatformSettings::userPreferencesFile(),
              home() + "/Library/Preferences/com.zelvar-software.Zelvar.PDF.Reader.plist");
    EXPECT_TRUE(PlatformSettings::readerStoreFile().isEmpty());
    qunsetenv(PlatformSettings::configVariable());
}

TEST(PlatformSettings, EveryPathIsTakenFromTheConfigurationAbsoluteOrRelative)
{
    for (const Accessor &accessor : kPathAccessors) {
        SCOPED_TRACE(accessor.key);
        {
            // An absolute value is used unchanged.
            PlatformConfig config({{accessor.key, "/elsewhere/value"}});
            EXPECT_EQ(accessor.read(), "/elsewhere/value");
        }
        {
            PlatformConfig config({{accessor.key, "sub/value"}});
            // A relative value is resolved against the INI file's folder, e.g. "sub/value" becomes
            // that folder plus "/sub/value".
            EXPECT_EQ(accessor.read(), config.folder() + "/sub/value");
        }
    }
}

TEST(PlatformSettings, ProgramNamesWithoutFolderAreLookedUpInPath)
{
    // A bare name such as "gio" is kept for a PATH lookup. A name containing a slash, even
    // "./bin/installer", is joined to the configuration folder without removing the "./".
    PlatformConfig config({{"programs/open", "gio"}, {"installer/program", "./bin/installer"}});
    EXPECT_EQ(PlatformSettings::openProgram(), "gio");
    EXPECT_EQ(PlatformSettings::installerProgram(), config.folder() + "/./bin/installer");
}

TEST(PlatformSettings, ServiceBasesLoseTrailingSlashes)
{
    PlatformConfig config({{"services/updateBase", " https://127.0.0.1:8443// "},
                           {"services/addonsBase", "https://127.0.0.1:9443"}});
    EXPECT_EQ(PlatformSettings::updateServiceBase(), "https://127.0.0.1:8443");
    EXPECT_EQ(PlatformSettings::addonServiceBase(), "https://127.0.0.1:9443");
}

TEST(PlatformSettings, EachRegionsRedirectServiceFallsBackToTheDefaultOne)
{
    using Region = PlatformSettings::RedirectRegion;
    // A region without its own value inherits the default base, but a region's value never fills
    // in the default. A path after the host, as in the Japan case, is kept, and only the spaces
    // around it are removed.
    const struct
    {
        const char *label;
        QMap<QString, QString> values;
        QString defaultBase;
        QString china;
        QString japan;
    } cases[] = {
        {"none set", {}, {}, {}, {}},
        {"default only", {{"services/redirectBase", "https://127.0.0.1:1/"}}, "https://127.0.0.1:1",
         "https://127.0.0.1:1", "https://127.0.0.1:1"},
        {"all three",
         {{"services/redirectBase", "https://127.0.0.1:1"},
          {"services/redirectBaseChina", "https://127.0.0.2:2/"},
          {"services/redirectBaseJapan", " https://127.0.0.3:3/go.php "}},
         "https://127.0.0.1:1", "https://127.0.0.2:2", "https://127.0.0.3:3/go.php"},
        {"a region only", {{"services/redirectBaseJapan", "https://127.0.0.3:3"}}, {}, {}, "https://127.0.0.3:3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        PlatformConfig config(c.values);
        // Called without an argument, the redirect base is that of the Default region.
        EXPECT_EQ(PlatformSettings::redirectServiceBase(), c.defaultBase);
        EXPECT_EQ(PlatformSettings::redirectServiceBase(Region::Default), c.defaultBase);
        EXPECT_EQ(PlatformSettings::redirectServiceBase(Region::China), c.china);
        EXPECT_EQ(PlatformSettings::redirectServiceBase(Region::Japan), c.japan);
    }
}

TEST(PlatformSettings, ReaderStoreFollowsTheSettingOnlyForTheReadersNames)
{
    // A relative settingsFile is resolved against the configuration folder, like every other path.
    PlatformConfig config({{"reader/settingsFile", "reader.ini"}});
    const QString file = config.folder() + "/reader.ini";

    // Empty names and the reader's own organisation and application names both open the configured
    // file; any other names get a different store.
    for (const auto &names : {std::make_pair(QString(), QString()),
                              std::make_pair(QStringLiteral("Zelvar Software"), QStringLiteral("Zelvar.PDF.Reader"))}) {
        auto store = PlatformSettings::openReaderStore(names.first, names.second);
        EXPECT_EQ(store->fileName(), file);
    }
    auto other = PlatformSettings::openReaderStore(QStringLiteral("Other"), QStringLiteral("App"));
    EXPECT_NE(other->fileName(), file);

    // The store opened without arguments writes the configured file in INI format, as the
    // QSettings read-back confirms.
    auto store = PlatformSettings::openReaderStore();
    store->setValue(QStringLiteral("a/b"), 5);
    store->sync();
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(QStringLiteral("a/b")).toInt(), 5);
}

TEST(PlatformSettings, ReaderStoreWithoutSettingIsTheNativeStoreInTheTestsHome)
{
    qunsetenv(PlatformSettings::configVariable());
    // Without a configuration, the store is QSettings' native store for the reader's names, and it
    // lies under the test's home.
    auto store = PlatformSettings::openReaderStore();
    EXPECT_EQ(store->fileName(), QSettings(QStringLiteral("Zelvar Software"), QStringLiteral("Zelvar.PDF.Reader")).fileName());
    EXPECT_TRUE(store->fileName().startsWith(home()));
}

// TLS against a server on 127.0.0.1 whose certificate is signed by nothing the system trusts.
class TlsServer : public QTcpServer
{
public:
    TlsServer(const QSslCertificate &certificate, const QSslKey &key)
        : m_certificate(certificate)
        , m_key(key)
    {
    }

protected:
    // Every accepted connection gets a QSslSocket, owned by the server, that starts the handshake
    // at once and lives until the server is destroyed.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
};

class PlatformTls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a TLS backend nothing below can run, so the test fails instead of passing
        // quietly.
        ASSERT_TRUE(QSslSocket::supportsSsl());
        const QString cert = m_folder.filePath(QStringLiteral("cert.pem"));
        const QString key = m_folder.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        // Makes a throwaway self-signed certificate for localhost, with the subject alternative
        // name that hostname verification needs.
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                       "-addext", "subjectAltName=DNS:localhost", "-keyout", key, "-out", cert});
        // Without a working openssl the test is skipped, not failed.
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            GTEST_SKIP() << "openssl could not make a certificate";
        m_certFile = cert;
        QFile keyFile(key);
        ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
        // value(0) takes the first certificate in the file, or a null certificate if the file
        // holds none.
        m_server = std::make_unique<TlsServer>(QSslCertificate::fromPath(cert).value(0),
                                               QSslKey(keyFile.readAll(), QSsl::Rsa));
        // Listens on a free port of the loopback address; handshake() finds the port through
        // serverPort().
        ASSERT_TRUE(m_server->listen(QHostAddress::LocalHost));
    }

    // True when a client with the platform's configuration completes the handshake.
    bool handshake()
    {
        QSslSocket client;
        // The client uses exactly the configuration under test, so verification depends only on
        // the CA list PlatformSettings builds.
        client.setSslConfiguration(PlatformSettings::sslConfiguration());
        // The server runs on this thread too, so the client must not block it.
        QEventLoop loop;
        QObject::connect(&client, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
        QObject::connect(&client, &QSslSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&client, &QSslSocket::errorOccurred, &loop, &QEventLoop::quit);
        // If no signal arrives, the timer ends the loop and isEncrypted() then reports a failure.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        // The client connects to the address but verifies against "localhost", which the
        // certificate names, so only trust decides the outcome.
        client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_server->serverPort(), QStringLiteral("localhost"));
        loop.exec();
        return client.isEncrypted();
    }

    QTemporaryDir m_folder;
    QString m_certFile;
    std::unique_ptr<TlsServer> m_server;
};

TEST_F(PlatformTls, AnExtraCaIsTrustedBesideTheSystemsAndVerificationStaysOn)
{
    {
        PlatformConfig config;
        // Without an extra CA, verification stays on and the self-signed server is rejected.
        EXPECT_EQ(PlatformSettings::sslConfiguration().peerVerifyMode(), QSslSocket::VerifyPeer);
        EXPECT_FALSE(handshake());
    }
    PlatformConfig config({{"tls/caFile", m_certFile}});
    const QSslConfiguration configuration = PlatformSettings::sslConfiguration();
    EXPECT_EQ(configuration.peerVerifyMode(), QSslSocket::VerifyPeer);
    EXPECT_TRUE(configuration.caCertificates().contains(QSslCertificate::fromPath(m_certFile).value(0)));
    // At least one more certificate than the system list shows that the extra CA is added to the
    // system certificates, not put in their place.
    EXPECT_GE(configuration.caCertificates().size(), QSslConfiguration::systemCaCertificates().size() + 1);
    EXPECT_TRUE(handshake());
}

TEST_F(PlatformTls, AnUnreadableCaFileAddsNothing)
{
    const QString garbage = m_folder.filePath(QStringLiteral("garbage.pem"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a certificate");
    file.close();
    // A file with no certificate and a missing file both add nothing. Verification stays on and
    // the handshake still fails.
    for (const QString &caFile : {garbage, m_folder.filePath(QStringLiteral("missing.pem"))}) {
        PlatformConfig config({{"tls/caFile", caFile}});
        EXPECT_EQ(PlatformSettings::sslConfiguration().peerVerifyMode(), QSslSocket::VerifyPeer);
        EXPECT_FALSE(handshake());
    }
}
