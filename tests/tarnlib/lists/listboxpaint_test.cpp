/*
 * Tests that render the list and its header offscreen and check exact pixel colours.
 * HeaderProxyStyle is drawn directly with a header label option to measure where the picture
 * lands. ListBoxPaintTest swaps distinctive Light and Midlight colours into the application
 * palette, so underlines, selection strips and button cells can be found in a grab of the
 * viewport. The palette is global and is restored in TearDown.
 */
#include "../tarnlibtestsupport.h"

#include "headerproxystyle.h"
#include "listbox.h"
#include "listboximpl.h"
#include "listboxqt.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using TarnLib::any;
using TarnLib::HeaderProxyStyle;
using TarnLib::ListBox;
using tarnlibtest::bytesOf;
using tarnlibtest::pngBytes;

namespace {

// Rendered pixels are matched against these colours by exact equality.
const QColor pictureColour(255, 0, 0);
const QColor buttonColour(0, 160, 0);
const QColor lightColour(1, 200, 3);
const QColor midlightColour(200, 0, 200);

// A solid square, so every drawn pixel of the picture has the given colour.
QIcon iconOf(QColor colour, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// The horizontal extent of the picture colour in one row of a rendered header label.
std::pair<int, int> pictureSpan(const QImage &image, int y)
{
    // Both stay -1 when no pixel in the row matches.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) == pictureColour) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

class HeaderProxyStyleTest : public ::testing::Test
{
protected:
    // Only CE_HeaderLabel is drawn, not the section background, on a white 300-pixel-wide image.
    QImage renderLabel(const HeaderProxyStyle &style, int section)
    {
        // As high as a 16-pixel picture with the margin above and below.
        const int height = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header) + 16;
        QImage image(300, height, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QStyleOptionHeader option;
        option.section = section;
        option.state = QStyle::State_Enabled;
        option.text = QStringLiteral("Name");
        // The icon is 32 pixels, but it is drawn at the style's icon size: 16 by default and 24
        // after SetHeaderIconSize.
        option.icon = iconOf(pictureColour, 32);
        option.rect = QRect(0, 0, 300, height);
        option.fontMetrics = QFontMetrics(QApplication::font());
        QPainter painter(&image);
        style.drawControl(QStyle::CE_HeaderLabel, &option, &painter, &header);
        return image;
    }

    QWidget header;
};

TEST_F(HeaderProxyStyleTest, MarkedSectionsDrawThePictureAfterTheText)
{
    HeaderProxyStyle style;
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const int textWidth = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Name"));

    // y = margin + 8 is the middle row of a 16-pixel picture placed below the top margin.
    const auto before = pictureSpan(renderLabel(style, 0), margin + 8);
    ASSERT_GE(before.first, 0);
    EXPECT_LT(before.first, textWidth);

    style.SetHeaderItemStyle(0, ListBox::HeaderPictureAfterText);
    EXPECT_EQ(style.GetHeaderItemStyle(0), ListBox::HeaderPictureAfterText);
    EXPECT_EQ(style.GetHeaderItemStyle(1), ListBox::HeaderPictureDefault);
    const auto after = pictureSpan(renderLabel(style, 0), margin + 8);
    // Marked, the picture starts after margin, text and another margin. For example, margin 4 and
    // text width 30 give x = 38.
    EXPECT_EQ(after.first, 2 * margin + textWidth);
    EXPECT_EQ(after.second - after.first + 1, 16);

    // The icon size is kept per section and widens the drawn picture to 24 pixels.
    style.SetHeaderIconSize(0, QSize(24, 24));
    const auto larger = pictureSpan(renderLabel(style, 0), margin + 8);
    EXPECT_EQ(larger.second - larger.first + 1, 24);
}

class ListBoxPaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The original palette is saved before the change so TearDown can restore it for later
        // tests. The new palette is set before the list is created.
        original = QApplication::palette();
        QPalette palette = original;
        palette.setColor(QPalette::Light, lightColour);
        palette.setColor(QPalette::Midlight, midlightColour);
        QApplication::setPalette(palette);
        list = std::make_shared<ListBox>();
        ASSERT_TRUE(list->Create(&parent));
        widget()->setGeometry(0, 0, 300, 200);
    }

    void TearDown() override { QApplication::setPalette(original); }

    QTableWidget *widget() const { return static_cast<QTableWidget *>(list->GetPlatformHandle()); }
    // grab renders the viewport into a pixmap without the window being shown.
    QImage render() const { return widget()->viewport()->grab().toImage(); }
    QRect cellRect(int row, int column) const { return widget()->visualRect(widget()->model()->index(row, column)); }

    QPalette original;
    QWidget parent;
    std::shared_ptr<ListBox> list;
};

TEST_F(ListBoxPaintTest, UnderlineRunsAlongTheBottomOfEveryCell)
{
    list->SetColumnsCount(2);
    list->AddItemEx({L"a", L"b"}, any());
    list->AddItemEx({L"c", L"d"}, any());
    // Before UnderlineItems, the bottom pixel of a cell is not Midlight. After it, that pixel is
    // Midlight in every cell, while two pixels up is not.
    EXPECT_NE(render().pixelColor(cellRect(0, 0).center().x(), cellRect(0, 0).bottom()), midlightColour);
    list->UnderlineItems(true);
    const QImage image = render();
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const QRect r = cellRect(row, column);
            EXPECT_EQ(image.pixelColor(r.center().x(), r.bottom()), midlightColour) << row << "," << column;
            EXPECT_NE(image.pixelColor(r.center().x(), r.bottom() - 2), midlightColour);
        }
    }
}

TEST_F(ListBoxPaintTest, ButtonsColumnGetsAnItemAndItsPictureOnALightSelectedCell)
{
    list->AddItem(L"a", any());
    list->AddItem(L"b", any());
    const QByteArray png = pngBytes(8, 8, buttonColour);
    list->AddRowButton(bytesOf(png), png.size(), TarnLib::ImageTypePng);
    // The button cell has no item until the list is painted. The render below creates it.
    EXPECT_EQ(widget()->item(0, 1), nullptr);
    list->SetSel(0, true);

    const QImage image = render();
    ASSERT_NE(widget()->item(0, 1), nullptr);
    const QRect button = cellRect(0, 1);
    // The selected row's button cell shows the picture in its centre on a Light background, while
    // row 1's button cell stays off Light.
    EXPECT_EQ(image.pixelColor(button.center()), buttonColour);
    EXPECT_EQ(image.pixelColor(button.left() + 1, button.top() + 1), lightColour);
    EXPECT_NE(image.pixelColor(cellRect(1, 1).left() + 1, cellRect(1, 1).top() + 1), lightColour);
    // Both the text cell and the button cell of row 0 count as selected.
    EXPECT_EQ(widget()->selectedItems().size(), 2);
}

TEST_F(ListBoxPaintTest, SelectedPictureStandsOnALightStrip)
{
    list->AddItem(L"text", any());
    list->AddItem(L"other", any());
    const QByteArray png = pngBytes(16, 16, pictureColour);
    list->AddPicture(0, bytesOf(png), png.size(), TarnLib::ImageTypePng, 16, TarnLib::BitmapTypeDefault);
    list->AddPicture(1, bytesOf(png), png.size(), TarnLib::ImageTypePng, 16, TarnLib::BitmapTypeDefault);
    list->SetSel(0, true);
    const QImage image = render();
    const QRect selected = cellRect(0, 0);
    // The selected picture cell's top-left corner is Light, and the picture is looked for within
    // its first 40 pixels.
    EXPECT_EQ(image.pixelColor(selected.left(), selected.top()), lightColour);
    const QRect unselected = cellRect(1, 0);
    EXPECT_NE(image.pixelColor(unselected.left(), unselected.top()), lightColour);
    bool pictureShown = false;
    for (int x = selected.left(); x < selected.left() + 40 && !pictureShown; ++x)
        pictureShown = image.pixelColor(x, selected.center().y()) == pictureColour;
    EXPECT_TRUE(pictureShown);
}

TEST_F(ListBoxPaintTest, HeaderUsesTheListsProxyStyle)
{
    // The header draws through a HeaderProxyStyle, so the alignment set through the list is the
    // one the style reads when painting.
    auto *style = qobject_cast<HeaderProxyStyle *>(widget()->horizontalHeader()->style());
    ASSERT_NE(style, nullptr);
    list->SetColumnName(0, L"Name");
    const QByteArray png = pngBytes(16, 16, pictureColour);
    list->AddPictureToHeader(0, bytesOf(png), png.size(), TarnLib::ImageTypePng, 24, TarnLib::BitmapTypeDefault);
    list->SetHeaderPictureAlign(0, ListBox::HeaderPictureAfterText);
    EXPECT_EQ(style->GetHeaderItemStyle(0), ListBox::HeaderPictureAfterText);
    const QImage header = widget()->horizontalHeader()->grab().toImage();
    bool pictureShown = false;
    for (int x = 0; x < header.width() && !pictureShown; ++x)
        pictureShown = header.pixelColor(x, header.height() / 2) == pictureColour;
    EXPECT_TRUE(pictureShown);
}

} // namespace
