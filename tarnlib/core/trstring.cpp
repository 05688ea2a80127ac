/*
 * Resolves a text once, when made: the current language's table first, then the default one; the
 * caller's fallback is used on conversion when both gave nothing.
 */
#include "trstring.h"

#include "translator.h"

namespace TarnLib {

TrString::TrString(const std::wstring &module, const std::wstring &id, const std::wstring &fallback)
    : m_text(Translator::GetInstance()->GetText(module, id))
    , m_fallback(fallback)
{
    if (m_text.empty())
        m_text = Translator::GetInstance()->GetDefaultText(module, id);
}

TrString::operator std::wstring() const
{
    return m_text.empty() ? m_fallback : m_text;
}

} // namespace TarnLib
