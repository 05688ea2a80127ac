/*
 * Tests how the narrator reacts to document events from the host: it takes handed-over text to
 * read, outlines the read rectangle when a page view is drawn, and stops or resets the reading
 * when documents open, deactivate or close. Each test opens documents through the NarratorTest
 * fixture and calls the CallbackMgr entry points directly. It then checks the shared globals
 * (g_IsCallReadText, g_ReadDoc, m_ReadRect), the speak manager's state and mode, the speech log
 * and the events the fake host recorded. Text handover and drawing do nothing until activate() has
 * built the UI and pressed the start entry, so those tests call it before expecting any effect.
 */
#include "narratorfixture.h"

#include <QImage>
#include <QRegularExpression>
#include <QPainter>

using narratortest::NarratorTest;
using narratortest::speechLog;
using narratortest::spoken;

namespace {

// Adds helpers that turn reading on and render a document view into an image, so outlines can be
// checked pixel by pixel.
class DocumentEventsTest : public NarratorTest
{
protected:
    // Builds the plug-in's UI and presses the start entry once. Pressing it a second time turns
    // reading off again, as the drawing test shows.
    void activate()
    {
        theApp.createUI();
        CallbackMgr::OnStartClick(nullptr);
    }

    // Draws a view of the document on a white image and returns the painted image.
    QImage draw(_t_ZR_Document *document)
    {
        // The 40 by 40 white image has room around the device rectangles used here, so the black
        // pixels show only what the plug-in drew.
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The given document's view is the one being drawn; drawing another document's view than
        // the one text was handed over for leaves the image white.
        CallbackMgr::ReadDocDidDraw(nullptr, &document->view, &painter, nullptr);
        return image;
    }

    // Only fully opaque black counts, so coloured or partly transparent pixels are not taken for
    // the outline.
    static bool black(const QImage &image, int x, int y) { return image.pixel(x, y) == qRgba(0, 0, 0, 255); }
    static int blackPixels(const QImage &image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += black(image, x, y) ? 1 : 0;
        return count;
    }
};

// Before activation a handed-over text is dropped entirely: the flag stays 0, no document is
// stored, the read rectangle keeps its right edge of -1 and nothing is spoken.
TEST_F(DocumentEventsTest, ReadTextNeedsActivation)
{
    _t_ZR_Document *document = openDocument({"page"});
    CallbackMgr::CallReadText(nullptr, document, L"ignored", {1, 2, 3, 4});
    EXPECT_EQ(g_IsCallReadText, 0);
    EXPECT_EQ(g_ReadDoc, nullptr);
    EXPECT_EQ(m_ReadRect.right, -1);
    EXPECT_TRUE(spoken().isEmpty());

    activate();
    // After activation the same call stores the document and the rectangle {10, 20, 30, 40}, read
    // back as left 10 and bottom 40, and speaks the text.
    CallbackMgr::CallReadText(nullptr, document, L"spoken", {10, 20, 30, 40});
    EXPECT_EQ(g_IsCallReadText, 1);
    EXPECT_EQ(g_ReadDoc, document);
    EXPECT_EQ(m_ReadRect.left, 10);
    EXPECT_EQ(m_ReadRect.bottom, 40);
    EXPECT_EQ(spoken(), QStringList{"spoken"});

    // A null document clears g_ReadDoc, and the empty text adds no utterance, so the log still
    // holds one entry.
    CallbackMgr::CallReadText(nullptr, nullptr, L"", {0, 0, 1, 1});
    EXPECT_EQ(g_ReadDoc, nullptr);
    EXPECT_EQ(spoken().size(), 1);
}

TEST_F(DocumentEventsTest, DrawOutlinesTheHandedOverRectangle)
{
    _t_ZR_Document *document = openDocument({"page"});
    activate();
    CallbackMgr::CallReadText(nullptr, document, L"t", {10, 20, 30, 40});
    // The fake host answers with this device rectangle and records the page rectangle it was asked
    // about in lastPageRect.
    host.deviceRect = {5, 6, 15, 26};
    const QImage image = draw(document);

    // The stored {10, 20, 30, 40} reaches the host with top 40 and bottom 20, so the plug-in's
    // bottom value becomes the page rectangle's top and its top value becomes the bottom.
    ASSERT_TRUE(host.lastPageRect.has_value());
    EXPECT_FLOAT_EQ(host.lastPageRect->left, 10.0f);
    EXPECT_FLOAT_EQ(host.lastPageRect->top, 40.0f);
    EXPECT_FLOAT_EQ(host.lastPageRect->right, 30.0f);
    EXPECT_FLOAT_EQ(host.lastPageRect->bottom, 20.0f);
    // The outline of QRect (5, 6)-(14, 25) with a one-pixel pen.
    EXPECT_TRUE(black(image, 5, 6));
    // A one-pixel pen draws a QRect one pixel wider and taller than its stored size, so (15, 26)
    // is black while (16, 27) is not; (10, 15) lies inside and stays white.
    EXPECT_TRUE(black(image, 15, 26));
    EXPECT_FALSE(black(image, 16, 27));
    EXPECT_FALSE(black(image, 10, 15));
}

TEST_F(DocumentEventsTest, DrawStopsWithoutActivationOrForAnotherDocument)
{
    _t_ZR_Document *document = openDocument({"page"});
    _t_ZR_Document *other = openDocument({"other"});
    host.deviceRect = {5, 6, 15, 26};
    activate();
    // Reading is active but no text has been handed over yet, so nothing is outlined.
    EXPECT_EQ(blackPixels(draw(document)), 0);  // no text handed over yet
    CallbackMgr::CallReadText(nullptr, document, L"t", {1, 2, 3, 4});
    // The stored rectangle belongs to the first document, so drawing the other view stays white.
    EXPECT_EQ(blackPixels(draw(other)), 0);
    // With current page -1 the outline is skipped; setting it back to 0 draws it again.
    document->view.currentPage = -1;
    EXPECT_EQ(blackPixels(draw(document)), 0);
    document->view.currentPage = 0;
    EXPECT_GT(blackPixels(draw(document)), 0);
    CallbackMgr::OnStartClick(nullptr);  // deactivate
    EXPECT_EQ(blackPixels(draw(document)), 0);
    CallbackMgr::OnStartClick(nullptr);  // and back: the stored rectangle returns
    EXPECT_GT(blackPixels(draw(document)), 0);
}

TEST_F(DocumentEventsTest, DrawRectExchangesEdgesOfEmptySides)
{
    // Each case pairs the rectangle passed in with the rectangle a plain drawRect must match. When
    // right lies left of left (second case) or bottom above top (third case), the plug-in draws
    // with those two edges exchanged, e.g. (5, 6)-(4, 25) becomes (4, 6)-(5, 25).
    const struct
    {
        QRect rect;
        QRect drawn;
    } cases[] = {
        {QRect(QPoint(5, 6), QPoint(14, 25)), QRect(QPoint(5, 6), QPoint(14, 25))},
        {QRect(QPoint(5, 6), QPoint(4, 25)), QRect(QPoint(4, 6), QPoint(5, 25))},
        {QRect(QPoint(5, 6), QPoint(14, 5)), QRect(QPoint(5, 5), QPoint(14, 6))},
    };
    for (const auto &entry : cases) {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QImage expected = image;
        {
            QPainter painter(&image);
            // Flags 0, 0, 0 both set the black pen and draw, as the flags test below shows.
            ReadDrawRect(&painter, entry.rect, Qt::black, 0, 0, 0);
            QPainter reference(&expected);
            reference.setPen(QPen(Qt::black, 1));
            reference.drawRect(entry.drawn);
        }
        // Prints left and right so a failure names its case.
        EXPECT_EQ(image, expected) << entry.rect.left() << "," << entry.rect.right();
    }
}

// Neither call draws: corner (2, 2) stays white although the first call kept the red pen and the
// second set a black one. A 1 in the fourth argument also leaves the pen unchanged.
TEST_F(DocumentEventsTest, DrawRectFlagsSkipPenOrDrawing)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::red));
    ReadDrawRect(&painter, QRect(2, 2, 5, 5), Qt::black, 1, 0, 0);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
    ReadDrawRect(&painter, QRect(2, 2, 5, 5), Qt::black, 0, 9, 1);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::black));
    painter.end();
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
}

// Opening a different document while a page is read stops the speech, clears the read mode, makes
// the new document current and rereads the volume from the Speech preferences.
TEST_F(DocumentEventsTest, OpeningAnotherDocumentStopsTheReading)
{
    _t_ZR_Document *first = openDocument({"a"});
    CallbackMgr::OnPageClick(nullptr);
    ASSERT_EQ(theApp.GetCurDoc(), first);
    _t_ZR_Document *second = host.addDocument(1);
    // Changed only in the host's preferences, so a volume of 3 after the open shows the settings
    // were read again.
    host.preferences[QStringLiteral("Speech")][QStringLiteral("nVolume")] = QStringLiteral("3");
    // Cleared so the count below sees only events caused by the open, which records exactly two
    // "57/513:0" entries.
    host.events.clear();

    CallbackMgr::CBDocWillOpen(nullptr, second);
    EXPECT_EQ(theApp.GetSpeakMgr()->GetReadState(), ReadStateStopped);
    EXPECT_EQ(theApp.GetSpeakMgr()->GetReadMode(), ReadModeNone);
    EXPECT_EQ(speechLog().last(), QStringLiteral("stop"));
    EXPECT_EQ(theApp.GetCurDoc(), second);
    EXPECT_EQ(theApp.GetVolume(), 3);
    EXPECT_EQ(host.events.filter(QStringLiteral("57/513:0")).size(), 2);
}

// Reopening the current document stops the reading but keeps page mode and logs no stop, unlike
// opening another document.
TEST_F(DocumentEventsTest, OpeningTheSameDocumentOnlyResets)
{
    _t_ZR_Document *document = openDocument({"a"});
    CallbackMgr::OnPageClick(nullptr);
    CallbackMgr::CBDocWillOpen(nullptr, document);
    EXPECT_EQ(theApp.GetSpeakMgr()->GetReadState(), ReadStateStopped);
    EXPECT_EQ(theApp.GetSpeakMgr()->GetReadMode(), ReadModePage);
    EXPECT_TRUE(speechLog().filter(QStringLiteral("stop")).isEmpty());
}

TEST_F(DocumentEventsTest, DeactivationAndCloseStopOnlyTheCurrentDocument)
{
    _t_ZR_Document *current = openDocument({"a"});
    _t_ZR_Document *other = host.addDocument(1);
    CallbackMgr::OnPageClick(nullptr);

    // Closing a document that is not current leaves the reading running.
    CallbackMgr::CBDocWillClose(nullptr, other);
    EXPECT_EQ(theApp.GetSpeakMgr()->GetReadState(), ReadStateReading);
    // Deactivating even a non-current document stops the reading, but the page mode is kept.
    CallbackMgr::CBDocOnDeactivate(nullptr, other);
    EXPECT_EQ(theApp.GetSpeakMgr()->GetReadState(), ReadStateStopped);
    EXPECT_EQ(theApp.GetSpeakMgr()->GetReadMode(), ReadModePage);

    CallbackMgr::OnPageClick(nullptr);
    CallbackMgr::OnPageClick(nullptr);
    // Closing the current document clears the read mode but leaves it as the current document.
    CallbackMgr::CBDocWillClose(nullptr, current);
    EXPECT_EQ(theApp.GetSpeakMgr()->GetReadMode(), ReadModeNone);
    EXPECT_EQ(theApp.GetCurDoc(), current);
}

// Open, deactivate and close of documents whose kind is 1, and an open with a null document,
// change nothing: reading goes on with the same current document and no 57/513 event is recorded.
TEST_F(DocumentEventsTest, OpeningOrDeactivatingDocumentsOfKindOneChangesNothing)
{
    _t_ZR_Document *current = openDocument({"a"});
    CallbackMgr::OnPageClick(nullptr);
    current->kind = 1;
    _t_ZR_Document *other = host.addDocument(1);
    other->kind = 1;
    host.events.clear();
    CallbackMgr::CBDocWillOpen(nullptr, other);
    CallbackMgr::CBDocOnDeactivate(nullptr, current);
    CallbackMgr::CBDocWillClose(nullptr, other);
    CallbackMgr::CBDocWillOpen(nullptr, nullptr);
    EXPECT_EQ(theApp.GetSpeakMgr()->GetReadState(), ReadStateReading);
    EXPECT_EQ(theApp.GetCurDoc(), current);
    EXPECT_TRUE(host.events.filter(QStringLiteral("57/513")).isEmpty());
}

// Closing the document being read ends the reading for kind 0 and kind 1 alike, unlike the other
// document events.
TEST_F(DocumentEventsTest, ClosingTheDocumentBeingReadEndsTheReadingWhateverItsKind)
{
    for (int kind : {0, 1}) {
        _t_ZR_Document *document = openDocument({"p0", "p1", "p2", "p3", "p4"});
        document->kind = kind;
        narratortest::clearSpeechLog();
        // Reading the whole document speaks only p0 at first.
        CallbackMgr::OnDocClick(nullptr);
        ASSERT_EQ(spoken(), QStringList{"p0"}) << kind;
        host.events.clear();

        CallbackMgr::CBDocWillClose(nullptr, document);
        EXPECT_EQ(theApp.GetSpeakMgr()->GetReadState(), ReadStateStopped) << kind;
        EXPECT_EQ(theApp.GetSpeakMgr()->GetReadMode(), ReadModeNone) << kind;
        EXPECT_TRUE(host.events.contains(QStringLiteral("57/513:0"))) << kind;
        // After the utterance ends, no further page is spoken and no event starting with 153, 154,
        // 237 or 323 is recorded.
        narratortest::finishUtterance();
        // Nothing of the closed document is asked for again.
        EXPECT_EQ(spoken(), QStringList{"p0"}) << kind;
        EXPECT_TRUE(host.events.filter(QRegularExpression(QStringLiteral("^(153|154|237|323)/"))).isEmpty()) << kind;
    }
}

// Left button presses return 0 for any flags, including all bits set, even without a document.
TEST_F(DocumentEventsTest, ClicksAreLeftToTheHost)
{
    for (unsigned flags : {0u, 1u, 0xFFFFFFFFu})
        EXPECT_EQ(CallbackMgr::ZRDocOnLButtonDown(nullptr, nullptr, flags, {3, 4}), 0);
}

} // namespace
