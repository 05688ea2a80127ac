/*
 * Tests the shared Translator: loading the string tables of a module and of the library for the
 * current and the default language, keeping loaded files until a reset or a language change,
 * appending another module's tables, and patching form files line by line from translation files.
 * The helpers build the XML of a string table, a translation file and a form of numbered lines.
 * The fixture writes these into a language folder whose Use call sets the language and whether
 * language files are enciphered. Because every call goes to one instance, each test's results
 * depend on the files written and the order of calls within that test.
 */
#include "languagefiles.h"
#include "translator.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using TarnLib::Translator;
using languagefiles::Encipher;
using languagefiles::WriteBytes;

namespace {

// Every test goes through this single instance, so tables loaded by one call are still there for
// the next call in the same test until ResetStringsTable or a language change.
Translator &translator()
{
    return *Translator::GetInstance();
}

// Builds a string table for one language. The language, ids and texts are pasted in unescaped, so
// a text must already be valid XML content. Example: Table("de-DE", {{"read", "Vorlesen"}}) yields
// one line, <string id="read">Vorlesen</string>, inside StringTable.
std::string Table(const std::string &language, const std::vector<std::pair<std::string, std::string>> &strings)
{
    std::string xml = "<Strings language=\"" + language + "\"><StringTable>\n";
    for (const auto &[id, text] : strings)
        xml += "<string id=\"" + id + "\">" + text + "</string>\n";
    return xml + "</StringTable></Strings>\n";
}

// A translation file with one message per (form, line, text).
std::string Ts(const std::string &language, const std::vector<std::tuple<std::string, int, std::string>> &messages)
{
    // Every message sits in the one context Dlg with the placeholder source "s". Only the form,
    // the line and the translation vary between messages.
    std::string xml = "<TS version=\"2.1\" language=\"" + language + "\"><context><name>Dlg</name>\n";
    // The form is written behind ../ui/ while WriteForm puts forms in the module's UI directory,
    // so a message reaches a form through its file name alone.
    for (const auto &[form, line, text] : messages)
        xml += "<message><location filename=\"../ui/" + form + "\" line=\"" + std::to_string(line)
            + "\"/><source>s</source><translation>" + text + "</translation></message>\n";
    return xml + "</context></TS>\n";
}

// A form of numbered lines "line N", with the given lines replaced.
std::string Form(int lines, const std::vector<std::pair<int, std::string>> &replaced)
{
    std::vector<std::string> text;
    // Lines are numbered from 1, the same numbering the line attribute of a translation message
    // uses.
    for (int i = 1; i <= lines; ++i)
        text.push_back("line " + std::to_string(i));
    // Each replaced line number must lie between 1 and lines, because it indexes the vector
    // directly.
    for (const auto &[line, content] : replaced)
        text[static_cast<size_t>(line - 1)] = content;
    std::string form;
    for (const std::string &line : text)
        form += line + "\n";
    return form;
}

// Expected values are written as UTF-8 literals and converted here to the wide strings the
// Translator returns.
std::wstring Wide(const std::string &utf8)
{
    return QString::fromStdString(utf8).toStdWString();
}

// Fixture that writes tables, translation files and forms into one language folder for the
// Translator to find.
class TranslatorTest : public ::testing::Test
{
protected:
    // Language files are enciphered unless false is passed. Forms do not follow this setting.
    void Use(const std::wstring &language, bool enciphered = true) { m_folder.Use(language, enciphered); }

    // defaultLanguage selects the path of the default language's table instead of the current one.
    // An empty module names the library's own table.
    void WriteStrings(const std::wstring &module, bool defaultLanguage, const std::string &xml)
    {
        m_folder.Write(TarnLib::GetStringsFilePath(module, defaultLanguage), xml);
    }

    void WriteTranslations(const std::wstring &module, const std::string &xml)
    {
        m_folder.Write(TarnLib::GetTranslationFilePath(module), xml);
    }

    // Forms are containers whatever the configuration says about language files.
    std::wstring WriteForm(const std::string &name, const std::string &text)
    {
        // Forms always go into the speech module's UI directory, whatever module a test loads.
        const std::wstring path = TarnLib::GetUiDirPath(L"speech") + Wide(name);
        WriteBytes(path, Encipher(text));
        return path;
    }

    // Holds the language setting and the files; Root() gives its base path for files placed
    // outside the expected directories.
    languagefiles::LanguageFolder m_folder;
};

// Four tables are written: the current and the default language for the speech module and for the
// library. Loading speech also makes the library tables answer. A lookup under a module that lacks
// the id, or under a module never loaded, gives an empty string and does not fall back to the
// library.
TEST_F(TranslatorTest, LoadsTheModuleAndLibraryTablesOfBothLanguages)
{
    Use(L"de-DE");
    WriteStrings(L"speech", false, Table("de-DE", {{"read", "Vorlesen"}}));
    WriteStrings(L"speech", true, Table("en-US", {{"read", "Read aloud"}}));
    WriteStrings(L"", false, Table("de-DE", {{"ok", "OK (de)"}}));
    WriteStrings(L"", true, Table("en-US", {{"ok", "OK"}}));
    translator().LoadStrings(L"speech");

    EXPECT_EQ(translator().GetText(L"speech", L"read"), L"Vorlesen");
    EXPECT_EQ(translator().GetDefaultText(L"speech", L"read"), L"Read aloud");
    EXPECT_EQ(translator().GetText(L"", L"ok"), L"OK (de)");
    EXPECT_EQ(translator().GetDefaultText(L"", L"ok"), L"OK");
    EXPECT_EQ(translator().GetText(L"speech", L"ok"), L"");
    EXPECT_EQ(translator().GetText(L"other", L"read"), L"");
}

// The first load finds neither file. The second load reads the new table but does not retry the
// translation file, so the form stays unpatched. The third load keeps the first table's text. Only
// after ResetStringsTable does a load read both the changed table and the translation file.
TEST_F(TranslatorTest, ReadsEachFileOnceUntilReset)
{
    Use(L"de-DE");
    const std::string form = Form(3, {{2, "<string>Read</string>"}});
    const std::wstring formPath = WriteForm("dialog.ui.zx", form);
    translator().LoadStrings(L"speech");
    // Files that appear after the first load: the missing table is read again, the translation
    // file that gave nothing is not tried again.
    WriteStrings(L"speech", false, Table("de-DE", {{"read", "first"}}));
    WriteTranslations(L"speech", Ts("de-DE", {{"dialog.ui", 2, "Lesen"}}));
    translator().LoadStrings(L"speech");
    EXPECT_EQ(translator().GetText(L"speech", L"read"), L"first");
    // An empty result means no translation applied to the form.
    EXPECT_EQ(translator().TranslateUIFile(formPath), L"");

    WriteStrings(L"speech", false, Table("de-DE", {{"read", "second"}}));
    translator().LoadStrings(L"speech");
    EXPECT_EQ(translator().GetText(L"speech", L"read"), L"first");

    // The reset empties the tables at once, before any new load.
    translator().ResetStringsTable();
    EXPECT_EQ(translator().GetText(L"speech", L"read"), L"");
    translator().LoadStrings(L"speech");
    EXPECT_EQ(translator().GetText(L"speech", L"read"), L"second");
    EXPECT_EQ(translator().TranslateUIFile(formPath), L"line 1\n<string>Lesen</string>\nline 3\n");
}

TEST_F(TranslatorTest, ChangingTheLanguageResetsTheTables)
{
    Use(L"de-DE");
    WriteStrings(L"speech", false, Table("de-DE", {{"read", "Vorlesen"}}));
    translator().LoadStrings(L"speech");
    // Setting a different current language empties the loaded tables without any explicit reset.
    TarnLib::SetCurrentLanguage(L"fr-FR", true);
    EXPECT_EQ(translator().GetText(L"speech", L"read"), L"");
}

// With the default language current, the module's table answers both lookups, and the module's own
// translation file is not applied to the form. A translation file brought in through AppendStrings
// is applied.
TEST_F(TranslatorTest, TheDefaultLanguageLoadsNoTranslationFileUnlessAppended)
{
    Use(L"en-US");
    const std::wstring formPath = WriteForm("dialog.ui.zx", Form(2, {{1, "<string>Read</string>"}}));
    WriteStrings(L"speech", false, Table("en-US", {{"read", "Read aloud"}}));
    WriteTranslations(L"speech", Ts("en-US", {{"dialog.ui", 1, "Speak"}}));
    WriteTranslations(L"extra", Ts("en-US", {{"dialog.ui", 1, "Extra"}}));
    translator().LoadStrings(L"speech");
    EXPECT_EQ(translator().GetText(L"speech", L"read"), L"Read aloud");
    EXPECT_EQ(translator().GetDefaultText(L"speech", L"read"), L"Read aloud");
    EXPECT_EQ(translator().TranslateUIFile(formPath), L"");

    translator().AppendStrings(L"speech", L"extra");
    EXPECT_EQ(translator().TranslateUIFile(formPath), L"<string>Extra</string>\nline 2\n");
}

// Tables are written plain here. For an id both modules define, the module's own text wins. Ids
// only the appended module has answer under the module's name, in both the current and the default
// language.
TEST_F(TranslatorTest, AppendedStringsAnswerUnderTheModuleName)
{
    Use(L"de-DE", false);
    WriteStrings(L"speech", false, Table("de-DE", {{"shared", "own"}}));
    WriteStrings(L"extra", false, Table("de-DE", {{"shared", "extra"}, {"only", "extra only"}}));
    WriteStrings(L"extra", true, Table("en-US", {{"only", "extra default"}}));
    translator().LoadStrings(L"speech");
    translator().AppendStrings(L"speech", L"extra");
    EXPECT_EQ(translator().GetText(L"speech", L"shared"), L"own");
    EXPECT_EQ(translator().GetText(L"speech", L"only"), L"extra only");
    EXPECT_EQ(translator().GetDefaultText(L"speech", L"only"), L"extra default");
}

TEST_F(TranslatorTest, FirstLoadedTranslationFileWinsForALine)
{
    Use(L"de-DE");
    const std::wstring formPath = WriteForm("dialog.ui.zx", Form(13, {{12, "<string>Text</string>"}}));
    WriteTranslations(L"speech", Ts("de-DE", {{"dialog.ui", 12, "speech"}}));
    WriteTranslations(L"extra", Ts("de-DE", {{"dialog.ui", 12, "extra"}}));
    translator().LoadStrings(L"speech");
    translator().AppendStrings(L"speech", L"extra");
    EXPECT_EQ(translator().TranslateUIFile(formPath), Wide(Form(13, {{12, "<string>speech</string>"}})));
}

// One form patching case: a description printed on failure, the form text, the messages given as
// (form, line, translation), and the expected patched text.
struct PatchCase
{
    const char *what;
    std::string form;
    std::vector<std::tuple<std::string, int, std::string>> messages;
    std::string result;
};

// Runs each PatchCase with the TranslatorTest fixture.
class FormPatchTest : public TranslatorTest, public ::testing::WithParamInterface<PatchCase>
{
};

// Each case writes its form enciphered and its translation file in German, then compares the whole
// patched text.
TEST_P(FormPatchTest, PatchesTranslatedLines)
{
    Use(L"de-DE");
    const PatchCase &c = GetParam();
    const std::wstring formPath = WriteForm("dialog.ui.zx", c.form);
    WriteTranslations(L"speech", Ts("de-DE", c.messages));
    translator().LoadStrings(L"speech");
    EXPECT_EQ(translator().TranslateUIFile(formPath), Wide(c.result)) << c.what;
}

// A string element opened and closed on one line, indented by five spaces.
const std::string kOneLine = "     <string>Text</string>";
// Opens a string element and leaves it open, so it continues onto later lines.
const std::string kOpening = "     <string>First";

INSTANTIATE_TEST_SUITE_P(
    Forms, FormPatchTest,
    ::testing::Values(
        PatchCase{"a line without a string element stops the patching",
                  Form(15, {{5, kOneLine}, {9, "     <number>1</number>"}, {14, kOneLine}}),
                  {{"dialog.ui", 5, "A"}, {"dialog.ui", 9, "B"}, {"dialog.ui", 14, "C"}},
                  Form(15, {{5, "<string>A</string>"}, {9, "     <number>1</number>"}, {14, kOneLine}})},
        PatchCase{"an element over three lines collapses onto its last line",
                  Form(23, {{20, kOpening}, {21, "second"}, {22, "third</string>"}}),
                  {{"dialog.ui", 20, "T &amp; U"}},
                  Form(23, {{20, ""}, {21, ""}, {22, "<string>T &amp; U</string>"}})},
        PatchCase{"an empty translation keeps the lines and lets later ones apply",
                  Form(23, {{20, kOpening}, {21, "second"}, {22, "third</string>"}, {23, kOneLine}}),
                  {{"dialog.ui", 20, ""}, {"dialog.ui", 23, "D"}},
                  Form(23, {{20, kOpening}, {21, "second"}, {22, "third</string>"}, {23, "<string>D</string>"}})},
        PatchCase{"the attributes and indentation of the line are dropped",
                  Form(2, {{1, "   <string notr=\"false\">Text</string>"}}),
                  {{"dialog.ui", 1, "T"}},
                  Form(2, {{1, "<string>T</string>"}})},
        PatchCase{"an element left open runs to the last line",
                  Form(4, {{2, kOpening}}),
                  {{"dialog.ui", 2, "T"}},
                  Form(4, {{2, ""}, {3, ""}, {4, "<string>T</string>"}})},
        PatchCase{"a line beyond the form and line 0 leave it unchanged",
                  Form(3, {{2, kOneLine}}),
                  {{"dialog.ui", 0, "Z"}, {"dialog.ui", 4, "T"}},
                  Form(3, {{2, kOneLine}})},
        PatchCase{"line 0 does not keep later lines from being patched",
                  Form(3, {{2, kOneLine}}),
                  {{"dialog.ui", 0, "Z"}, {"dialog.ui", 2, "T"}},
                  Form(3, {{2, "<string>T</string>"}})},
        PatchCase{"carriage returns and a missing final line feed are kept",
                  "<ui>\r\n" + kOneLine + "\r\n</ui>",
                  {{"dialog.ui", 2, "T"}},
                  "<ui>\r\n<string>T</string>\n</ui>"},
        PatchCase{"translations of other forms do not apply",
                  Form(2, {{1, kOneLine}}),
                  {{"other.ui", 1, "T"}, {"dialog.ui", 3, "T"}},
                  Form(2, {{1, kOneLine}})}),
    [](const ::testing::TestParamInfo<PatchCase> &info) { return "case" + std::to_string(info.index); });

TEST_F(TranslatorTest, PatchedFormStaysWellFormed)
{
    Use(L"de-DE");
    const std::string form = "<ui version=\"4.0\">\n <widget class=\"QDialog\"\n         name=\"Dlg\">\n"
                             "  <property name=\"text\">\n   <string>Two\nlines</string>\n  </property>\n"
                             "  <property name=\"title\">\n   <string>Title</string>\n  </property>\n </widget>\n</ui>\n";
    const std::wstring formPath = WriteForm("dialog.ui.zx", form);
    WriteTranslations(L"speech", Ts("de-DE", {{"dialog.ui", 9, "Titel &lt;1&gt;"}}));
    translator().LoadStrings(L"speech");

    QXmlStreamReader reader(QString::fromStdWString(translator().TranslateUIFile(formPath)));
    QStringList texts;
    // Collects the text of each string element in document order. The reader's error state is
    // checked once the loop ends.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("string"))
            texts << reader.readElementText();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(texts, QStringList({QStringLiteral("Two\nlines"), QStringLiteral("Titel <1>")}));
}

// Messages exist for dialog.ui, dialog and ab. The container dialog.ui.zx is matched as dialog.ui,
// the plain form dialog.ui as dialog, and the name ab as it stands. A bare file name gives an
// empty result.
TEST_F(TranslatorTest, FormsAreLookedUpByTheirNameWithoutTheContainerSuffix)
{
    Use(L"de-DE", false);
    const std::string form = Form(1, {{1, kOneLine}});
    WriteTranslations(L"speech", Ts("de-DE", {{"dialog.ui", 1, "T"}, {"dialog", 1, "Plain"}, {"ab", 1, "Short"}}));
    translator().LoadStrings(L"speech");
    const std::wstring container = WriteForm("dialog.ui.zx", form);
    const std::wstring plainName = WriteForm("dialog.ui", form);
    const std::wstring shortName = WriteForm("ab", form);
    EXPECT_EQ(translator().TranslateUIFile(container), L"<string>T</string>\n");
    EXPECT_EQ(translator().TranslateUIFile(plainName), L"<string>Plain</string>\n");
    EXPECT_EQ(translator().TranslateUIFile(shortName), L"<string>Short</string>\n");
    EXPECT_EQ(translator().TranslateUIFile(L"dialog.ui.zx"), L"");
    // A backslash separates the name only in a path without any slash.
    const std::wstring backslashed = m_folder.Root() + L"forms\\dialog.ui.zx";
    WriteBytes(backslashed, Encipher(form));
    EXPECT_EQ(translator().TranslateUIFile(backslashed), L"");
    const QString current = QDir::currentPath();
    // Moving the working directory to the root lets the relative backslash path reach the file
    // written above. The next line restores the working directory.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdWString(m_folder.Root())));
    EXPECT_EQ(translator().TranslateUIFile(L"forms\\dialog.ui.zx"), L"<string>T</string>\n");
    QDir::setCurrent(current);
    // A form in a directory that does not exist gives an empty result.
    EXPECT_EQ(translator().TranslateUIFile(m_folder.Root() + L"missing/dialog.ui.zx"), L"");
}

// The same checks run with enciphered and with plain language files. ReadTranslationFile returns
// the whole file decoded from UTF-8 into a wide string, with every character kept, the one at the
// start included.
TEST_F(TranslatorTest, ReadsWholeLanguageFilesAsConfigured)
{
    const std::string text = "\xEF\xBB\xBF<Strings language=\"de-DE\">\xE4\xB8\x80</Strings>\n";
    for (const bool enciphered : {true, false}) {
        Use(L"de-DE", enciphered);
        const std::wstring path = TarnLib::GetStringsFilePath(L"speech", false);
        m_folder.Write(path, text);
        EXPECT_EQ(translator().ReadTranslationFile(path), L"\uFEFF<Strings language=\"de-DE\">\u4e00</Strings>\n");
        // A missing file gives an empty string, not an error.
        EXPECT_EQ(translator().ReadTranslationFile(m_folder.Root() + L"missing.xml"), L"");
        // A plain file where containers are expected, or bytes that are not UTF-8 where plain files are.
        WriteBytes(path, enciphered ? text : "\xFF" + text);
        EXPECT_EQ(translator().ReadTranslationFile(path), L"");
    }
}

} // namespace
