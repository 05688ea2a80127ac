#pragma once

// Shared set-up of the module manager's tests: a run object over a command line, the platform
// configuration, the reader's settings store and files in the test's own folder.

#include "platformsettings.h"
#include "setupcommandline.h"
#include "testenvironment.h"
#include "updaterapp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>

#include <memory>

namespace zxtest {

inline QString testRoot()
{
    return QString::fromStdString(TestEnvironment::instance().root());
}

// Writes bytes to a file under the test's folder, making its folders; returns the full path.
inline QString writeTestFile(const QString &relativePath, const QByteArray &bytes)
{
    const QString path = testRoot() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

inline QByteArray readTestFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The platform configuration of the test: written afresh, named in the environment, and gone
// (with the reader's settings) when the object is destroyed.
class PlatformConfig
{
public:
    PlatformConfig()
        : m_path(testRoot() + QStringLiteral("/platform.ini"))
    {
        QFile::remove(m_path);
        QFile(m_path).open(QIODevice::WriteOnly);
        qputenv(PlatformSettings::configVariable(), m_path.toUtf8());
        clearReaderStore();
    }

    ~PlatformConfig()
    {
        qunsetenv(PlatformSettings::configVariable());
        QFile::remove(m_path);
        clearReaderStore();
    }

    PlatformConfig(const PlatformConfig &) = delete;
    PlatformConfig &operator=(const PlatformConfig &) = delete;

    void set(const QString &key, const QString &value)
    {
        QSettings settings(m_path, QSettings::IniFormat);
        settings.setValue(key, value);
    }

private:
    static void clearReaderStore()
    {
        auto store = PlatformSettings::openReaderStore();
        store->clear();
        store->sync();
    }

    QString m_path;
};

// A run object over the command text, reachable through theApp while the object lives.
class TestRun
{
public:
    explicit TestRun(const QString &commandText)
    {
        m_commandLine.ProcessCmdLine(commandText);
        m_app = std::make_unique<UpdaterApp>(&m_commandLine);
        theApp = m_app.get();
    }

    ~TestRun() { theApp = nullptr; }

    TestRun(const TestRun &) = delete;
    TestRun &operator=(const TestRun &) = delete;

    UpdaterApp &app() { return *m_app; }

private:
    CSetup_CommandLine m_commandLine;
    std::unique_ptr<UpdaterApp> m_app;
};

} // namespace zxtest
