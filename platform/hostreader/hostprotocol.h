/*
 * Declares the layout both sides share. Handles are incomplete structs that are passed only as
 * pointers, and the records are structs of word-sized slots: one side fills in callbacks and the
 * other side calls them. The static_asserts fix offsets and sizes, so a reordered field or changed
 * padding stops the build instead of putting a callback in the wrong slot. Those sizes assume
 * 8-byte pointers, so the asserts hold only on 64-bit targets.
 */
#pragma once

// The host reader's plug-in protocol as both sides see it: opaque handles, the records that
// plug-in and host exchange, and the function-table manager. Header-only, so the plug-in can use
// it without linking the host.

#include <QtPlugin>

#include <cstddef>
#include <cstdint>

// Forward declarations are enough because the protocol passes these Qt types only by pointer.
class QPainter;
class QWidget;

// Opaque host handles.
struct _t_ZR_Document;
struct _t_ZR_DocView;
struct _t_ZR_PageView;
struct _t_ZR_RibbonPage;
struct _t_ZR_RibbonGroup;
struct _t_ZPD_Document;
struct _t_ZPD_Page;
struct _t_ZPD_Dictionary;
struct _t_ZPD_Annot;
struct _t_ZPD_AnnotList;
struct _t_ZPD_ParseOptions;
struct _t_ZPD_TextPage;
struct _t_ZPD_RenderDevice;
struct _t_ZS_ByteString;
struct _t_ZS_WideString;
struct _t_ZS_XMLElement;
struct _t_ZS_WideStringArray;
struct _t_ZS_WordArray;
struct _t_ZS_Base64Decoder;
struct _t_ZS_FileStream;
struct _t_ZPD_WinBitmapDevice;
struct _t_ZPD_Bitmap;

// Edges rather than width and height. int32_t keeps the struct at 16 bytes, since ZRReadTextProc
// passes it by value.
struct __ZS_RECT__
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The float form of the edge rectangle, passed by value to the page-view function that maps page
// coordinates to a device rectangle.
struct ZS_FloatRect
{
    float left;
    float top;
    float right;
    float bottom;
};

// Passed by value to the left-button callback.
struct _ZS_DevicePoint_
{
    int32_t x;
    int32_t y;
};

// The function-table manager: its second member looks a host function up.
struct ZS_CoreHFTMgr
{
    // The first slot is skipped so that GetEntry sits in the slot the plug-in reads. GetEntry
    // returns an untyped pointer, which the caller casts with the matching HostFunction type; pid
    // is the caller's plug-in id.
    void *reserved;
    void *(*GetEntry)(int category, int selector, int64_t pid);
};

// PIMain must report exactly this value, or the loader refuses the plug-in.
constexpr int kZRInterfaceVersion = 0x10000;

// Declared ahead of their definitions because the entry typedefs below name these records.
struct PISetupSDKData;
struct PIHandshakeData_V0100;

using PISetupSDKProc = int (*)(int version, PISetupSDKData *data);
using PIHandshakeProc = int (*)(int version, PIHandshakeData_V0100 *data);
using PIMakeTokenProc = int (*)(const wchar_t *source, char *buffer, int length);
using PIVoidEntryProc = int (*)();

// The host fills the callbacks and the plug-in calls them from its set-up entry. Reserved words
// hold their slots so that setSDKVersion stays at word 7, as asserted below.
struct PISetupSDKData
{
    uintptr_t size;
    uintptr_t reserved1;
    void (*registerHandshake)(PISetupSDKData *data, PIHandshakeProc entry);
    ZS_CoreHFTMgr *(*getHFTMgr)(int version, PISetupSDKData *data);
    void (*setFlags)(PISetupSDKData *data, uintptr_t flags);
    void (*registerToken)(PISetupSDKData *data, PIMakeTokenProc entry);
    uintptr_t reserved6;
    void (*setSDKVersion)(PISetupSDKData *data, const char *version);
};

struct PIUIProcs;

// The handshake counterpart of the set-up record. Three leading words keep the callbacks at words
// 3 to 8, and setPluginInfo sits at word 10.
struct PIHandshakeData_V0100
{
    uintptr_t size;
    uintptr_t reserved1;
    uintptr_t reserved2;
    void (*setNames)(PIHandshakeData_V0100 *data, const char *name, const wchar_t *wideName);
    void (*registerExport)(PIHandshakeData_V0100 *data, PIVoidEntryProc entry);
    void (*registerImport)(PIHandshakeData_V0100 *data, PIVoidEntryProc entry);
    void (*registerInit)(PIHandshakeData_V0100 *data, PIVoidEntryProc entry);
    void (*registerUnload)(PIHandshakeData_V0100 *data, PIVoidEntryProc entry);
    void (*registerUIProcs)(PIHandshakeData_V0100 *data, const PIUIProcs *procs);
    uintptr_t reserved9;
    void (*setPluginInfo)(PIHandshakeData_V0100 *data, const wchar_t *name, const wchar_t *description,
                          const wchar_t *copyright);
};

struct ZS_PluginInfo
{
    const wchar_t *name;
    const wchar_t *description;
    const wchar_t *copyright;
};

using PILoadRibbonUIProc = void (*)(void *client);
using PILoadPageRibbonUIProc = void (*)(void *client, const wchar_t *pageName);

// The reserved arrays put loadRibbonUI at word 5 and loadPageRibbonUI at word 10. That makes 11
// words, which is 88 bytes with 8-byte slots.
struct PIUIProcs
{
    uintptr_t size;
    uintptr_t reserved1[4];
    PILoadRibbonUIProc loadRibbonUI;
    uintptr_t reserved6[4];
    PILoadPageRibbonUIProc loadPageRibbonUI;
};

// Six word-sized slots, 48 bytes. The callbacks receive the plug-in's client pointer; tabTitle
// writes into a host wide string.
struct ZR_PreferencePageRec
{
    uintptr_t size;
    uintptr_t reserved1;
    void (*create)(void *client, QWidget *parent);
    void (*destroy)(void *client);
    void (*save)(void *client);
    void (*tabTitle)(void *client, _t_ZS_WideString *title);
};

// Document and application event records: word arrays with the callbacks at fixed words.
struct ZR_DocEventRec
{
    // Callbacks are stored as integers at these word indices through toWord. Count fixes the array
    // length: 75 words times 8 bytes is the asserted 600.
    enum Word {
        Size = 0,
        WillOpen = 2,
        OnDeactivate = 5,
        WillClose = 8,
        DidDraw = 16,
        LButtonDown = 47,
        ReadText = 57,
        Count = 75
    };
    uintptr_t words[Count];
};

using ZRDocEventProc = void (*)(void *client, _t_ZR_Document *document);
using ZRDocDidDrawProc = void (*)(void *client, _t_ZR_DocView *view, QPainter *painter,
                                  _t_ZPD_RenderDevice *device);
using ZRDocLButtonDownProc = int (*)(void *client, _t_ZR_PageView *pageView, unsigned flags,
                                     _ZS_DevicePoint_ point);
using ZRReadTextProc = void (*)(void *client, _t_ZR_Document *document, const wchar_t *text,
                                __ZS_RECT__ rect);

struct ZR_AppEventRec
{
    // Same scheme as document events: 48 words is 384 bytes, and the text-view callback is at word
    // 13.
    enum Word { Size = 0, TextViewChange = 13, Count = 48 };
    uintptr_t words[Count];
};

using ZRTextViewChangeProc = void (*)(void *client, int event);

// Converts a function pointer to an integer slot. This relies on function pointers fitting in
// uintptr_t.
template <typename Proc>
uintptr_t toWord(Proc proc)
{
    return reinterpret_cast<uintptr_t>(proc);
}

// Must be called with the same Proc type the slot was written with; calling through a different
// function type is undefined behaviour.
template <typename Proc>
Proc fromWord(uintptr_t word)
{
    return reinterpret_cast<Proc>(word);
}

// Fixes the slot positions that both sides depend on, so layout drift fails at compile time.
static_assert(offsetof(PISetupSDKData, setSDKVersion) == 7 * sizeof(uintptr_t), "set-up record layout");
static_assert(offsetof(PIHandshakeData_V0100, setPluginInfo) == 10 * sizeof(uintptr_t),
              "handshake record layout");
static_assert(sizeof(PIUIProcs) == 88, "UI procedures record layout");
static_assert(offsetof(PIUIProcs, loadRibbonUI) == 5 * sizeof(uintptr_t), "UI procedures record layout");
static_assert(sizeof(ZR_PreferencePageRec) == 48, "preference-page record layout");
static_assert(sizeof(ZR_DocEventRec) == 600, "document-event record layout");
static_assert(sizeof(ZR_AppEventRec) == 384, "application-event record layout");

// The interface of the plug-in object that the host takes from the Qt plug-in.
class IZR_PIMain
{
public:
    // Virtual so that deleting through the interface pointer runs the plug-in object's own
    // destructor.
    virtual ~IZR_PIMain() = default;
    // Writes the interface version and set-up entry through the two out-pointers; the loader
    // accepts only a return of 1.
    virtual int PIMain(int *version, PISetupSDKProc *setupEntry) = 0;
};

// Q_DECLARE_INTERFACE ties this id to the class, so qobject_cast<IZR_PIMain *> on the plug-in
// instance succeeds only when the plug-in's class declares the same interface.
#define IZR_PIMain_iid "ZelvarReader.plugins.ReplaceWithYourPluginName"
Q_DECLARE_INTERFACE(IZR_PIMain, IZR_PIMain_iid)
