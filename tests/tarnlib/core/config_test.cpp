/*
 * Exercises the library's process-wide configuration: working directory, language, decimal
 * character, widget radii, font record, skin mode and how the translator reacts to language
 * changes. Each setter writes global state that later tests read, so the tests depend on running
 * in file order, and several restore en-US or other defaults at their end. Paths are built by
 * joining the working directory, a lang or tarnresources segment, the language code and an
 * optional module name. '.zx' is appended while encrypted language files are expected.
 */
#include "i18n.h"
#include "tarnlibconfig.h"
#include "testenvironment.h"
#include "translator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLocale>

#include <vector>

// The configuration lives once per process and has no reset; the first test sees it fresh.
TEST(TarnLibConfig, FreshConfigurationDefaults)
{
    // Before any setter runs, the working directory is the application directory plus a trailing
    // slash, in wide form.
    EXPECT_EQ(TarnLib::GetWorkingDirPath(),
              (QCoreApplication::applicationDirPath() + QLatin1Char('/')).toStdWString());
    // The portable locales name no language (the tests run under C.UTF-8): the library speaks en-US.
    const std::wstring environment = TarnLib::I18N::GetInstance().GetLanguageCode();
    // C and POSIX are the two codes treated as naming no language; any other environment code is
    // expected to become the current language unchanged.
    const bool portable = environment == L"C" || environment == L"POSIX";
    EXPECT_EQ(TarnLib::GetCurrentLanguage(), portable ? std::wstring(L"en-US") : environment);
    EXPECT_EQ(TarnLib::GetDefaultLanguage(), L"en-US");
    EXPECT_EQ(TarnLib::GetDecimalChar(), '.');
    // Encrypted language files are the starting state, so path getters append '.zx' until a
    // language is set with the flag false.
    EXPECT_TRUE(TarnLib::ExpectsEncryptedLanguageFiles());
    EXPECT_FALSE(TarnLib::GetLayoutRTL());
    EXPECT_EQ(TarnLib::GetComboboxRadius(), 0);
    EXPECT_EQ(TarnLib::GetCheckboxRadius(), 0);
    EXPECT_EQ(TarnLib::GetEditRadius(), 0);
    // Only the context menu starts with a nonzero radius; the combobox, checkbox and edit radii
    // start at 0.
    EXPECT_EQ(TarnLib::GetContextMenuRadius(), 10);
    EXPECT_EQ(TarnLib::GetGlobalSkinMode(), TarnLib::SkinModeDefault);
    EXPECT_EQ(QLocale().name(), QStringLiteral("en_US"));
    // The ampersand in '&Open' must give Alt plus the marked letter under the default locale.
    EXPECT_EQ(QKeySequence::mnemonic(QStringLiteral("&Open")), QKeySequence(Qt::ALT + Qt::Key_O));

    // The record is a shared object, so these defaults hold only because no earlier test has
    // changed it; FontRecordIsShared changes it later.
    const std::shared_ptr<TarnLib::logFont> font = TarnLib::GetFontInfo();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->lfHeight, 90);
    EXPECT_EQ(font->lfFaceName, L"Tahoma");
    EXPECT_EQ(font->lfCharSet, 0);
    EXPECT_EQ(font->lfWeight, 0);
}

TEST(TarnLibConfig, PathsFollowTheResourceLayout)
{
    TarnLib::SetWorkingDirPath(L"/app/Resources/");
    // The stored current language keeps its underscore, while the directory and file names below
    // use a hyphen: de_DE becomes de-DE.
    TarnLib::SetCurrentLanguage(L"de_DE", true);
    EXPECT_EQ(TarnLib::GetCurrentLanguage(), L"de_DE");

    struct Case {
        std::wstring path;
        std::wstring expected;
    };
    // Passing true selects the default language en-US instead of the current one. An empty module
    // name leaves out the module prefix and its underscore. A named module such as speech becomes
    // a file-name prefix for strings and translation files and a subdirectory under tarnresources.
    const std::vector<Case> cases = {
        {TarnLib::GetTranslationDirPath(false), L"/app/Resources/lang/de-DE/"},
        {TarnLib::GetTranslationDirPath(true), L"/app/Resources/lang/en-US/"},
        {TarnLib::GetStringsFilePath(L"", false), L"/app/Resources/lang/de-DE/strings_de-DE.xml.zx"},
        {TarnLib::GetStringsFilePath(L"speech", false),
         L"/app/Resources/lang/de-DE/speech_strings_de-DE.xml.zx"},
        {TarnLib::GetStringsFilePath(L"", true), L"/app/Resources/lang/en-US/strings_en-US.xml.zx"},
        {TarnLib::GetStringsFilePath(L"speech", true),
         L"/app/Resources/lang/en-US/speech_strings_en-US.xml.zx"},
        {TarnLib::GetTranslationFilePath(L"speech"), L"/app/Resources/lang/de-DE/speech_de-DE.ts.zx"},
        {TarnLib::GetTranslationFilePath(L""), L"/app/Resources/lang/de-DE/de-DE.ts.zx"},
        {TarnLib::GetUiDirPath(L"speech"), L"/app/Resources/tarnresources/speech/ui/"},
        {TarnLib::GetUiDirPath(L""), L"/app/Resources/tarnresources/ui/"},
        {TarnLib::GetImageDirPath(L"speech"), L"/app/Resources/tarnresources/speech/img/"},
        {TarnLib::GetImageDirPath(L""), L"/app/Resources/tarnresources/img/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.path, c.expected);
}

TEST(TarnLibConfig, PathsTakeTheWorkingDirectoryAsGiven)
{
    // No slash is added: the working directory is joined as given, so lang directly follows
    // Resources in the paths below.
    TarnLib::SetWorkingDirPath(L"/app/Resources");
    EXPECT_EQ(TarnLib::GetWorkingDirPath(), L"/app/Resources");
    // Only the first underscore becomes a hyphen: a_b_c turns into a-b_c in the path, while the
    // stored code stays a_b_c.
    TarnLib::SetCurrentLanguage(L"a_b_c", true);
    EXPECT_EQ(TarnLib::GetTranslationDirPath(false), L"/app/Resourceslang/a-b_c/");
    EXPECT_EQ(TarnLib::GetUiDirPath(L"m"), L"/app/Resourcestarnresources/m/ui/");
    EXPECT_EQ(TarnLib::GetCurrentLanguage(), L"a_b_c");

    // An empty working directory leaves relative paths that start at tarnresources.
    TarnLib::SetWorkingDirPath(L"");
    EXPECT_EQ(TarnLib::GetImageDirPath(L""), L"tarnresources/img/");
}

TEST(TarnLibConfig, EncipheredFlagChangesOnlyWithTheLanguage)
{
    TarnLib::SetWorkingDirPath(L"/w/");
    // en_US is set first with true and then again with false; repeating the same language keeps
    // the flag true, as the next lines check.
    TarnLib::SetCurrentLanguage(L"en_US", true);
    TarnLib::SetCurrentLanguage(L"en_US", false);
    EXPECT_TRUE(TarnLib::ExpectsEncryptedLanguageFiles());
    EXPECT_EQ(TarnLib::GetStringsFilePath(L"speech", false),
              L"/w/lang/en-US/speech_strings_en-US.xml.zx");

    // A different language with false clears the flag. From then on no path carries '.zx',
    // including the default-language path requested with true.
    TarnLib::SetCurrentLanguage(L"fr-FR", false);
    EXPECT_FALSE(TarnLib::ExpectsEncryptedLanguageFiles());
    EXPECT_EQ(TarnLib::GetStringsFilePath(L"speech", true), L"/w/lang/en-US/speech_strings_en-US.xml");
    EXPECT_EQ(TarnLib::GetTranslationFilePath(L"speech"), L"/w/lang/fr-FR/speech_fr-FR.ts");
    // Restores the encrypted en-US state that later tests assume.
    TarnLib::SetCurrentLanguage(L"en-US", true);
}

TEST(TarnLibConfig, LanguageSetsDecimalCharacterAndQtLocale)
{
    struct Case {
        const wchar_t *code;
        char decimal;
        QLocale::Language language;
    };
    // The decimal character depends on the exact code string: de_DE and it-it get '.', while de-DE
    // and it-IT get ','. Each case also sets Qt's default locale language and the I18N code, and
    // it sets the locale name, which is the code followed by .UTF-8.
    const Case cases[] = {
        {L"es-MX", '.', QLocale::Spanish},  {L"es-419", ',', QLocale::Spanish},
        {L"de_DE", '.', QLocale::German},   {L"de-DE", ',', QLocale::German},
        {L"en-US", '.', QLocale::English},  {L"pt-BR", ',', QLocale::Portuguese},
        {L"nb-NO", ',', QLocale::NorwegianBokmal}, {L"ja-JP", '.', QLocale::Japanese},
        {L"it-IT", ',', QLocale::Italian},  {L"it-it", '.', QLocale::Italian},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::wstring(c.code));
        TarnLib::SetCurrentLanguage(c.code, true);
        EXPECT_EQ(TarnLib::GetDecimalChar(), c.decimal);
        EXPECT_EQ(QLocale().language(), c.language);
        EXPECT_EQ(TarnLib::I18N::GetInstance().GetLanguageCode(), c.code);
        EXPECT_EQ(TarnLib::I18N::GetInstance().GetLocaleName(), std::wstring(c.code) + L".UTF-8");
    }
    TarnLib::SetCurrentLanguage(L"es-MX", true);
    // es-MX is expected to leave the Qt locale with the same country that QLocale picks for
    // Spanish with any country.
    EXPECT_EQ(QLocale().country(), QLocale(QLocale::Spanish, QLocale::AnyCountry).country());
}

TEST(TarnLibConfig, ForcedDecimalCharacterLastsUntilTheLanguageChanges)
{
    TarnLib::SetCurrentLanguage(L"de-DE", true);
    // A forced character survives setting the same language again.
    TarnLib::SetForcedDecimalChar('.');
    TarnLib::SetCurrentLanguage(L"de-DE", true);
    EXPECT_EQ(TarnLib::GetDecimalChar(), '.');
    // Moving to en-US discards the forced '#' and yields that language's '.'.
    TarnLib::SetForcedDecimalChar('#');
    TarnLib::SetCurrentLanguage(L"en-US", true);
    EXPECT_EQ(TarnLib::GetDecimalChar(), '.');
}

TEST(TarnLibConfig, SettersStoreValuesUnchanged)
{
    // Values go in and come out unchanged, with no clamping, including a negative and a very large
    // radius. RTL is reset at the end because the state is shared with later tests.
    TarnLib::SetLayoutRTL(true);
    TarnLib::SetComboboxRadius(-3);
    TarnLib::SetCheckboxRadius(4);
    TarnLib::SetEditRadius(100000);
    TarnLib::SetContextMenuRadius(0);
    EXPECT_TRUE(TarnLib::GetLayoutRTL());
    EXPECT_EQ(TarnLib::GetComboboxRadius(), -3);
    EXPECT_EQ(TarnLib::GetCheckboxRadius(), 4);
    EXPECT_EQ(TarnLib::GetEditRadius(), 100000);
    EXPECT_EQ(TarnLib::GetContextMenuRadius(), 0);
    TarnLib::SetLayoutRTL(false);
}

TEST(TarnLibConfig, FontRecordIsShared)
{
    // Each call returns the same shared record, so writes through one pointer are seen through the
    // next and stay for the rest of the process.
    TarnLib::GetFontInfo()->lfFaceName = L"Helvetica";
    TarnLib::GetFontInfo()->lfHeight = 120;
    EXPECT_EQ(TarnLib::GetFontInfo()->lfFaceName, L"Helvetica");
    EXPECT_EQ(TarnLib::GetFontInfo()->lfHeight, 120);
    EXPECT_EQ(TarnLib::GetFontInfo(), TarnLib::GetFontInfo());
}

TEST(TarnLibConfig, SkinFunctionsReachTheirManagers)
{
    // Custom cannot be chosen directly: setting it leaves Dark in place. High-contrast dark is
    // stored as Default.
    TarnLib::SetGlobalSkinMode(TarnLib::SkinModeDark);
    EXPECT_EQ(TarnLib::GetGlobalSkinMode(), TarnLib::SkinModeDark);
    TarnLib::SetGlobalSkinMode(TarnLib::SkinModeCustom);
    EXPECT_EQ(TarnLib::GetGlobalSkinMode(), TarnLib::SkinModeDark);
    TarnLib::SetGlobalSkinMode(TarnLib::SkinModeHighContrastDark);
    EXPECT_EQ(TarnLib::GetGlobalSkinMode(), TarnLib::SkinModeDefault);

    // The map entry is expected to land at color id 100 of the XML skin manager only; the global
    // manager still reports UnsetColor for that id.
    TarnLib::InitSkinColorByMap(TarnLib::SkinMapFirst, {{L"Link_rest", 0xFF00FF00u}});
    EXPECT_EQ(TarnLib::GetXMLSkinManager().GetColor(100), 0xFF00FF00u);
    EXPECT_TRUE(TarnLib::GetXMLSkinManager().HasXMLColors());
    EXPECT_EQ(TarnLib::GetGlobalSkinManager().GetColor(100), TarnLib::SkinManager::UnsetColor);

    // Installing the XML manager as the custom skin switches the mode to Custom and gives the
    // global manager the same color, yet the two managers remain distinct objects.
    TarnLib::SetGlobalCustomSkin(TarnLib::GetXMLSkinManager());
    EXPECT_EQ(TarnLib::GetGlobalSkinMode(), TarnLib::SkinModeCustom);
    EXPECT_EQ(TarnLib::GetGlobalSkinManager().GetColor(100), 0xFF00FF00u);
    EXPECT_NE(&TarnLib::GetGlobalSkinManager(), &TarnLib::GetXMLSkinManager());
}

TEST(TarnLibConfig, ChangingTheLanguageEmptiesTheTranslator)
{
    // The table is written unencrypted because the language is set below with the flag false, so
    // the loader looks for the plain .xml name.
    const QString root = QString::fromStdString(zxtest::TestEnvironment::instance().root());
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("lang/fr-FR")));
    QFile table(root + QStringLiteral("/lang/fr-FR/strings_fr-FR.xml"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("<Strings language=\"fr-FR\"><StringTable>"
                "<string id=\"hello\">Bonjour</string></StringTable></Strings>");
    table.close();

    TarnLib::SetWorkingDirPath((root + QLatin1Char('/')).toStdWString());
    TarnLib::SetCurrentLanguage(L"fr-FR", false);
    TarnLib::Translator *translator = TarnLib::Translator::GetInstance();
    translator->LoadStrings(L"");
    ASSERT_EQ(translator->GetText(L"", L"hello"), L"Bonjour");

    // Setting the language it already has keeps the loaded strings.
    TarnLib::SetCurrentLanguage(L"fr-FR", false);
    EXPECT_EQ(translator->GetText(L"", L"hello"), L"Bonjour");

    // Leaving fr-FR and coming back empties the translator; the strings return only after
    // LoadStrings is called again.
    TarnLib::SetCurrentLanguage(L"de-DE", false);
    TarnLib::SetCurrentLanguage(L"fr-FR", false);
    EXPECT_EQ(translator->GetText(L"", L"hello"), L"");
    translator->LoadStrings(L"");
    EXPECT_EQ(translator->GetText(L"", L"hello"), L"Bonjour");
}
