/*
 * Covers two container wrappers. The scroll area is checked to be a QScrollArea under the given
 * window, with an IdealSize equal to the widget's sizeHint. The splitter fixture builds a
 * QSplitter with two empty panes and a 10-pixel handle in a shown window. Splitter cases cover
 * opaque resizing, pane sizes, views and behaviour once the widget is gone.
 */
#include "scrollarea.h"
#include "splitter.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QSplitter>
#include <QTest>
#include <QWidget>

#include <list>

namespace {

TEST(ScrollArea, IsAPlainScrollAreaUnderItsParent)
{
    QWidget parent;
    TarnLib::ScrollArea area;
    ASSERT_TRUE(area.Create(&parent));
    EXPECT_EQ(area.GetControlType(), TarnLib::ControlScrollArea);
    EXPECT_EQ(area.GetParentWindow(), &parent);
    auto *w = qobject_cast<QScrollArea *>(area.GetPlatformWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), &parent);
    EXPECT_EQ(area.IdealSize(), TarnLib::Size(w->sizeHint()));
}

class SplitterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(splitter.Create(&window));
        w = static_cast<QSplitter *>(splitter.GetPlatformWindow());
        w->addWidget(new QWidget);
        w->addWidget(new QWidget);
        splitter.SetHandleWidth(10);
        // The width 210 equals 60 + 140 plus the 10-pixel handle, so SetSizes({60, 140}) can be
        // honoured exactly.
        w->setGeometry(0, 0, 210, 50);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    TarnLib::Splitter splitter;
    QSplitter *w = nullptr;
};

TEST_F(SplitterTest, IsAControlOfItsOwnType)
{
    EXPECT_EQ(splitter.GetControlType(), TarnLib::ControlSplitter);
    EXPECT_EQ(splitter.GetParentWindow(), &window);
    EXPECT_EQ(w->handleWidth(), 10);
}

TEST_F(SplitterTest, DynamicResizingIsTheOpaqueResize)
{
    for (bool dynamic : {false, true}) {
        splitter.SetDynamicResizing(dynamic);
        EXPECT_EQ(splitter.DynamicResizing(), dynamic);
        EXPECT_EQ(w->opaqueResize(), dynamic);
    }
}

TEST_F(SplitterTest, SizesGoToThePanesInOrder)
{
    // Sizes go to the panes one by one. Extra values are dropped, and a short list still leaves
    // two panes.
    splitter.SetSizes({60, 140});
    EXPECT_EQ(w->sizes(), (QList<int>{60, 140}));
    splitter.SetSizes({150, 50, 999});
    EXPECT_EQ(w->sizes(), (QList<int>{150, 50})) << "values past the last pane are ignored";
    splitter.SetSizes({20});
    EXPECT_EQ(w->sizes().size(), 2) << "a pane without a size keeps its place";
}

TEST_F(SplitterTest, ViewsAreOnlyThoseOfTheForm)
{
    TarnLib::Splitter other;
    // A splitter passed to AddView is neither listed by GetViews nor added as a pane.
    splitter.AddView(&other);
    EXPECT_TRUE(splitter.GetViews().empty());
    EXPECT_EQ(w->count(), 2);
}

// After the parent's scope ends, setters are ignored and DynamicResizing reads false.
TEST(SplitterWithoutWidget, OperationsDoNothing)
{
    TarnLib::Splitter splitter;
    {
        QWidget parent;
        splitter.Create(&parent);
    }
    splitter.SetDynamicResizing(true);
    splitter.SetSizes({1, 2});
    splitter.SetHandleWidth(3);
    EXPECT_FALSE(splitter.DynamicResizing());
}

} // namespace
