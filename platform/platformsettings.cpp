/*
 * Works out every path, program, size limit, service address and TLS setting that the updater
 * needs, each from one INI file named by an environment variable or else from a built-in default.
 * Each public getter goes through a typed helper (path, program, size or address), and all of
 * these read the value through configured(), which opens the file afresh on every call. Relative
 * paths in the file are resolved against the file's own folder. The only state kept between calls
 * is the name of the last unreadable file reported and the system CA list, which is parsed once.
 */
#include "platformsettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSslCertificate>
#include <QStandardPaths>

namespace {

const char kConfigVariable[] = "ZELVAR_PLATFORM_CONFIG";
const char kReaderOrganization[] = "Zelvar Software";
const char kReaderApplication[] = "Zelvar.PDF.Reader";
const char kReaderShared[] = "/usr/local/share/zelvar/Zelvar PDF Reader";

// A configuration that cannot be read is reported once; its values then keep their defaults.
void reportUnreadable(const QString &file)
{
    // Only the most recently reported file is remembered, so the warning appears once per file
    // name in a row, and a different file name is reported anew.
    static QString reported;
    if (reported == file)
        return;
    reported = file;
    qWarning() << "cannot read the platform configuration" << file << "- the defaults apply";
}

QString configured(const char *key)
{
    // With the variable unset, nothing is opened and every caller gets an empty value, so every
    // setting keeps its default.
    const QString file = PlatformSettings::configFile();
    if (file.isEmpty())
        return QString();
    const QSettings ini(file, QSettings::IniFormat);
    // A missing file reads as having no keys, with no error status, so readability is checked as
    // well. In either case the lookup below still runs and yields an empty text, which callers
    // treat as unset.
    if (ini.status() != QSettings::NoError || !QFileInfo(file).isReadable())
        reportUnreadable(file);
    return ini.value(QLatin1String(key)).toString();
}

// A relative path in the configuration file is relative to that file's folder.
QString resolved(const QString &path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    // Example: with the configuration at /etc/up/platform.ini, the value "data/x" becomes
    // /etc/up/data/x.
    return QFileInfo(PlatformSettings::configFile()).absoluteDir().filePath(path);
}

QString pathSetting(const char *key, const QString &fallback)
{
    const QString value = configured(key);
    // The fallback is returned as given and is not resolved against the configuration folder.
    return value.isEmpty() ? fallback : resolved(value);
}

// A bare program name stays a name, so that it is looked up in PATH.
QString programSetting(const char *key, const QString &fallback)
{
    const QString value = configured(key);
    if (value.isEmpty())
        return fallback;
    // Example: "helper" stays "helper" for a PATH lookup, while "bin/helper" is resolved against
    // the configuration file's folder.
    return value.contains(QLatin1Char('/')) ? resolved(value) : value;
}

// A positive whole number of bytes; anything else keeps the default.
qint64 sizeSetting(const char *key, qint64 fallback)
{
    bool ok = false;
    // Trimming lets " 2048 " parse as 2048, while "0", "-5" and "4MB" all fall back to the
    // default.
    const qint64 value = configured(key).trimmed().toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

QString addressSetting(const char *key)
{
    QString value = configured(key).trimmed();
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

QString applicationFolder()
{
    return QCoreApplication::applicationDirPath();
}

bool isWorldWritable(const QString &folder)
{
    // Only the write permission for other users is tested.
    return QFileInfo(folder).permissions().testFlag(QFileDevice::WriteOther);
}

// Three levels above the program is the folder that holds the bundle. For a
// program outside a bundle that can be any folder, /tmp even, where another
// user could leave a schedule that silences the internal service.
QString defaultScheduleTimeFile()
{
    // Example: for /Apps/R.app/Contents/MacOS/R, the program folder is .../Contents/MacOS. One
    // level up is R.app/Contents, which marks a bundle, and three levels up is /Apps.
    const QString bundleFolder = QDir::cleanPath(applicationFolder() + QStringLiteral("/../../.."));
    const bool inBundle = QDir::cleanPath(applicationFolder() + QStringLiteral("/..")).endsWith(QLatin1String(".app/Contents"));
    if (inBundle && !isWorldWritable(bundleFolder))
        return bundleFolder + QStringLiteral("/scheduleTime.txt");
    // This fallback goes through dataFolder(), which can itself be pointed elsewhere by the
    // configuration.
    return PlatformSettings::dataFolder() + QStringLiteral("/Zelvar Software/scheduleTime.txt");
}

QString standInProgram(const char *name)
{
    // ZXPLATFORM_PROGRAM_DIR must expand to a string literal, since it is joined to "/" at compile
    // time.
    return QStringLiteral(ZXPLATFORM_PROGRAM_DIR "/") + QLatin1String(name);
}

// Parsing the system's CA store is costly and it does not change while we run.
const QList<QSslCertificate> &systemCaCertificates()
{
    // The function-local static is filled on the first call only; C++ makes that initialisation
    // happen once even across threads.
    static const QList<QSslCertificate> certificates = QSslConfiguration::systemCaCertificates();
    return certificates;
}

} // namespace

const char *PlatformSettings::configVariable()
{
    return kConfigVariable;
}

QString PlatformSettings::configFile()
{
    return QString::fromLocal8Bit(qgetenv(kConfigVariable));
}

QString PlatformSettings::readerOrganization()
{
    return QString::fromLatin1(kReaderOrganization);
}

QString PlatformSettings::readerApplication()
{
    return QString::fromLatin1(kReaderApplication);
}

QString PlatformSettings::readerStoreFile()
{
    return pathSetting("reader/settingsFile", QString());
}

std::unique_ptr<QSettings> PlatformSettings::openReaderStore(const QString &organization,
                                                             const QString &application)
{
    // Only both names empty or both equal to the reader's names count as the reader's store. A
    // mix, such as an empty organisation with the reader's application, opens the native store
    // under the names given.
    const bool readerNames = (organization.isEmpty() && application.isEmpty())
        || (organization == readerOrganization() && application == readerApplication());
    if (!readerNames)
        return std::make_unique<QSettings>(organization, application);
    const QString file = readerStoreFile();
    // A configured reader/settingsFile replaces the native store with an INI file.
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(readerOrganization(), readerApplication());
}

QString PlatformSettings::layoutSwitchFile()
{
    return pathSetting("reader/layoutSwitchFile",
                       QLatin1String(kReaderShared) + QStringLiteral("/LocalMachine/LocalMachine.plist"));
}

QString PlatformSettings::userPreferencesFile()
{
    return pathSetting("reader/preferencesFile",
                       QDir::homePath()
                           + QStringLiteral("/Library/Preferences/com.zelvar-software.%1.plist")
                                 .arg(QLatin1String(kReaderApplication)));
}

QStringList PlatformSettings::resourcesFolders()
{
    const QString folder = pathSetting("reader/resourcesFolder", QString());
    if (!folder.isEmpty())
        return {folder};
    // The bundle's Contents/Resources, then the one of the bundle around it.
    return {QDir::cleanPath(applicationFolder() + QStringLiteral("/../Resources")),
            QDir::cleanPath(applicationFolder() + QStringLiteral("/../../../../Resources"))};
}

QString PlatformSettings::updaterInfoFile(const QString &readerPath)
{
    return pathSetting("reader/updaterInfoFile", readerPath + QStringLiteral("/../Resources/UpdaterInfo.xml"));
}

QString PlatformSettings::scheduleTimeFile()
{
    return pathSetting("updater/scheduleTimeFile", defaultScheduleTimeFile());
}

qint64 PlatformSettings::maxReplySize()
{
    // The default is 4 MiB, that is 4194304 bytes.
    return sizeSetting("updater/maxReplySize", 4 * 1024 * 1024);
}

qint64 PlatformSettings::stallMinimumBytes()
{
    return sizeSetting("updater/stallMinimumBytes", 1024);
}

quint64 PlatformSettings::unpackMemoryLimit()
{
    // sizeSetting only yields positive values, so converting to unsigned keeps the number
    // unchanged; the default is 256 MiB.
    return quint64(sizeSetting("updater/unpackMemoryLimit", 256 * 1024 * 1024));
}

QString PlatformSettings::updaterTranslationsFolder()
{
    return pathSetting("updater/translationsFolder", applicationFolder() + QStringLiteral("/../../../../"));
}

QString PlatformSettings::qtTranslationsFolder()
{
    return pathSetting("updater/qtTranslationsFolder", QString());
}

QString PlatformSettings::dataFolder()
{
    // installHistoryFile() and the default schedule file outside a bundle are built on this
    // folder.
    return pathSetting("updater/dataFolder", QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString PlatformSettings::markerFolder()
{
    return pathSetting("reader/markerFolder", QLatin1String(kReaderShared) + QStringLiteral("/ACUpdate"));
}

QString PlatformSettings::installerProgram()
{
#ifdef Q_OS_MACOS
    const QString fallback = QStringLiteral("/System/Library/CoreServices/Installer.app/Contents/MacOS/Installer");
#else
    const QString fallback = standInProgram("zelvar-installer");
#endif
    // Using programSetting keeps a bare default such as "xdg-open" a name, so it is found through
    // PATH.
    return programSetting("installer/program", fallback);
}

QString PlatformSettings::installerApplication()
{
#ifdef Q_OS_MACOS
    const QString fallback = QStringLiteral("/System/Library/CoreServices/Installer.app");
#else
    // Off the installer's own platform the default is empty, meaning nothing is raised unless a
    // value is configured.
    const QString fallback;
#endif
    return pathSetting("installer/application", fallback);
}

QString PlatformSettings::installHistoryFile()
{
#ifdef Q_OS_MACOS
    const QString fallback = QStringLiteral("/Library/Receipts/InstallHistory.plist");
#else
    const QString fallback = dataFolder() + QStringLiteral("/zelvar-installer/InstallHistory.plist");
#endif
    return pathSetting("installer/historyFile", fallback);
}

QString PlatformSettings::openProgram()
{
#ifdef Q_OS_MACOS
    const QString fallback = QStringLiteral("/usr/bin/open");
#else
    const QString fallback = QStringLiteral("xdg-open");
#endif
    return programSetting("programs/open", fallback);
}

QString PlatformSettings::appearanceFile()
{
    return pathSetting("appearance/styleFile",
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QStringLiteral("/zelvar/GlobalPreferences.ini"));
}

QString PlatformSettings::updateServiceBase()
{
    return addressSetting("services/updateBase");
}

QString PlatformSettings::addonServiceBase()
{
    return addressSetting("services/addonsBase");
}

QString PlatformSettings::redirectServiceBase(RedirectRegion region)
{
    // The default base is read first because the China and Japan cases fall back to it.
    const QString fallback = addressSetting("services/redirectBase");
    QString regional;
    switch (region) {
    case RedirectRegion::Default:
        return fallback;
    case RedirectRegion::China:
        regional = addressSetting("services/redirectBaseChina");
        break;
    case RedirectRegion::Japan:
        regional = addressSetting("services/redirectBaseJapan");
        break;
    }
    // An unset regional base yields the default base, which may itself be empty.
    return regional.isEmpty() ? fallback : regional;
}

QString PlatformSettings::extraCaFile()
{
    return pathSetting("tls/caFile", QString());
}

QSslConfiguration PlatformSettings::sslConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Peer verification is switched on explicitly rather than left to the default configuration.
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString file = extraCaFile();
    if (file.isEmpty())
        return configuration;
    QList<QSslCertificate> extra = QSslCertificate::fromPath(file, QSsl::Pem);
    // PEM is tried first; a DER file yields no PEM certificates, so an empty result then retries
    // it as DER.
    if (extra.isEmpty())
        extra = QSslCertificate::fromPath(file, QSsl::Der);
    if (extra.isEmpty()) {
        // A file that has no certificate in either format leaves the configuration as the system
        // CAs alone.
        qWarning() << "no CA certificate in" << file << "- only the system's CAs are trusted";
        return configuration;
    }
    // Setting the list ends Qt's on-demand loading of the system's CAs, so
    // they are put in explicitly.
    configuration.setCaCertificates(systemCaCertificates() + extra);
    return configuration;
}
