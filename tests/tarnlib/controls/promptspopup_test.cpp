/*
 * Tests a prompt popup that shows a short message as a tool-tip label attached to a control. The
 * fixture gives a shown window with one line edit and finds the popup's label as a child of that
 * edit. The cases drive Create and Show and check the label's place, text, show time and
 * visibility. They also check how input, clicks, moving or deactivating the window, title and icon
 * settings and the loss of the control affect it. Create takes the control, the text, a value that
 * is 0 in every case here, the show time in milliseconds (with -1 for the default) and whether
 * input in the control dismisses the prompt.
 */
#include "../tarnlibtestsupport.h"

#include "promptspopup.h"
#include "promptspopupqt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using TarnLib::PromptsPopup;
using TarnLib::PromptsPopupQt;
using tarnlibtest::bytesOf;
using tarnlibtest::pngBytes;

namespace {

// A shown window with one line edit to point prompts at.
class PromptsPopupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        edit = new QLineEdit(window.get());
        layout->addWidget(edit);
        window->setGeometry(200, 200, 300, 120);
        window->show();
        // Positions are checked against the window's mapped geometry, so the window must be
        // exposed first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Returns null until Create has attached a label to the edit.
    PromptsPopupQt *label() const { return edit->findChild<PromptsPopupQt *>(); }

    QRect screenArea() const { return QGuiApplication::primaryScreen()->geometry(); }

    std::unique_ptr<QWidget> window;
    QLineEdit *edit = nullptr;
    // Declared after the window, so the prompt is destroyed before the window.
    PromptsPopup prompt;
};

} // namespace

TEST_F(PromptsPopupTest, NothingHappensWithoutAControl)
{
    // With no control, Create fails, and every later call leaves nothing shown and no label.
    EXPECT_FALSE(prompt.Create(nullptr, L"text", 0, -1, false));
    prompt.SetTitle(L"title");
    prompt.SetTitleIcon(TarnLib::BalloonTipWarning);
    prompt.Show(true, -1, -1);
    EXPECT_FALSE(prompt.IsDisplayed());
    EXPECT_EQ(label(), nullptr);
}

TEST_F(PromptsPopupTest, ShowsBelowTheControlsTopLeftCorner)
{
    ASSERT_TRUE(prompt.Create(edit, L"Only digits", 0, 3000, true));
    ASSERT_NE(label(), nullptr);
    EXPECT_FALSE(prompt.IsDisplayed());
    prompt.Show(true, -1, -1);
    EXPECT_TRUE(prompt.IsDisplayed());
    EXPECT_EQ(label()->text(), QStringLiteral("Only digits"));
    // With -1 for both coordinates, the label goes 2 pixels right of and 21 pixels below the
    // edit's top-left corner in screen coordinates.
    EXPECT_EQ(label()->pos(), edit->mapToGlobal(QPoint(0, 0)) + QPoint(2, 21));
    EXPECT_TRUE(label()->windowFlags() & Qt::ToolTip);
    EXPECT_EQ(label()->showTime(), 3000);

    prompt.Show(false, -1, -1);
    EXPECT_FALSE(prompt.IsDisplayed());
}

TEST_F(PromptsPopupTest, DefaultShowTimeAndExpiry)
{
    ASSERT_TRUE(prompt.Create(edit, L"text", 0, -1, false));
    // A show time of -1 gives 50000 milliseconds.
    EXPECT_EQ(label()->showTime(), 50000);

    ASSERT_TRUE(prompt.Create(edit, L"text", 0, 100, false));
    prompt.Show(true, -1, -1);
    EXPECT_TRUE(prompt.IsDisplayed());
    // With a show time of 100, the prompt hides itself, and the wait allows up to 5000
    // milliseconds for that.
    QTRY_VERIFY_WITH_TIMEOUT(!prompt.IsDisplayed(), 5000);
    // Expired: a click in the window does not bring it back.
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(prompt.IsDisplayed());
}

TEST_F(PromptsPopupTest, StaysOnTheScreenNearItsEdges)
{
    const QRect area = screenArea();
    ASSERT_TRUE(prompt.Create(edit, L"A prompt near the corner", 0, -1, false));

    const QPoint corner(area.right() - 3, area.bottom() - 3);
    prompt.Show(true, corner.x(), corner.y());
    const QRect shown = label()->geometry();
    // Near the bottom-right corner, the label moves to the left of and above the point, 2 and 3
    // pixels away, so it stays on the screen.
    EXPECT_EQ(shown.x(), corner.x() - shown.width() - 2);
    EXPECT_EQ(shown.y(), corner.y() - shown.height() - 3);
    EXPECT_TRUE(area.contains(shown));

    prompt.Show(false, -1, -1);
    prompt.Show(true, area.left() + 10, area.top() + 10);
    // Away from the edges the usual offset applies: a point 10 pixels in from the top-left corner
    // puts the label at 12 and 31.
    EXPECT_EQ(label()->pos(), QPoint(area.left() + 12, area.top() + 31));
}

TEST_F(PromptsPopupTest, DisplayedPromptKeepsItsPlaceWhenShownAgain)
{
    ASSERT_TRUE(prompt.Create(edit, L"first", 0, -1, false));
    prompt.Show(true, 50, 60);
    prompt.Show(true, 400, 300);
    // A second Show while the prompt is displayed does not move it, so the label stays at 50 + 2
    // and 60 + 21.
    EXPECT_EQ(label()->pos(), QPoint(52, 81));

    // Create takes it down, so the next Show places it afresh.
    ASSERT_TRUE(prompt.Create(edit, L"second", 0, -1, false));
    EXPECT_FALSE(prompt.IsDisplayed());
    prompt.Show(true, 400, 300);
    // The fresh place is 400 + 2 and 300 + 21.
    EXPECT_EQ(label()->pos(), QPoint(402, 321));
    EXPECT_EQ(label()->text(), QStringLiteral("second"));
}

TEST_F(PromptsPopupTest, InputInTheControlDismissesWhenAsked)
{
    ASSERT_TRUE(prompt.Create(edit, L"typed", 0, -1, true));
    prompt.Show(true, -1, -1);
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_FALSE(prompt.IsDisplayed());
    // Dismissing prompts do not come back on clicks.
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(prompt.IsDisplayed());

    ASSERT_TRUE(prompt.Create(edit, L"moved", 0, -1, true));
    prompt.Show(true, -1, -1);
    const QSize size = label()->size();
    // The move stays inside both the label's size and the edit, so the prompt stays up; a move
    // past the label's width hides it.
    QTest::mouseMove(edit, QPoint(size.width() - 1, qMin(size.height(), edit->height()) - 1));
    EXPECT_TRUE(prompt.IsDisplayed());
    QMouseEvent outside(QEvent::MouseMove, QPointF(size.width() + 5, 1), Qt::NoButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &outside);
    EXPECT_FALSE(prompt.IsDisplayed());
}

TEST_F(PromptsPopupTest, StayingPromptIgnoresInputAndComesBackOnClicks)
{
    ASSERT_TRUE(prompt.Create(edit, L"stays", 0, -1, false));
    prompt.Show(true, -1, -1);
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_TRUE(prompt.IsDisplayed());

    // The label is hidden directly rather than through the prompt, and a click in the window shows
    // it again.
    label()->hide();
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(prompt.IsDisplayed());
}

TEST_F(PromptsPopupTest, FollowsItsWindowAndEndsWithIt)
{
    ASSERT_TRUE(prompt.Create(edit, L"follow", 0, -1, false));
    prompt.Show(true, -1, -1);
    const QPoint before = label()->pos();
    window->move(window->pos() + QPoint(30, 40));
    // The label follows the window's move by the same offset, and QTRY_COMPARE waits because the
    // move may arrive later.
    QTRY_COMPARE(label()->pos(), before + QPoint(30, 40));

    QEvent deactivate(QEvent::WindowDeactivate);
    // Deactivating the window hides the prompt for good, so a later click does not bring it back.
    QApplication::sendEvent(window.get(), &deactivate);
    EXPECT_FALSE(prompt.IsDisplayed());
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(prompt.IsDisplayed());
}

TEST_F(PromptsPopupTest, TextFormsByTitleAndIcon)
{
    ASSERT_TRUE(prompt.Create(edit, L"one\ntwo", 0, -1, false));

    prompt.SetTitle(L"Heading");
    prompt.Show(true, -1, -1);
    QString text = label()->text();
    // With a title but no icon, the text keeps its line breaks and holds no embedded image.
    EXPECT_TRUE(text.contains(QStringLiteral("<b>Heading</b>")));
    EXPECT_TRUE(text.contains(QStringLiteral("one\ntwo")));
    EXPECT_FALSE(text.contains(QStringLiteral("base64")));

    // An empty title keeps the earlier one; an icon turns line breaks into <br>.
    prompt.SetTitle(L"");
    prompt.SetTitleIcon(TarnLib::BalloonTipInformation);
    prompt.Show(true, -1, -1);
    text = label()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Heading")));
    EXPECT_TRUE(text.contains(QStringLiteral("one<br>two")));
    // The icon comes as a base64 image inside the text, and no %0 is left in it.
    EXPECT_TRUE(text.contains(QStringLiteral("base64, iVBOR")));
    EXPECT_FALSE(text.contains(QStringLiteral("%0")));

    // An icon value outside 1 to 3 removes the icon.
    prompt.SetTitleIcon(static_cast<TarnLib::BalloonTipIconType>(7));
    prompt.Show(true, -1, -1);
    EXPECT_FALSE(label()->text().contains(QStringLiteral("base64")));
}

TEST_F(PromptsPopupTest, IconOnlyFormIsSizedToItsText)
{
    ASSERT_TRUE(prompt.Create(edit, L"50%0 of\nit", 0, -1, false));
    prompt.SetTitleIcon(TarnLib::BalloonTipError);
    prompt.Show(true, -1, -1);
    const QString text = label()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<style>")));
    // The message's own %0 stays as typed, so only the line breaks change.
    EXPECT_TRUE(text.contains(QStringLiteral("50%0 of<br>it")));
    EXPECT_TRUE(label()->wordWrap());
    // With an icon and no title, the label wraps words and is at least one pixel wider than its
    // size hint.
    EXPECT_GE(label()->width(), label()->sizeHint().width() + 1);
}

TEST_F(PromptsPopupTest, IconFromBytesAndFromFiles)
{
    ASSERT_TRUE(prompt.Create(edit, L"text", 0, -1, false));
    const unsigned char junk[] = {1, 2, 3};
    // Three bytes that are not an image give no icon, so the label shows the bare text.
    prompt.SetTitleIcon(junk, int(sizeof(junk)));
    prompt.Show(true, -1, -1);
    EXPECT_EQ(label()->text(), QStringLiteral("text"));

    // A 4 by 4 image built by the test support becomes the embedded icon.
    const QByteArray png = pngBytes(4, 4, Qt::red);
    prompt.SetTitleIcon(bytesOf(png), png.size());
    prompt.Show(true, -1, -1);
    EXPECT_TRUE(label()->text().contains(QStringLiteral("base64, iVBOR")));

    // A file that does not load still selects the image icon, with an empty source.
    prompt.SetTitleIcon(std::wstring(L"/no/such/icon.png"));
    prompt.Show(true, -1, -1);
    EXPECT_TRUE(label()->text().contains(QStringLiteral("base64, '")));
}

TEST_F(PromptsPopupTest, OutlivesItsControlSafely)
{
    ASSERT_TRUE(prompt.Create(edit, L"text", 0, -1, false));
    prompt.Show(true, -1, -1);
    QPointer<PromptsPopupQt> popup = label();
    // Deleting the edit deletes the label with it, as the guarded pointer shows. The prompt then
    // reports nothing displayed, and Show does nothing.
    delete edit;
    edit = nullptr;
    EXPECT_TRUE(popup.isNull());
    EXPECT_FALSE(prompt.IsDisplayed());
    prompt.Show(true, -1, -1);

    QLineEdit other(window.get());
    // Create on a new control reports success, and the test expects the following Show to leave
    // nothing displayed.
    EXPECT_TRUE(prompt.Create(&other, L"again", 0, -1, false));
    prompt.Show(true, -1, -1);
    EXPECT_FALSE(prompt.IsDisplayed());
}

TEST_F(PromptsPopupTest, MovesToANewControlWithoutTyingItToTheOldOne)
{
    auto otherWindow = std::make_unique<QWidget>();
    auto *otherEdit = new QLineEdit(otherWindow.get());
    otherWindow->show();

    ASSERT_TRUE(prompt.Create(edit, L"first", 0, -1, false));
    QPointer<PromptsPopupQt> popup = label();
    ASSERT_TRUE(prompt.Create(otherEdit, L"second", 0, -1, false));
    // A second Create moves the existing label to the new control instead of making another.
    EXPECT_EQ(popup->parentWidget(), otherEdit);

    window.reset();
    // Pending deferred deletions run here, so any deletion queued when the old window went would
    // already have happened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(popup.isNull());
    prompt.Show(true, -1, -1);
    // The label, now under the other window, survives and can still be shown.
    EXPECT_TRUE(prompt.IsDisplayed());
}
