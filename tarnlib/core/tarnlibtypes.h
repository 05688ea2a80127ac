/*
 * Defines plain value types for points, sizes, rectangles, regions and size policies that convert
 * to and from their Qt counterparts, along with font and tooltip records and the integer codes the
 * library uses for control kinds, skins, check states, scaling, image formats, cursors and
 * balloon-tip icons. Each conversion from a Qt value is an explicit constructor, so a Qt value
 * never silently becomes a library value. The reverse goes through ToQPoint, ToQSize, ToQRect and
 * ToQRegion.
 */
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <string>

namespace TarnLib {

struct Point
{
    int x = 0;
    int y = 0;

    Point() = default;
    Point(int px, int py)
        : x(px)
        , y(py)
    { }
    explicit Point(const QPoint &p)
        : x(p.x())
        , y(p.y())
    { }
    QPoint ToQPoint() const { return QPoint(x, y); }

    bool operator==(const Point &other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point &other) const { return !(*this == other); }
};

struct Size
{
    int width = 0;
    int height = 0;

    Size() = default;
    Size(int w, int h)
        : width(w)
        , height(h)
    { }
    explicit Size(const QSize &s)
        : width(s.width())
        , height(s.height())
    { }
    QSize ToQSize() const { return QSize(width, height); }

    bool operator==(const Size &other) const { return width == other.width && height == other.height; }
    bool operator!=(const Size &other) const { return !(*this == other); }
};

// Right and bottom are inclusive, as in QRect: a rectangle of width w at x 0 has right w - 1.
struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    Rect() = default;
    Rect(int l, int t, int r, int b)
        : left(l)
        , top(t)
        , right(r)
        , bottom(b)
    { }
    explicit Rect(const QRect &r)
        : left(r.left())
        , top(r.top())
        , right(r.right())
        , bottom(r.bottom())
    { }
    // Built from two corner points rather than from a width and height, so the inclusive right and
    // bottom carry over unchanged; Rect(0, 0, 9, 4) gives a 10 by 5 QRect.
    QRect ToQRect() const { return QRect(QPoint(left, top), QPoint(right, bottom)); }
    // Inclusive edges add one: left 2 and right 11 give a width of 10. A default Rect, with every
    // edge zero, has a width and height of 1, not 0.
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }

    bool operator==(const Rect &other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const Rect &other) const { return !(*this == other); }
};

class Region
{
public:
    Region() = default;
    explicit Region(const QRegion &region)
        : m_region(region)
    { }
    // Wraps the rectangle's QRect, so a Rect whose right lies left of its left edge gives an empty
    // region.
    explicit Region(const Rect &rect)
        : m_region(rect.ToQRect())
    { }

    const QRegion &ToQRegion() const { return m_region; }
    bool IsEmpty() const { return m_region.isEmpty(); }

private:
    QRegion m_region;
};

// One word in the bit layout of QSizePolicy: stretches in bits 0-15, the two direction policies
// in bits 16-23, the control-type flag value in bits 24-28, height-for-width, width-for-height
// and retain-size-when-hidden in bits 29-31.
struct SizePolicy
{
    // Zero means both stretches are zero and every flag is clear. Equality compares the whole
    // word, so two policies are equal only when every bit matches.
    quint32 bits = 0;

    SizePolicy() = default;
    explicit SizePolicy(quint32 word)
        : bits(word)
    { }

    bool operator==(const SizePolicy &other) const { return bits == other.bits; }
    bool operator!=(const SizePolicy &other) const { return !(*this == other); }
};

// 0xAARRGGBB.
using RGBColor = unsigned int;

// A font request; -1 marks a value that is not given.
struct FontData
{
    std::wstring faceName;
    // Unlike the -1 defaults here, EnumFonts fills bold, italic and underline with 0 or 1 and sets
    // a real point size.
    double pointSize = -1.0;
    int bold = -1;
    int italic = -1;
    int underline = -1;
    // Not a -1 field: 0 means an ordinary text font, and 1 a family on the utilities' symbol-font
    // list.
    int symbolFont = 0;
};

// An HTML tooltip and the area, in widget coordinates, where it applies.
struct ToolTip
{
    QString text;
    QRect area;
};

// Per-control GUI data; nothing in the library fills it.
struct ZxGUIObjectData
{ };

// The values are fixed integer codes with gaps (12, 16 and 25 have no name), so keep each code as
// it is when adding or reordering entries.
enum ControlType : int {
    ControlDialog = 0,
    ControlButton = 1,
    ControlEdit = 2,
    ControlListBox = 3,
    ControlCheckBox = 4,
    ControlRadioButton = 5,
    ControlGroupBox = 6,
    ControlComboBox = 7,
    ControlLabel = 8,
    ControlTabView = 9,
    ControlChildDialog = 10,
    ControlSlider = 11,
    ControlSpinEdit = 13,
    ControlDoubleSpinEdit = 14,
    ControlStackedDialog = 15,
    ControlButtonBox = 17,
    ControlTreeView = 18,
    ControlMultiLineEdit = 19,
    ControlRichEdit = 20,
    ControlSplitter = 21,
    ControlDrawElement = 22,
    ControlScrollBar = 23,
    ControlProgressBar = 24,
    ControlLine = 26,
    ControlScrollArea = 27,
    ControlHyperLinkElement = 28,
    ControlDateEdit = 29,
    ControlComboBoxFS = 30,
    ControlBaseGUIObject = 31
};

enum SkinMode : int {
    SkinModeDefault = 0,
    SkinModeDark = 1,
    SkinModeXml = 2,
    SkinModeHighContrastDark = 3,
    SkinModeCustom = 4
};

enum CheckBoxStates : int {
    CheckBoxUnchecked = 0,
    CheckBoxChecked = 1,
    CheckBoxPartiallyChecked = 2
};

// Starts at 1. ScaleBitmap returns the pixmap unchanged for ScaleNone and for any code outside 2
// to 4, including 0.
enum ScalePicture : int {
    ScaleNone = 1,
    ScaleToWidth = 2,
    ScaleToHeight = 3,
    ScaleToSize = 4
};

// There is no code 5. WstrToImageType maps file extensions onto these codes, and ImageTypeToStr
// maps them back to format names, falling back to BMP.
enum ImageTypes : int {
    ImageTypeNone = 0,
    ImageTypeBmp = 1,
    ImageTypeGif = 2,
    ImageTypeJpeg = 3,
    ImageTypePng = 4,
    ImageTypeIco = 6,
    ImageTypeCursor = 7
};

// Codes without a Qt shape of their own (0, 1 and anything above 14) mean the arrow.
enum CursorTypes : int {
    CursorDefault = 0,
    CursorNone = 1,
    CursorWait = 2,
    CursorIBeam = 3,
    CursorCross = 4,
    CursorUpArrow = 5,
    CursorSizeAll = 6,
    CursorArrow = 7,
    CursorSizeNWSE = 8,
    CursorSizeNESW = 9,
    CursorSizeWE = 10,
    CursorSizeNS = 11,
    CursorSize = 12,
    CursorForbidden = 13,
    // GetPlattformCursorType turns this code into Qt's open-hand shape.
    CursorHand = 14
};

enum BitmapType : int {
    BitmapTypeDefault = 0
};

enum BalloonTipIconType : int {
    BalloonTipNoIcon = 0,
    BalloonTipInformation = 1,
    BalloonTipWarning = 2,
    BalloonTipError = 3
};

} // namespace TarnLib
