#include "onlynumchecker.h"

#include "promptspopup.h"
#include "tarnlibconfig.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace TarnLib {

namespace {

constexpr double NoRangeMaximum = 2147483647.0;

// Keyboards type the ASCII sign and point; a locale whose own character lies
// beyond Latin-1 (the minus sign U+2212 of Swedish, Norwegian and Finnish) would
// otherwise refuse them for good.
char Latin1Or(QChar ch, char ascii)
{
    return ch.unicode() > 0xFF ? ascii : static_cast<char>(ch.unicode());
}

bool Matches(wchar_t ch, char localeChar)
{
    return localeChar != 0 && static_cast<unsigned long>(ch) == static_cast<unsigned char>(localeChar);
}

bool IsDigit(wchar_t ch)
{
    return ch >= L'0' && ch <= L'9';
}

// The text has passed the number check. A number too long for long long stands beyond every
// 32-bit bound, on the side of its sign.
std::optional<long long> ParseInteger(const std::string &text)
{
    long long value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (stop != end)
        return std::nullopt;
    if (error == std::errc::result_out_of_range)
        return text.front() == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    if (error != std::errc())
        return std::nullopt;
    return value;
}

// As ParseInteger; a number too large for a double is infinite, one too small is zero.
std::optional<double> ParseReal(const std::string &text)
{
    double value = 0.0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (stop != end)
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        const std::size_t firstDigit = text.find_first_not_of("-0");
        const bool large = firstDigit != std::string::npos && text[firstDigit] != '.';
        const double magnitude = large ? std::numeric_limits<double>::infinity() : 0.0;
        return text.front() == '-' ? -magnitude : magnitude;
    }
    if (error != std::errc())
        return std::nullopt;
    return value;
}

} // namespace

OnlyNumChecker::LocaleInfo::LocaleInfo()
{
    // Makes sure the library configuration, which chooses the default locale, exists.
    static_cast<void>(GetDecimalChar());
    const QLocale locale;
    decimal_point_ = Latin1Or(locale.decimalPoint(), '.');
    negative_sign_ = Latin1Or(locale.negativeSign(), '-');
    positive_sign_ = Latin1Or(locale.positiveSign(), '+');
}

bool OnlyNumChecker::IsNumber(const std::wstring &text) const
{
    return !text.empty() && NumberPrefixLength(text) == text.size();
}

// Every front part of a number is a number, so the longest one ends at the
// first character that does not fit.
std::size_t OnlyNumChecker::NumberPrefixLength(const std::wstring &text) const
{
    std::size_t length = 0;
    if (negative_allowed_ && !text.empty() && Matches(text.front(), locale_.negative_sign_))
        length = 1;
    bool pointSeen = false;
    for (; length < text.size(); ++length) {
        const wchar_t ch = text[length];
        if (IsDigit(ch))
            continue;
        if (integer_only_ || pointSeen || !Matches(ch, locale_.decimal_point_))
            break;
        pointSeen = true;
    }
    return length;
}

void OnlyNumChecker::ModifyString(std::wstring &text, bool enforceMinimum) const
{
    if (!enabled_ || text.empty())
        return;
    const std::size_t numberLength = NumberPrefixLength(text);
    const bool removed = numberLength < text.size();
    text.resize(numberLength);
    if (!integer_only_)
        CutDecimals(text);
    if (char_prompt_)
        char_prompt_->Show(removed, -1, -1);
    if (text.empty())
        return;
    if (text.size() == 1 && Matches(text.front(), locale_.negative_sign_)) {
        if (range_prompt_)
            range_prompt_->Show(false, -1, -1);
        return;
    }
    const std::optional<bool> replaced =
        integer_only_ ? ClampInteger(text, enforceMinimum) : ClampReal(text, enforceMinimum);
    if (replaced && range_prompt_)
        range_prompt_->Show(*replaced, -1, -1);
}

void OnlyNumChecker::CutDecimals(std::wstring &text) const
{
    const std::size_t point = text.find(static_cast<wchar_t>(static_cast<unsigned char>(locale_.decimal_point_)));
    if (locale_.decimal_point_ == 0 || point == std::wstring::npos)
        return;
    const std::size_t keep = point + 1 + static_cast<std::size_t>(std::max(precision_, 0));
    if (text.size() > keep)
        text.resize(keep);
}

std::optional<bool> OnlyNumChecker::ClampInteger(std::wstring &text, bool enforceMinimum) const
{
    const std::optional<long long> value = ParseInteger(ToAscii(text));
    if (!value)
        return std::nullopt;
    bool replaced = false;
    if (*value > max_) {
        text = FromAscii(std::to_string(max_));
        replaced = true;
    }
    if (*value < min_ && (min_ < 0 || enforceMinimum)) {
        text = FromAscii(std::to_string(min_));
        replaced = true;
    }
    return replaced;
}

std::optional<bool> OnlyNumChecker::ClampReal(std::wstring &text, bool enforceMinimum) const
{
    const std::optional<double> value = ParseReal(ToAscii(text));
    if (!value)
        return std::nullopt;
    if (std::fabs(max_real_ - NoRangeMaximum) < 0.01)
        return false;
    bool replaced = false;
    if (*value > max_real_) {
        text = RealBoundText(max_real_);
        replaced = true;
    }
    if (*value < min_real_ && (min_real_ < 0.0 || enforceMinimum)) {
        text = RealBoundText(min_real_);
        replaced = true;
    }
    return replaced;
}

// Exactly precision decimals, written with the locale's characters so that the filter accepts
// its own result.
std::wstring OnlyNumChecker::RealBoundText(double bound) const
{
    return FromAscii(QString::number(bound, 'f', std::max(precision_, 0)).toStdString());
}

// The text has passed the number check: digits, one leading sign and one point at most.
std::string OnlyNumChecker::ToAscii(const std::wstring &text) const
{
    std::string ascii;
    ascii.reserve(text.size());
    for (const wchar_t ch : text) {
        if (IsDigit(ch))
            ascii += static_cast<char>(ch);
        else if (Matches(ch, locale_.decimal_point_))
            ascii += '.';
        else
            ascii += '-';
    }
    return ascii;
}

std::wstring OnlyNumChecker::FromAscii(const std::string &text) const
{
    std::wstring wide;
    wide.reserve(text.size());
    for (const char ch : text) {
        if (ch == '.' && locale_.decimal_point_)
            wide += static_cast<wchar_t>(static_cast<unsigned char>(locale_.decimal_point_));
        else if (ch == '-' && locale_.negative_sign_)
            wide += static_cast<wchar_t>(static_cast<unsigned char>(locale_.negative_sign_));
        else
            wide += static_cast<wchar_t>(ch);
    }
    return wide;
}

} // namespace TarnLib
