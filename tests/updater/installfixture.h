#pragma once

// Shared pieces of the installation tests: a platform configuration that points the
// installer, its history and the data folders into a temporary folder, packages made
// with the package writer, and a recorder of the download window's signals.

#include "dlgdownload.h"
#include "platformsettings.h"
#include "zelpakwriter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

#include <functional>
#include <ostream>
#include <vector>

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace zxtest {

const QString kInstallerProgram = QStringLiteral(ZX_BINARY_DIR "/platform/zelvar-installer");

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "Setup.xml" listing the given installer names.
inline QByteArray setupXml(const QStringList &installers)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<setup>\n";
    for (const QString &name : installers)
        xml += "  <file name=\"" + name.toUtf8() + "\" parameter=\"\" iscommon=\"false\"/>\n";
    return xml + "</setup>\n";
}

// A package holding the given files (name to content); a name's folders, separated
// by "/", come first as folder entries, as in the updater's own packages.
inline bool writePackage(const QString &path, const QMap<QByteArray, QByteArray> &files)
{
    ZelpakWriter writer;
    writer.setPreset(0);
    QSet<QByteArray> folders;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QByteArray name = QByteArray(it.key()).replace('/', '\\');
        for (int slash = name.indexOf('\\'); slash > 0; slash = name.indexOf('\\', slash + 1)) {
            const QByteArray folder = name.left(slash + 1);
            if (!folders.contains(folder))
                writer.addFolder(folder);
            folders.insert(folder);
        }
        writer.addData(name, it.value());
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writer.write(path);
}

// The platform configuration of one test, named in the environment while the object lives.
class InstallEnvironment
{
public:
    InstallEnvironment()
    {
        m_config = path(QStringLiteral("platform.ini"));
        set(QStringLiteral("updater/dataFolder"), path(QStringLiteral("data")));
        set(QStringLiteral("reader/layoutSwitchFile"), path(QStringLiteral("no-layout-switch.plist")));
        set(QStringLiteral("reader/preferencesFile"), path(QStringLiteral("preferences.plist")));
        set(QStringLiteral("installer/program"), kInstallerProgram);
        set(QStringLiteral("installer/historyFile"), historyFile());
        set(QStringLiteral("programs/open"), kInstallerProgram);
        qputenv(PlatformSettings::configVariable(), m_config.toUtf8());
    }
    ~InstallEnvironment() { qunsetenv(PlatformSettings::configVariable()); }

    InstallEnvironment(const InstallEnvironment &) = delete;
    InstallEnvironment &operator=(const InstallEnvironment &) = delete;

    void set(const QString &key, const QString &value)
    {
        QSettings(m_config, QSettings::IniFormat).setValue(key, value);
    }

    QString path(const QString &relative) const { return m_folder.filePath(relative); }
    QString configFile() const { return m_config; }
    QString historyFile() const { return path(QStringLiteral("InstallHistory.plist")); }
    QString downloadFolder() const { return path(QStringLiteral("data/Zelvar Software/Continuous/updater")); }
    QString scriptFolder() const
    {
        return path(QStringLiteral("data/Zelvar Software/Continuous/Zelvar PDF Reader/SilentInstall/JavaScripts"));
    }

    // The "displayName" of each history entry, oldest first.
    QStringList installedNames() const
    {
        QDomDocument history;
        history.setContent(readBytes(historyFile()));
        QStringList names;
        const QDomNode list = history.documentElement().firstChild();
        for (QDomElement entry = list.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
            for (QDomElement key = entry.firstChildElement(QStringLiteral("key")); !key.isNull();
                 key = key.nextSiblingElement(QStringLiteral("key"))) {
                if (key.text() == QLatin1String("displayName"))
                    names << key.nextSiblingElement().text();
            }
        }
        return names;
    }

private:
    QTemporaryDir m_folder;
    QString m_config;
};

// The window's signals in the order they came, as "title:stage", "module name" and
// "start path"; download progress is left out.
class WindowEvents
{
public:
    explicit WindowEvents(DlgDownload &window)
    {
        QObject::connect(&window, &DlgDownload::SignalInstallProgress, &m_context,
                         [this](const QString &title, int stage) { m_events << QStringLiteral("%1:%2").arg(title).arg(stage); });
        QObject::connect(&window, &DlgDownload::SignalSetCurrentDownloadModule, &m_context,
                         [this](const QString &name) { m_events << QStringLiteral("module ") + name; });
        QObject::connect(&window, &DlgDownload::SignalStartInstall, &m_context,
                         [this](const QString &path) { m_events << QStringLiteral("start ") + QFileInfo(path).fileName(); });
    }

    const QStringList &events() const { return m_events; }
    bool waitFor(const QString &event, int timeoutMs = 30000) const
    {
        return QTest::qWaitFor([&] { return m_events.contains(event); }, timeoutMs);
    }

private:
    QObject m_context;
    QStringList m_events;
};

// Answers the modal windows that come up, one action per window, in order; what
// they showed is kept. A window beyond the planned ones is closed.
class ModalAnswers
{
public:
    using Action = std::function<void(QWidget *)>;

    explicit ModalAnswers(std::vector<Action> actions = {})
        : m_actions(std::move(actions))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(20);
    }

    static void click(QWidget *window, const char *button)
    {
        if (auto *widget = window->findChild<QAbstractButton *>(QLatin1String(button)))
            widget->click();
    }

    const QStringList &seen() const { return m_seen; }

private:
    void answer()
    {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || window == m_last)
            return;
        m_last = window;
        m_seen << window->metaObject()->className();
        const size_t index = size_t(m_seen.size() - 1);
        if (index < m_actions.size())
            m_actions[index](window);
        else
            window->close();
    }

    std::vector<Action> m_actions;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    QStringList m_seen;
};

} // namespace zxtest
