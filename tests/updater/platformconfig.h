#pragma once

#include "platformsettings.h"

#include <QMap>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

namespace zxtest {

// Points ZELVAR_PLATFORM_CONFIG at an INI file in a folder of the test's own
// for its lifetime; subclasses choose the settings it holds.
class PlatformConfig
{
public:
    PlatformConfig() = default;
    ~PlatformConfig() { qunsetenv(PlatformSettings::configVariable()); }

    PlatformConfig(const PlatformConfig &) = delete;
    PlatformConfig &operator=(const PlatformConfig &) = delete;

    QString path(const QString &name) const { return m_folder.filePath(name); }

protected:
    void write(const QMap<QString, QString> &values)
    {
        const QString file = path(QStringLiteral("platform.ini"));
        QSettings ini(file, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ini.setValue(it.key(), it.value());
        ini.sync();
        qputenv(PlatformSettings::configVariable(), file.toLocal8Bit());
    }

private:
    QTemporaryDir m_folder;
};

// Empties the reader's store, then stores the given values.
inline void resetReaderStore(const QVariantMap &values = {})
{
    const std::unique_ptr<QSettings> store = PlatformSettings::openReaderStore();
    store->clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store->setValue(it.key(), it.value());
    store->sync();
}

} // namespace zxtest
