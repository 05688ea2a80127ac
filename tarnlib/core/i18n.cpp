/*
 * Reads the environment's locale name for the singleton and keeps as the language code the part
 * before the first dot, so de_DE.UTF-8 gives de_DE; an empty or C locale gives en-US.
 */
#include "i18n.h"

#include <locale>
#include <stdexcept>

namespace TarnLib {

namespace {

std::wstring environmentLocaleName()
{
    std::string name;
    try {
        name = std::locale("").name();
    } catch (const std::runtime_error &) {
        // The environment names a locale that is not installed: treat it as none.
    }
    // Each narrow character is widened by value, without decoding.
    return std::wstring(name.begin(), name.end());
}

std::wstring languageCodeOf(const std::wstring &localeName)
{
    // A name with no dot is kept whole, because find then returns npos.
    return localeName.substr(0, localeName.find(L'.'));
}

} // namespace

I18N &I18N::GetInstance()
{
    static I18N instance;
    return instance;
}

I18N::I18N()
    : I18N(environmentLocaleName())
{
}

I18N::I18N(const std::wstring &localeName)
    : m_localeName(localeName)
{
    if (m_localeName.empty() || m_localeName == L"C")
        m_languageCode = L"en-US";
    else
        Update();
}

void I18N::SetLocale(const std::wstring &localeName)
{
    m_localeName = localeName;
    Update();
}

bool I18N::ChangeLanguage(const std::wstring &languageCode, const std::wstring &encoding)
{
    // For example, fr_FR and UTF-8 become fr_FR.UTF-8 with code fr_FR; this always reports
    // success.
    SetLocale(languageCode + L"." + encoding);
    return true;
}

void I18N::Update()
{
    m_languageCode = languageCodeOf(m_localeName);
}

std::wstring I18N::GetLocaleName() const
{
    return m_localeName;
}

std::wstring I18N::GetLanguageCode() const
{
    return m_languageCode;
}

} // namespace TarnLib
