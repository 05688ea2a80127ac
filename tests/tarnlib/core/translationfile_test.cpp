/*
 * Tests QtTSLoader reading Qt TS translation files into a TSTranslationUnit, which maps each
 * location's file name to line numbers and texts. Each parameterised test writes a document to
 * GetTranslationFilePath in a de-DE LanguageFolder, enciphered or plain, and then checks either
 * the loaded lines or that no unit was returned. Ts and Message build documents by concatenation,
 * and Nested builds one too deep to parse recursively. The last test merges two units directly,
 * without any file.
 */
#include "languagefiles.h"
#include "qttsloader.h"
#include "tstranslationunit.h"

#include <gtest/gtest.h>

#include <string>

using TarnLib::QtTSLoader;
using TarnLib::TSTranslationUnit;

namespace {

class TranslationFileTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { m_folder.Use(L"de-DE", GetParam()); }

    // An empty optional means the loader refused the file.
    std::optional<TSTranslationUnit> Load(const std::string &xml)
    {
        const std::wstring path = TarnLib::GetTranslationFilePath(L"speech");
        m_folder.Write(path, xml);
        return QtTSLoader::LoadTranslationUnit(path);
    }

    static std::string Ts(const std::string &language, const std::string &messages)
    {
        // Puts the messages inside a single context named Dlg in a TS document for the given
        // language.
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"" + language
            + "\">\n<context>\n<name>Dlg</name>\n" + messages + "</context>\n</TS>\n";
    }

    static std::string Message(const std::string &locations, const std::string &translation)
    {
        return "<message>\n" + locations + "<source>Source</source>\n<translation>" + translation + "</translation>\n</message>\n";
    }

    languagefiles::LanguageFolder m_folder;
};

// Well-formed elements nested deeper than a recursive parser's stack would allow.
std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// Returns a copy of that file's lines, or an empty map when the file name is absent.
TSTranslationUnit::Lines LinesOf(const TSTranslationUnit &unit, const std::wstring &fileName)
{
    const auto found = unit.GetMessages().find(fileName);
    return found == unit.GetMessages().end() ? TSTranslationUnit::Lines() : found->second;
}

TEST_P(TranslationFileTest, RegistersEachTranslationForEveryLocation)
{
    // Location paths are reduced to their file name, so ../ui/dialog.ui and dialog.ui share one
    // entry, and a message with two locations is registered under both.
    const std::optional<TSTranslationUnit> unit = Load(Ts("de-DE",
        Message("<location filename=\"../ui/dialog.ui\" line=\"12\"/>\n<location filename=\"other.ui\" line=\"3\"/>\n",
                "Sprechen")
            + Message("<location filename=\"dialog.ui\" line=\"40\"/>\n", "Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\x80")));
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetMessages().size(), 2u);
    EXPECT_EQ(LinesOf(*unit, L"dialog.ui"), (TSTranslationUnit::Lines{{12, L"Sprechen"}, {40, L"Gr\u00fc\u00dfe \u4e00"}}));
    EXPECT_EQ(LinesOf(*unit, L"other.ui"), (TSTranslationUnit::Lines{{3, L"Sprechen"}}));
}

TEST_P(TranslationFileTest, StoresTextsEscapedForTheForm)
{
    // Named entities stay escaped, so the stored text reads &amp; and &amp;amp; as in the file,
    // while numeric references are decoded.
    const std::optional<TSTranslationUnit> unit = Load(Ts("de-DE",
        Message("<location filename=\"a.ui\" line=\"1\"/>", "Laden &amp; Speichern &lt;b&gt; \"x\" 'y'")
            + Message("<location filename=\"a.ui\" line=\"2\"/>", "&amp;amp;")
            + Message("<location filename=\"a.ui\" line=\"3\"/>", "&#228;&#x4E00;&#65;")));
    ASSERT_TRUE(unit);
    EXPECT_EQ(LinesOf(*unit, L"a.ui"), (TSTranslationUnit::Lines{{1, L"Laden &amp; Speichern &lt;b&gt; \"x\" 'y'"},
                                                                 {2, L"&amp;amp;"},
                                                                 {3, L"\u00e4\u4e00A"}}));
}

TEST_P(TranslationFileTest, FirstTextForALineWinsEvenWhenEmpty)
{
    const std::optional<TSTranslationUnit> unit = Load(Ts("de-DE",
        Message("<location filename=\"a.ui\" line=\"5\"/>", "")
            + Message("<location filename=\"a.ui\" line=\"5\"/>", "Later")
            + Message("<location filename=\"a.ui\" line=\"6\"/>", "First")
            + Message("<location filename=\"a.ui\" line=\"6\"/>", "Second")
            + "<message><location filename=\"a.ui\" line=\"7\"/><translation>One</translation>"
              "<translation>Two</translation></message>\n"));
    ASSERT_TRUE(unit);
    EXPECT_EQ(LinesOf(*unit, L"a.ui"), (TSTranslationUnit::Lines{{5, L""}, {6, L"First"}, {7, L"Two"}}));
}

TEST_P(TranslationFileTest, LineNumbersAreReadUpToTheFirstOtherCharacter)
{
    const struct
    {
        const char *line;
        bool accepted;
        std::uint64_t key;
    } cases[] = {
        {"12x", true, 12},
        {" +7", true, 7},
        {"2147483647", true, 2147483647},
        {"-1", true, ~std::uint64_t(0)},
        {"abc", false, 0},
        {"", false, 0},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto &c : cases) {
        const std::optional<TSTranslationUnit> unit = Load(Ts("de-DE",
            Message("<location filename=\"a.ui\" line=\"1\"/>", "Kept only with the whole file")
                + Message(std::string("<location filename=\"a.ui\" line=\"") + c.line + "\"/>", "T")));
        ASSERT_EQ(unit.has_value(), c.accepted) << c.line;
        if (c.accepted) {
            EXPECT_EQ(LinesOf(*unit, L"a.ui"), (TSTranslationUnit::Lines{{1, L"Kept only with the whole file"}, {c.key, L"T"}}));
        }
    }
}

TEST_P(TranslationFileTest, DropsLocationsWithoutFileNameOrLine)
{
    // A location missing either attribute is skipped, as is a message with no location, and the
    // file is still accepted.
    const std::optional<TSTranslationUnit> unit = Load(Ts("de-DE",
        Message("<location line=\"1\"/><location filename=\"a.ui\"/><location filename=\"a.ui\" line=\"2\"/>", "T")
            + "<message><translation>No location</translation></message>\n"));
    ASSERT_TRUE(unit);
    EXPECT_EQ(LinesOf(*unit, L"a.ui"), (TSTranslationUnit::Lines{{2, L"T"}}));
}

TEST_P(TranslationFileTest, TakesEverySiblingAfterTheFirstContextAndMessage)
{
    const std::optional<TSTranslationUnit> unit = Load(
        "<TS language=\"de-DE\">"
        "<other><message><location filename=\"a.ui\" line=\"1\"/><translation>before</translation></message></other>"
        "<context><note/><message><location filename=\"a.ui\" line=\"2\"/><translation>first</translation></message>"
        "<item><location filename=\"a.ui\" line=\"3\"/><translation>sibling</translation></item></context>"
        "<group><message><location filename=\"a.ui\" line=\"4\"/><translation>next</translation></message></group>"
        "<group><item><location filename=\"a.ui\" line=\"5\"/><translation>no message</translation></item></group>"
        "</TS>");
    ASSERT_TRUE(unit);
    EXPECT_EQ(LinesOf(*unit, L"a.ui"), (TSTranslationUnit::Lines{{2, L"first"}, {3, L"sibling"}, {4, L"next"}}));
}

TEST_P(TranslationFileTest, RefusedFilesGiveNoUnit)
{
    const std::string message = Message("<location filename=\"a.ui\" line=\"1\"/>", "T");
    const struct
    {
        const char *what;
        std::string xml;
    } cases[] = {
        {"other spelling of the language", Ts("de_DE", message)},
        {"other case", Ts("de-de", message)},
        {"default language only", Ts("en-US", message)},
        {"no language", "<TS><context>" + message + "</context></TS>"},
        {"no TS element", "<TranslationSet language=\"de-DE\"><context>" + message + "</context></TranslationSet>"},
        {"malformed XML", Ts("de-DE", message).substr(0, 80)},
        {"reference beyond U+10FFFF", Ts("de-DE", Message("<location filename=\"a.ui\" line=\"1\"/>", "&#x110000;"))},
        {"nested too deeply", "<TS language=\"de-DE\">" + Nested(200000) + "</TS>"},
        {"empty file", ""},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(Load(c.xml)) << c.what;
    EXPECT_FALSE(QtTSLoader::LoadTranslationUnit(m_folder.Root() + L"missing.ts"));
}

TEST_P(TranslationFileTest, AcceptsTheDefaultLanguageWhenItIsCurrent)
{
    // Once en-US is the current language, an en-US file is accepted.
    m_folder.Use(L"en-US", GetParam());
    const std::optional<TSTranslationUnit> unit = Load(Ts("en-US", Message("<location filename=\"a.ui\" line=\"1\"/>", "T")));
    ASSERT_TRUE(unit);
    EXPECT_EQ(LinesOf(*unit, L"a.ui"), (TSTranslationUnit::Lines{{1, L"T"}}));
}

TEST_P(TranslationFileTest, ReadsTheFormOfFileTheConfigurationExpects)
{
    const std::wstring path = TarnLib::GetTranslationFilePath(L"speech");
    const std::string xml = Ts("de-DE", Message("<location filename=\"a.ui\" line=\"1\"/>", "T"));
    // The other form (plain where enciphered is expected, or the reverse) is not accepted.
    languagefiles::WriteBytes(path, GetParam() ? xml : languagefiles::Encipher(xml));
    EXPECT_FALSE(QtTSLoader::LoadTranslationUnit(path));
}

INSTANTIATE_TEST_SUITE_P(EncipheredAndPlain, TranslationFileTest, ::testing::Bool());

TEST(TranslationUnitTest, AppendingKeepsTheTextsAlreadyPresent)
{
    TSTranslationUnit first;
    first.AddMessageFromTS(L"dialog.ui", 12, L"first");
    TSTranslationUnit second;
    second.AddMessageFromTS(L"dialog.ui", 12, L"second");
    second.AddMessageFromTS(L"dialog.ui", 13, L"new line");
    second.AddMessageFromTS(L"other.ui", 1, L"new form");
    first.AppendTsTranslationUnit(second);
    EXPECT_EQ(first.GetMessages().at(L"dialog.ui"), (TSTranslationUnit::Lines{{12, L"first"}, {13, L"new line"}}));
    EXPECT_EQ(first.GetMessages().at(L"other.ui"), (TSTranslationUnit::Lines{{1, L"new form"}}));
}

} // namespace
