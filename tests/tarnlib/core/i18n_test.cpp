/*
 * Checks how I18N derives a language code from a locale name: the text before the first dot. At
 * construction, or when the environment's locale is not installed, "C" or an empty name becomes
 * en-US.
 */
#include "i18n.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using TarnLib::I18N;

TEST(I18N, LanguageCodeFromLocaleName)
{
    struct Case {
        const wchar_t *localeName;
        const wchar_t *languageCode;
    };
    // The code is the part before the first dot; only "C" and an empty name become en-US.
    const Case cases[] = {
        {L"C", L"en-US"},
        {L"", L"en-US"},
        {L"de_DE.UTF-8", L"de_DE"},
        {L"fr_FR", L"fr_FR"},
        {L"x", L"x"},
        {L"C.UTF-8", L"C"},
        {L"a.b.c", L"a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::wstring(c.localeName));
        const I18N i18n(c.localeName);
        EXPECT_EQ(i18n.GetLocaleName(), c.localeName);
        EXPECT_EQ(i18n.GetLanguageCode(), c.languageCode);
    }
}

TEST(I18N, OnlyConstructionSubstitutesTheDefaultLanguage)
{
    I18N i18n(L"de_DE.UTF-8");
    // SetLocale derives the code without substitution, so "C" and an empty name stay as given.
    i18n.SetLocale(L"C");
    EXPECT_EQ(i18n.GetLanguageCode(), L"C");
    i18n.SetLocale(L"");
    EXPECT_EQ(i18n.GetLanguageCode(), L"");
    i18n.SetLocale(L"pt_BR.ISO-8859-1");
    EXPECT_EQ(i18n.GetLocaleName(), L"pt_BR.ISO-8859-1");
    EXPECT_EQ(i18n.GetLanguageCode(), L"pt_BR");
}

TEST(I18N, ChangeLanguageJoinsCodeAndEncoding)
{
    I18N i18n(L"C");
    // The locale name is the code, a dot and the encoding, even when the code is empty.
    EXPECT_TRUE(i18n.ChangeLanguage(L"it-IT", L"UTF-8"));
    EXPECT_EQ(i18n.GetLocaleName(), L"it-IT.UTF-8");
    EXPECT_EQ(i18n.GetLanguageCode(), L"it-IT");

    EXPECT_TRUE(i18n.ChangeLanguage(L"", L"UTF-8"));
    EXPECT_EQ(i18n.GetLocaleName(), L".UTF-8");
    EXPECT_EQ(i18n.GetLanguageCode(), L"");
}

TEST(I18N, UpdateDerivesTheCodeAgain)
{
    I18N i18n(L"C");
    EXPECT_EQ(i18n.GetLanguageCode(), L"en-US");
    // Update recomputes the code without the default substitution, so "C" comes back.
    i18n.Update();
    EXPECT_EQ(i18n.GetLanguageCode(), L"C");
}

TEST(I18N, EnvironmentLocaleThatIsNotInstalledCountsAsNone)
{
    const char *previous = std::getenv("LC_ALL");
    const std::string saved = previous ? previous : "";
    // LC_ALL is restored right after construction, so the rest of the run sees the old
    // environment.
    setenv("LC_ALL", "zz_QQ.NOPE", 1);
    const I18N i18n;
    if (previous)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
    EXPECT_EQ(i18n.GetLanguageCode(), L"en-US");
}

TEST(I18N, GetInstanceIsOneObject)
{
    EXPECT_EQ(&I18N::GetInstance(), &I18N::GetInstance());
}
