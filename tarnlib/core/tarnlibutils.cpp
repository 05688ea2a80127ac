/*
 * Implements the library's static helpers: conversions between library codes and Qt types (check
 * states, cursor shapes, image extensions and format names), pixmap scaling and icon size choice,
 * screen and OS queries, reading a plugin description whose root is a Reader element, and listing
 * the system's font families. The unnamed namespace holds the file-local pieces these share: the
 * symbol-font list, byte reading, and rapidxml lookups that turn UTF-8 attribute text into wide
 * strings. Plugin info passes through readBytes, a rapidxml parse and then the lookup helpers.
 * Font listing runs through EnumFonts and is sorted by compareFontData.
 */
#include "tarnlibutils.h"

#include <QCursor>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QSysInfo>
#include <QVariant>

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <array>

namespace TarnLib {

namespace {

// Parsed as UTF-8: rapidxml classifies a wide character by its low byte only, so a wide
// document holding U+4E00 fails to parse.
using XmlNode = rapidxml::xml_node<char>;
using XmlAttribute = rapidxml::xml_attribute<char>;

// Families of symbol and picture fonts, which are useless for text.
const std::array<const char *, 26> symbolFontFamilies = {"Apple Braille",
                                                         "Apple Color Emoji",
                                                         "Apple LiGothic Medium",
                                                         "Apple LiSung Light",
                                                         "AppleMyungjo",
                                                         "Apple Symbols",
                                                         "AppleGothic",
                                                         "Dingbats",
                                                         "Keyboard",
                                                         "LastResort",
                                                         "Osaka",
                                                         "Bodoni Ornaments",
                                                         "SF Symbols",
                                                         "DejaVu Sans",
                                                         "FontAwesome",
                                                         "Material Design Icons",
                                                         "OpenSymbol",
                                                         "Symbola",
                                                         "Arial Unicode MS",
                                                         "Segoe UI Symbol",
                                                         "Wingdings",
                                                         "Wingdings 2",
                                                         "Wingdings 3",
                                                         "Webdings",
                                                         "Symbol",
                                                         "Bookshelf Symbol 7"};

// The family comparison is exact and case-sensitive, so "wingdings" in lower case does not match
// the list.
bool isSymbolFont(const QString &family)
{
    return std::any_of(symbolFontFamilies.begin(), symbolFontFamilies.end(),
                       [&family](const char *name) { return family == QLatin1String(name); });
}

// Lowers only A to Z and leaves every other character, accented capitals included, unchanged.
wchar_t asciiLower(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// False when the file cannot be opened or the read ends in an error. On success, bytes is replaced
// rather than appended to.
bool readBytes(const std::wstring &path, QByteArray &bytes)
{
    QFile file(QString::fromStdWString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// Uses value_size, so the conversion covers exactly the attribute's text.
std::wstring valueOf(const XmlAttribute *attribute)
{
    return QString::fromUtf8(attribute->value(), int(attribute->value_size())).toStdWString();
}

// The "value" attribute that follows the element's "name" attribute.
bool namedValue(const XmlNode *parent, const char *elementName, std::wstring &value)
{
    const XmlNode *element = parent->first_node(elementName);
    if (!element)
        return false;
    const XmlAttribute *name = element->first_attribute("name");
    if (!name)
        return false;
    // Searches only the attributes after name, so a value written before name in the element is
    // not found. The name attribute's own text is never checked.
    const XmlAttribute *attribute = name->next_attribute("value");
    if (!attribute)
        return false;
    value = valueOf(attribute);
    return true;
}

bool attributeValue(const XmlNode *element, const char *attributeName, std::wstring &value)
{
    const XmlAttribute *attribute = element->first_attribute(attributeName);
    if (!attribute)
        return false;
    value = valueOf(attribute);
    return true;
}

// A name match can also be a non-element node, so the loop skips such nodes and carries on along
// the siblings with that name.
const XmlNode *firstElement(const XmlNode *parent, const char *name)
{
    for (const XmlNode *node = parent->first_node(name); node; node = node->next_sibling(name)) {
        if (node->type() == rapidxml::node_element)
            return node;
    }
    return nullptr;
}

// A missing or non-numeric part counts as 0: parts ["14"] give 14 for index 0 and 0 for index 1,
// and "abc" gives 0.
int versionPart(const QStringList &parts, int index)
{
    if (index >= parts.size())
        return 0;
    bool ok = false;
    const int value = parts.at(index).toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

// Falls back to 1.0 when there is no primary screen.
qreal TarnLibUtils::GetScaleFactor()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

CheckBoxStates TarnLibUtils::QtChBStateToChBState(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return CheckBoxChecked;
    case Qt::PartiallyChecked:
        return CheckBoxPartiallyChecked;
    default:
        return CheckBoxUnchecked;
    }
}

Qt::CheckState TarnLibUtils::ChBStateToQtChBState(CheckBoxStates state)
{
    switch (state) {
    case CheckBoxChecked:
        return Qt::Checked;
    case CheckBoxPartiallyChecked:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

// Width and height scaling keep the aspect ratio, so 100x50 scaled to width 40 gives 40x20.
// ScaleToSize stretches to exactly size, with smoothing.
QPixmap TarnLibUtils::ScaleBitmap(const QPixmap &pixmap, ScalePicture mode, const QSize &size)
{
    if (mode == ScaleNone || pixmap.isNull())
        return pixmap;
    switch (mode) {
    case ScaleToWidth:
        return pixmap.scaledToWidth(size.width(), Qt::FastTransformation);
    case ScaleToHeight:
        return pixmap.scaledToHeight(size.height(), Qt::FastTransformation);
    case ScaleToSize:
        return pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    default:
        return pixmap;
    }
}

// Returns an exact width match at once. Otherwise it returns the widest size narrower than width,
// or the first listed size when every size is wider. For sizes 16, 32 and 48 and width 40 the
// result is the 32 pixmap; for width 8 it is the 16 pixmap. An icon with no sizes gives a null
// pixmap.
QPixmap TarnLibUtils::SelectIcon(const QIcon &icon, int width)
{
    QPixmap best;
    int bestWidth = 0;
    for (const QSize &size : icon.availableSizes(QIcon::Normal, QIcon::Off)) {
        if (size.width() == width)
            return icon.pixmap(QSize(width, size.height()), QIcon::Normal, QIcon::Off);
        if (size.width() < width && size.width() >= bestWidth) {
            best = icon.pixmap(size, QIcon::Normal, QIcon::Off);
            bestWidth = size.width();
        }
        if (best.isNull())
            best = icon.pixmap(size, QIcon::Normal, QIcon::Off);
    }
    return best;
}

bool TarnLibUtils::IsSystemHighContrastMode()
{
    return false;
}

// The leading dot is optional and case is ignored, so ".JPEG" and "jpg" both give ImageTypeJpeg.
// Anything unknown, an empty string included, gives ImageTypeNone.
ImageTypes TarnLibUtils::WstrToImageType(const std::wstring &extension)
{
    std::wstring name = extension;
    if (!name.empty() && name.front() == L'.')
        name.erase(0, 1);
    std::transform(name.begin(), name.end(), name.begin(), asciiLower);
    if (name == L"bmp")
        return ImageTypeBmp;
    if (name == L"gif")
        return ImageTypeGif;
    if (name == L"jpg" || name == L"jpeg")
        return ImageTypeJpeg;
    if (name == L"png")
        return ImageTypePng;
    if (name == L"ico")
        return ImageTypeIco;
    if (name == L"cur")
        return ImageTypeCursor;
    return ImageTypeNone;
}

// ImageTypeCursor and ImageTypeNone also fall back to BMP, so this mapping does not round-trip
// with WstrToImageType.
std::string TarnLibUtils::ImageTypeToStr(ImageTypes type)
{
    switch (type) {
    case ImageTypeGif:
        return "GIF";
    case ImageTypeJpeg:
        return "JPG";
    case ImageTypePng:
        return "PNG";
    case ImageTypeIco:
        return "ICO";
    default:
        return "BMP";
    }
}

// Only the major and minor parts of the product version are filled: "10.15.7" gives 10 and 15,
// while platformId and buildNumber stay 0.
OsInfo TarnLibUtils::GetOsInfo()
{
    const QStringList parts = QSysInfo::productVersion().split(QLatin1Char('.'), Qt::KeepEmptyParts);
    OsInfo info;
    info.majorVersion = versionPart(parts, 0);
    info.minorVersion = versionPart(parts, 1);
    return info;
}

// A handle is the widget pointer itself, so this conversion and its reverse both return their
// argument.
QWidget *TarnLibUtils::GetHandleFromWndPtr(QWidget *widget)
{
    return widget;
}

QWidget *TarnLibUtils::GetWndPtrFromHandle(QWidget *handle)
{
    return handle;
}

QPoint TarnLibUtils::GetCursorPosition()
{
    return QCursor::pos();
}

// CursorSize shares SizeAllCursor with CursorSizeAll. CursorDefault, CursorNone, CursorArrow and
// unknown codes all give the arrow.
Qt::CursorShape TarnLibUtils::GetPlattformCursorType(CursorTypes type)
{
    switch (type) {
    case CursorWait:
        return Qt::WaitCursor;
    case CursorIBeam:
        return Qt::IBeamCursor;
    case CursorCross:
        return Qt::CrossCursor;
    case CursorUpArrow:
        return Qt::UpArrowCursor;
    case CursorSizeAll:
    case CursorSize:
        return Qt::SizeAllCursor;
    case CursorSizeNWSE:
        return Qt::SizeFDiagCursor;
    case CursorSizeNESW:
        return Qt::SizeBDiagCursor;
    case CursorSizeWE:
        return Qt::SizeHorCursor;
    case CursorSizeNS:
        return Qt::SizeVerCursor;
    case CursorForbidden:
        return Qt::ForbiddenCursor;
    case CursorHand:
        return Qt::OpenHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Succeeds when at least one of the four values is found. The values go into a local record first,
// so info is left untouched on any failure. Parsing writes into the buffer in place, and
// QByteArray keeps the terminating zero after its data that rapidxml needs.
bool TarnLibUtils::GetPluginVersionInfo(const std::wstring &path, PluginVersionInfo &info)
{
    QByteArray buffer;
    if (!readBytes(path, buffer))
        return false;

    rapidxml::xml_document<char> document;
    try {
        document.parse<0>(buffer.data());
    } catch (const rapidxml::parse_error &) {
        return false;
    }

    const XmlNode *reader = firstElement(&document, "Reader");
    if (!reader)
        return false;

    PluginVersionInfo found;
    // Each lookup runs even after an earlier hit because the call sits to the left of ||; swapping
    // the operands would skip the later fields.
    bool any = attributeValue(reader, "version", found.version);
    any = attributeValue(reader, "language", found.language) || any;
    if (const XmlNode *version = firstElement(reader, "Version")) {
        any = namedValue(version, "VerDes", found.verDes) || any;
        any = namedValue(version, "VerLeg", found.verLeg) || any;
    }
    if (!any)
        return false;
    info = found;
    return true;
}

// EnumFonts appends, so any entries already in fonts are sorted together with the new ones. The
// result reports only whether the database listed any families.
bool TarnLibUtils::GetSystemFonts(std::vector<FontData> &fonts, bool skipSymbolFonts)
{
    const bool listed = EnumFonts(fonts, skipSymbolFonts);
    std::sort(fonts.begin(), fonts.end(), compareFontData);
    return listed;
}

bool EnumFonts(std::vector<FontData> &fonts, bool skipSymbolFonts)
{
    const QFontDatabase database;
    const QStringList families = database.families();
    for (const QString &family : families) {
        // Families that start with a dot and private families are left out.
        if (family.startsWith(QLatin1Char('.')) || database.isPrivateFamily(family))
            continue;
        const QFont font = QVariant(family).value<QFont>();
        const bool symbol = isSymbolFont(font.family());
        if (symbol && skipSymbolFonts)
            continue;
        FontData data;
        data.faceName = family.toStdWString();
        data.bold = font.weight() > 57 ? 1 : 0;
        // Any style other than normal, oblique included, counts as italic. Underline is never
        // reported.
        data.italic = font.style() != QFont::StyleNormal ? 1 : 0;
        data.pointSize = font.pointSizeF();
        data.underline = 0;
        data.symbolFont = symbol ? 1 : 0;
        fonts.push_back(data);
    }
    // True whenever the database had families, even if every one of them was filtered out.
    return !families.isEmpty();
}

// Compares raw wchar_t values, so upper-case names sort before lower-case ones: "Zapf" comes
// before "arial".
bool compareFontData(const FontData &a, const FontData &b)
{
    return a.faceName.compare(b.faceName) < 0;
}

} // namespace TarnLib
