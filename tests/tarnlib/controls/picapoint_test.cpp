/*
 * Tests the pica-and-point mode of a double spin control, where values are given as picas plus
 * points, twelve points to a pica, and stored as plain picas. Most cases use a fixture built on
 * the shared spin box test. The fixture turns the mode on, focuses the widget and records plain
 * value changes, pica value changes and arrow steps. The cases cover conversion, the written and
 * parsed text forms, setting, typing, range and step, and what pica calls do while the mode is
 * off.
 */
#include "doublespinedit.h"
#include "doublespineditqt.h"
#include "spinboxtest.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

namespace TarnLib {

// Defined inside TarnLib so that gtest finds this equality and the printer below by
// argument-dependent lookup when comparing PicaPoint values.
bool operator==(const PicaPoint &a, const PicaPoint &b)
{
    return a.picas == b.picas && a.points == b.points;
}

// gtest calls PrintTo to show a PicaPoint as {picas, points} in failure messages.
void PrintTo(const PicaPoint &p, std::ostream *os)
{
    *os << "{" << p.picas << ", " << p.points << "}";
}

} // namespace TarnLib

using namespace TarnLib;

namespace {

class PicaPointTest : public tarnlibtest::SpinBoxTest<DoubleSpinEdit, DoubleSpinEditQt>
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base setup stops this setup before the mode is turned on.
        ASSERT_NO_FATAL_FAILURE(SpinBoxTest::SetUp());
        spin->SupportPicaPoints(true);
        widget()->setFocus();
        spin->ValueChanged.Connect([this](double) { ++plainChanges; });
        spin->PicaValueChanged.Connect([this](PicaPoint value) { changes.push_back(value); });
        spin->PicaArrowValueChanged.Connect(
            [this](PicaPoint value, double step) { arrows.emplace_back(value, step); });
    }

    // Only the changes of the typing count, not that of the emptied text.
    void retype(const char *keys)
    {
        clearText();
        changes.clear();
        QTest::keyClicks(widget(), keys);
    }

    // Counts ValueChanged signals, which the tests expect to stay at zero while pica values are
    // set or typed.
    int plainChanges = 0;
    std::vector<PicaPoint> changes;
    std::vector<std::pair<PicaPoint, double>> arrows;
};

TEST(PicaPoint, ConversionToPlainPicas)
{
    // The points are divided by 12 and added to the picas. A negative part makes the whole value
    // negative, so {2, -3} gives -(2 + 0.25) = -2.25, and 30 points alone give 2.5.
    const std::pair<PicaPoint, double> cases[] = {
        {{2, 3}, 2.25}, {{1, 14}, 2.0 + 2.0 / 12}, {{2, -3}, -2.25}, {{-1, 6}, -1.5}, {{0, 30}, 2.5}};
    for (const auto &[pica, plain] : cases)
        EXPECT_DOUBLE_EQ(DoubleSpinEditQt::toPicas(pica), plain) << pica.picas << "p" << pica.points;
}

TEST_F(PicaPointTest, WrittenForm)
{
    // Points are written with two decimals, and whole picas held in the points carry over, so {1,
    // 14} becomes 2p2.00. The sign goes before the picas, as in -0p3.00.
    const std::pair<PicaPoint, const char *> cases[] = {
        {{3, 6.5}, "3p6.50"}, {{1, 14}, "2p2.00"}, {{0, -3}, "-0p3.00"}, {{-2, 3}, "-2p3.00"}, {{-1, 14}, "-2p2.00"}};
    for (const auto &[pica, written] : cases)
        EXPECT_EQ(widget()->PrintPicaValue(pica), QString::fromLatin1(written));
}

TEST_F(PicaPointTest, SplittingPicaText)
{
    // Each split holds the whole text, the picas, the whole points and the fraction of the points,
    // and missing picas are filled in as 0. A number without p is read as plain picas: 2.5 gives 2
    // picas and 0.5 × 12 = 6 points, and 1.125 gives 1 pica and 1.5 points. Text that does not
    // parse gives an empty list.
    const std::pair<const char *, QStringList> cases[] = {
        {"3p6.5", {"3p6.5", "3", "6", ".5"}},
        {"p6", {"0p6", "0", "6", ""}},
        {"4p", {"4p", "4", "", ""}},
        {"2.5", {"2.5", "2", "6", ""}},
        {"1.125", {"1.125", "1", "1", ".5"}},
        {"xp", {}},
    };
    for (const auto &[text, split] : cases)
        EXPECT_EQ(widget()->GetPicaFromString(QString::fromLatin1(text)), split) << text;
}

TEST_F(PicaPointTest, SetValueShowsPicasAndPoints)
{
    struct Case
    {
        PicaPoint value;
        const char *shown;
        double stored;
        PicaPoint readBack;
    };
    // 11.999 points round to 12.00 when written, which carries to 1p0.00 and reads back as {1, 0},
    // while the stored value keeps 11.999 / 12.
    const Case cases[] = {
        {{3, 6.5}, "3p6.50", 3.0 + 6.5 / 12, {3, 6.5}},
        {{1, 14}, "2p2.00", 2.0 + 2.0 / 12, {2, 2}},
        {{3, 10}, "3p10.00", 3.0 + 10.0 / 12, {3, 10}},
        {{5, 0}, "5p0.00", 5.0, {5, 0}},
        {{0, 11.999}, "1p0.00", 11.999 / 12, {1, 0}},
    };
    for (const Case &c : cases) {
        spin->SetValue(c.value);
        EXPECT_EQ(text(), QString::fromLatin1(c.shown));
        EXPECT_NEAR(spin->GetValue(), c.stored, 1e-9);
        EXPECT_EQ(spin->GetPicaPointValue(), c.readBack);
    }
    // Setting pica values never emitted ValueChanged.
    EXPECT_EQ(plainChanges, 0);
}

TEST_F(PicaPointTest, TypingReportsEveryKeystrokeAndFocusLossSetsTheValueQuietly)
{
    retype("4p6");
    // Each keystroke reports a value: 4 and 4p both read as {4, 0}, and 6 makes {4, 6}.
    EXPECT_EQ(changes, (std::vector<PicaPoint>{{4, 0}, {4, 0}, {4, 6}}));
    changes.clear();
    // Losing the focus rewrites the text as 4p6.00 and stores 4.5 without another pica change, and
    // the signal is not left blocked.
    loseFocus();
    EXPECT_TRUE(changes.empty());
    EXPECT_DOUBLE_EQ(spin->GetValue(), 4.5);
    EXPECT_EQ(text(), QStringLiteral("4p6.00"));
    EXPECT_EQ(spin->GetPicaPointValue(), (PicaPoint{4, 6}));
    EXPECT_FALSE(spin->PicaValueChanged.IsBlocked());
    EXPECT_EQ(plainChanges, 0);
}

TEST_F(PicaPointTest, ThePicaLineEditRefusesSignsAndCommas)
{
    retype("-3,5");
    // The minus sign and the comma are dropped, leaving 35.
    EXPECT_EQ(text(), QStringLiteral("35"));
}

TEST_F(PicaPointTest, RangeAndStepAreInPlainPicas)
{
    // The maximum {10, 6} is stored as 10 + 6/12 = 10.5.
    spin->SetRange(PicaPoint{0, 0}, PicaPoint{10, 6});
    EXPECT_DOUBLE_EQ(widget()->minimum(), 0.0);
    EXPECT_DOUBLE_EQ(widget()->maximum(), 10.5);

    spin->SetStep(PicaPoint{0, 6});
    EXPECT_DOUBLE_EQ(widget()->step(), 0.5);
    spin->SetValue(PicaPoint{3, 0});
    EXPECT_EQ(text(), QStringLiteral("3p0.00"));
    changes.clear();
    // One up arrow adds 0.5 to 3.0. It is reported once as a pica change and once as an arrow
    // change carrying the step.
    QTest::keyClick(widget(), Qt::Key_Up);
    EXPECT_EQ(text(), QStringLiteral("3p6.00"));
    EXPECT_EQ(changes, (std::vector<PicaPoint>{PicaPoint{3, 6}}));
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows.front().first, (PicaPoint{3, 6}));
    EXPECT_DOUBLE_EQ(arrows.front().second, 0.5);
}

TEST_F(PicaPointTest, ValuesAreHeldToTheRangeInPlainPicas)
{
    struct Case
    {
        PicaPoint minimum;
        PicaPoint maximum;
        PicaPoint value;
        const char *shown;
        PicaPoint readBack;
    };
    // 3p10 is above the maximum 3p6 and is held to it. {1, 1} is below the minimum 1p3 and is
    // raised to it, while {0, 20} equals 1p8 and lies inside the range.
    const Case cases[] = {
        {{0, 0}, {3, 6}, {3, 6}, "3p6.00", {3, 6}},
        {{0, 0}, {3, 6}, {3, 5}, "3p5.00", {3, 5}},
        {{0, 0}, {3, 6}, {3, 10}, "3p6.00", {3, 6}},
        {{0, 0}, {2, 6}, {2, 10}, "2p6.00", {2, 6}},
        {{0, 0}, {2, 6}, {2, 5.5}, "2p5.50", {2, 5.5}},
        {{1, 3}, {4, 0}, {1, 1}, "1p3.00", {1, 3}},
        {{1, 3}, {4, 0}, {0, 20}, "1p8.00", {1, 8}},
        {{0, 0}, {10, 0}, {9, 11.5}, "9p11.50", {9, 11.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(widget()->PrintPicaValue(c.value).toStdString() + " in " + widget()->PrintPicaValue(c.minimum).toStdString()
                     + ".." + widget()->PrintPicaValue(c.maximum).toStdString());
        spin->SetRange(c.minimum, c.maximum);
        spin->SetValue(c.value);
        EXPECT_EQ(text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(spin->GetPicaPointValue(), c.readBack);
    }
}

TEST_F(PicaPointTest, StepsStopAtTheRangeInPlainPicas)
{
    spin->SetRange(PicaPoint{0, 0}, PicaPoint{3, 6});
    spin->SetStep(PicaPoint{0, 4});
    spin->SetValue(PicaPoint{3, 0});
    QTest::keyClick(widget(), Qt::Key_Up);
    EXPECT_EQ(text(), QStringLiteral("3p4.00"));
    // From 3p4, another 4 points would reach 3p8, past the maximum, so the step stops at 3p6.
    QTest::keyClick(widget(), Qt::Key_Up);
    EXPECT_EQ(text(), QStringLiteral("3p6.00"));
    EXPECT_EQ(spin->GetPicaPointValue(), (PicaPoint{3, 6}));
}

TEST(PicaPointMode, PicaOperationsNeedTheMode)
{
    QWidget window;
    DoubleSpinEdit spin;
    ASSERT_TRUE(spin.Create(&window));
    auto *widget = static_cast<DoubleSpinEditQt *>(spin.GetPlatformHandle());
    spin.SetValue(2.5);
    // Without the mode these pica calls change nothing: the value stays 2.5, the maximum and step
    // keep 99.99 and 1.0, and the pica read-back is {0, 0}.
    spin.SetValue(PicaPoint{1, 6});
    spin.SetRange(PicaPoint{0, 0}, PicaPoint{1, 0});
    spin.SetStep(PicaPoint{0, 6});
    EXPECT_DOUBLE_EQ(spin.GetValue(), 2.5);
    EXPECT_DOUBLE_EQ(widget->maximum(), 99.99);
    EXPECT_DOUBLE_EQ(widget->step(), 1.0);
    EXPECT_EQ(spin.GetPicaPointValue(), (PicaPoint{0, 0}));

    std::vector<double> values;
    spin.ValueChanged.Connect([&](double value) { values.push_back(value); });
    // Turning the mode off emits no ValueChanged. Only the later plain SetValue is logged, and the
    // pica SetValue still changes nothing.
    spin.SupportPicaPoints(false);
    EXPECT_EQ(widget->decimalChar(), 'p');
    EXPECT_FALSE(widget->isPica());
    spin.SetValue(PicaPoint{1, 6});
    EXPECT_DOUBLE_EQ(spin.GetValue(), 2.5);
    spin.SetValue(1.25);
    EXPECT_EQ(values, std::vector<double>{1.25});
}

} // namespace
