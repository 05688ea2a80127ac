/*
 * Tests reading XML string tables into id-to-text maps, the language check, parsing of the default
 * font from PreFont, per-path caching in TranslationStringTable, and TrString lookup through the
 * Translator. Each test writes files into a languagefiles::LanguageFolder set to de-DE, enciphered
 * or plain according to the test parameter, and reads them back through the library's own path
 * helpers. Table and String build documents by plain concatenation, which makes malformed or
 * unusual input easy to produce. SetUp resets the global font info because font parsing writes
 * into it.
 */
#include "languagefiles.h"
#include "translationstringtable.h"
#include "trstring.h"

#include <gtest/gtest.h>

#include <string>

using TarnLib::TranslationStringTable;
using TarnLib::TrString;

namespace {

// The font block, if any, is placed before StringTable inside the Strings root.
std::string Table(const std::string &language, const std::string &strings, const std::string &font = std::string())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Strings language=\"" + language + "\">\n" + font
        + "<StringTable>\n" + strings + "</StringTable>\n</Strings>\n";
}

// Id and text are inserted unescaped, so callers can pass entities or markup directly.
std::string String(const std::string &id, const std::string &text)
{
    return "<string id=\"" + id + "\">" + text + "</string>\n";
}

class StringTableTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Makes de-DE the current language and lets the parameter choose between enciphered and
        // plain files.
        m_folder.Use(L"de-DE", GetParam());
        *TarnLib::GetFontInfo() = TarnLib::logFont();
    }

    std::wstring Write(const std::string &xml, const std::wstring &module = L"speech")
    {
        // Passing false selects the current-language file for the module rather than the fallback
        // one used in TrStringTest.
        const std::wstring path = TarnLib::GetStringsFilePath(module, false);
        m_folder.Write(path, xml);
        return path;
    }

    // The strings a file gives, read into an empty map.
    TranslationStringTable::Strings Read(const std::string &xml)
    {
        TranslationStringTable::Strings strings;
        TranslationStringTable::AppendStringTable(Write(xml), strings);
        return strings;
    }

    languagefiles::LanguageFolder m_folder;
};

TEST_P(StringTableTest, ReadsTextsAsWrittenInTheFile)
{
    // Entities and numeric references are decoded and whitespace is kept, except that text made
    // only of whitespace reads as empty; of mixed content, only the text before the first child
    // element is kept.
    const TranslationStringTable::Strings strings = Read(Table("de-DE",
        String("plain", "Vorlesen") + String("entities", "a &amp; b &lt;c&gt; &quot;&apos;")
            + String("references", "&#228;&#x4E00;&#x1F422;") + String("spaces", "  Text \n ")
            + String("blank", "  \n  ") + String("empty", "") + String("cjk", "\xE4\xB8\x80\xE4\xB8\xBC\xE4\xB8\xA6")
            + "<string id=\"mixed\">first<b/>second</string>\n"));
    EXPECT_EQ(strings, (TranslationStringTable::Strings{
                           {L"plain", L"Vorlesen"},
                           {L"entities", L"a & b <c> \"'"},
                           {L"references", L"\u00e4\u4e00\U0001F422"},
                           {L"spaces", L"  Text \n "},
                           {L"blank", L""},
                           {L"empty", L""},
                           // Characters whose low byte is NUL, '<' or '&' in a wide text.
                           {L"cjk", L"\u4e00\u4e3c\u4e26"},
                           {L"mixed", L"first"},
                       }));
}

TEST_P(StringTableTest, AcceptsOnlyTheCurrentOrTheDefaultLanguage)
{
    const std::string strings = String("id", "Text");
    const struct
    {
        std::string xml;
        bool accepted;
    } cases[] = {
        {Table("de-DE", strings), true},
        {Table("en-US", strings), true},
        {Table("de_DE", strings), false},
        {Table("DE-de", strings), false},
        {Table("fr-FR", strings), false},
        {"<Strings><StringTable>" + strings + "</StringTable></Strings>", false},
        {"\xEF\xBB\xBF" + Table("de-DE", strings), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Read(c.xml).size(), c.accepted ? 1u : 0u) << c.xml;
}

TEST_P(StringTableTest, TakesTheFirstTextOfAnIdentifierAndEverySiblingAfterTheFirstString)
{
    // Elements before the first string are skipped, but after it any sibling with an id is taken
    // whatever its tag; a repeated id keeps its first text and an element without an id is
    // dropped.
    const TranslationStringTable::Strings strings = Read(Table("de-DE",
        "<text id=\"before\">not taken</text>\n" + String("twice", "first") + String("twice", "second")
            + "<text id=\"after\">taken</text>\n<string>no id</string>\n"));
    EXPECT_EQ(strings, (TranslationStringTable::Strings{{L"twice", L"first"}, {L"after", L"taken"}}));

    // An id already in the map is not overwritten by the file's text.
    TranslationStringTable::Strings held{{L"twice", L"held before"}};
    TranslationStringTable::AppendStringTable(Write(Table("de-DE", String("twice", "from file"))), held);
    EXPECT_EQ(held.at(L"twice"), L"held before");
}

TEST_P(StringTableTest, UnusableFilesAddNothing)
{
    const struct
    {
        const char *what;
        std::string xml;
    } cases[] = {
        {"no string element", Table("de-DE", "<text id=\"a\">x</text>")},
        {"malformed", Table("de-DE", String("a", "x")).substr(0, 70)},
        {"not UTF-8", Table("de-DE", String("a", "\xFF"))},
        {"empty", ""},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(Read(c.xml).empty()) << c.what;
    TranslationStringTable::Strings strings;
    // A file that does not exist adds nothing and leaves the map empty.
    TranslationStringTable::AppendStringTable(m_folder.Root() + L"missing.xml", strings);
    EXPECT_TRUE(strings.empty());
}

TEST_P(StringTableTest, AppliesTheDefaultFontUntilAMalformedNumber)
{
    const struct
    {
        const char *preFont;
        std::wstring faceName;
        std::int64_t height;
        int charset;
    } cases[] = {
        {"FaceName=\"Noto Sans\" Height=\"12px\" Charset=\"300\"", L"Noto Sans", 12, 300 & 0xFF},
        {"Height=\" -14\" Other=\"x\" FaceName=\"Arial\"", L"Arial", -14, 0},
        {"FaceName=\"Arial\" Height=\"abc\" Charset=\"1\"", L"Arial", 0, 0},
        {"Charset=\"2\" Height=\"2147483648\" FaceName=\"Arial\"", L"", 0, 2},
    };
    for (const auto &c : cases) {
        *TarnLib::GetFontInfo() = TarnLib::logFont();
        const TranslationStringTable::Strings strings
            = Read(Table("de-DE", String("id", "Text"), std::string("<Font><PreFont ") + c.preFont + "/></Font>\n"));
        EXPECT_EQ(strings.size(), 1u) << c.preFont;
        const TarnLib::logFont font = *TarnLib::GetFontInfo();
        EXPECT_EQ(font.lfFaceName, c.faceName) << c.preFont;
        EXPECT_EQ(font.lfHeight, c.height) << c.preFont;
        EXPECT_EQ(font.lfCharSet, c.charset) << c.preFont;
    }
}

TEST_P(StringTableTest, LeavesTheFontAloneWhenTheFileIsNotTaken)
{
    const std::string font = "<Font><PreFont FaceName=\"Arial\"/></Font>";
    // A document without StringTable and one in a refused language both leave the face name empty.
    Read("<Strings language=\"de-DE\">" + font + "</Strings>");
    Read(Table("fr-FR", String("id", "Text"), font));
    EXPECT_EQ(TarnLib::GetFontInfo()->lfFaceName, L"");
}

TEST_P(StringTableTest, LoadsAFileThatGaveStringsOnlyOnce)
{
    TranslationStringTable table;
    const std::wstring path = TarnLib::GetStringsFilePath(L"speech", false);
    // Before the file exists, loading gives nothing and GetText returns an empty optional.
    table.LoadStringTable(path);
    EXPECT_FALSE(table.GetText(path, L"id"));

    Write(Table("de-DE", String("id", "first") + String("empty", "")));
    table.LoadStringTable(path);
    EXPECT_EQ(table.GetText(path, L"id"), L"first");
    EXPECT_EQ(table.GetText(path, L"empty"), L"");
    EXPECT_FALSE(table.GetText(path, L"other"));
    EXPECT_FALSE(table.GetText(m_folder.Root() + L"other.xml", L"id"));

    // A path that already gave strings is not read again; only after Clear does the new text
    // appear.
    Write(Table("de-DE", String("id", "second")));
    table.LoadStringTable(path);
    EXPECT_EQ(table.GetText(path, L"id"), L"first");

    table.Clear();
    table.LoadStringTable(path);
    EXPECT_EQ(table.GetText(path, L"id"), L"second");
}

TEST_P(StringTableTest, AppendsAnotherFileUnderAPath)
{
    const std::wstring path = Write(Table("de-DE", String("shared", "own") + String("own", "own")));
    const std::wstring extra = Write(Table("de-DE", String("shared", "extra") + String("extra", "extra")), L"extra");

    TranslationStringTable loadedFirst;
    loadedFirst.LoadStringTable(path);
    // The appended file's texts merge under path but do not replace ids the path already holds.
    loadedFirst.AppendStringTable(path, extra);
    EXPECT_EQ(loadedFirst.GetText(path, L"shared"), L"own");
    EXPECT_EQ(loadedFirst.GetText(path, L"extra"), L"extra");

    // Appended first, the entry exists, so the path's own file is never read.
    TranslationStringTable appendedFirst;
    // Appending even a missing file creates the entry for path.
    appendedFirst.AppendStringTable(path, m_folder.Root() + L"missing.xml");
    appendedFirst.LoadStringTable(path);
    EXPECT_FALSE(appendedFirst.GetText(path, L"own"));
}

INSTANTIATE_TEST_SUITE_P(EncipheredAndPlain, StringTableTest, ::testing::Bool());

class TrStringTest : public ::testing::Test
{
protected:
    void SetUp() override { m_folder.Use(L"de-DE", true); }

    // Writes the current de-DE file and the fallback en-US file, then loads the module through the
    // singleton Translator.
    void Load(const std::string &current, const std::string &fallback)
    {
        m_folder.Write(TarnLib::GetStringsFilePath(L"speech", false), Table("de-DE", current));
        m_folder.Write(TarnLib::GetStringsFilePath(L"speech", true), Table("en-US", fallback));
        TarnLib::Translator::GetInstance()->LoadStrings(L"speech");
    }

    languagefiles::LanguageFolder m_folder;
};

TEST_F(TrStringTest, TriesTheCurrentLanguageThenTheDefaultThenTheFallback)
{
    Load(String("both", "Deutsch") + String("empty", ""), String("both", "English") + String("empty", "English")
                                                               + String("default", "English only"));
    // The empty German text falls through to English; a missing id returns the given fallback,
    // even an empty one, and an unknown module also gives the fallback.
    const struct
    {
        const wchar_t *id;
        const wchar_t *fallback;
        const wchar_t *text;
    } cases[] = {
        {L"both", L"fallback", L"Deutsch"},
        {L"empty", L"fallback", L"English"},
        {L"default", L"fallback", L"English only"},
        {L"missing", L"fallback", L"fallback"},
        {L"missing", L"", L""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(std::wstring(TrString(L"speech", c.id, c.fallback)), c.text) << c.id;
    EXPECT_EQ(std::wstring(TrString(L"other", L"both", L"fallback")), L"fallback");
}

TEST_F(TrStringTest, KeepsItsTextAfterTheTablesAreReset)
{
    Load(String("id", "Deutsch"), "");
    // A TrString keeps the text it resolved when it was built; after ResetStringsTable, new
    // lookups find no strings and return the fallback.
    const TrString made(L"speech", L"id", L"fallback");
    TarnLib::Translator::GetInstance()->ResetStringsTable();
    EXPECT_EQ(std::wstring(made), L"Deutsch");
    EXPECT_EQ(std::wstring(TrString(L"speech", L"id", L"fallback")), L"fallback");
}

} // namespace
