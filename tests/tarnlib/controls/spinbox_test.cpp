/*
 * Tests the integer spin box through the shared SpinBoxTest base. It logs ValueChanged values,
 * ArrowValueChanged (value, step) pairs, and, in order, which of the two signals fired. Typing
 * cases check range correction while editing and after focus loss, and size cases compare size
 * hints with a plain QSpinBox. Other cases cover uncommitted text, suffix editing, stepping at
 * bounds, wrapping, read-only mode, 64-bit saturation, NaN texts and calls on a deleted widget.
 */
#include "spinboxtest.h"
#include "spinedit.h"
#include "spineditqt.h"
#include "tarnuiexception.h"

#include <QApplication>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

using namespace TarnLib;

namespace {

using Arrow = std::pair<long long, long long>;

class SpinEditTest : public tarnlibtest::SpinBoxTest<SpinEdit, SpinEditQt>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SpinBoxTest::SetUp());
        widget()->setFocus();
        // The order vector lets StepStopsAtTheBound check that the value signal comes before the
        // arrow signal.
        spin->ValueChanged.Connect([this](long long value) {
            values.push_back(value);
            order.push_back("value");
        });
        spin->ArrowValueChanged.Connect([this](long long value, long long step) {
            arrows.emplace_back(value, step);
            order.push_back("arrow");
        });
    }

    // Builds a style option from the widget with both arrows enabled and asks the style for the
    // arrow's rectangle. A null widget is passed to subControlRect, so only the option's data
    // shapes the result.
    QPoint arrowCentre(QStyle::SubControl arrow) const
    {
        QStyleOptionSpinBox option;
        option.initFrom(widget());
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        option.buttonSymbols = widget()->buttonSymbols();
        option.frame = widget()->hasFrame();
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        return widget()->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, nullptr).center();
    }

    void clickArrow(QStyle::SubControl arrow)
    {
        const QPoint at = arrowCentre(arrow);
        QTest::mousePress(widget(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(widget(), Qt::LeftButton, Qt::NoModifier, at);
    }

    std::vector<long long> values;
    std::vector<Arrow> arrows;
    std::vector<std::string> order;
};

TEST_F(SpinEditTest, ANewBoxShowsZero)
{
    EXPECT_EQ(spin->GetControlType(), ControlSpinEdit);
    EXPECT_STREQ(widget()->metaObject()->className(), "TarnLib::SpinEditQt");
    EXPECT_EQ(text(), QStringLiteral("0"));
    EXPECT_EQ(spin->GetValue(), 0);
}

// The reversed bounds become 5..10, and the starting 0 is pulled up to 5, which is signalled.
TEST_F(SpinEditTest, RangeInEitherOrderMovesTheValueIn)
{
    spin->SetRange(10, 5);
    EXPECT_EQ(widget()->minimum(), 5);
    EXPECT_EQ(widget()->maximum(), 10);
    EXPECT_EQ(values, std::vector<long long>{5});
    EXPECT_EQ(text(), QStringLiteral("5"));
}

TEST_F(SpinEditTest, Typing)
{
    struct Case
    {
        const char *name;
        long long minimum;
        long long maximum;
        bool correction;
        const char *typed;
        const char *shown;
        long long typedValue;
        long long afterFocusLoss;
    };
    // With correction, keystrokes that would pass the maximum are refused, so "500" stops at "50".
    // A value below a non-negative minimum, such as 5 under 10, is tolerated while typing but
    // reverts on focus loss, and a lone minus reads as 0. Without correction, the nearest bound
    // replaces the text at once.
    const Case cases[] = {
        {"below non-negative minimum tolerated", 10, 100, true, "5", "5", 5, 20},
        {"above maximum refused", 10, 100, true, "500", "50", 50, 50},
        {"above maximum replaced", 10, 100, false, "500", "100", 100, 100},
        {"below negative minimum replaced", -50, 50, false, "-60", "-50", -50, -50},
        {"below negative minimum refused", -50, 50, true, "-60", "-6", -6, -6},
        {"letters refused", 0, 100, true, "4x2", "42", 42, 42},
        {"lone minus", -5, 5, true, "-", "-", 0, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        spin->SetRange(c.minimum, c.maximum);
        spin->SetValue(20);
        spin->LastValidValueCorrection(c.correction);
        retype(c.typed);
        EXPECT_EQ(text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(spin->GetValue(), c.typedValue);
        loseFocus();
        // The expected value is capped at the maximum because SetValue(20) is itself clamped when
        // the range ends below 20. For example, -5..5 holds 5, which is what the lone minus falls
        // back to.
        EXPECT_EQ(widget()->value(), std::min(c.afterFocusLoss, c.maximum));
    }
}

TEST_F(SpinEditTest, SizeFitsTheLongestBoundAndSuffixAsQtsSpinBoxDoes)
{
    struct Case
    {
        int minimum;
        int maximum;
        const char *suffix;
    };
    // Each range and suffix is compared with a QSpinBox given the same setup, so the hints follow
    // the longest bound text plus the suffix.
    const Case cases[] = {
        {0, 100, ""},
        {0, 99, " points"},
        {-50, 50, "px"},
        {0, INT_MAX, " mm"},
        // Not INT_MIN: QSpinBox keeps the group separators of that one value.
        {INT_MIN + 1, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.minimum) + ".." + std::to_string(c.maximum) + c.suffix);
        spin->SetRange(c.minimum, c.maximum);
        spin->SetSuffix(QString::fromLatin1(c.suffix).toStdWString());
        QSpinBox reference(window.get());
        reference.setRange(c.minimum, c.maximum);
        reference.setSuffix(QString::fromLatin1(c.suffix));
        EXPECT_EQ(widget()->sizeHint(), reference.sizeHint());
        EXPECT_EQ(widget()->minimumSizeHint(), reference.minimumSizeHint());
        const Size ideal = spin->IdealSize();
        EXPECT_EQ(QSize(ideal.width, ideal.height), reference.sizeHint());
    }
}

// GetValue parses the text still being typed, while the committed value stays 3 until Return
// commits 7 and signals it.
TEST_F(SpinEditTest, GetValueReadsTheUncommittedText)
{
    spin->SetValue(3);
    retype("7");
    EXPECT_EQ(spin->GetValue(), 7);
    EXPECT_EQ(widget()->value(), 3);
    QTest::keyClick(widget(), Qt::Key_Return);
    EXPECT_EQ(widget()->value(), 7);
    EXPECT_EQ(values.back(), 7);
}

TEST_F(SpinEditTest, Suffix)
{
    spin->SetRange(0, 1000);
    spin->SetSuffix(L"px");
    spin->SetValue(42);
    EXPECT_EQ(text(), QStringLiteral("42px"));
    EXPECT_EQ(spin->GetSuffix(), L"px");

    // From the end, Backspace does not delete into "px" and Left lands at 2, so the cursor stays
    // within the number.
    line()->end(false);
    QTest::keyClick(widget(), Qt::Key_Backspace);
    EXPECT_EQ(text(), QStringLiteral("42px"));
    EXPECT_EQ(line()->cursorPosition(), 2);

    line()->end(false);
    QTest::keyClick(widget(), Qt::Key_Left);
    EXPECT_EQ(line()->cursorPosition(), 2);

    line()->setCursorPosition(2);
    QTest::keyClick(widget(), Qt::Key_5);
    EXPECT_EQ(text(), QStringLiteral("425px"));
    QTest::keyClick(widget(), Qt::Key_Return);
    EXPECT_EQ(widget()->value(), 425);

    // After an Up step, only the number "13" is selected, without "px".
    spin->SetValue(12);
    QTest::keyClick(widget(), Qt::Key_Up);
    EXPECT_EQ(text(), QStringLiteral("13px"));
    EXPECT_EQ(line()->selectedText(), QStringLiteral("13"));
}

TEST_F(SpinEditTest, StepStopsAtTheBound)
{
    // 98 + 5 would pass 100, so the step stops at 100. The arrow report carries the nominal step 5
    // and comes after the value signal.
    spin->SetValue(98);
    spin->SetStep(5);
    values.clear();
    order.clear();
    QTest::keyClick(widget(), Qt::Key_Up);
    EXPECT_EQ(widget()->value(), 100);
    EXPECT_EQ(values, std::vector<long long>{100});
    EXPECT_EQ(arrows, std::vector<Arrow>{Arrow(100, 5)});
    EXPECT_EQ(order, (std::vector<std::string>{"value", "arrow"}));
}

// At a bound, a key press still reports the value with step 0 and no value change. The same holds
// at the minimum 0 with Down.
TEST_F(SpinEditTest, UpAtTheMaximumReportsAnEmptyStep)
{
    spin->SetValue(100);
    values.clear();
    QTest::keyClick(widget(), Qt::Key_Up);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(arrows, std::vector<Arrow>{Arrow(100, 0)});
    arrows.clear();
    spin->SetValue(0);
    QTest::keyClick(widget(), Qt::Key_Down);
    EXPECT_EQ(arrows, std::vector<Arrow>{Arrow(0, 0)});
}

// At the bound, the first press of the up button reports nothing and the second reports (10, 0). A
// press of the down button then moves to 9 and reports step -1.
TEST_F(SpinEditTest, ArrowButtonAtTheBoundReportsFromTheSecondPress)
{
    spin->SetRange(0, 10);
    spin->SetValue(10);
    clickArrow(QStyle::SC_SpinBoxUp);
    EXPECT_TRUE(arrows.empty());
    clickArrow(QStyle::SC_SpinBoxUp);
    EXPECT_EQ(arrows, std::vector<Arrow>{Arrow(10, 0)});

    arrows.clear();
    clickArrow(QStyle::SC_SpinBoxDown);
    EXPECT_EQ(widget()->value(), 9);
    EXPECT_EQ(arrows, std::vector<Arrow>{Arrow(9, -1)});
}

// With wrapping, a step of 5 from 8 stops at 10 first. Only the next step wraps to 0, and stepping
// down from 0 wraps back to 10.
TEST_F(SpinEditTest, WrappingStopsAtTheBoundFirst)
{
    spin->SetRange(0, 10);
    spin->SetValue(8);
    spin->SetStep(5);
    widget()->setWrapping(true);
    widget()->stepBy(1);
    EXPECT_EQ(widget()->value(), 10);
    widget()->stepBy(1);
    EXPECT_EQ(widget()->value(), 0);
    widget()->stepBy(-1);
    EXPECT_EQ(widget()->value(), 10);
}

// Read-only mode stops stepBy from moving the value or reporting an arrow.
TEST_F(SpinEditTest, ReadOnlyBoxDoesNotStep)
{
    widget()->setReadOnly(true);
    widget()->stepBy(1);
    EXPECT_EQ(widget()->value(), 0);
    EXPECT_TRUE(arrows.empty());
}

// From LLONG_MAX - 1, three steps of LLONG_MAX saturate at LLONG_MAX, and three down reach
// LLONG_MIN. Two up from there give LLONG_MIN + 2 * LLONG_MAX = LLONG_MAX - 1. The reported step
// saturates at LLONG_MAX.
TEST_F(SpinEditTest, HugeStepsSaturate)
{
    spin->SetRange(LLONG_MIN, LLONG_MAX);
    spin->SetValue(LLONG_MAX - 1);
    spin->SetStep(LLONG_MAX);
    widget()->stepBy(3);
    EXPECT_EQ(widget()->value(), LLONG_MAX);
    widget()->stepBy(-3);
    EXPECT_EQ(widget()->value(), LLONG_MIN);
    widget()->stepBy(2);
    EXPECT_EQ(widget()->value(), LLONG_MAX - 1);
    EXPECT_EQ(arrows.back(), Arrow(LLONG_MAX - 1, LLONG_MAX));
}

// Setting the texts cuts the title at its embedded null, opens no new top-level window and leaves
// the shown value alone.
TEST_F(SpinEditTest, NaNTextsChangeNothingVisible)
{
    spin->SetValue(4);
    const int windows = QApplication::topLevelWidgets().size();
    spin->SetBalloonNaNtext(std::wstring(L"Title\0tail", 10), L"Text");
    EXPECT_EQ(text(), QStringLiteral("4"));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    EXPECT_EQ(widget()->nanTitle(), QStringLiteral("Title"));
    EXPECT_EQ(widget()->nanText(), QStringLiteral("Text"));
}

// The parent deletes the widget. Afterwards, setters do nothing and getters give 0 and an empty
// suffix, while IsVisible throws TarnUIException.
TEST(SpinEditLifetime, OperationsOnAGoneWidgetDoNothing)
{
    SpinEdit spin;
    auto *parent = new QWidget;
    ASSERT_TRUE(spin.Create(parent));
    delete parent;
    spin.SetRange(1, 2);
    spin.SetValue(3);
    spin.SetSuffix(L"x");
    spin.LastValidValueCorrection(false);
    EXPECT_EQ(spin.GetValue(), 0);
    EXPECT_EQ(spin.GetSuffix(), L"");
    EXPECT_THROW(spin.IsVisible(), TarnUIException);
}

} // namespace
