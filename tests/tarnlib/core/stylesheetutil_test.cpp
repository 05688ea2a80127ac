/*
 * Checks how StylesheetUtil rewrites one property in the rules that match a selector, and how a
 * sheet round-trips through a JSON form of selectors with name and value properties. The expected
 * strings show the normal serialised form: each rule is its selector, then declarations ending in
 * semicolons inside braces, with single spaces between parts and a trailing space.
 */
#include "stylesheetutil.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

using namespace TarnLib;

namespace {

// One UpdateStylesheetProperty call with its inputs and the serialised result it should give.
struct UpdateCase
{
    const char *title;
    QString sheet;
    QString selector;
    QString name;
    QString value;
    QString expected;
};

} // namespace

TEST(StylesheetUtilTest, UpdateProperty)
{
    // Selectors must match exactly and with case, white space inside included; every matching rule
    // and every repeated declaration is replaced, and a missing declaration is not added. The url
    // case shows the value is taken after the last colon, while text after the last rule and a
    // declaration without a colon reuse that text as both name and value.
    const std::vector<UpdateCase> cases = {
        {"empty sheet", "", "QPushButton", "color", "red", ""},
        {"normal form", "QPushButton{color:red;border-radius:5px}", "QLabel", "color", "blue",
         "QPushButton { color: red; border-radius: 5px; } "},
        {"replaces value", "QPushButton{color:red;border-radius:5px}", "QPushButton", "border-radius", "3px",
         "QPushButton { color: red; border-radius: 3px; } "},
        {"missing declaration not added", "QPushButton{color:red}", "QPushButton", "border-radius", "3px",
         "QPushButton { color: red; } "},
        {"pseudo state rule only",
         "QPushButton{background-color:#111}QPushButton:hover{background-color:#222}", "QPushButton:hover",
         "background-color", "#333",
         "QPushButton { background-color: #111; } QPushButton:hover { background-color: #333; } "},
        {"every matching rule and declaration", "A{c:1;c:2}B{c:3}A{c:4}", "A", "c", "9",
         "A { c: 9; c: 9; } B { c: 3; } A { c: 9; } "},
        {"selector is case sensitive", "QLabel{color:red}", "qlabel", "color", "blue",
         "QLabel { color: red; } "},
        {"empty rule", "QLabel{}", "QLabel", "color", "blue", "QLabel { } "},
        {"white space inside stays", "  QWidget  QLabel { font-family :  Noto  Sans ; } ", "QWidget  QLabel",
         "font-family", "Noto  Serif", "QWidget  QLabel { font-family: Noto  Serif; } "},
        {"value keeps text after last colon", "QLabel{image:url(file:///a.png)}", "QLabel", "color", "x",
         "QLabel { image: ///a.png); } "},
        {"trailing text becomes a rule", "QLabel{color:red} tail", "QLabel", "color", "blue",
         "QLabel { color: blue; } tail { tail: tail; } "},
        {"declaration without colon", "QLabel{bare;color:red}", "QLabel", "color", "blue",
         "QLabel { bare: bare; color: blue; } "},
    };
    for (const UpdateCase &c : cases)
        EXPECT_EQ(StylesheetUtil::UpdateStylesheetProperty(c.sheet, c.selector, c.name, c.value), c.expected)
            << c.title;
}

TEST(StylesheetUtilTest, JsonForm)
{
    // Blank declarations between semicolons are dropped, and spaces around names and values are
    // trimmed.
    const QJsonArray rules = StylesheetUtil::StyleSheetToJson("QPushButton { color : red ; ; } QLabel{}");
    ASSERT_EQ(rules.size(), 2);
    const QJsonObject first = rules.at(0).toObject();
    EXPECT_EQ(first.value("selector").toString(), "QPushButton");
    const QJsonArray properties = first.value("properties").toArray();
    ASSERT_EQ(properties.size(), 1);
    EXPECT_EQ(properties.at(0).toObject().value("name").toString(), "color");
    EXPECT_EQ(properties.at(0).toObject().value("value").toString(), "red");
    EXPECT_TRUE(rules.at(1).toObject().value("properties").toArray().isEmpty());

    EXPECT_TRUE(StylesheetUtil::StyleSheetToJson("").isEmpty());
    EXPECT_TRUE(StylesheetUtil::StyleSheetPropertiesToJson("").isEmpty());
    EXPECT_TRUE(StylesheetUtil::StyleSheetPropertiesToJson(" ; ;").isEmpty());
    // Serialising the parsed rules gives the same normal form UpdateStylesheetProperty produces.
    EXPECT_EQ(StylesheetUtil::JsonToStyleSheet(rules), "QPushButton { color: red; } QLabel { } ");
}
