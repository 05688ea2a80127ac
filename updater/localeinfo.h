#pragma once

#include <QString>
#include <QVector>

// One row of a locale table: Qt's QLocale::Country and QLocale::Language
// numbers and the code of the matching translation folder.
struct _LocaleInfo
{
    qint32 country;
    qint32 language;
    QString code;
};

// The languages of the reader's international, Chinese and Japanese packages.
extern const QVector<_LocaleInfo> g_localeInfos;
extern const QVector<_LocaleInfo> g_localeInfoszh;
extern const QVector<_LocaleInfo> g_localeInfosjp;

// The table that belongs to a package type ("zh-CN", "ja-JP" or any other).
const QVector<_LocaleInfo> &localeTableForPackageType(const QString &packageType);

// The code of the first row of the table for the reader's package type whose
// language is the given one, or an empty text. The country plays no part.
QString localeCodeForLanguage(int language);

// Paths of the updater's own and of Qt's translation file for a language;
// the country number is accepted for the callers' sake and not used.
QString getLanFilePath(int language, int country);
QString getGLanFilePath(int language, int country);

// The current user's reader preferences file.
QString GetUserPlitPath();
