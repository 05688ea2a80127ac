/*
 * Declares the narrator's callback set as static functions, together with the globals the commands
 * share and an exported rectangle outline routine. The commands change the speak manager's read
 * mode and state, the predicates turn that state into 0 or 1, and the document events and
 * preference page callbacks complete the set.
 */
#pragma once

#include "hostprotocol.h"

#include <QColor>
#include <QRect>

#include <cstdint>

class QPainter;

// 1 while Start has activated reading; only OnStartClick toggles it.
extern int32_t g_IsStartRead;
// Set by any pause or resume click; it keeps Pause enabled for a paused read.
extern int32_t g_IsPauseClick;
extern int32_t g_IsCallReadText;
extern _t_ZR_Document *g_ReadDoc;
extern __ZS_RECT__ m_ReadRect;

// The plug-in's command handlers, enabling predicates, document events and preference-page
// callbacks. Each takes the client data of the caller first and never looks at it.
class CallbackMgr
{
public:
    // Clears g_IsStartRead only; g_IsPauseClick keeps its value.
    CallbackMgr();

    // Ribbon commands.
    static void OnStartClick(void *client);
    // Ignored without a current document or extract permission; in page mode it only resumes a
    // paused read.
    static void OnPageClick(void *client);
    // Like OnPageClick, but shows a permission message instead of ignoring the click silently.
    static void OnDocClick(void *client);
    static void OnPauseClick(void *client);
    static void OnStopClick(void *client);
    static void OnRateUpClick(void *client);
    static void OnVolumeUpClick(void *client);
    static void OnButtonClick(void *client);
    // Loads pitch, speed and volume from the stored settings; always returns 1.
    static int InitData();
    static int InitSpeech();
    // Always returns 1; the three procedures below do nothing.
    static int IsVoiceExist();
    static void RateDropDownProc(void *client);
    static void VolumeDropDownProc(void *client);
    static void AddRibbonPanel(void *client);

    // Enabling and check predicates, each 0 or 1.
    static int IsStartEnable(void *client);
    static int IsPageEnable(void *client);
    static int IsDocEnable(void *client);
    static int IsStopEnable(void *client);
    static int IsPauseEnable(void *client);
    static int IsRateUpEnable(void *client);
    static int IsVolumeUpEnable(void *client);
    static int IsButtonEnable(void *client);
    static int IsStartCheck(void *client);
    static int IsPageCheck(void *client);
    static int IsDocCheck(void *client);
    static int IsButtonCheck(void *client);
    static int IsPauseCheck(void *client);
    static int IsStopCheck(void *client);
    static int IsRateUpCheck(void *client);
    static int IsVolumeUpCheck(void *client);

    // Document events.
    static void CBDocWillOpen(void *client, _t_ZR_Document *document);
    static void CBDocOnDeactivate(void *client, _t_ZR_Document *document);
    static void CBDocWillClose(void *client, _t_ZR_Document *document);
    static void CallReadText(void *client, _t_ZR_Document *document, const wchar_t *text, __ZS_RECT__ rect);
    static void ReadDocDidDraw(void *client, _t_ZR_DocView *view, QPainter *painter, _t_ZPD_RenderDevice *device);
    static int ZRDocOnLButtonDown(void *client, _t_ZR_PageView *pageView, unsigned flags, _ZS_DevicePoint_ point);

    // Preference page.
    static void OnDlgPreferGetTabTitle(void *client, _t_ZS_WideString *title);
    static void OnDlgPreferCreate(void *client, QWidget *parent);
    static void OnDlgPreferDestroy(void *client);
    static void OnDlgPreferSaveData(void *client);
};

// Outlines a rectangle; a zero-width or zero-height rectangle has its edges exchanged first.
Q_DECL_EXPORT void ReadDrawRect(QPainter *painter, QRect rect, QColor color, int noPen, int unused, int noDraw);
