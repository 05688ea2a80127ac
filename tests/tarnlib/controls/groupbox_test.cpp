/*
 * Exercises three thin control wrappers, GroupBox, Line and ProgressBar, each created under a
 * parent QWidget and reaching its Qt widget through GetPlatformWindow or GetWndPtr. Tests check
 * the control type and parent window each wrapper records. They also check how text, colours,
 * visibility and value changes reach the widget, and what each wrapper does once its parent, and
 * the widget with it, has been destroyed. ProgressBar tests share a fixture that records every
 * ValueChanged emission, so the exact sequence of signalled values can be compared.
 */
#include "groupbox.h"
#include "line.h"
#include "progressbar.h"
#include "tarnuiexception.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QPaintEvent>
#include <QProgressBar>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

// Records the areas painted in a widget.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget *watched) { watched->installEventFilter(this); }

    // Returning false lets the paint event still reach the widget; regions are united, so every
    // paint seen while the recorder is installed is kept.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

    QRegion painted;
};

TEST(GroupBox, KeepsItsTitle)
{
    QWidget parent;
    TarnLib::GroupBox box;
    ASSERT_TRUE(box.Create(&parent));
    EXPECT_EQ(box.GetControlType(), TarnLib::ControlGroupBox);
    EXPECT_EQ(box.GetParentWindow(), &parent);
    box.SetText(L"Reading options");
    EXPECT_EQ(box.GetText(), L"Reading options");
    EXPECT_EQ(static_cast<QGroupBox *>(box.GetPlatformWindow())->title(), QStringLiteral("Reading options"));
    // Nothing is asserted after SetColors; the test only requires the call to return without
    // throwing.
    box.SetColors(0x123456, 0x654321);
}

TEST(GroupBox, HidingRepaintsTheParentFromItsOrigin)
{
    QWidget parent;
    parent.resize(300, 200);
    TarnLib::GroupBox box;
    ASSERT_TRUE(box.Create(&parent));
    box.GetPlatformWindow()->setGeometry(50, 40, 100, 60);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    // The recorder is installed only after the window is exposed, so the first full paint of the
    // parent is not counted.
    PaintRecorder recorder(&parent);
    box.Show(false, false);
    EXPECT_FALSE(box.GetPlatformWindow()->isVisible());
    // The box sits at 50,40, but the expected rect starts at the parent's origin with the box's
    // size, 100 by 60. No event loop runs before the check, so that paint must happen inside Show
    // itself.
    EXPECT_TRUE(recorder.painted.contains(QRect(0, 0, 100, 60))) << "painted synchronously inside the call";

    box.Show(true, false);
    EXPECT_TRUE(box.IsVisible());
}

TEST(GroupBox, ShowThrowsOnceTheWidgetIsGone)
{
    // The box is declared outside the inner scope so it outlives the parent; deleting the parent
    // deletes the child widget too.
    TarnLib::GroupBox box;
    {
        QWidget parent;
        box.Create(&parent);
    }
    // Show throws on the dead widget, while GetText returns empty and SetText returns quietly on
    // the same box.
    EXPECT_THROW(box.Show(true, true), TarnLib::TarnUIException);
    EXPECT_EQ(box.GetText(), L"");
    box.SetText(L"ignored");
}

TEST(Line, IsPlainAndRecordsNoParentWindow)
{
    QWidget parent;
    TarnLib::Line line;
    ASSERT_TRUE(line.Create(&parent));
    EXPECT_EQ(line.GetControlType(), TarnLib::ControlLine);
    // Unlike GroupBox and ProgressBar, Line gives the parent to its widget but reports no parent
    // window.
    EXPECT_EQ(line.GetParentWindow(), nullptr);
    ASSERT_NE(line.GetWndPtr(), nullptr);
    EXPECT_EQ(line.GetWndPtr()->parentWidget(), &parent);
    EXPECT_EQ(static_cast<QFrame *>(line.GetWndPtr())->frameShadow(), QFrame::Plain);
}

TEST(Line, IsDrawnInItsColour)
{
    // No Create call: the frame already exists, so its colour can be checked unparented.
    TarnLib::Line line;
    auto *frame = static_cast<QFrame *>(line.GetWndPtr());
    frame->setFrameShape(QFrame::HLine);
    frame->resize(40, 3);
    // The top byte 0xAA does not reach the palette: all three colour groups must hold opaque red.
    // The centre pixel 20,1 of the 40 by 3 line is sampled.
    line.SetLineColor(0xAAFF0000);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(frame->palette().color(group, QPalette::WindowText), QColor(255, 0, 0));
    const QImage image = frame->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(20, 1)), QColor(255, 0, 0));
}

TEST(Line, WidgetPointerIsNullOnceGone)
{
    TarnLib::Line line;
    {
        QWidget parent;
        line.Create(&parent);
    }
    EXPECT_EQ(line.GetWndPtr(), nullptr);
    // Must return without crashing or throwing although the widget pointer is null.
    line.SetLineColor(0xFF0000);
}

class ProgressBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bar.Create(&parent));
        // Connected after Create; values holds every emission in order.
        bar.ValueChanged.Connect([this](int value) { values.push_back(value); });
    }

    QWidget parent;
    TarnLib::ProgressBar bar;
    std::vector<int> values;
};

TEST_F(ProgressBarTest, IsAControlOfItsOwnType)
{
    EXPECT_EQ(bar.GetControlType(), TarnLib::ControlProgressBar);
    EXPECT_EQ(bar.GetParentWindow(), &parent);
}

TEST_F(ProgressBarTest, SetValueAcceptsOnlyValuesInsideTheRange)
{
    bar.SetRange(0, 100);
    EXPECT_EQ(values, std::vector<int>{0}) << "the fresh bar's value lay below the new range";
    values.clear();
    EXPECT_TRUE(bar.SetValue(50));
    EXPECT_FALSE(bar.SetValue(101));
    EXPECT_FALSE(bar.SetValue(-1));
    EXPECT_EQ(bar.GetValue(), 50);
    // Setting the current value again still returns true but emits nothing, hence values ends as
    // 50 and 100 only.
    EXPECT_TRUE(bar.SetValue(50));
    EXPECT_TRUE(bar.SetValue(100));
    EXPECT_EQ(values, (std::vector<int>{50, 100}));
}

TEST_F(ProgressBarTest, NewRangeMovesAnOutsideValueToItsMinimumWhereTheOldRangeAllows)
{
    struct Case
    {
        int minimum;
        int maximum;
        int value;
        std::vector<int> signalled;
    };
    const Case cases[] = {
        {60, 80, 60, {60}},
        {200, 300, 199, {}},
        {10, 90, 50, {}},
    };
    // Each case restarts from range 0..100 with value 50 and cleared values, so only signals from
    // the second SetRange are compared. 60..80 moves 50 up to the minimum and signals it. 200..300
    // lies wholly above the old maximum and leaves 199, one below the new minimum, unsignalled.
    // 10..90 already holds 50.
    for (const Case &c : cases) {
        bar.SetRange(0, 100);
        ASSERT_TRUE(bar.SetValue(50));
        values.clear();
        bar.SetRange(c.minimum, c.maximum);
        EXPECT_EQ(bar.GetValue(), c.value) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(bar.GetMinimum(), c.minimum);
        EXPECT_EQ(bar.GetMaximum(), c.maximum);
        EXPECT_EQ(values, c.signalled);
    }
}

TEST_F(ProgressBarTest, SignalFollowsChangesMadeOnTheWidget)
{
    // Setting the value on the QProgressBar directly, bypassing SetValue, must still reach
    // ValueChanged.
    static_cast<QProgressBar *>(bar.GetPlatformWindow())->setValue(33);
    EXPECT_EQ(values, std::vector<int>{33});
}

TEST(ProgressBarWithoutWidget, ReportsFailureAndZeros)
{
    TarnLib::ProgressBar bar;
    {
        QWidget parent;
        bar.Create(&parent);
    }
    // SetRange must not throw without a widget; SetValue fails and every getter falls back to
    // zero.
    bar.SetRange(1, 5);
    EXPECT_FALSE(bar.SetValue(3));
    EXPECT_EQ(bar.GetValue(), 0);
    EXPECT_EQ(bar.GetMinimum(), 0);
    EXPECT_EQ(bar.GetMaximum(), 0);
}

} // namespace
