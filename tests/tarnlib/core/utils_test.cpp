/*
 * Tests the TarnLibUtils conversions between the library's enums and Qt's, bitmap scaling, icon
 * selection, operating system information, reading of plugin version files, and font listing and
 * ordering. Most tests are tables of input and expected output checked in a loop, with values
 * outside an enum cast in to show the fallback. Version files are written under the test
 * environment's root by writeFile. The OS test reads the system version on its own, from
 * os-release files or the macOS API, and compares it with GetOsInfo.
 */
#include "tarnlibutils.h"
#include "testenvironment.h"

#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QOperatingSystemVersion>
#include <QPixmap>
#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace TarnLib;

namespace {

// Path of a file directly under the test environment's root directory.
QString tempPath(const char *name)
{
    return QString::fromStdString(zxtest::TestEnvironment::instance().root()) + QLatin1Char('/')
        + QLatin1String(name);
}

// Truncates any earlier file of the same name. A failed open is recorded as a test failure, but
// the path is still returned so the caller goes on.
std::wstring writeFile(const char *name, const QByteArray &content)
{
    const QString path = tempPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path.toStdWString();
}

// Fills the pixmap so that it has content of the given size.
QPixmap filled(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::red);
    return pixmap;
}

// Matches the face name exactly. The returned pointer points into fonts and is valid only while
// the vector is left unchanged. nullptr means no match.
const FontData *findFont(const std::vector<FontData> &fonts, const std::wstring &name)
{
    const auto it = std::find_if(fonts.begin(), fonts.end(),
                                 [&name](const FontData &font) { return font.faceName == name; });
    return it == fonts.end() ? nullptr : &*it;
}

// The system's version numbers as the system's own files state them, not through QSysInfo.
QVector<int> systemVersion()
{
#ifdef Q_OS_MACOS
    // On macOS the version comes from Qt's own query.
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    return {current.majorVersion(), current.minorVersion()};
#else
    // Tries the two os-release locations in turn and skips one that cannot be opened.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            // Example: the line VERSION_ID="12.1" leaves 12.1 once the quotes are stripped, which
            // gives {12, 1}.
            const QByteArray line = file.readLine().trimmed();
            if (!line.startsWith("VERSION_ID="))
                continue;
            QByteArray value = line.mid(int(qstrlen("VERSION_ID=")));
            // Quotes are stripped only when they surround the whole value.
            if (value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            QVector<int> numbers;
            // Each dot-separated part goes through toInt, so a part that is not a number counts as
            // 0.
            for (const QByteArray &part : value.split('.'))
                numbers.append(part.toInt());
            return numbers;
        }
        // A file that opens but has no VERSION_ID line ends the search with an empty result, and
        // the second location is not tried.
        return {};
    }
    return {};
#endif
}

} // namespace

// Extensions match regardless of case, with or without one leading dot, and both jpg and jpeg give
// JPEG. Anything else gives ImageTypeNone: an unknown word, a lone dot, an empty string, two dots,
// a longer word or a non-ASCII letter.
TEST(TarnLibUtilsTest, ImageTypeOfExtension)
{
    const std::vector<std::pair<std::wstring, ImageTypes>> cases
        = {{L".PNG", ImageTypePng},  {L"png", ImageTypePng},       {L"Jpeg", ImageTypeJpeg},
           {L".jpg", ImageTypeJpeg}, {L"bmp", ImageTypeBmp},       {L"GIF", ImageTypeGif},
           {L"ico", ImageTypeIco},   {L".cur", ImageTypeCursor},   {L"tif", ImageTypeNone},
           {L".", ImageTypeNone},    {L"", ImageTypeNone},         {L"..png", ImageTypeNone},
           {L"pngx", ImageTypeNone}, {L"p\u00c9ng", ImageTypeNone}};
    for (const auto &[extension, type] : cases)
        EXPECT_EQ(TarnLibUtils::WstrToImageType(extension), type)
            << std::string(extension.begin(), extension.end());
}

// Types are passed as plain integers, -1 among them. Every value other than those expected as GIF,
// JPG, PNG or ICO falls back to BMP.
TEST(TarnLibUtilsTest, FormatNameOfImageType)
{
    const std::vector<std::pair<int, std::string>> cases
        = {{0, "BMP"}, {1, "BMP"}, {2, "GIF"}, {3, "JPG"}, {4, "PNG"},
           {5, "BMP"}, {6, "ICO"}, {7, "BMP"}, {-1, "BMP"}};
    for (const auto &[type, name] : cases)
        EXPECT_EQ(TarnLibUtils::ImageTypeToStr(static_cast<ImageTypes>(type)), name) << type;
}

// Cursor types 1, 7, 15 and -1 all give the arrow cursor, and 6 and 12 both give SizeAllCursor.
TEST(TarnLibUtilsTest, CursorShapeOfCursorType)
{
    const std::vector<std::pair<int, Qt::CursorShape>> cases
        = {{-1, Qt::ArrowCursor},    {0, Qt::ArrowCursor},     {1, Qt::ArrowCursor},
           {2, Qt::WaitCursor},      {3, Qt::IBeamCursor},     {4, Qt::CrossCursor},
           {5, Qt::UpArrowCursor},   {6, Qt::SizeAllCursor},   {7, Qt::ArrowCursor},
           {8, Qt::SizeFDiagCursor}, {9, Qt::SizeBDiagCursor}, {10, Qt::SizeHorCursor},
           {11, Qt::SizeVerCursor},  {12, Qt::SizeAllCursor},  {13, Qt::ForbiddenCursor},
           {14, Qt::OpenHandCursor}, {15, Qt::ArrowCursor}};
    for (const auto &[type, shape] : cases)
        EXPECT_EQ(TarnLibUtils::GetPlattformCursorType(static_cast<CursorTypes>(type)), shape) << type;
}

// The three states map both ways. Any other value, on either side, maps to unchecked.
TEST(TarnLibUtilsTest, CheckStatesMapBothWays)
{
    const std::vector<std::pair<CheckBoxStates, Qt::CheckState>> pairs
        = {{CheckBoxUnchecked, Qt::Unchecked},
           {CheckBoxChecked, Qt::Checked},
           {CheckBoxPartiallyChecked, Qt::PartiallyChecked}};
    for (const auto &[library, qt] : pairs) {
        EXPECT_EQ(TarnLibUtils::ChBStateToQtChBState(library), qt);
        EXPECT_EQ(TarnLibUtils::QtChBStateToChBState(qt), library);
    }
    EXPECT_EQ(TarnLibUtils::ChBStateToQtChBState(static_cast<CheckBoxStates>(3)), Qt::Unchecked);
    EXPECT_EQ(TarnLibUtils::QtChBStateToChBState(static_cast<Qt::CheckState>(7)), CheckBoxUnchecked);
}

// The source is 40x10. Mode 4 stretches to the target exactly. Mode 2 fits the width: width 20
// gives 20x5, and the 99 height is ignored. Mode 3 fits height 5, which also gives 20x5. Modes 0,
// 1 and 5 keep 40x10. A null source stays null.
TEST(TarnLibUtilsTest, ScaleBitmapByMode)
{
    const QPixmap source = filled(40, 10);
    struct Case
    {
        int mode;
        QSize target;
        QSize expected;
    };
    const std::vector<Case> cases
        = {{4, {16, 32}, {16, 32}}, {2, {20, 99}, {20, 5}},  {3, {99, 5}, {20, 5}},
           {1, {16, 32}, {40, 10}}, {0, {16, 32}, {40, 10}}, {5, {16, 32}, {40, 10}}};
    for (const Case &c : cases) {
        const QPixmap result = TarnLibUtils::ScaleBitmap(source, static_cast<ScalePicture>(c.mode), c.target);
        EXPECT_EQ(result.size(), c.expected) << "mode " << c.mode;
    }
    EXPECT_TRUE(TarnLibUtils::ScaleBitmap(QPixmap(), ScaleToSize, QSize(16, 16)).isNull());
}

// The icon holds widths 16, 32 and 48. A wanted width of 32 gives 32 exactly, 40 gives the largest
// smaller width 32, 100 gives 48, and 8, with nothing smaller, gives the smallest, 16. An empty
// icon gives a null pixmap.
TEST(TarnLibUtilsTest, SelectIconPicksExactOrLargestSmallerWidth)
{
    QIcon icon;
    for (int side : {16, 32, 48})
        icon.addPixmap(filled(side, side));
    const std::vector<std::pair<int, int>> cases = {{32, 32}, {40, 32}, {8, 16}, {100, 48}, {16, 16}};
    for (const auto &[wanted, width] : cases)
        EXPECT_EQ(TarnLibUtils::SelectIcon(icon, wanted).width(), width) << wanted;
    EXPECT_TRUE(TarnLibUtils::SelectIcon(QIcon(), 32).isNull());
}

// Two sizes share width 32, and the one added later is returned.
TEST(TarnLibUtilsTest, SelectIconPrefersLaterSizeOfEqualWidth)
{
    QIcon icon;
    icon.addPixmap(filled(32, 32));
    icon.addPixmap(filled(32, 20));
    EXPECT_EQ(TarnLibUtils::SelectIcon(icon, 40).size(), QSize(32, 20));
}

// Skipped when no version could be read. platformId and buildNumber are expected to be 0. value(1)
// gives 0 when the system states only a major number.
TEST(TarnLibUtilsTest, OsInfoCarriesVersionBetweenZeros)
{
    const QVector<int> version = systemVersion();
    if (version.isEmpty())
        GTEST_SKIP() << "the system states no version";
    const OsInfo info = TarnLibUtils::GetOsInfo();
    EXPECT_EQ(info.platformId, 0);
    EXPECT_EQ(info.majorVersion, version.value(0));
    EXPECT_EQ(info.minorVersion, version.value(1));
    EXPECT_EQ(info.buildNumber, 0);
}

// Reader's version and language attributes and the value attributes of VerDes and VerLeg are read.
// The UTF-8 bytes come back as the wide characters in the expected strings.
TEST(TarnLibUtilsTest, PluginVersionInfoReadsAllFour)
{
    const std::wstring path = writeFile("version-full.xml",
                                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<Reader version=\"12.1.0\" language=\"de-DE\">"
                                        "<Version><VerDes name=\"d\" value=\"Gr\xc3\xbc\xc3\x9f\"/>"
                                        "<VerLeg name=\"l\" value=\"\xe4\xb8\x80 Legal\"/></Version></Reader>");
    PluginVersionInfo info;
    ASSERT_TRUE(TarnLibUtils::GetPluginVersionInfo(path, info));
    EXPECT_EQ(info.version, L"12.1.0");
    EXPECT_EQ(info.language, L"de-DE");
    EXPECT_EQ(info.verDes, L"Gr\u00fc\u00df");
    EXPECT_EQ(info.verLeg, L"\u4e00 Legal") << "characters whose low byte is markup stay text";
}

// Expected fields are given in the order version, language, verDes, verLeg. A VerDes whose value
// attribute comes before name is not read, while VerLeg is. Of the root-level elements, only the
// first Reader counts, so the later version 9 is ignored.
TEST(TarnLibUtilsTest, PluginVersionInfoPartialContent)
{
    struct Case
    {
        const char *name;
        QByteArray content;
        PluginVersionInfo expected;
    };
    const std::vector<Case> cases = {
        {"version-only.xml", "<Reader version=\"1.2\"/>", {L"1.2", L"", L"", L""}},
        {"value-before-name.xml",
         "<Reader><Version><VerDes value=\"x\" name=\"d\"/><VerLeg name=\"l\" "
         "value=\"y\"/></Version></Reader>",
         {L"", L"", L"", L"y"}},
        {"second-reader-ignored.xml",
         "<Other/><Reader language=\"fr-FR\"/><Reader version=\"9\"/>",
         {L"", L"fr-FR", L"", L""}},
    };
    for (const Case &c : cases) {
        PluginVersionInfo info;
        ASSERT_TRUE(TarnLibUtils::GetPluginVersionInfo(writeFile(c.name, c.content), info)) << c.name;
        EXPECT_EQ(info.version, c.expected.version) << c.name;
        EXPECT_EQ(info.language, c.expected.language) << c.name;
        EXPECT_EQ(info.verDes, c.expected.verDes) << c.name;
        EXPECT_EQ(info.verLeg, c.expected.verLeg) << c.name;
    }
}

// Each file fails and leaves info untouched: a lowercase reader, a Reader with no values, an
// unclosed tag, an empty file, and a path that does not exist.
TEST(TarnLibUtilsTest, PluginVersionInfoFailsAndKeepsInfo)
{
    const std::vector<std::pair<const char *, QByteArray>> files = {
        {"no-reader.xml", "<reader version=\"1\"/>"},
        {"empty-reader.xml", "<Reader><Version><VerDes/></Version></Reader>"},
        {"malformed.xml", "<Reader version=\"1\""},
        {"empty.xml", ""},
    };
    for (const auto &[name, content] : files) {
        PluginVersionInfo info{L"keep", L"keep", L"keep", L"keep"};
        EXPECT_FALSE(TarnLibUtils::GetPluginVersionInfo(writeFile(name, content), info)) << name;
        EXPECT_EQ(info.version, L"keep") << name;
        EXPECT_EQ(info.verLeg, L"keep") << name;
    }
    PluginVersionInfo info{L"keep", L"", L"", L""};
    EXPECT_FALSE(TarnLibUtils::GetPluginVersionInfo(tempPath("missing.xml").toStdWString(), info));
    EXPECT_EQ(info.version, L"keep");
}

// Names compare by code value, so Zeta sorts before alpha, a name before its own extension, and
// the empty name first. Equal names are not less.
TEST(TarnLibUtilsTest, CompareFontDataByCodeValue)
{
    struct Case
    {
        std::wstring a;
        std::wstring b;
        bool less;
    };
    const std::vector<Case> cases = {{L"Arial", L"Courier", true},
                                     {L"Courier", L"Arial", false},
                                     {L"Noto", L"Noto Sans", true},
                                     {L"Noto Sans", L"Noto", false},
                                     {L"Same", L"Same", false},
                                     {L"Zeta", L"alpha", true},
                                     {L"", L"A", true}};
    for (const Case &c : cases) {
        FontData a;
        a.faceName = c.a;
        FontData b;
        b.faceName = c.b;
        EXPECT_EQ(compareFontData(a, b), c.less) << std::string(c.a.begin(), c.a.end());
    }
}

// Skipped unless DejaVu Sans is installed. EnumFonts appends after the entry already there, flags
// DejaVu Sans as a symbol font with underline 0, and lists no family starting with a dot. Passing
// true leaves symbol fonts out, so none is flagged.
TEST(TarnLibUtilsTest, EnumFontsAppendsAndFlagsSymbolFonts)
{
    const std::wstring symbolFamily = L"DejaVu Sans";
    if (!QFontDatabase().families().contains(QString::fromStdWString(symbolFamily)))
        GTEST_SKIP() << "DejaVu Sans is not installed";

    std::vector<FontData> fonts(1);
    fonts.front().faceName = L"kept";
    ASSERT_TRUE(EnumFonts(fonts, false));
    EXPECT_EQ(fonts.front().faceName, L"kept");
    const FontData *symbol = findFont(fonts, symbolFamily);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->symbolFont, 1);
    EXPECT_EQ(symbol->underline, 0);
    for (const FontData &font : fonts)
        EXPECT_NE(font.faceName.rfind(L".", 0), 0u);

    std::vector<FontData> withoutSymbols;
    ASSERT_TRUE(EnumFonts(withoutSymbols, true));
    EXPECT_EQ(findFont(withoutSymbols, symbolFamily), nullptr);
    for (const FontData &font : withoutSymbols)
        EXPECT_EQ(font.symbolFont, 0);
}

TEST(TarnLibUtilsTest, SystemFontsAreSorted)
{
    // The entry already there sorts after every family, so only a sort moves it to the end.
    std::vector<FontData> fonts(1);
    fonts.front().faceName = L"zz kept";
    ASSERT_TRUE(TarnLibUtils::GetSystemFonts(fonts, false));
    // tools/install-deps.sh installs the DejaVu fonts.
    EXPECT_NE(findFont(fonts, L"DejaVu Sans"), nullptr);
    EXPECT_NE(findFont(fonts, L"zz kept"), nullptr);
    // The check covers the entry that was there before, not just the added families.
    EXPECT_TRUE(std::is_sorted(fonts.begin(), fonts.end(), compareFontData));
}
