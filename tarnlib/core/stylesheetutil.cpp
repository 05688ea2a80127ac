/*
 * Rewrites a style sheet by splitting it into rules at each '}', each rule into selector and
 * declarations at '{', the declarations at ';' and each declaration at ':', trimming every piece
 * into JSON objects. UpdateValue then replaces the values of matching declarations in matching
 * rules, and JsonToStyleSheet writes the array back out in a fixed spacing, so the input's own
 * spacing is not kept.
 */
#include "stylesheetutil.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

namespace TarnLib {

namespace {

const QString selectorKey = QStringLiteral("selector");
const QString propertiesKey = QStringLiteral("properties");
const QString nameKey = QStringLiteral("name");
const QString valueKey = QStringLiteral("value");

// Rebuilds the array rather than editing in place; every property whose name equals propertyName
// exactly takes the new value, others pass through, and a name absent from the rule is never
// added.
QJsonArray updatedProperties(const QJsonArray &properties, const QString &propertyName, const QString &value)
{
    QJsonArray result;
    for (const QJsonValue &entry : properties) {
        QJsonObject property = entry.toObject();
        if (property.value(nameKey).toString() == propertyName)
            property.insert(valueKey, value);
        result.append(property);
    }
    return result;
}

} // namespace

QString StylesheetUtil::UpdateStylesheetProperty(const QString &styleSheet, const QString &selector,
                                                 const QString &propertyName, const QString &value)
{
    return JsonToStyleSheet(UpdateValue(selector, propertyName, value, StyleSheetToJson(styleSheet)));
}

QJsonArray StylesheetUtil::StyleSheetToJson(const QString &styleSheet)
{
    QJsonArray rules;
    if (styleSheet.isEmpty())
        return rules;
    // Example: "QLabel{color:red;}" splits into "QLabel{color:red;" and an empty piece, which is
    // skipped; the rule gets selector "QLabel" and the properties parsed from "color:red;".
    const QStringList parts = styleSheet.trimmed().split(QLatin1Char('}'), Qt::KeepEmptyParts);
    for (const QString &part : parts) {
        const QString rule = part.trimmed();
        if (rule.isEmpty())
            continue;
        const QStringList pieces = rule.split(QLatin1Char('{'), Qt::KeepEmptyParts);
        QJsonObject object;
        object.insert(selectorKey, pieces.first().trimmed());
        // The selector is the text before the first '{' and the declarations the text after the
        // last one.
        object.insert(propertiesKey, StyleSheetPropertiesToJson(pieces.last()));
        rules.append(object);
    }
    return rules;
}

QJsonArray StylesheetUtil::StyleSheetPropertiesToJson(const QString &declarations)
{
    QJsonArray properties;
    if (declarations.isEmpty())
        return properties;
    const QStringList parts = declarations.trimmed().split(QLatin1Char(';'), Qt::KeepEmptyParts);
    for (const QString &part : parts) {
        const QString declaration = part.trimmed();
        if (declaration.isEmpty())
            continue;
        const QStringList pieces = declaration.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        QJsonObject property;
        property.insert(nameKey, pieces.first().trimmed());
        // The name is the text before the first ':' and the value the text after the last one.
        property.insert(valueKey, pieces.last().trimmed());
        properties.append(property);
    }
    return properties;
}

QJsonArray StylesheetUtil::UpdateValue(const QString &selector, const QString &propertyName,
                                       const QString &value, const QJsonArray &rules)
{
    QJsonArray result;
    for (const QJsonValue &entry : rules) {
        QJsonObject rule = entry.toObject();
        // Selectors are compared exactly after trimming, so "QLabel" matches neither
        // "QLabel:hover" nor "qlabel"; every matching rule is updated.
        if (rule.value(selectorKey).toString() == selector)
            rule.insert(propertiesKey,
                        updatedProperties(rule.value(propertiesKey).toArray(), propertyName, value));
        result.append(rule);
    }
    return result;
}

QString StylesheetUtil::JsonToStyleSheet(const QJsonArray &rules)
{
    QString sheet;
    for (const QJsonValue &entry : rules) {
        const QJsonObject rule = entry.toObject();
        sheet += rule.value(selectorKey).toString() + QStringLiteral(" {");
        for (const QJsonValue &declaration : rule.value(propertiesKey).toArray()) {
            const QJsonObject property = declaration.toObject();
            sheet += QLatin1Char(' ') + property.value(nameKey).toString() + QStringLiteral(": ")
                + property.value(valueKey).toString() + QLatin1Char(';');
        }
        // Continuing the example, setting color to blue yields "QLabel { color: blue; } ", and a
        // rule without declarations becomes "QLabel { } ".
        sheet += QStringLiteral(" } ");
    }
    return sheet;
}

} // namespace TarnLib
