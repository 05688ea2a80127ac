/*
 * Runs one typed suite over the slider and the scroll bar, each paired with its Qt widget type.
 * The suite checks that values are clamped into the range and that ValueChanged fires once per
 * actual change. It also checks that page and line sizes map to the widget's page and single
 * steps, and that calls after the parent is destroyed are ignored. Separate cases check the
 * slider's Qt defaults, a handle drag driven by raw mouse events, and the scroll bar's background
 * colour.
 */
#include "scrollbar.h"
#include "slider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include <vector>

namespace {

// Runs the same range checks on a slider and on a scroll bar.
template<typename Control, typename Widget>
struct RangeControl
{
    using ControlType = Control;
    using WidgetType = Widget;
};

// T is a RangeControl pair. Control and Widget are pulled out of it so one fixture serves both
// controls.
template<typename T>
class RangeControlTest : public testing::Test
{
protected:
    using Control = typename T::ControlType;
    using Widget = typename T::WidgetType;

    void SetUp() override
    {
        ASSERT_TRUE(control.Create(&parent));
        control.ValueChanged.Connect([this](int value) { values.push_back(value); });
    }

    Widget *widget() { return static_cast<Widget *>(control.GetPlatformWindow()); }

    QWidget parent;
    Control control;
    std::vector<int> values;
};

using RangeControls =
    testing::Types<RangeControl<TarnLib::Slider, QSlider>, RangeControl<TarnLib::ScrollBar, QScrollBar>>;
TYPED_TEST_SUITE(RangeControlTest, RangeControls);

TYPED_TEST(RangeControlTest, ValuesAreClampedToTheRangeAndSignalledOnce)
{
    // Moving into 10..20 can shift the current value and signal it, so the log is cleared before
    // the cases run.
    this->control.SetRange(10, 20);
    this->values.clear();
    struct Case
    {
        int given;
        int stored;
    };
    // 25 is clamped to 20, 5 to 10, and 15 stays as it is. Each store signals exactly once with
    // the stored value.
    for (const Case c : {Case{25, 20}, Case{5, 10}, Case{15, 15}}) {
        this->values.clear();
        this->control.SetValue(c.given);
        EXPECT_EQ(this->control.GetValue(), c.stored);
        EXPECT_EQ(this->values, std::vector<int>{c.stored}) << c.given;
    }
    this->values.clear();
    this->control.SetValue(15);
    EXPECT_TRUE(this->values.empty()) << "the same value emits nothing";
}

TYPED_TEST(RangeControlTest, NarrowerRangeMovesTheValueAndSignalsIt)
{
    this->control.SetRange(0, 100);
    this->control.SetValue(80);
    this->values.clear();
    // Shrinking the range below the current 80 pulls the value to the new maximum of 50, and that
    // move is signalled.
    this->control.SetRange(0, 50);
    EXPECT_EQ(this->control.GetValue(), 50);
    EXPECT_EQ(this->values, std::vector<int>{50});
}

TYPED_TEST(RangeControlTest, StepsAreTheWidgetsSteps)
{
    this->control.SetPageSize(7);
    this->control.SetLineSize(3);
    EXPECT_EQ(this->widget()->pageStep(), 7);
    EXPECT_EQ(this->widget()->singleStep(), 3);
    EXPECT_EQ(this->control.GetParentWindow(), &this->parent);
}

TYPED_TEST(RangeControlTest, OperationsDoNothingOnceTheWidgetIsGone)
{
    // Uses a local control instead of the fixture's, so its parent can be destroyed within an
    // inner scope.
    typename TestFixture::Control control;
    {
        QWidget parent;
        control.Create(&parent);
    }
    control.SetRange(1, 2);
    control.SetValue(2);
    control.SetPageSize(1);
    control.SetLineSize(1);
    EXPECT_EQ(control.GetValue(), 0);
}

TEST(Slider, KeepsQtsDefaults)
{
    TarnLib::Slider slider;
    EXPECT_EQ(slider.GetControlType(), TarnLib::ControlSlider);
    auto *w = static_cast<QSlider *>(slider.GetPlatformWindow());
    // A slider that was never created already has a widget with page step 10, single step 1 and
    // vertical orientation.
    EXPECT_EQ(w->pageStep(), 10);
    EXPECT_EQ(w->singleStep(), 1);
    EXPECT_EQ(w->orientation(), Qt::Vertical);
}

TEST(Slider, DraggingTheHandleSignalsValuesThenOneRelease)
{
    QWidget parent;
    TarnLib::Slider slider;
    ASSERT_TRUE(slider.Create(&parent));
    auto *w = static_cast<QSlider *>(slider.GetPlatformWindow());
    w->setOrientation(Qt::Horizontal);
    w->setGeometry(0, 0, 200, 30);
    slider.SetRange(0, 100);
    std::vector<int> values;
    int releases = 0;
    slider.ValueChanged.Connect([&](int value) { values.push_back(value); });
    slider.Released.Connect([&] { ++releases; });

    QStyleOptionSlider option;
    option.initFrom(w);
    option.orientation = w->orientation();
    option.minimum = w->minimum();
    option.maximum = w->maximum();
    option.sliderPosition = w->sliderPosition();
    option.sliderValue = w->value();
    // Takes the handle centre from the style, using an option filled from the widget, so the press
    // lands on the handle whatever the style's geometry.
    const QPoint handle = w->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, w).center();

    // Sends the events directly so that press, moves and release carry chosen button states. The
    // global position is mapped from the widget point.
    auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    };
    send(QEvent::MouseButtonPress, handle, Qt::LeftButton);
    // Two 40-pixel moves give two increasing values. The release at the same point adds none, so
    // values holds exactly two entries and Released fires once.
    send(QEvent::MouseMove, handle + QPoint(40, 0), Qt::LeftButton);
    send(QEvent::MouseMove, handle + QPoint(80, 0), Qt::LeftButton);
    EXPECT_EQ(releases, 0);
    send(QEvent::MouseButtonRelease, handle + QPoint(80, 0), Qt::NoButton);

    ASSERT_EQ(values.size(), 2u);
    EXPECT_LT(values[0], values[1]);
    EXPECT_EQ(values[1], slider.GetValue());
    EXPECT_EQ(releases, 1);
}

TEST(ScrollBar, StartsWithPageStepOneAndNoColour)
{
    TarnLib::ScrollBar bar;
    EXPECT_EQ(bar.GetControlType(), TarnLib::ControlScrollBar);
    // Unlike the slider, the scroll bar starts with page step 1, and its colour reads -1 until one
    // is set.
    EXPECT_EQ(static_cast<QScrollBar *>(bar.GetPlatformWindow())->pageStep(), 1);
    EXPECT_EQ(bar.GetBackgroundColor(), -1);
}

TEST(ScrollBar, BackgroundColourIsStoredAndPaintedOpaque)
{
    TarnLib::ScrollBar bar;
    auto *w = static_cast<QScrollBar *>(bar.GetPlatformWindow());
    // The stored value keeps all 32 bits, including the high byte 0x40. The painted colour uses
    // only the low three bytes as RGB, so it is opaque in every colour group.
    bar.SetBackgroundColor(static_cast<int>(0x40A0B0C0));
    EXPECT_EQ(bar.GetBackgroundColor(), 0x40A0B0C0);
    EXPECT_TRUE(w->autoFillBackground());
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(w->palette().color(group, w->backgroundRole()), QColor(0xA0, 0xB0, 0xC0));
}

TEST(ScrollBar, ColourIsNotStoredOnceTheWidgetIsGone)
{
    TarnLib::ScrollBar bar;
    {
        QWidget parent;
        bar.Create(&parent);
    }
    // Without a widget, the colour is not stored and still reads -1.
    bar.SetBackgroundColor(0x102030);
    EXPECT_EQ(bar.GetBackgroundColor(), -1);
}

} // namespace
