/*
 * Tests the number-only text filter by running OnlyNumChecker::ModifyString on typed texts and
 * comparing the rewritten text with what each of its two prompts was last told. Each case builds a
 * fresh checker and sets its public fields as an edit-control mode would. It then attaches two
 * RecordingPrompt objects and checks the text and both prompt states. In these cases the character
 * prompt is shown for stray characters and the range prompt for a value replaced by a bound. The
 * checker copies its decimal point and signs from QLocale's default when it is constructed. So
 * each locale test sets the default before making checkers, and the fixture restores the C locale
 * afterwards.
 */
#include "onlynumchecker.h"
#include "promptspopup.h"
#include "tarnlibconfig.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using TarnLib::OnlyNumChecker;

namespace {

// Remembers how the filter last left it instead of drawing a balloon.
class RecordingPrompt : public TarnLib::PromptsPopup
{
public:
    // The filter must call Show with -1 for both x and y; any other position fails the case. Only
    // the last flag is kept, so a hide after a show looks the same as a single hide.
    void Show(bool show, int x, int y) override
    {
        shown = show;
        EXPECT_EQ(x, -1);
        EXPECT_EQ(y, -1);
    }

    // Stays empty until Show is first called, which lets a case tell a prompt never touched from
    // one explicitly hidden.
    std::optional<bool> shown;
};

enum class Prompt { Untouched, Shown, Hidden };

// Maps the expected state to what RecordingPrompt::shown holds: Untouched to nullopt, Shown to
// true, Hidden to false.
std::optional<bool> asShown(Prompt prompt)
{
    if (prompt == Prompt::Untouched)
        return std::nullopt;
    return prompt == Prompt::Shown;
}

// Set up as the edit control's number-only modes set up their filter.
struct Mode
{
    bool integer = true;
    double min = 0;
    double max = 0;
    // Read by configure only in decimal mode; integer modes leave the checker's own precision as
    // it is.
    int precision = 2;
    bool enabled = true;
};

// Bounds are stored as doubles here and truncated back to int by configure, so INT_MIN and INT_MAX
// survive the round trip exactly.
Mode integers(int min, int max)
{
    return Mode{true, double(min), double(max), 0, true};
}

Mode decimals(double min, double max, int precision)
{
    return Mode{false, min, max, precision, true};
}

// Negatives are allowed exactly when the minimum is below zero: integers(-10, 10) lets "-15"
// through to be clamped, while integers(0, 100) cuts "-5" to nothing. Integer modes set only min_
// and max_; decimal modes set only the real bounds and the precision. The other group keeps the
// checker's defaults.
void configure(OnlyNumChecker &checker, const Mode &mode)
{
    checker.enabled_ = mode.enabled;
    checker.integer_only_ = mode.integer;
    checker.negative_allowed_ = mode.min < 0;
    if (mode.integer) {
        checker.min_ = int(mode.min);
        checker.max_ = int(mode.max);
        return;
    }
    checker.min_real_ = mode.min;
    checker.max_real_ = mode.max;
    checker.precision_ = mode.precision;
}

struct FilterCase
{
    const char *name;
    Mode mode;
    std::wstring typed;
    std::wstring expected;
    Prompt charPrompt;
    Prompt rangePrompt;
    // Passed as ModifyString's second argument; while it is false, a value below a positive
    // minimum stays as typed ("0" under integers(1, 10)).
    bool enforceMinimum = false;
};

void checkCases(const std::initializer_list<FilterCase> &cases)
{
    // Every case gets a new checker and new prompts, so no state carries from one case into the
    // next; SCOPED_TRACE adds the case name to any failure.
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        OnlyNumChecker checker;
        configure(checker, c.mode);
        auto charPrompt = std::make_shared<RecordingPrompt>();
        auto rangePrompt = std::make_shared<RecordingPrompt>();
        // The test keeps its own pointers to the prompts so it can read the recorded flags after
        // the checker has run.
        checker.char_prompt_ = charPrompt;
        checker.range_prompt_ = rangePrompt;

        // ModifyString rewrites its argument in place, so the case's text is copied first.
        std::wstring text = c.typed;
        checker.ModifyString(text, c.enforceMinimum);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(charPrompt->shown, asShown(c.charPrompt)) << "character prompt";
        EXPECT_EQ(rangePrompt->shown, asShown(c.rangePrompt)) << "range prompt";
    }
}

// Spans the whole int range, so only stray characters and overflow cut the text, and the negative
// minimum allows a leading minus.
const Mode AnyInt = integers(INT_MIN, INT_MAX);
constexpr Prompt Untouched = Prompt::Untouched;
constexpr Prompt Shown = Prompt::Shown;
constexpr Prompt Hidden = Prompt::Hidden;

class NumberFilterTest : public ::testing::Test
{
protected:
    // The library configuration sets its own default locale when it is first made.
    void SetUp() override { static_cast<void>(TarnLib::GetDecimalChar()); }
    // Puts the default locale back to C so a test that switches to de-DE or sv-SE cannot change
    // the characters picked up by filters made in later tests.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

// The text is cut at the first character that is not a digit or an allowed leading minus, and the
// character prompt is shown. A value outside the bounds is replaced by the bound, even when it
// overflows int or long long: "99999999999" under AnyInt becomes "2147483647". When nothing
// numeric is left, the range prompt is not touched at all.
TEST_F(NumberFilterTest, IntegerTextsAreCutBackToANumberAndClamped)
{
    checkCases({
        {"prefix up to the first stray character", AnyInt, L"12a34", L"12", Shown, Hidden},
        {"no numeric prefix", AnyInt, L"a3", L"", Shown, Untouched},
        {"a number passes", AnyInt, L"12", L"12", Hidden, Hidden},
        {"plus sign is no digit", AnyInt, L"+5", L"", Shown, Untouched},
        {"trailing sign", AnyInt, L"5-", L"5", Shown, Hidden},
        {"beyond int held to the maximum", AnyInt, L"99999999999", L"2147483647", Hidden, Shown},
        {"beyond long long held to the maximum", integers(0, 100), L"99999999999999999999999", L"100", Hidden, Shown},
        {"beyond int held to a negative minimum", integers(-10, 10), L"-99999999999", L"-10", Hidden, Shown},
        {"lowest int", AnyInt, L"-2147483648", L"-2147483648", Hidden, Hidden},
        {"no sign without negatives", integers(0, 100), L"-5", L"", Shown, Untouched},
        {"lone sign waits for digits", integers(-10, 10), L"-", L"-", Hidden, Hidden},
        {"below a negative minimum", integers(-10, 10), L"-15", L"-10", Hidden, Shown},
        {"above the maximum", integers(1, 10), L"15", L"10", Hidden, Shown},
        {"below a positive minimum while typing", integers(1, 10), L"0", L"0", Hidden, Hidden},
        {"below a positive minimum enforced", integers(1, 10), L"0", L"1", Hidden, Shown, true},
        {"wide digits are no digits", AnyInt, L"1\u0663", L"1", Shown, Hidden},
    });
}

TEST_F(NumberFilterTest, DecimalTextsKeepOnePointAndThePrecision)
{
    // Bounds of plus and minus 1e9 keep the range out of the way so that only the character and
    // precision rules act.
    const Mode wide = decimals(-1e9, 1e9, 2);
    // At most one point and at most precision decimals are kept, and precision 0 still keeps the
    // point ("3.7" to "3."). A bound that replaces a value is written with exactly precision
    // decimals: max 10 at precision 2 gives "10.00", min -5.5 gives "-5.50". A maximum of
    // 2147483647.0 disables range checks even with the minimum enforced, so "3" stays below the
    // minimum of 5.
    checkCases({
        {"decimals cut to the precision", wide, L"3.14159", L"3.14", Hidden, Hidden},
        {"second point", wide, L"1.2.3", L"1.2", Shown, Hidden},
        {"lone point does not convert", wide, L".", L".", Hidden, Untouched},
        {"leading point", wide, L".5", L".5", Hidden, Hidden},
        {"precision 0 keeps the point", decimals(0, 10, 0), L"3.7", L"3.", Hidden, Hidden},
        {"maximum written with the precision", decimals(0, 10, 2), L"12", L"10.00", Hidden, Shown},
        {"maximum replaces a longer value", decimals(0, 10, 2), L"10.5", L"10.00", Hidden, Shown},
        {"maximum keeps all its decimals", decimals(0, 99.99, 2), L"150", L"99.99", Hidden, Shown},
        {"beyond a double held to the maximum", decimals(0, 10, 2), L"1" + std::wstring(400, L'0'), L"10.00", Hidden,
         Shown},
        {"maximum without decimals", decimals(0, 10, 0), L"12", L"10", Hidden, Shown},
        {"negative minimum", decimals(-5.5, 10, 2), L"-7", L"-5.50", Hidden, Shown},
        {"no sign without negatives", decimals(0, 10, 2), L"-3", L"", Shown, Untouched},
        {"no range at all", decimals(5, 2147483647.0, 2), L"3", L"3", Hidden, Hidden, true},
        {"no range for large values either", decimals(5, 2147483647.0, 2), L"99999999999", L"99999999999", Hidden,
         Hidden},
        {"positive minimum enforced", decimals(1.25, 10, 3), L"0.5", L"1.250", Hidden, Shown, true},
    });
}

TEST_F(NumberFilterTest, DisabledFilterAndEmptyTextsAreLeftAlone)
{
    // A disabled filter leaves even stray characters alone, and an empty text touches neither
    // prompt.
    Mode off = AnyInt;
    off.enabled = false;
    checkCases({
        {"disabled", off, L"abc", L"abc", Untouched, Untouched},
        {"empty", AnyInt, L"", L"", Untouched, Untouched},
    });

    // With no prompts attached the filter must still work: "7x" is cut to "7" and then clamped to
    // max_ 5.
    OnlyNumChecker withoutPrompts;
    withoutPrompts.enabled_ = 1;
    withoutPrompts.max_ = 5;
    std::wstring text = L"7x";
    withoutPrompts.ModifyString(text, false);
    EXPECT_EQ(text, L"5");
}

// With a default checker a leading minus is accepted, and a lone "-" counts as a number in both
// modes. "." and "1.5" count only in decimal mode. A plus sign, a trailing space, a doubled sign
// and a second point never count; the last check shows the minus is refused once negatives are
// off.
TEST_F(NumberFilterTest, IsNumberFollowsTheMode)
{
    OnlyNumChecker checker;
    struct Case
    {
        std::wstring text;
        bool integer;
        bool decimal;
    };
    for (const Case &c : {Case{L"", false, false}, Case{L"-", true, true}, Case{L"-12", true, true},
                          Case{L"1.5", false, true}, Case{L".", false, true}, Case{L"1.2.3", false, false},
                          Case{L"+1", false, false}, Case{L"1 ", false, false}, Case{L"--1", false, false}}) {
        checker.integer_only_ = true;
        // Each wchar_t is narrowed to char for the message, which is enough for these ASCII case
        // texts.
        EXPECT_EQ(checker.IsNumber(c.text), c.integer) << "integer mode: " << std::string(c.text.begin(), c.text.end());
        checker.integer_only_ = false;
        EXPECT_EQ(checker.IsNumber(c.text), c.decimal) << "decimal mode: " << std::string(c.text.begin(), c.text.end());
    }
    checker.negative_allowed_ = false;
    EXPECT_FALSE(checker.IsNumber(L"-1"));
}

// The characters are read from QLocale's default when the checker is constructed and kept. Setting
// the default back afterwards does not change a checker already made.
TEST_F(NumberFilterTest, LocaleCharactersAreTakenWhenTheFilterIsMade)
{
    const OnlyNumChecker c;
    EXPECT_EQ(c.locale_.decimal_point_, '.');
    EXPECT_EQ(c.locale_.negative_sign_, '-');
    EXPECT_EQ(c.locale_.positive_sign_, '+');

    QLocale::setDefault(QLocale(QStringLiteral("de-DE")));
    const OnlyNumChecker german;
    EXPECT_EQ(german.locale_.decimal_point_, ',');
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(german.locale_.decimal_point_, ',') << "later changes of the locale do not reach a made filter";
}

// Under de-DE the comma is the decimal point and a "." is a stray character, so "3.5" becomes "3".
// Values are read past the comma ("12,9" is above 12.3) and bounds are written with it: "12,30".
TEST_F(NumberFilterTest, DecimalCommaLocalesReadAndWriteTheirOwnPoint)
{
    QLocale::setDefault(QLocale(QStringLiteral("de-DE")));
    checkCases({
        {"comma decimals cut", decimals(-1e9, 1e9, 2), L"3,14159", L"3,14", Hidden, Hidden},
        {"a point is no decimal point here", decimals(-1e9, 1e9, 2), L"3.5", L"3", Shown, Hidden},
        {"bound written with a comma", decimals(0, 10, 2), L"12", L"10,00", Hidden, Shown},
        {"value read past the comma", decimals(0, 12.3, 2), L"12,9", L"12,30", Hidden, Shown},
        {"value within range", decimals(0, 12.3, 2), L"12,2", L"12,2", Hidden, Hidden},
    });
}

// The sv-SE locale is used here for a minus sign outside Latin-1. The typed ASCII hyphen must
// still count as a sign, and the clamped bound is written with it ("-10"); decimals use the comma.
TEST_F(NumberFilterTest, MinusSignBeyondLatin1StillAcceptsTheTypedHyphen)
{
    QLocale::setDefault(QLocale(QStringLiteral("sv-SE")));
    checkCases({
        {"negative integer", integers(-10, 10), L"-15", L"-10", Hidden, Shown},
        {"negative decimal", decimals(-5.5, 10, 2), L"-5,25", L"-5,25", Hidden, Hidden},
    });
}
