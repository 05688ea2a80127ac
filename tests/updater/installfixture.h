#pragma once

// Shared pieces of the installation tests: a platform configuration that points the
// installer, its history and the data folders into a temporary folder, packages made
// with the package writer, and a recorder of the download window's signals.

#include "dlgdownload.h"
#include "modalanswer.h"
#include "platformsettings.h"
#include "zelpakwriter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest/QTest>

#include <functional>
#include <ostream>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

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

// Answers the modal windows that come up, one answer per window, in order; what they showed
// is kept. A window beyond the planned ones is closed. An answer with a condition waits for a
// later tick that finds it true (the window's work is done, say); one whose condition stays false
// for a minute counts as a failure and is given anyway, so that a test never hangs.
class ModalAnswers
{
public:
    using Action = std::function<void(QWidget *)>;
    using Condition = std::function<bool(QWidget *)>;

    struct Answer
    {
        template<typename F, typename = std::enable_if_t<std::is_constructible_v<Action, F>>>
        Answer(F action)
            : action(std::move(action))
        {
        }
        Answer(Condition ready, Action action)
            : ready(std::move(ready))
            , action(std::move(action))
        {
        }

        Condition ready; // empty: at once
        Action action;
    };

    explicit ModalAnswers(std::vector<Answer> answers = {})
        : m_answers(std::move(answers))
    {
    }

    static void click(QWidget *window, const char *button)
    {
        if (auto *widget = window->findChild<QAbstractButton *>(QLatin1String(button)))
            widget->click();
    }

    const QStringList &seen() const { return m_seen; }

private:
    static constexpr qint64 kPatienceMs = 60000;

    bool offer(QWidget *window)
    {
        if (window != m_current) {
            m_current = window;
            m_seen << window->metaObject()->className();
            m_shown.start();
        }
        const size_t index = size_t(m_seen.size() - 1);
        const Answer answer = index < m_answers.size() ? m_answers[index] : Answer(&closeWindow);
        if (answer.ready && !answer.ready(window)) {
            if (!m_shown.hasExpired(kPatienceMs))
                return false;
            ADD_FAILURE() << "the " << m_seen.last().toStdString() << " window never became ready to answer";
        }
        m_watch.answer(window, answer.action);
        return true;
    }

    static void closeWindow(QWidget *window) { window->close(); }

    std::vector<Answer> m_answers;
    QPointer<QWidget> m_current;
    QElapsedTimer m_shown;
    QStringList m_seen;
    ModalWatch m_watch{[this](QWidget *window) { return offer(window); }};
};

} // namespace zxtest
