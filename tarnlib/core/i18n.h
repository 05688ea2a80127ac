#pragma once

#include <string>

namespace TarnLib {

// The process's locale name and the language code taken from it: where the library's
// language comes from before anybody sets one. Changes nothing outside itself.
class I18N
{
public:
    static I18N &GetInstance();

    // Takes the locale that the environment selects.
    I18N();
    // Takes the given locale name as if the environment had selected it.
    explicit I18N(const std::wstring &localeName);

    I18N(const I18N &) = delete;
    I18N &operator=(const I18N &) = delete;

    void SetLocale(const std::wstring &localeName);
    bool ChangeLanguage(const std::wstring &languageCode, const std::wstring &encoding);
    void Update();

    std::wstring GetLocaleName() const;
    std::wstring GetLanguageCode() const;

private:
    std::wstring m_localeName;
    std::wstring m_languageCode;
};

} // namespace TarnLib
