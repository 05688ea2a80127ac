/*
 * Maps each host function, named by a category and selector pair, to its C function-pointer type
 * through full specializations of HostFunction. Code that gets a void pointer from the manager's
 * GetEntry names HostFunction<category, selector>::Type to cast it, and host-side registration
 * uses the same alias, so both ends are tied to one signature per pair. Only the pairs listed
 * below have a Type, so naming any other pair fails to compile rather than producing a wrong cast
 * at run time. Parameter names in the signatures serve as documentation only: two signatures that
 * differ only in names are the same type.
 */
#pragma once

// The signature of every host function, by category and selector. The plug-in casts a looked-up
// entry to this type and the host registers its functions under the same type, so both sides agree.

#include "hostprotocol.h"

#include <QIcon>
#include <QString>

// Declared without its header because QAction appears in the signatures below only as a returned
// pointer.
class QAction;

// The primary template is declared but never defined. HostFunction<c, s>::Type therefore exists
// only for the pairs given to the macro below. Any other pair is an incomplete type and fails at
// compile time. Listing the same pair twice is a redefinition error, so each pair can have only
// one signature.
template <int Category, int Selector>
struct HostFunction;

// Variadic because a function-pointer type such as int (*)(ZSByteString, ZSByteString) contains
// commas. As a single named parameter, those commas would split it into several macro arguments;
// __VA_ARGS__ takes the whole type back together. Each use expands to a complete specialization,
// so the order of the uses below does not matter. The macro is undefined at the end of the file,
// so it does not leak into files that include this one.
#define ZR_HOST_FUNCTION(category, selector, ...)                                                         \
    template <>                                                                                             \
    struct HostFunction<category, selector>                                                                 \
    {                                                                                                       \
        using Type = __VA_ARGS__;                                                                           \
    };

using ZSByteString = _t_ZS_ByteString *;
using ZSWideString = _t_ZS_WideString *;

// Bitmaps
ZR_HOST_FUNCTION(2, 2, void (*)(_t_ZPD_Bitmap *bitmap))
ZR_HOST_FUNCTION(10, 14, int (*)(_t_ZPD_Bitmap *bitmap, unsigned char **bytes, int *count, int, int))
ZR_HOST_FUNCTION(10, 15, void (*)(unsigned char *bytes))
// Arrays, Base64 and files
ZR_HOST_FUNCTION(6, 0, _t_ZS_WordArray *(*)())
ZR_HOST_FUNCTION(9, 0, _t_ZS_WideStringArray *(*)())
ZR_HOST_FUNCTION(17, 0, _t_ZS_Base64Decoder *(*)(int padCharacter))
ZR_HOST_FUNCTION(17, 1, void (*)(_t_ZS_Base64Decoder *decoder))
ZR_HOST_FUNCTION(17, 4, void (*)(_t_ZS_Base64Decoder *decoder, _t_ZS_WideString *input, _t_ZS_ByteString *output))
ZR_HOST_FUNCTION(22, 1, _t_ZS_FileStream *(*)(const wchar_t *path, int, int))
// XML
ZR_HOST_FUNCTION(19, 0, _t_ZS_XMLElement *(*)(const char *buffer, int length, int, int))
ZR_HOST_FUNCTION(19, 6, void (*)(_t_ZS_XMLElement *element, ZSByteString tag))
ZR_HOST_FUNCTION(19, 13, int (*)(_t_ZS_XMLElement *element, const char *name, ZSWideString value))
ZR_HOST_FUNCTION(19, 19, int (*)(_t_ZS_XMLElement *element))
ZR_HOST_FUNCTION(19, 22, _t_ZS_XMLElement *(*)(_t_ZS_XMLElement *element, int index))
// Byte strings
ZR_HOST_FUNCTION(34, 0, ZSByteString (*)())
ZR_HOST_FUNCTION(34, 2, ZSByteString (*)(const char *text, int length))
ZR_HOST_FUNCTION(34, 6, void (*)(ZSByteString string))
ZR_HOST_FUNCTION(34, 7, int (*)(ZSByteString string))
ZR_HOST_FUNCTION(34, 9, int (*)(ZSByteString first, ZSByteString second))
ZR_HOST_FUNCTION(34, 42, const char *(*)(ZSByteString string))
ZR_HOST_FUNCTION(34, 43, void (*)(ZSByteString string, ZSWideString wide))
// Wide strings
ZR_HOST_FUNCTION(35, 0, ZSWideString (*)())
ZR_HOST_FUNCTION(35, 2, ZSWideString (*)(const wchar_t *characters, int length))
ZR_HOST_FUNCTION(35, 3, void (*)(ZSWideString string))
ZR_HOST_FUNCTION(35, 4, int (*)(ZSWideString string))
ZR_HOST_FUNCTION(35, 5, int (*)(ZSWideString string))
ZR_HOST_FUNCTION(35, 6, int (*)(ZSWideString string, const wchar_t *text))
ZR_HOST_FUNCTION(35, 11, void (*)(ZSWideString string, const wchar_t *text))
ZR_HOST_FUNCTION(35, 13, void (*)(ZSWideString string, const wchar_t *text))
ZR_HOST_FUNCTION(35, 19, void (*)(ZSWideString string, const wchar_t *format, const wchar_t *argument))
ZR_HOST_FUNCTION(35, 40, void (*)(ZSWideString string, ZSByteString utf8))
ZR_HOST_FUNCTION(35, 42, const wchar_t *(*)(ZSWideString string))
ZR_HOST_FUNCTION(35, 44, void (*)(const char *characters, int length, ZSWideString string))
ZR_HOST_FUNCTION(35, 45, void (*)(ZSByteString source, ZSWideString string))
// Token
ZR_HOST_FUNCTION(51, 0, int (*)(char *buffer, int length, const char *key, int keyLength))
// Application
ZR_HOST_FUNCTION(54, 0, void (*)(ZSByteString name))
ZR_HOST_FUNCTION(54, 2, void (*)(ZSWideString title))
ZR_HOST_FUNCTION(54, 16, int (*)(const ZR_PreferencePageRec *record))
ZR_HOST_FUNCTION(54, 17, void (*)(QWidget *parent, QWidget *page, const wchar_t *title))
ZR_HOST_FUNCTION(54, 21, int (*)(const ZR_AppEventRec *record))
ZR_HOST_FUNCTION(54, 24, _t_ZR_Document *(*)())
ZR_HOST_FUNCTION(54, 26, int (*)(const ZR_DocEventRec *record))
ZR_HOST_FUNCTION(54, 36, QWidget *(*)())
ZR_HOST_FUNCTION(54, 47, int (*)(const wchar_t *section, const wchar_t *key, const wchar_t *value))
ZR_HOST_FUNCTION(54, 50, int (*)(const wchar_t *section, const wchar_t *key, ZSWideString value))
ZR_HOST_FUNCTION(54, 80, int (*)(int))
ZR_HOST_FUNCTION(54, 261, void (*)(ZSWideString path))
ZR_HOST_FUNCTION(54, 275, void (*)())
ZR_HOST_FUNCTION(54, 298, int (*)())
ZR_HOST_FUNCTION(54, 325, int (*)())
// Language
ZR_HOST_FUNCTION(55, 8, void (*)(ZSWideString code))
// Read aloud
ZR_HOST_FUNCTION(57, 484, int (*)())
ZR_HOST_FUNCTION(57, 485, int (*)())
ZR_HOST_FUNCTION(57, 488, void (*)(int activated))
ZR_HOST_FUNCTION(57, 513, void (*)(int reading))
// Skin colours
ZR_HOST_FUNCTION(72, 4, uint32_t (*)(uint32_t *colour, const wchar_t *name, int light))
// Icons
ZR_HOST_FUNCTION(76, 1, _t_ZPD_Bitmap *(*)(const wchar_t *name, int width, int height, uint32_t colour))
ZR_HOST_FUNCTION(76, 2, QIcon (*)(const wchar_t *name, int width, int height, int, int))
// Ribbon
ZR_HOST_FUNCTION(88, 9, _t_ZR_RibbonPage *(*)(QWidget *mainWindow, const QString &page))
ZR_HOST_FUNCTION(88, 11, _t_ZR_RibbonGroup *(*)(_t_ZR_RibbonPage *page, const QString &group))
ZR_HOST_FUNCTION(88, 18,
                 QAction *(*)(QWidget *mainWindow, const QString &element, const QString &group,
                              const QString &page))
// Bitmap devices
ZR_HOST_FUNCTION(353, 2, QPainter *(*)(_t_ZPD_WinBitmapDevice *device))
// Documents
ZR_HOST_FUNCTION(108, 4, _t_ZPD_Document *(*)(_t_ZR_Document *document))
ZR_HOST_FUNCTION(108, 24, _t_ZR_DocView *(*)(_t_ZR_Document *document))
ZR_HOST_FUNCTION(108, 25, unsigned (*)(_t_ZR_Document *document))
ZR_HOST_FUNCTION(108, 46, int (*)(_t_ZR_Document *document))
ZR_HOST_FUNCTION(108, 103, void (*)(_t_ZR_Document *document))
// Message box
ZR_HOST_FUNCTION(151, 1,
                 int (*)(const wchar_t *text, unsigned type, int buttons, const wchar_t *title, int, int))
// Document views
ZR_HOST_FUNCTION(153, 0, _t_ZR_Document *(*)(_t_ZR_DocView *view))
ZR_HOST_FUNCTION(153, 2, _t_ZR_PageView *(*)(_t_ZR_DocView *view, int index))
ZR_HOST_FUNCTION(153, 6, _t_ZPD_Page *(*)(_t_ZR_DocView *view, int index))
ZR_HOST_FUNCTION(153, 9, _t_ZR_PageView *(*)(_t_ZR_DocView *view))
ZR_HOST_FUNCTION(153, 35, void (*)(_t_ZR_DocView *view, ZSWideString text, int index))
ZR_HOST_FUNCTION(153, 36, void (*)(_t_ZR_DocView *view, ZSWideString text, int index))
// Page views
ZR_HOST_FUNCTION(154, 2, _t_ZPD_Page *(*)(_t_ZR_PageView *pageView))
ZR_HOST_FUNCTION(154, 3, int (*)(_t_ZR_PageView *pageView))
ZR_HOST_FUNCTION(154, 4, void *(*)(_t_ZR_PageView *pageView))
ZR_HOST_FUNCTION(154, 9, void (*)(_t_ZR_PageView *pageView, ZS_FloatRect pageRect, __ZS_RECT__ *deviceRect))
// PDF documents, annotations, dictionaries, pages
ZR_HOST_FUNCTION(237, 10, int (*)(_t_ZPD_Document *document))
ZR_HOST_FUNCTION(237, 11, _t_ZPD_Dictionary *(*)(_t_ZPD_Document *document, int index))
ZR_HOST_FUNCTION(255, 2, _t_ZPD_Dictionary *(*)(_t_ZPD_Annot *annotation))
ZR_HOST_FUNCTION(256, 0, _t_ZPD_AnnotList *(*)(_t_ZPD_Page *page))
ZR_HOST_FUNCTION(256, 1, void (*)(_t_ZPD_AnnotList *list))
ZR_HOST_FUNCTION(256, 4, _t_ZPD_Annot *(*)(_t_ZPD_AnnotList *list, int index))
ZR_HOST_FUNCTION(256, 5, int (*)(_t_ZPD_AnnotList *list))
ZR_HOST_FUNCTION(317, 4, int (*)(_t_ZPD_Dictionary *dictionary, const char *key, ZSWideString text))
ZR_HOST_FUNCTION(317, 15, int (*)(_t_ZPD_Dictionary *dictionary, const char *key))
ZR_HOST_FUNCTION(323, 4, int (*)(_t_ZPD_Page *page))
ZR_HOST_FUNCTION(323, 29, void (*)(_t_ZPD_Page *page, _t_ZPD_ParseOptions *options))
ZR_HOST_FUNCTION(324, 0, _t_ZPD_ParseOptions *(*)(int, int, int, int))
ZR_HOST_FUNCTION(324, 1, void (*)(_t_ZPD_ParseOptions *options))
// Text pages
ZR_HOST_FUNCTION(391, 0, _t_ZPD_TextPage *(*)(_t_ZPD_Page *page, int flags))
ZR_HOST_FUNCTION(391, 1, void (*)(_t_ZPD_TextPage *textPage))
ZR_HOST_FUNCTION(391, 2, int (*)(_t_ZPD_TextPage *textPage))
ZR_HOST_FUNCTION(391, 16, void (*)(_t_ZPD_TextPage *textPage, int start, int count, ZSWideString text))

#undef ZR_HOST_FUNCTION
