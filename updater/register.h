#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class QSettings;

// Where the reader keeps the updater's own values.
inline constexpr char kUpdaterSettingsKey[] = "Software\\Zelvar Software\\Zelvar PDF Reader\\plugins\\Updater";

// Registry-style access to the settings store that the updater shares with
// the reader. Keys mirror registry paths ("SOFTWARE\\Zelvar Software\\...");
// back slashes become slashes. A machine-wide switch file chooses the layout:
// Continuous (every key an entry of its own) or Classic (all keys in one
// map-valued entry "Classic"). The switch is read afresh on every access.

// True for the Continuous layout; a missing switch file or key counts as such.
bool CheckIsContinue();

// The layout's name as the reader's data folders use it: "Continuous" or "Classic".
QString LayoutChannel();

// Reads one key through the layout. Empty organisation and application mean
// the reader's store. In the Classic layout without a "Classic" entry the
// value is left as passed in. True when the store reports no error.
bool CheckSingleKeysPlist(const QString &key, QVariant &value, QVariant defaultValue,
                          QString organization, QString application);

// Writes one key through the layout and syncs. True when the store reports
// no error after the sync.
bool WriteSingleKeysPlist(const QString &key, const QVariant &value, QString organization,
                          QString application);

class CRegister
{
public:
    virtual ~CRegister();

    static QString regGetString(QString path, QString name);
    static bool regSetString(QString path, QString name, QString value);

    // The stored value as an unsigned 64-bit number, cut to its low 32 bits;
    // 0 when missing or not a number.
    static quint32 regGetDword(QString path, QString name);
    static bool regSetDword(QString path, QString name, quint32 value);

    // Reads one key, unchanged, from the given file when it exists, else from
    // the store. In the Classic layout without a "Classic" entry the result is
    // an invalid value, not the default.
    static QVariant regGetVariant(const QString &key, const QVariant &defaultValue, const QString &filePath,
                                  const QString &organization, const QString &application);
};

// The reader's store opened once, for many reads in a row (one per module of a reply, say);
// each read answers as CRegister::regGetString would at the moment the object was made.
class CRegisterReader
{
public:
    CRegisterReader();
    ~CRegisterReader();

    CRegisterReader(const CRegisterReader &) = delete;
    CRegisterReader &operator=(const CRegisterReader &) = delete;

    QString regGetString(const QString &path, const QString &name) const;

private:
    std::unique_ptr<QSettings> m_store;
    bool m_continuous = true;
    bool m_hasClassic = false;
    QVariantMap m_classic;
};
