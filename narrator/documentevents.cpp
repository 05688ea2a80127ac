// CallbackMgr: the document events and the outline of handed-over texts.

#include "callbackmgr.h"

#include "cspeakmgr.h"
#include "cspeechapp.h"
#include "hostcall.h"

#include <QPainter>
#include <QPen>

// CallReadText sets this, and ReadDocDidDraw draws the outline only while it is non-zero.
int32_t g_IsCallReadText = 0;
_t_ZR_Document *g_ReadDoc = nullptr;
// The page-space rectangle of the last text handed over for reading.
__ZS_RECT__ m_ReadRect = {0, 0, -1, -1};

namespace {

// Opening or deactivating a document of kind 1 leaves the reading alone.
bool isIgnored(_t_ZR_Document *document)
{
    return !document || hostFunction<108, 46>()(document) == 1;
}

bool isCurrent(_t_ZR_Document *document)
{
    return document && document == theApp.GetCurDoc();
}

// Puts the reader into the stopped state, tells the host that reading has ended (the 57/513 event
// with 0), and clears the callback data.
void resetReading()
{
    theApp.GetSpeakMgr()->SetReadState(ReadStateStopped);
    hostFunction<57, 513>()(0);
    CallbackMgr::InitData();
}

} // namespace

void CallbackMgr::CBDocWillOpen(void *, _t_ZR_Document *document)
{
    if (isIgnored(document))
        return;
    // Opening a different document first stops the one being read; reopening the current one skips
    // the stop but still resets.
    if (theApp.GetCurDoc() && theApp.GetCurDoc() != document)
        OnStopClick(nullptr);
    resetReading();
    theApp.SetCurDoc(document);
}

void CallbackMgr::CBDocOnDeactivate(void *, _t_ZR_Document *document)
{
    if (isIgnored(document))
        return;
    // Only the document being read is stopped, but deactivating any other document still resets
    // the reading state.
    if (isCurrent(document))
        OnStopClick(nullptr);
    resetReading();
}

void CallbackMgr::CBDocWillClose(void *, _t_ZR_Document *document)
{
    // Whatever its kind: the read commands read any document, and its handles die with it.
    if (isCurrent(document))
        OnStopClick(nullptr);
}

void CallbackMgr::CallReadText(void *, _t_ZR_Document *document, const wchar_t *text, __ZS_RECT__ rect)
{
    CSpeakMgr *speakMgr = theApp.GetSpeakMgr();
    // Texts that arrive before reading starts are dropped and leave the outline state unchanged.
    if (!speakMgr->IsStartRead())
        return;
    g_IsCallReadText = 1;
    g_ReadDoc = document;
    m_ReadRect = rect;
    speakMgr->ReadText(text);
}

void CallbackMgr::ReadDocDidDraw(void *, _t_ZR_DocView *view, QPainter *painter, _t_ZPD_RenderDevice *)
{
    if (!theApp.GetSpeakMgr()->IsStartRead() || !g_IsCallReadText || !view || !painter)
        return;
    _t_ZR_PageView *pageView = hostFunction<153, 9>()(view);
    if (!pageView || hostFunction<153, 0>()(view) != g_ReadDoc)
        return;
    // The page rectangle is passed as left, bottom, right, top, so the rect's bottom fills the
    // second slot.
    const ZS_FloatRect pageRect = {static_cast<float>(m_ReadRect.left), static_cast<float>(m_ReadRect.bottom),
                                   static_cast<float>(m_ReadRect.right), static_cast<float>(m_ReadRect.top)};
    __ZS_RECT__ device = {0, 0, 0, 0};
    hostFunction<154, 9>()(pageView, pageRect, &device);
    // The device corners become an inclusive QRect, so right and bottom drop by one; normalized()
    // repairs a flipped result, such as top 50 with bottom 10.
    const QRect outline =
        QRect(QPoint(device.left, device.top), QPoint(device.right - 1, device.bottom - 1)).normalized();
    ReadDrawRect(painter, outline, QColor(0, 0, 0, 255), 0, 0, 0);
}

// Returns 0 for every click without acting on it.
int CallbackMgr::ZRDocOnLButtonDown(void *, _t_ZR_PageView *, unsigned, _ZS_DevicePoint_)
{
    return 0;
}

void ReadDrawRect(QPainter *painter, QRect rect, QColor color, int noPen, int, int noDraw)
{
    // A zero-width rect has right equal to left minus one, so swapping gives width 2; for example,
    // left 10 and right 9 become 9 and 10. Zero height is handled the same way.
    if (rect.width() == 0) {
        const int left = rect.left();
        rect.setLeft(rect.right());
        rect.setRight(left);
    }
    if (rect.height() == 0) {
        const int top = rect.top();
        rect.setTop(rect.bottom());
        rect.setBottom(top);
    }
    // noPen skips both the pen and the drawing, while noDraw sets the pen but draws nothing.
    if (noPen || !painter)
        return;
    painter->setPen(QPen(color, 1));
    if (noDraw)
        return;
    painter->drawRects(&rect, 1);
}
