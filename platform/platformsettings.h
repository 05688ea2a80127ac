#pragma once

#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

// Every place where the updater meets the operating system or the reader's
// installation. Each value has a default and can be pointed elsewhere through
// one INI file named by the environment variable ZELVAR_PLATFORM_CONFIG; the
// file is read afresh on every call. Relative paths in that file are taken
// relative to the file's own folder.
class PlatformSettings
{
public:
    static const char *configVariable();

    // The configuration file, or an empty text when the variable is not set.
    static QString configFile();

    // The reader's settings store. Empty organisation and application mean
    // the reader's own names. Setting reader/settingsFile turns the reader's
    // store into that INI file; other names always open the native store.
    static QString readerOrganization();
    static QString readerApplication();
    static QString readerStoreFile();
    static std::unique_ptr<QSettings> openReaderStore(const QString &organization = QString(),
                                                      const QString &application = QString());

    // Machine-wide file whose key bContinue chooses the store's layout.
    static QString layoutSwitchFile();

    // The current user's reader preferences file.
    static QString userPreferencesFile();

    // Folders of the reader's bundle that may hold "packagetype.xml", in the
    // order they are tried.
    static QStringList resourcesFolders();

    // The reader's list of installed modules for the given reader path.
    static QString updaterInfoFile(const QString &readerPath);

    // The file in which an internal update service's schedule is kept. By
    // default beside the bundle, or in the data folder when the program does
    // not lie in a bundle (a folder anyone may write to would let others steer it).
    static QString scheduleTimeFile();

    // The largest update-service reply that is read, in bytes.
    static qint64 maxReplySize();
    // Bytes a download must move in each period of its stall watchdog.
    static qint64 stallMinimumBytes();
    // Memory the package decoder may use, in bytes; a package that needs more is damaged.
    static quint64 unpackMemoryLimit();

    // Base folder under which the updater's own "lang/<code>/..." files lie.
    static QString updaterTranslationsFolder();

    // Base folder of Qt's translations; empty when the reader's recorded
    // folder (or the program's folder) decides.
    static QString qtTranslationsFolder();

    // Base of the per-user data and work folders.
    static QString dataFolder();

    // Folder of the empty marker files that go with each state word.
    static QString markerFolder();

    // The system installer, the application that "open" brings to the front
    // while it runs (empty: nothing to raise), and its install history.
    static QString installerProgram();
    static QString installerApplication();
    static QString installHistoryFile();

    // The program that opens a file with its default application.
    static QString openProgram();

    // INI file whose key AppleInterfaceStyle holds "Dark" in the dark style.
    static QString appearanceFile();

    // Base addresses (scheme, host and port) of the maker's update service
    // and of its add-on service; empty when not set.
    static QString updateServiceBase();
    static QString addonServiceBase();

    // The regions that have a redirect service of their own.
    enum class RedirectRegion { Default, China, Japan };

    // Base address (scheme, host and port) of the maker's redirect service
    // for a region, whose "/go.php" links the dialogs open; a region without
    // a base of its own uses the default one; empty when not set.
    static QString redirectServiceBase(RedirectRegion region = RedirectRegion::Default);

    // A CA file trusted in addition to the system's CAs; empty when not set.
    static QString extraCaFile();

    // What every TLS connection of the updater uses: peer verification on,
    // the system's CAs plus those of extraCaFile().
    static QSslConfiguration sslConfiguration();
};
