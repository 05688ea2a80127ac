/*
 * Drives HyperLinkElement through its Qt widget, HyperLinkElementQt, checking the rich text
 * written into the label in each state and how clicks and mnemonics are routed. The fixture sets
 * URL and text before Create and counts LinkActivated calls. Tests then show the window, send
 * Enter and Leave events directly, and click near the text's left edge. UrlCatcher takes over the
 * zxtest scheme, so URLs handed to the desktop are recorded rather than opened; this separates the
 * signal path from the external-link path. The last test checks that a widget left behind by a
 * replaced control no longer reaches any control.
 */
#include "../controlslot.h"

#include "hyperlinkelement.h"
#include "hyperlinkelementqt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using TarnLib::HyperLinkElement;
using TarnLib::HyperLinkElementQt;

namespace {

// Builds the anchor markup the widget is expected to hold, with the colour given as a lowercase
// #aarrggbb string.
const QString anchorOf(const QString &href, const QString &colour, const QString &text)
{
    return QStringLiteral("<a href=\"%1\" style=\"color: %2;\">%3</a>").arg(href, colour, text);
}

// Receives the URLs that the desktop is asked to open, instead of a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Qt calls the open slot by name for every zxtest URL passed to QDesktopServices::openUrl. The
    // destructor removes the handler so no later test reaches a deleted object.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("zxtest"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("zxtest")); }

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class HyperLinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // URL and text are set before Create, so the widget starts from them.
        link = std::make_unique<HyperLinkElement>();
        link->SetURL(L"zxtest://example/page");
        link->SetText(L"Open page");
        link->LinkActivated.Connect([this] { ++activations; });
        ASSERT_TRUE(link->Create(&window));
        widget()->setGeometry(10, 10, 200, 30);
    }

    HyperLinkElementQt *widget() const { return static_cast<HyperLinkElementQt *>(link->GetPlatformWindow()); }

    void showWindow()
    {
        window.resize(300, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // sendEvent delivers synchronously, so the widget text can be checked right after the call
    // without running the event loop.
    void send(QEvent::Type type)
    {
        QEvent event(type);
        QApplication::sendEvent(widget(), &event);
    }

    void clickText()
    {
        // x = 5 at mid-height lands on the first characters of the link text, where a click hits
        // the anchor.
        const QPoint spot(5, widget()->height() / 2);
        QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, spot);
    }

    QWidget window;
    std::unique_ptr<HyperLinkElement> link;
    int activations = 0;
};

TEST_F(HyperLinkTest, StartsWithTheDefaultLinkState)
{
    EXPECT_EQ(link->GetControlType(), TarnLib::ControlHyperLinkElement);
    EXPECT_EQ(link->GetParentWindow(), nullptr) << "the hyperlink records no parent window";
    EXPECT_EQ(widget()->parentWidget(), &window);
    // One shared default, 0xFF2189F7, serves as link, visited and hover colour.
    for (TarnLib::RGBColor colour : {link->GetLinkColor(), link->GetVisitedColor(), link->GetHoverColor()})
        EXPECT_EQ(colour, 0xFF2189F7u);
    EXPECT_FALSE(link->GetVisited());
    EXPECT_TRUE(link->GetUnderline());
    EXPECT_EQ(widget()->textFormat(), Qt::RichText);
    EXPECT_TRUE(widget()->testAttribute(Qt::WA_Hover));
    // openExternalLinks off routes clicks to LinkActivated; the widget being its own buddy is what
    // lets an ampersand mnemonic trigger it.
    EXPECT_FALSE(widget()->openExternalLinks());
    EXPECT_EQ(widget()->buddy(), widget());
}

TEST_F(HyperLinkTest, ShowingDrawsTheAnchor)
{
    showWindow();
    // 0xFF2189F7 is written as #ff2189f7: alpha byte first, then eight lowercase hex digits.
    EXPECT_EQ(widget()->text(), anchorOf(QStringLiteral("zxtest://example/page"), QStringLiteral("#ff2189f7"),
                                         QStringLiteral("Open page")));
}

TEST_F(HyperLinkTest, EmptyUrlBecomesASingleSpace)
{
    link->SetURL(L"");
    showWindow();
    // An empty URL still yields an anchor, with a single space as href.
    EXPECT_EQ(widget()->text(), anchorOf(QStringLiteral(" "), QStringLiteral("#ff2189f7"), QStringLiteral("Open page")));
}

TEST_F(HyperLinkTest, QuoteInTheUrlStaysInsideTheAttribute)
{
    link->SetURL(L"zxtest://a\"b");
    showWindow();
    // The quote is escaped as &quot; so the href attribute ends where intended.
    EXPECT_TRUE(widget()->text().startsWith(QStringLiteral("<a href=\"zxtest://a&quot;b\" style=")));
}

TEST_F(HyperLinkTest, WithoutUnderlineTheTextIsAFontElementUntilTheMouseEnters)
{
    link->SetUnderline(false);
    showWindow();
    // With underline off, the unhovered text is a font element with no anchor; Enter swaps in the
    // anchor and Leave swaps back.
    EXPECT_EQ(widget()->text(), QStringLiteral("<font color = \"#ff2189f7\">Open page< / font>"));
    send(QEvent::Enter);
    EXPECT_TRUE(widget()->text().startsWith(QStringLiteral("<a href=")));
    send(QEvent::Leave);
    EXPECT_TRUE(widget()->text().startsWith(QStringLiteral("<font color = ")));
}

TEST_F(HyperLinkTest, ColourWithLowAlphaIsPaddedWithSpaces)
{
    link->SetColors(0x00123456, 0x00123456, 0x00123456);
    showWindow();
    // A zero alpha byte comes out as two spaces rather than 00, giving #  123456.
    EXPECT_EQ(widget()->text(), anchorOf(QStringLiteral("zxtest://example/page"), QStringLiteral("#  123456"),
                                         QStringLiteral("Open page")));
}

TEST_F(HyperLinkTest, ClickMarksVisitedAndLeaveDrawsTheVisitedColour)
{
    // SetColors takes link, visited and hover colours in that order; the last digits 1, 2 and 3
    // tell them apart in the text.
    link->SetColors(0xFF000001, 0xFF000002, 0xFF000003);
    showWindow();
    send(QEvent::Enter);
    EXPECT_TRUE(widget()->text().contains(QStringLiteral("#ff000003")));
    clickText();
    EXPECT_TRUE(link->GetVisited());
    send(QEvent::Leave);
    EXPECT_TRUE(widget()->text().contains(QStringLiteral("#ff000002")));
}

TEST_F(HyperLinkTest, ShowingAVisitedLinkUsesTheLinkColourUntilTheNextLeave)
{
    link->SetColors(0xFF000001, 0xFF000002, 0xFF000003);
    showWindow();
    link->SetVisited(true);
    EXPECT_TRUE(widget()->text().contains(QStringLiteral("#ff000002")));
    // Hiding and showing again redraws with the link colour even though visited is set;
    // processEvents delivers anything the show posted.
    widget()->hide();
    widget()->show();
    QApplication::processEvents();
    EXPECT_TRUE(widget()->text().contains(QStringLiteral("#ff000001")));
    send(QEvent::Leave);
    EXPECT_TRUE(widget()->text().contains(QStringLiteral("#ff000002")));
}

TEST_F(HyperLinkTest, RestyleRedrawsAtOnceWhileShown)
{
    showWindow();
    // While shown, a restyle rewrites the text at once, with no event needed.
    link->SetColors(0xFFAA0000, 0xFFBB0000, 0xFFCC0000);
    EXPECT_TRUE(widget()->text().contains(QStringLiteral("#ffaa0000")));
    link->SetVisited(true);
    EXPECT_TRUE(widget()->text().contains(QStringLiteral("#ffbb0000")));
}

TEST_F(HyperLinkTest, HoverColourBelongsToTheLinkUnderTheMouse)
{
    HyperLinkElement other;
    other.SetText(L"Other");
    ASSERT_TRUE(other.Create(&window));
    auto *otherWidget = static_cast<HyperLinkElementQt *>(other.GetPlatformWindow());
    otherWidget->setGeometry(10, 50, 200, 30);
    showWindow();
    // Enter goes only to the first link. The second link, never hovered, must draw its own link
    // colour, so hover state belongs to each widget.
    send(QEvent::Enter);
    other.SetColors(0xFF111111, 0xFF222222, 0xFF333333);
    EXPECT_TRUE(otherWidget->text().contains(QStringLiteral("#ff111111")));
}

TEST_F(HyperLinkTest, ClickFiresTheSignalAndOpensNothing)
{
    UrlCatcher catcher;
    showWindow();
    clickText();
    EXPECT_EQ(activations, 1);
    // The click reached the signal and the desktop got no URL.
    EXPECT_TRUE(catcher.opened.isEmpty());
}

TEST_F(HyperLinkTest, WithoutTheDefaultClickProcessTheDesktopOpensTheUrl)
{
    UrlCatcher catcher;
    link->SetbDefaultClickProcess(false);
    // Turning the default click process off makes the widget open links itself, so the URL reaches
    // the catcher and the signal stays silent.
    EXPECT_TRUE(widget()->openExternalLinks());
    showWindow();
    clickText();
    EXPECT_EQ(activations, 0);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl(QStringLiteral("zxtest://example/page")));
}

TEST_F(HyperLinkTest, MnemonicActsLikeAClick)
{
    UrlCatcher catcher;
    link->SetText(L"&Open page");
    showWindow();
    // Alt+O only reaches the shortcut while the window is active.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(catcher.opened.isEmpty());

    // After the switch the same mnemonic opens the URL instead, so activations stays at 1.
    link->SetbDefaultClickProcess(false);
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(activations, 1);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl(QStringLiteral("zxtest://example/page")));
}

TEST_F(HyperLinkTest, EmptyDisplayTextIsTakenFromTheWidget)
{
    HyperLinkElement fromForm;
    auto *w = static_cast<HyperLinkElementQt *>(fromForm.GetPlatformWindow());
    // Text put on the widget before Create, with no control text set, becomes the display text.
    w->setText(QStringLiteral("Form text"));
    ASSERT_TRUE(fromForm.Create(&window));
    showWindow();
    EXPECT_EQ(fromForm.GetText(), L"Form text");
    EXPECT_TRUE(w->text().endsWith(QStringLiteral(">Form text</a>")));
}

TEST_F(HyperLinkTest, WidgetOutlivingItsControlStaysQuiet)
{
    tarnlibtest::ControlSlot<HyperLinkElement> gone;
    gone->SetURL(L"zxtest://example/gone");
    gone->SetText(L"Gone");
    gone->SetColors(0xFF112233, 0xFF445566, 0xFF778899);
    ASSERT_TRUE(gone->Create(&window));
    // QPointer detects deletion of the widget, which must survive the replacement for the events
    // below to mean anything.
    QPointer<HyperLinkElementQt> w = static_cast<HyperLinkElementQt *>(gone->GetPlatformWindow());
    w->setGeometry(10, 50, 200, 30);
    showWindow();
    const QString shown = w->text();

    // Replace yields a fresh control in the slot; its handler counts any call leaking from the old
    // widget.
    HyperLinkElement &successor = gone.Replace();
    int calls = 0;
    successor.LinkActivated.Connect([&] { ++calls; });
    ASSERT_FALSE(w.isNull());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w, &enter);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 15));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    // No signal, visited flag or text reaches the successor, the old widget's text stays as shown,
    // and the fixture link is untouched.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(successor.GetVisited());
    EXPECT_TRUE(successor.GetText().empty());
    EXPECT_EQ(w->text(), shown);
    EXPECT_EQ(activations, 0);
}

} // namespace

#include "hyperlink_test.moc"
