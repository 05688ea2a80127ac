/*
 * Exercises the real-valued spin box through the shared SpinBoxTest base, whose spin, widget(),
 * line(), text(), retype() and loseFocus() members are used here. The fixture records every
 * ValueChanged value and every ArrowValueChanged (value, step) pair, so cases can compare exact
 * sequences. Cases cover typing past the range with and without last-valid-value correction, a
 * custom decimal character with and without a suffix, and arrow presses at a bound. Further cases
 * cover custom step sizes, NaN balloon texts and calls made after the widget is gone.
 */
#include "doublespinedit.h"
#include "doublespineditqt.h"
#include "spinboxtest.h"
#include "tarnuiexception.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace TarnLib;

namespace {

using Arrow = std::pair<double, double>;

class DoubleSpinEditTest : public tarnlibtest::SpinBoxTest<DoubleSpinEdit, DoubleSpinEditQt>
{
protected:
    void SetUp() override
    {
        // Stops this SetUp if the base SetUp failed, because the connections below need a created
        // spin box.
        ASSERT_NO_FATAL_FAILURE(SpinBoxTest::SetUp());
        // Focus is given first, so key clicks reach the widget and loseFocus later has focus to
        // take away.
        widget()->setFocus();
        spin->ValueChanged.Connect([this](double value) { values.push_back(value); });
        spin->ArrowValueChanged.Connect([this](double value, double step) { arrows.emplace_back(value, step); });
    }

    std::vector<double> values;
    std::vector<Arrow> arrows;
};

TEST_F(DoubleSpinEditTest, IsARealSpinBox)
{
    EXPECT_EQ(spin->GetControlType(), ControlDoubleSpinEdit);
    EXPECT_STREQ(widget()->metaObject()->className(), "TarnLib::DoubleSpinEditQt");
    spin->SetRange(-1.0, 1.0);
    spin->SetPrecision(3);
    spin->SetValue(0.25);
    EXPECT_DOUBLE_EQ(spin->GetValue(), 0.25);
    EXPECT_EQ(text(), QStringLiteral("0.250"));
    EXPECT_EQ(values, std::vector<double>{0.25});
}

TEST_F(DoubleSpinEditTest, Typing)
{
    struct Case
    {
        const char *name;
        double minimum;
        double maximum;
        int decimals;
        bool correction;
        const char *typed;
        const char *shown;
        double afterFocusLoss;
        const char *textAfterFocusLoss;
    };
    // Each row sets precision before range, resets the value to 1 and then types. Without
    // correction, an out-of-range entry is replaced by the nearest bound at once: 25 into 0..10
    // shows 10.00. With correction, the keystroke that would leave the range is refused, so typing
    // 25 keeps only 2. Losing focus then commits the value and formats it with the chosen
    // decimals, so 7.5 becomes 7.50.
    const Case cases[] = {
        {"above maximum replaced", 0, 10, 2, false, "25", "10.00", 10, "10.00"},
        {"below negative minimum replaced", -5, 5, 2, false, "-8", "-5.00", -5, "-5.00"},
        {"above maximum refused", 0, 10, 2, true, "25", "2", 2, "2.00"},
        {"in range", 0, 10, 2, false, "7.5", "7.5", 7.5, "7.50"},
        {"large maximum without decimals", 0, 2500000, 0, false, "3000000", "2500000", 2500000, "2500000"},
        {"large maximum with decimals", 0, 2500000, 2, false, "3000000", "2500000.00", 2500000, "2500000.00"},
        {"large negative minimum", -2500000, 0, 0, false, "-3000000", "-2500000", -2500000, "-2500000"},
        {"fractional maximum", 0, 2.5, 3, false, "7", "2.500", 2.5, "2.500"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        spin->SetPrecision(c.decimals);
        spin->SetRange(c.minimum, c.maximum);
        spin->SetValue(1);
        spin->LastValidValueCorrection(c.correction);
        retype(c.typed);
        EXPECT_EQ(text(), QString::fromLatin1(c.shown));
        loseFocus();
        EXPECT_DOUBLE_EQ(spin->GetValue(), c.afterFocusLoss);
        EXPECT_EQ(text(), QString::fromLatin1(c.textAfterFocusLoss));
    }
}

TEST_F(DoubleSpinEditTest, OwnDecimalCharacter)
{
    spin->SetPrecision(2);
    spin->SetDecimalChar(',');
    spin->SetValue(3.5);
    EXPECT_EQ(text(), QStringLiteral("3,50"));
    retype("2,25");
    EXPECT_EQ(text(), QStringLiteral("2,25"));
    EXPECT_DOUBLE_EQ(spin->GetValue(), 2.25);

    // A digit is not accepted as the decimal character, so '5' is ignored and ',' stays. Passing 0
    // brings back '.', as the text 2.25 shows.
    spin->SetDecimalChar('5');
    EXPECT_EQ(widget()->decimalChar(), ',');
    spin->SetDecimalChar(0);
    EXPECT_EQ(text(), QStringLiteral("2.25"));
}

TEST_F(DoubleSpinEditTest, OwnDecimalCharacterWithASuffixReadsTheNumber)
{
    spin->SetDecimalChar(',');
    spin->SetSuffix(L" mm");
    EXPECT_EQ(spin->GetSuffix(), L" mm");
    // With a suffix, the typed number is still read with ',' as the separator, and losing focus
    // reformats it to two decimals: 1,50 mm.
    retype("1,5");
    EXPECT_EQ(text(), QStringLiteral("1,5 mm"));
    EXPECT_DOUBLE_EQ(spin->GetValue(), 1.5);
    loseFocus();
    EXPECT_DOUBLE_EQ(spin->GetValue(), 1.5);
    EXPECT_EQ(text(), QStringLiteral("1,50 mm"));
}

TEST_F(DoubleSpinEditTest, BackspaceNeverEntersTheSuffix)
{
    spin->SetSuffix(L" mm");
    spin->SetValue(3);
    line()->end(false);
    // Backspace from after " mm" deletes nothing. The text stays "3.00 mm" and the cursor moves
    // back to 4, the end of "3.00".
    QTest::keyClick(widget(), Qt::Key_Backspace);
    EXPECT_EQ(text(), QStringLiteral("3.00 mm"));
    EXPECT_EQ(line()->cursorPosition(), 4);
}

// At the maximum, the first Up reports nothing and the second reports (10, 0), the value with an
// empty step. A third press adds one more report.
TEST_F(DoubleSpinEditTest, ArrowAtTheBoundReportsFromTheSecondPress)
{
    spin->SetRange(0, 10);
    spin->SetValue(10);
    QTest::keyClick(widget(), Qt::Key_Up);
    EXPECT_TRUE(arrows.empty());
    QTest::keyClick(widget(), Qt::Key_Up);
    EXPECT_EQ(arrows, std::vector<Arrow>{Arrow(10, 0)});
    QTest::keyClick(widget(), Qt::Key_Up);
    EXPECT_EQ(arrows.size(), 2u);
}

// SetStep(0.5) wins over the widget's singleStep of 3. One Up goes from 1 to 1.5 and reports step
// 0.5. Then stepBy(-2) moves two steps down to 0.5 and reports the total step -1.0.
TEST_F(DoubleSpinEditTest, OwnStepAppliesAtTheNextStep)
{
    spin->SetValue(1);
    spin->SetStep(0.5);
    widget()->setSingleStep(3);
    QTest::keyClick(widget(), Qt::Key_Up);
    EXPECT_DOUBLE_EQ(spin->GetValue(), 1.5);
    EXPECT_EQ(arrows, std::vector<Arrow>{Arrow(1.5, 0.5)});
    widget()->stepBy(-2);
    EXPECT_DOUBLE_EQ(spin->GetValue(), 0.5);
    EXPECT_EQ(arrows.back(), Arrow(0.5, -1.0));
}

// The NaN text is cut at the first embedded null, so "Text\0more" keeps "Text". Setting these
// texts leaves the shown value alone.
TEST_F(DoubleSpinEditTest, NaNTextsAreKeptUpToTheirEnd)
{
    spin->SetValue(2);
    spin->SetBalloonNaNtext(L"Title", std::wstring(L"Text\0more", 9));
    EXPECT_EQ(widget()->nanTitle(), QStringLiteral("Title"));
    EXPECT_EQ(widget()->nanText(), QStringLiteral("Text"));
    EXPECT_EQ(text(), QStringLiteral("2.00"));
}

// The parent owns the widget and deletes it. After that, setters are ignored and getters return
// zero or empty values, but IsVisible throws TarnUIException.
TEST(DoubleSpinEditLifetime, OperationsOnAGoneWidgetDoNothing)
{
    DoubleSpinEdit spin;
    auto *parent = new QWidget;
    ASSERT_TRUE(spin.Create(parent));
    delete parent;
    spin.SetRange(1.0, 2.0);
    spin.SetValue(3.0);
    spin.SupportPicaPoints(true);
    spin.SetValue(PicaPoint{1, 2});
    spin.SetDecimalChar(',');
    EXPECT_EQ(spin.GetValue(), 0.0);
    EXPECT_EQ(spin.GetPicaPointValue().picas, 0);
    EXPECT_EQ(spin.GetSuffix(), L"");
    EXPECT_THROW(spin.IsVisible(), TarnUIException);
}

} // namespace
