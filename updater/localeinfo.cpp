/*
 * Maps a Qt language number to a translation folder code, using the locale table that matches the
 * reader's package type. From that code it builds the paths of the updater's own translation file
 * and of Qt's translation file. It also logs and returns the path of the user preferences file.
 */
#include "localeinfo.h"

#include "platformsettings.h"
#include "register.h"
#include "updaterapp.h"
#include "uplog.h"

#include <QCoreApplication>
#include <QDebug>

// The full table, used for every package type except "zh-CN" and "ja-JP".
const QVector<_LocaleInfo> g_localeInfos = {
    {225, 31, QStringLiteral("en-US")},
    {44, 25, QStringLiteral("zh-CN")},
    {82, 42, QStringLiteral("de-DE")},
    {197, 111, QStringLiteral("es-419")},
    {106, 58, QStringLiteral("it-IT")},
    {74, 37, QStringLiteral("fr-FR")},
    {108, 59, QStringLiteral("ja-JP")},
    {114, 66, QStringLiteral("ko-KR")},
};

const QVector<_LocaleInfo> g_localeInfoszh = {
    {225, 31, QStringLiteral("en-US")},
    {44, 25, QStringLiteral("zh-CN")},
};

const QVector<_LocaleInfo> g_localeInfosjp = {
    {225, 31, QStringLiteral("en-US")},
    {108, 59, QStringLiteral("ja-JP")},
};

const QVector<_LocaleInfo> &localeTableForPackageType(const QString &packageType)
{
    // The comparison is exact and case-sensitive, so any other text, including an empty one, gets
    // the full table.
    if (packageType == QLatin1String("zh-CN"))
        return g_localeInfoszh;
    if (packageType == QLatin1String("ja-JP"))
        return g_localeInfosjp;
    return g_localeInfos;
}

QString localeCodeForLanguage(int language)
{
    // The first row with a matching language wins and the country column is ignored; in a "zh-CN"
    // package, language 59 finds no row (only 31 and 25 are listed) and yields an empty code.
    for (const _LocaleInfo &row : localeTableForPackageType(UpdaterApp::GetPackageType())) {
        if (row.language == language)
            return row.code;
    }
    return QString();
}

QString getLanFilePath(int language, int)
{
    const QString code = localeCodeForLanguage(language);
    // Without a code no path is built, so callers get an empty text rather than a path with empty
    // segments.
    if (code.isEmpty())
        return QString();
    // For example, code "de-DE" gives <folder>/lang/de-DE/pagelet_de-DE.qm.
    const QString path = PlatformSettings::updaterTranslationsFolder() + QStringLiteral("/lang/") + code
        + QStringLiteral("/pagelet_") + code + QStringLiteral(".qm");
    qDebug().noquote() << "qm path:" << path;
    CUP_Log::PrintLog(QStringLiteral("qm path: ") + path);
    return path;
}

QString getGLanFilePath(int language, int)
{
    QString path = PlatformSettings::qtTranslationsFolder();
    // Fallback order: the platform setting, then the stored "Pagelet_UpdateOldPath" value, then
    // the application directory, each climbed three levels.
    if (path.isEmpty()) {
        path = CRegister::regGetString(QStringLiteral("Pagelet_UpdateOldPath"), QString());
        if (path.isEmpty())
            path = QCoreApplication::applicationDirPath();
        path += QStringLiteral("/../../..");
    }
    const QString code = localeCodeForLanguage(language);
    // Unlike getLanFilePath, an unknown language still returns the bare folder instead of an empty
    // text.
    if (!code.isEmpty())
        path += QStringLiteral("/lang/") + code + QStringLiteral("/qt_") + code + QStringLiteral(".qm");
    return path;
}

QString GetUserPlitPath()
{
    const QString path = PlatformSettings::userPreferencesFile();
    CUP_Log::PrintLog(QStringLiteral("UserPlist path: ") + path);
    return path;
}
