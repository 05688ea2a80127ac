/*
 * Checks how the tree's custom style paints branch indicators and item backgrounds. The style
 * draws straight into small RGB32 images, and the tests compare pixels and colour sets against a
 * fixed palette. The fixture gives Base, Mid, Text and the active and inactive Highlight distinct
 * colours, so each painted part can be told apart by colour. branch() writes the style's flags
 * field before each drawing, so every result depends on the flags passed in that call.
 */
#include "treeviewfixture.h"

#include "treeviewstyle.h"

#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <QStyleOptionViewItem>

#include <set>

using TarnLib::CustomStyle;

namespace {

// Colours used in a picture, as 0xAARRGGBB values.
std::set<QRgb> coloursOf(const QImage &image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return colours;
}

} // namespace

class TreeViewStyleTest : public TreeViewTest
{
protected:
    void SetUp() override
    {
        TreeViewTest::SetUp();
        QPalette palette = widget()->palette();
        palette.setColor(QPalette::Base, QColor(0xff, 0xff, 0xff));
        palette.setColor(QPalette::Mid, QColor(0x80, 0x00, 0x00));
        palette.setColor(QPalette::Text, QColor(0x00, 0x00, 0x80));
        palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0x00, 0x80, 0x00));
        palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x00, 0x40, 0x40));
        widget()->setPalette(palette);
    }

    QImage branch(QStyle::State state, int flags)
    {
        // flags_ is read at draw time, so each call sets it again and later drawings see only the
        // last value.
        impl()->custom_style_->flags_ = flags;
        QImage image(20, 20, QImage::Format_RGB32);
        // Black is outside the palette, so a colour set of only Base proves the style covered the
        // whole rect with the background.
        image.fill(Qt::black);
        QStyleOption option;
        option.rect = image.rect();
        option.state = state;
        QPainter painter(&image);
        impl()->custom_style_->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter, widget());
        return image;
    }

    QRgb base() const { return widget()->palette().color(QPalette::Base).rgb(); }
    QRgb mid() const { return widget()->palette().color(QPalette::Mid).rgb(); }
};

TEST_F(TreeViewStyleTest, TrianglesPointRightWhenClosedAndDownWhenOpen)
{
    const QImage closed = branch(QStyle::State_Children, 10);
    const QImage open = branch(QStyle::State_Children | QStyle::State_Open, 10);
    EXPECT_TRUE(coloursOf(closed).count(mid()));
    EXPECT_TRUE(coloursOf(open).count(mid()));
    EXPECT_NE(closed, open);
    // Both cover their centre; only the open one, with its wide top edge, covers the top right.
    EXPECT_EQ(closed.pixel(9, 11), mid());
    EXPECT_EQ(open.pixel(11, 10), mid());
    EXPECT_EQ(open.pixel(13, 9), mid());
    EXPECT_EQ(closed.pixel(13, 8), base());
}

TEST_F(TreeViewStyleTest, OnlyTheBackgroundWithoutChildrenOrWithIndicatorsOff)
{
    EXPECT_EQ(coloursOf(branch(QStyle::State_None, 10)), std::set<QRgb>{base()});
    // Adding 0x4 to the flags of the triangle test removes the triangle and leaves only the
    // background.
    EXPECT_EQ(coloursOf(branch(QStyle::State_Children, 10 | 0x4)), std::set<QRgb>{base()});
}

TEST_F(TreeViewStyleTest, BoxedSignsUseTheTextColour)
{
    const QImage plus = branch(QStyle::State_Children, 0x1 | 0x8);
    const QImage minus = branch(QStyle::State_Children | QStyle::State_Open, 0x1 | 0x8);
    const QRgb text = widget()->palette().color(QPalette::Text).rgb();
    EXPECT_TRUE(coloursOf(plus).count(text));
    EXPECT_NE(plus, minus);
    // Boxed signs are drawn in Text, and no Mid pixels are expected, so the triangle colour is not
    // used alongside them.
    EXPECT_FALSE(coloursOf(plus).count(mid()));
}

TEST_F(TreeViewStyleTest, InactiveRowSelectionKeepsItsHighlightOnlyWithFlag8)
{
    widget()->setSelectionBehavior(QAbstractItemView::SelectRows);
    const QRgb inactive = widget()->palette().color(QPalette::Inactive, QPalette::Highlight).rgb();
    // The option carries no State_Active and the expected fill is the Inactive highlight. With
    // SelectRows, that fill appears only when 0x8 is among the flags; without it, or with
    // SelectItems, only Base is painted.
    EXPECT_EQ(coloursOf(branch(QStyle::State_Selected, 0x2 | 0x8)), std::set<QRgb>{inactive});
    EXPECT_EQ(coloursOf(branch(QStyle::State_Selected, 0x2)), std::set<QRgb>{base()});
    widget()->setSelectionBehavior(QAbstractItemView::SelectItems);
    EXPECT_EQ(coloursOf(branch(QStyle::State_Selected, 0x2 | 0x8)), std::set<QRgb>{base()});
}

TEST_F(TreeViewStyleTest, ItemSelectionStopsAfterTheContent)
{
    widget()->setSelectionBehavior(QAbstractItemView::SelectItems);
    QImage image(widget()->width(), 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    QStyleOptionViewItem option;
    option.initFrom(widget());
    option.rect = QRect(0, 0, widget()->width(), 20);
    option.state = QStyle::State_Selected | QStyle::State_Active | QStyle::State_Enabled;
    option.text = QStringLiteral("abc");
    option.features = QStyleOptionViewItem::HasDisplay;
    QPainter painter(&image);
    impl()->custom_style_->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, widget());
    // Ending the painter flushes the drawing to the image before its pixels are read.
    painter.end();
    // The panel is expected to end at the text width plus 9. For a 30-pixel-wide "abc" that is 39,
    // so x 44 must still be Base while x 2 is painted.
    const int end = option.fontMetrics.horizontalAdvance(option.text) + 9;
    EXPECT_EQ(image.pixel(end + 5, 10), base());
    EXPECT_NE(image.pixel(2, 10), base());
}
