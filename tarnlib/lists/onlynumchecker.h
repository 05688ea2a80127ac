#pragma once

#include <climits>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace TarnLib {

class PromptsPopup;

// Keeps a text field to a number while the user types. The owning control
// writes the fields and passes every changed text through ModifyString.
class OnlyNumChecker
{
public:
    // The characters of the default QLocale when the filter is made; a
    // character beyond Latin-1 is stored as its ASCII form. A 0 matches nothing.
    struct LocaleInfo
    {
        LocaleInfo();

        char decimal_point_ = 0;
        char negative_sign_ = 0;
        char positive_sign_ = 0;
    };

    // Cuts text back to its longest front part that is a number, limits the
    // decimals and clamps the value into the range; shows or hides the
    // prompts. A value below a minimum of 0 or more is raised only with
    // enforceMinimum, so that the user can still type it.
    void ModifyString(std::wstring &text, bool enforceMinimum) const;
    bool IsNumber(const std::wstring &text) const;

    int enabled_ = 0;
    int min_ = INT_MIN;
    int max_ = INT_MAX;
    double min_real_ = 2.2250738585072014e-308;
    double max_real_ = 1.7976931348623157e+308;
    bool negative_allowed_ = true;
    bool integer_only_ = true;
    int precision_ = 2;
    LocaleInfo locale_;
    std::shared_ptr<PromptsPopup> char_prompt_;
    std::shared_ptr<PromptsPopup> range_prompt_;

private:
    std::size_t NumberPrefixLength(const std::wstring &text) const;
    void CutDecimals(std::wstring &text) const;
    // Whether a bound replaced text; nullopt when text does not convert.
    std::optional<bool> ClampInteger(std::wstring &text, bool enforceMinimum) const;
    std::optional<bool> ClampReal(std::wstring &text, bool enforceMinimum) const;
    std::wstring RealBoundText(double bound) const;
    std::string ToAscii(const std::wstring &text) const;
    std::wstring FromAscii(const std::string &text) const;
};

} // namespace TarnLib
