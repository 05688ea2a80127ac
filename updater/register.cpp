/*
 * Reads and writes the reader's settings through QSettings stores in one of two layouts, picked by
 * the switch file. In the continuous layout each key is stored directly. In the classic layout
 * every key sits inside one map under the "Classic" entry, which writes must replace as a whole.
 * Keys arrive with backslashes and are stored with slashes. CRegisterReader reads the layout and
 * the classic map once, at construction, and answers later lookups from that snapshot.
 */
#include "register.h"

#include "platformsettings.h"

#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {

const char kClassicEntry[] = "Classic";
const char kSwitchKey[] = "HKEY_LOCAL_MACHINE/SOFTWARE/Zelvar Software/Zelvar PDF Reader/bContinue";

// For example path "A\B" and name "C" give "A/B/C"; an empty name gives just "A/B".
QString keyPath(const QString &path, const QString &name)
{
    QString key = path;
    if (!name.isEmpty())
        key += QLatin1Char('\\') + name;
    return key.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The map of the Classic layout; false when the store has no "Classic" entry at all.
bool classicMap(const QSettings &store, QVariantMap *map)
{
    const QString classic = QLatin1String(kClassicEntry);
    if (!store.contains(classic))
        return false;
    *map = store.value(classic).toMap();
    return true;
}

} // namespace

bool CheckIsContinue()
{
    const QSettings layoutSwitch(PlatformSettings::layoutSwitchFile(), QSettings::NativeFormat);
    // A missing switch key reads as "1", so the continuous layout is the default.
    return layoutSwitch.value(QLatin1String(kSwitchKey), QStringLiteral("1")).toString() == QLatin1String("1");
}

QString LayoutChannel()
{
    return CheckIsContinue() ? QStringLiteral("Continuous") : QStringLiteral("Classic");
}

bool CheckSingleKeysPlist(const QString &key, QVariant &value, QVariant defaultValue, QString organization,
                          QString application)
{
    const std::unique_ptr<QSettings> store = PlatformSettings::openReaderStore(organization, application);
    const QString slashed = QString(key).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QVariantMap map;
    // In the classic layout, when there is no "Classic" entry, value is left as the caller passed
    // it, not set to defaultValue; the return value still reflects only the store's status.
    if (CheckIsContinue())
        value = store->value(slashed, defaultValue);
    else if (classicMap(*store, &map))
        value = map.value(slashed, defaultValue);
    return store->status() == QSettings::NoError;
}

bool WriteSingleKeysPlist(const QString &key, const QVariant &value, QString organization, QString application)
{
    const std::unique_ptr<QSettings> store = PlatformSettings::openReaderStore(organization, application);
    const QString slashed = QString(key).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (CheckIsContinue()) {
        store->setValue(slashed, value);
    } else {
        // The whole map is written back: the reader keeps every key of this layout in it.
        const QString classic = QLatin1String(kClassicEntry);
        QVariantMap map = store->value(classic).toMap();
        map.insert(slashed, value);
        store->setValue(classic, map);
    }
    // Flushed at once, so that a store opened later sees the new value.
    store->sync();
    return store->status() == QSettings::NoError;
}

CRegister::~CRegister() = default;

QString CRegister::regGetString(QString path, QString name)
{
    // Each call opens a fresh store and takes a new snapshot, so it sees writes made earlier.
    return CRegisterReader().regGetString(path, name);
}

bool CRegister::regSetString(QString path, QString name, QString value)
{
    return WriteSingleKeysPlist(keyPath(path, name), value, QString(), QString());
}

quint32 CRegister::regGetDword(QString path, QString name)
{
    QVariant value;
    CheckSingleKeysPlist(keyPath(path, name), value, 0, QString(), QString());
    // The value is read as 64 bits and cast to 32, so larger numbers are truncated; a missing key
    // gives 0.
    return static_cast<quint32>(value.toULongLong());
}

bool CRegister::regSetDword(QString path, QString name, quint32 value)
{
    return WriteSingleKeysPlist(keyPath(path, name), QVariant::fromValue(value), QString(), QString());
}

QVariant CRegister::regGetVariant(const QString &key, const QVariant &defaultValue, const QString &filePath,
                                  const QString &organization, const QString &application)
{
    std::unique_ptr<QSettings> store;
    // The given file is used only if it exists; otherwise the default reader store is opened.
    if (!filePath.isEmpty() && QFileInfo::exists(filePath))
        store = std::make_unique<QSettings>(filePath, QSettings::NativeFormat);
    else
        store = PlatformSettings::openReaderStore(organization, application);
    if (CheckIsContinue())
        return store->value(key, defaultValue);
    QVariantMap map;
    // Without a "Classic" entry the result is an invalid QVariant, not defaultValue.
    if (!classicMap(*store, &map))
        return QVariant();
    return map.value(key, defaultValue);
}

CRegisterReader::CRegisterReader()
    : m_store(PlatformSettings::openReaderStore(QString(), QString()))
    , m_continuous(CheckIsContinue())
{
    // The classic map is a copy taken here; writes made after construction are not seen through
    // this reader.
    if (!m_continuous)
        m_hasClassic = classicMap(*m_store, &m_classic);
}

CRegisterReader::~CRegisterReader() = default;

QString CRegisterReader::regGetString(const QString &path, const QString &name) const
{
    const QString key = keyPath(path, name);
    if (m_continuous)
        return m_store->value(key).toString();
    return m_hasClassic ? m_classic.value(key).toString() : QString();
}
