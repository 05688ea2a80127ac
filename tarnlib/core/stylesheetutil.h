#pragma once

#include <QJsonArray>
#include <QString>

namespace TarnLib {

// Changes one declaration of one rule of a Qt style sheet through a JSON form of the sheet:
// an array of {"selector", "properties": [{"name", "value"}]}. Only existing declarations are
// replaced; the sheet comes back in the form "sel { name: value; } ".
class StylesheetUtil
{
public:
    StylesheetUtil() = delete;

    static QString UpdateStylesheetProperty(const QString &styleSheet, const QString &selector,
                                            const QString &propertyName, const QString &value);
    static QJsonArray StyleSheetToJson(const QString &styleSheet);
    static QJsonArray StyleSheetPropertiesToJson(const QString &declarations);
    static QJsonArray UpdateValue(const QString &selector, const QString &propertyName, const QString &value,
                                  const QJsonArray &rules);
    static QString JsonToStyleSheet(const QJsonArray &rules);
};

} // namespace TarnLib
