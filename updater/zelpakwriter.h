#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Writes Zelpak packages: the header with the checksum of everything after it,
// one LZMA-alone stream that states its unpacked size and holds the data of every
// entry in order, and the directory of names and sizes.
//
// Names are stored exactly as given to addFolder, addData and addFile, so a
// package can carry any name, also one that a reader must refuse; addTree gives
// the names that the updater's own packages use: back-slash separated, folders
// ending with a back slash and listed before their contents.
class ZelpakWriter
{
public:
    void setPreset(quint32 preset) { m_preset = preset; }

    // Adds every folder and file below the folder, in name order; false for a
    // name or file that a package cannot carry.
    bool addTree(const QString &folder);
    void addFolder(const QByteArray &name);
    void addData(const QByteArray &name, const QByteArray &data);
    bool addFile(const QByteArray &name, const QString &path);

    // Writes the package; on failure nothing is left at the path.
    bool write(const QString &package);

    QString errorString() const { return m_error; }

private:
    struct Entry
    {
        QByteArray name;
        QString path;
        QByteArray data;
        quint64 size = 0;
    };

    bool addTreeLevel(const QString &folder, const QString &prefix);
    bool fail(const QString &error);

    QVector<Entry> m_entries;
    quint32 m_preset = 6;
    QString m_error;
};
