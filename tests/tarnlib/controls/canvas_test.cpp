/*
 * Tests DrawElement, a canvas control whose widget turns mouse strokes into lines and exports them
 * as an image. The fixture creates it under a plain QWidget and sizes it to 100x60. Helpers send
 * synthetic mouse events and grab the widget's painted pixels. The tests cover when an image
 * exists, line colours, a background picture that is painted but not exported, reset, the border,
 * and calls made after the widget is gone.
 */
#include "drawelement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <memory>

using TarnLib::DrawElement;

namespace {

class CanvasTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(canvas.Create(&parent));
        widget()->setGeometry(0, 0, 100, 60);
    }

    QWidget *widget() { return canvas.GetPlatformWindow(); }

    void mouse(QEvent::Type type, QPoint at)
    {
        // Press and move carry the held left button, but a release carries none, as a real release
        // would.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget(), &event);
    }

    // One stroke along a horizontal line.
    void stroke(int y)
    {
        // The stroke runs from x 10 to x 50 through x 30, the column where the tests sample stroke
        // pixels.
        mouse(QEvent::MouseButtonPress, QPoint(10, y));
        mouse(QEvent::MouseMove, QPoint(30, y));
        mouse(QEvent::MouseButtonRelease, QPoint(50, y));
    }

    // The test takes ownership of the image GetImage returns, which is null until a stroke has
    // ended.
    std::unique_ptr<QImage> image() { return std::unique_ptr<QImage>(canvas.GetImage()); }

    // This reads what the widget paints, including the border and background picture, unlike
    // image(), which holds only the export.
    QColor shown(int x, int y) { return QColor(widget()->grab().toImage().pixel(x, y)); }

    QWidget parent;
    DrawElement canvas;
};

TEST_F(CanvasTest, IsAControlOfItsOwnTypeWithoutParentWindow)
{
    EXPECT_EQ(canvas.GetControlType(), TarnLib::ControlDrawElement);
    // The parent window is reported as null even though the widget does have the parent set in
    // SetUp.
    EXPECT_EQ(canvas.GetParentWindow(), nullptr);
    EXPECT_EQ(widget()->parentWidget(), &parent);
    EXPECT_TRUE(canvas.IsSetBorder());
    EXPECT_EQ(canvas.GetLineColor(), 0xFF000000u);
}

TEST_F(CanvasTest, ImageExistsOnlyOnceAStrokeIsFinished)
{
    EXPECT_EQ(image(), nullptr);
    mouse(QEvent::MouseButtonPress, QPoint(10, 10));
    mouse(QEvent::MouseMove, QPoint(40, 10));
    EXPECT_EQ(image(), nullptr);
    mouse(QEvent::MouseButtonRelease, QPoint(50, 10));
    const std::unique_ptr<QImage> drawn = image();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->size(), QSize(100, 60));
    EXPECT_EQ(drawn->format(), QImage::Format_ARGB32);
    EXPECT_EQ(QColor(drawn->pixel(30, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(drawn->pixel(30, 30)), QColor(Qt::white));
}

TEST_F(CanvasTest, ReleaseWithoutPressStillCountsAsDrawn)
{
    // A release alone counts as a finished stroke, so an image exists, yet the pixel under it
    // stays white.
    mouse(QEvent::MouseButtonRelease, QPoint(5, 5));
    const std::unique_ptr<QImage> drawn = image();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(QColor(drawn->pixel(5, 5)), QColor(Qt::white));
}

TEST_F(CanvasTest, RecolouringChangesOnlyTheStrokesAlreadyDrawn)
{
    // The alpha of 0x80 is dropped on setting, and the colour is stored fully opaque.
    canvas.SetLineColor(0x80FF0000);
    EXPECT_EQ(canvas.GetLineColor(), 0xFFFF0000u);
    stroke(10);
    // UpdateLinesColor recolours the strokes already drawn to green but leaves red as the colour
    // for new strokes, as the two pixels checked below show.
    canvas.UpdateLinesColor(0x00FF00);
    EXPECT_EQ(canvas.GetLineColor(), 0xFFFF0000u);
    stroke(40);
    const std::unique_ptr<QImage> drawn = image();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(QColor(drawn->pixel(30, 10)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(drawn->pixel(30, 40)), QColor(255, 0, 0));
}

TEST_F(CanvasTest, BackgroundImageIsShownButNotExported)
{
    QImage blue(20, 20, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    canvas.DrawImage(&blue, 60, 30);
    EXPECT_EQ(shown(70, 40), QColor(Qt::blue));
    canvas.DrawImage(nullptr, 0, 0);
    EXPECT_EQ(shown(70, 40), QColor(Qt::blue)) << "a null image keeps the previous one";
    stroke(10);
    const std::unique_ptr<QImage> drawn = image();
    ASSERT_NE(drawn, nullptr);
    // The blue picture shows on screen but is left out of the exported image.
    EXPECT_EQ(QColor(drawn->pixel(70, 40)), QColor(Qt::white));
}

TEST_F(CanvasTest, ResetRemovesStrokesAndTheBackgroundImage)
{
    QImage blue(20, 20, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    canvas.DrawImage(&blue, 60, 30);
    stroke(10);
    canvas.ResetImage();
    EXPECT_EQ(image(), nullptr);
    EXPECT_EQ(shown(70, 40), QColor(Qt::white));
    EXPECT_EQ(shown(30, 10), QColor(Qt::white));
}

TEST_F(CanvasTest, BorderIsDrawnOnlyWhileSet)
{
    // The border is painted in grey on both edge columns, x 0 and x 99.
    EXPECT_EQ(shown(0, 30), QColor(175, 175, 175));
    EXPECT_EQ(shown(99, 30), QColor(175, 175, 175));
    canvas.SetBorder(false);
    EXPECT_FALSE(canvas.IsSetBorder());
    EXPECT_EQ(shown(0, 30), QColor(Qt::white));
    EXPECT_EQ(shown(99, 30), QColor(Qt::white));
}

TEST(CanvasWithoutWidget, OperationsDoNothing)
{
    // The parent is destroyed at once and takes the widget with it. Each call below then does
    // nothing, and the getters give null, false and 0.
    DrawElement canvas;
    {
        QWidget parent;
        canvas.Create(&parent);
    }
    QImage image(2, 2, QImage::Format_ARGB32);
    canvas.DrawImage(&image, 0, 0);
    canvas.SetBorder(true);
    canvas.SetLineColor(0x123456);
    canvas.UpdateLinesColor(0x123456);
    canvas.ResetImage();
    EXPECT_EQ(canvas.GetImage(), nullptr);
    EXPECT_FALSE(canvas.IsSetBorder());
    EXPECT_EQ(canvas.GetLineColor(), 0u);
}

} // namespace
