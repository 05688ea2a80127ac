/*
 * Tests the free helpers of Common and CommonTime: string splitting, trimming, replacing and
 * formatting; bounded copies; path splitting; file copying and moving; temporary names; free disk
 * space; tooltip HTML; host string conversion; skin and button colours; and date parts. Tests that
 * talk to the host use the NarratorTest fixture, whose fake host holds the appearance flags,
 * skins, title and records of file streams. The others run plain, and some set the time zone or
 * write to temporary folders.
 */
#include "narratorfixture.h"

#include "common.h"
#include "commontime.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <time.h>

using narratortest::NarratorTest;

namespace {

// Wraps the out-parameter form so expectations can compare the result directly.
std::vector<std::wstring> split(const wchar_t *text, const wchar_t *separator)
{
    std::vector<std::wstring> pieces;
    Common::SplitString(text, pieces, separator);
    return pieces;
}

TEST(CommonTextTest, SplitStringLeavesOutEmptyPieces)
{
    using Pieces = std::vector<std::wstring>;
    // Empty pieces are dropped wherever they fall. A separator longer than one character splits
    // too, and an empty separator returns the whole text as one piece.
    EXPECT_EQ(split(L",a,,b,", L","), Pieces({L"a", L"b"}));
    EXPECT_EQ(split(L"whole", L","), Pieces{L"whole"});
    EXPECT_EQ(split(L"a::b", L"::"), Pieces({L"a", L"b"}));
    EXPECT_TRUE(split(L"", L",").empty());
    EXPECT_TRUE(split(nullptr, L",").empty());
    // A text made only of separators yields no pieces, just like empty or null text.
    EXPECT_TRUE(split(L",,", L",").empty());
    EXPECT_EQ(split(L"a,b", L""), Pieces{L"a,b"});
}

TEST(CommonTextTest, TrimAndCut)
{
    // Trimming the only character present leaves an empty string, and null input gives empty.
    EXPECT_EQ(Common::wstr_TrimRight(L"x..", L'.'), L"x");
    EXPECT_EQ(Common::wstr_TrimRight(L"..", L'.'), L"");
    EXPECT_EQ(Common::wstr_TrimRight(nullptr, L'.'), L"");
    EXPECT_EQ(Common::wstr_TrimLeft(L"..x.", L'.'), L"x.");
    EXPECT_EQ(Common::wstr_left(L"abc", 2), L"ab");
    // wstr_left and wstr_right clamp the count to the text's length.
    EXPECT_EQ(Common::wstr_left(L"abc", 9), L"abc");
    EXPECT_EQ(Common::wstr_right(L"abc", 2), L"bc");
    EXPECT_EQ(Common::wstr_right(L"abc", 9), L"abc");
    EXPECT_EQ(Common::Midstr(L"abcdef", 2, 3), L"cde");
    // A length of -1 takes the rest of the text, so start 4 in "abcdef" gives "ef".
    EXPECT_EQ(Common::Midstr(L"abcdef", 4, -1), L"ef");
    EXPECT_TRUE(Common::WStrendsWith(L"file.pdf", L".pdf"));
    // The suffix check is case sensitive.
    EXPECT_FALSE(Common::WStrendsWith(L"file.PDF", L".pdf"));
    const wchar_t characters[] = {L'a', L'b', L'\0', L'c'};
    // The copy stops at the first NUL within the count, so "c" after it is dropped.
    EXPECT_EQ(Common::ToWsString(characters, 4), L"ab");
    EXPECT_EQ(Common::ToWsString(characters, 1), L"a");
}

TEST(CommonTextTest, ReplaceEndsEvenWhenTheReplacementHoldsTheSearchedText)
{
    EXPECT_EQ(Common::wstr_replace(L"a-b-c", L"-", L"+"), L"a+b+c");
    // "aab" becomes "ab", which holds "ab" again and becomes "b". So a match formed by a
    // replacement is replaced too, yet "a-b" ending as "a--b" shows the call still ends. An empty
    // search text changes nothing.
    EXPECT_EQ(Common::wstr_replace(L"aab", L"ab", L"b"), L"b");
    EXPECT_EQ(Common::wstr_replace(L"a-b", L"-", L"--"), L"a--b");
    EXPECT_EQ(Common::wstr_replace(L"abc", L"", L"x"), L"abc");
}

TEST(CommonTextTest, NumbersCaseAndFormats)
{
    EXPECT_EQ(Common::StrtoInt(L"42"), 42);
    EXPECT_EQ(Common::StrtoInt(L"-7"), -7);
    // Trailing non-digits make the whole conversion give 0.
    EXPECT_EQ(Common::StrtoInt(L"4x"), 0);
    EXPECT_TRUE(Common::EqualNoCase(std::string("AbC"), std::string("aBc")));
    EXPECT_FALSE(Common::EqualNoCase(std::string("abc"), std::string("abcd")));
    EXPECT_TRUE(Common::EqualNoCase(std::wstring(L"Speech"), std::wstring(L"SPEECH")));
    EXPECT_EQ(Common::str_format("%s-%03d", "page", 7), "page-007");
    EXPECT_EQ(Common::str_format("%s", ""), "");
    // A 5000-character result must come back whole. The wide form must likewise return 1000
    // characters, and a null format gives an empty string.
    EXPECT_EQ(Common::str_format("%s", std::string(5000, 'x').c_str()).size(), 5000u);
    EXPECT_EQ(Common::wstr_format(L"%ls %d", L"n", 3), L"n 3");
    EXPECT_EQ(Common::wstr_format(L"%ls", std::wstring(1000, L'y').c_str()).size(), 1000u);
    EXPECT_EQ(Common::wstr_format(nullptr), L"");
}

TEST(CommonTextTest, BoundedCopiesStopAtTheSmallerSize)
{
    char narrow[16] = {};
    Common::strncpy_s(narrow, sizeof(narrow), "a longer source", 15);
    EXPECT_STREQ(narrow, "a longer source");
    char small[4] = {'x', 'x', 'x', 'x'};
    // With destination size 3 only "abc" lands. The fourth byte keeps its 'x', so the call writes
    // no terminator past the size.
    Common::strncpy_s(small, 3, "abcdef", 6);
    EXPECT_EQ(std::string(small, 4), "abcx");
    wchar_t wide[8] = {};
    // The zero after "abc" comes from the zero-filled buffer, so the check reads a terminated
    // string either way.
    EXPECT_EQ(Common::wcscpy_s(wide, 3, L"abcdef", 6), 0);
    EXPECT_EQ(std::wstring(wide), L"abc");
}

TEST(CommonFilesTest, PathsSplitIntoFolderNameAndExtension)
{
    std::wstring folder, name, extension;
    // The extension starts at the last dot, so the name keeps "b.tar". A name without a dot gets
    // "." as its extension.
    Common::Getwsplitpaths(L"/a/b.tar.gz", folder, name, extension);
    EXPECT_EQ(folder, L"/a/");
    EXPECT_EQ(name, L"b.tar");
    EXPECT_EQ(extension, L".gz");
    Common::Getwsplitpaths(L"/a/readme", folder, name, extension);
    EXPECT_EQ(extension, L".");
    EXPECT_EQ(Common::GetTempPath(), (QDir::tempPath() + QLatin1Char('/')).toStdWString());
}

TEST(CommonFilesTest, CopiesHonourTheFailIfExistsFlag)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString target = dir.filePath(QStringLiteral("sub/target"));
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    write(source, "new");
    ASSERT_TRUE(Common::CreateDirectory(dir.filePath(QStringLiteral("sub")).toStdWString()));
    EXPECT_TRUE(Common::PathIsDirectory(dir.filePath(QStringLiteral("sub")).toStdWString()));
    write(target, "old");

    // With fail-if-exists set, an existing target is left as it was and the call fails. Without
    // it, the target is overwritten.
    EXPECT_FALSE(Common::CopyFile(source.toStdWString(), target.toStdWString(), true));
    EXPECT_EQ(read(target), QByteArray("old"));
    EXPECT_TRUE(Common::CopyFile(source, target, false));
    EXPECT_EQ(read(target), QByteArray("new"));

    write(target, "old");
    // SafeCopyFile moves rather than copies. The source is gone afterwards, and the folder, hidden
    // files included, holds only the target.
    EXPECT_TRUE(Common::SafeCopyFile(source.toStdWString(), target.toStdWString(), false));
    EXPECT_EQ(read(target), QByteArray("new"));
    EXPECT_FALSE(Common::PathFileExists(source.toStdWString()));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_TRUE(Common::DeleteFile(target.toStdWString()));
}

TEST(CommonFilesTest, TemporaryFileNameIsFreeAndInTheFolder)
{
    QTemporaryDir dir;
    // The name starts with the folder and the "zx" prefix, and no file is made under it.
    const std::wstring name = Common::GetTempFileName((dir.path() + QLatin1Char('/')).toStdWString(), L"zx", 0);
    EXPECT_TRUE(QString::fromStdWString(name).startsWith(dir.path() + QStringLiteral("/zx")));
    EXPECT_FALSE(Common::PathFileExists(name));
}

// The free space of the file system that holds the home folder, in whole MiB, read through the
// C++ library rather than the call under test.
double freeMebibytesOfHome()
{
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(QDir::homePath().toStdString(), error);
    // The integer division floors to whole MiB before the conversion. A failed query gives -1,
    // which makes the ASSERT_GT below fail.
    return error ? -1.0 : static_cast<double>(space.free / 1048576);
}

TEST(CommonFilesTest, AvailableMemoryIsTheFreeSpaceOfTheHomeFileSystem)
{
    const double before = freeMebibytesOfHome();
    const double measured = Common::GetAvailMem();
    const double after = freeMebibytesOfHome();
    ASSERT_GT(before, 0.0);
    // Other programs write to the disk meanwhile: the figure lies between the two readings,
    // give or take a little.
    const double slack = 16.0;
    // A 16 MiB slack on either side of the two readings absorbs writes by other programs between
    // the calls.
    EXPECT_GE(measured, std::min(before, after) - slack);
    EXPECT_LE(measured, std::max(before, after) + slack);
}

TEST(CommonToolTipTest, TitledAndPlainForms)
{
    // Both parts empty gives a null string.
    EXPECT_TRUE(Common::ConstructToolTip(QString(), QString(), QKeySequence()).isNull());
    const QString plain = Common::ConstructToolTip(QString(), QStringLiteral("Stop"), QKeySequence());
    // For the four-letter text "Stop", the untitled form has a fixed length.
    EXPECT_EQ(plain.size(), 449 - 2 + 4);
    EXPECT_TRUE(plain.contains(QStringLiteral("<p class=\"small\">                       Stop                       </p>")));
    EXPECT_TRUE(plain.contains(QStringLiteral("p.small {                            margin: 10px;")));

    // The title is HTML-escaped, loses its trailing newline and gets the shortcut in parentheses.
    // Newlines in the text become <br>.
    const QString titled = Common::ConstructToolTip(QStringLiteral("<Read>\n"), QStringLiteral("a\nb"),
                                                    QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_TRUE(titled.contains(QStringLiteral("<p class=\"title\"><b>&lt;Read&gt; (Ctrl+R)</b></p>"
                                               "<p class=\"tooltip\">a<br>b</p></body></html>")));
}

class CommonHostTest : public NarratorTest
{
};

TEST_F(CommonHostTest, ButtonColoursFollowTheAppearanceFlags)
{
    const struct
    {
        bool dark;
        bool second;
        int role;
        bool accent;
        uint32_t colour;
    } cases[] = {
        {false, false, 0, false, 0xFFFFFFFF}, {true, false, 0, false, 0x33777777}, {false, false, 0, true, 0xFFF58220},
        {true, true, 0, true, 0xFFC75EFF},    {false, true, 4, false, 0xFF982E91}, {true, false, 4, true, 0xFFBF6A27},
        {true, true, 5, true, 0x4CD380FF},    {false, false, 9, false, 0xFFF58220}, {true, false, 10, true, 0xFF8D7898},
        {false, false, 11, false, 0xFF000000}, {false, false, -1, true, 0xFF000000},
    };
    for (const auto &entry : cases) {
        host.dark = entry.dark;
        host.secondAppearance = entry.second;
        EXPECT_EQ(Common::GetButtonColor(entry.role, entry.accent), entry.colour) << entry.role;
    }
    host.dark = true;
    EXPECT_TRUE(Common::IsDarkMode());
}

TEST_F(CommonHostTest, HostStringsRoundTrip)
{
    const std::wstring text = L"Stra\u00dfe \U0001F600";
    // The conversion must match Qt's UTF-8 encoding, including a character outside the Basic
    // Multilingual Plane, and must round-trip back to the same wide string.
    EXPECT_EQ(Common::ToString(text), QString::fromStdWString(text).toStdString());
    EXPECT_EQ(Common::ToWString(Common::ToString(text)), text);
    EXPECT_EQ(Common::ToString(L""), "");
    EXPECT_EQ(Common::FromLocalString("plain"), L"plain");
    EXPECT_EQ(Common::WideStringFormat(L"Page %1", L"3"), L"Page 3");
    EXPECT_EQ(Common::GetAppTitle(), host.appTitle.toStdWString());
    EXPECT_EQ(Common::DecodeURLDomain(), L".io");

    // An empty value and a non-empty one both survive the trip through a host wide-string handle.
    for (const std::wstring &value : {std::wstring(), std::wstring(L"abc")}) {
        _t_ZS_WideString *handle = Common::CreateZSWideString(value);
        EXPECT_EQ(Common::ZSWideStringToWstring(handle), value);
        hostFunction<35, 3>()(handle);
    }
    _t_ZS_ByteString *bytes = Common::CreateZSByteString("xy");
    const char *characters = hostFunction<34, 42>()(bytes);
    EXPECT_STREQ(characters, "xy");
    hostFunction<34, 6>()(bytes);
    // A null handle converts to an empty string.
    EXPECT_EQ(Common::ZSWideStringToWstring(nullptr), L"");
    EXPECT_NE(Common::CreateZSWideStringArray(), nullptr);
    EXPECT_NE(Common::CreateZSWordArray(), nullptr);
}

TEST_F(CommonHostTest, SkinColoursAreAskedByRoleAndMadeOpaque)
{
    // The skin colours lack the top byte: 0x12345678 is read back as 0xFF345678, so the alpha byte
    // is always forced to FF.
    host.lightSkin.insert(QStringLiteral("Button_BG"), 0x12345678);
    host.lightSkin.insert(QStringLiteral("Hover_accent_color"), 0xABCDEF);
    host.darkSkin.insert(QStringLiteral("Button_text"), 0x010203);
    EXPECT_EQ(Common::GetSkinButtonColor(2, false), 0xFF345678u);
    EXPECT_EQ(Common::GetSkinButtonColor(1, true), 0xFFABCDEFu);
    // Role 8 asks for "Button_text", which only the dark skin holds. It gives black in light mode
    // and 0xFF010203 in dark mode, and role 12 gives black in both.
    EXPECT_EQ(Common::GetSkinButtonColor(8, false), 0xFF000000u);
    host.dark = true;
    EXPECT_EQ(Common::GetSkinButtonColor(8, false), 0xFF010203u);
    EXPECT_EQ(Common::GetSkinButtonColor(12, false), 0xFF000000u);
}

TEST_F(CommonHostTest, FileStreamReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stream.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // An existing file at the path is removed before the stream is handed out, and the host
    // records the path it opened.
    EXPECT_NE(Common::GetFilestream(path.toStdWString()), nullptr);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(host.fileStreams, QStringList{path});
}

TEST_F(CommonHostTest, BitmapDeviceIsFilledWhite)
{
    QImage image(6, 6, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        _t_ZPD_WinBitmapDevice device{&painter};
        // A 3x2 rectangle is filled from the origin: pixel (2,1) turns white, while (3,1) and
        // (2,2) stay black. A device with no painter must be ignored.
        Common::BrushFillRect(&device, 3, 2);
        _t_ZPD_WinBitmapDevice empty;
        // The painter's scope ends here, so its drawing is finished before any pixel is read.
        Common::BrushFillRect(&empty, 3, 2);
    }
    EXPECT_EQ(image.pixel(2, 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(3, 1), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));
}

TEST(CommonTimeTest, PartsOfADateTime)
{
    const QDateTime moment(QDate(2024, 3, 10), QTime(13, 4, 5, 678));
    EXPECT_EQ(CommonTime::Getdateyear(moment), 2024);
    EXPECT_EQ(CommonTime::Getdatemonth(moment), 3);
    EXPECT_EQ(CommonTime::Getdateday(moment), 10);
    // 10 March 2024 is a Sunday, which Qt numbers 7.
    EXPECT_EQ(CommonTime::GetdatedayOfWeek(moment), 7);
    EXPECT_EQ(CommonTime::Gettimehour(moment), 13);
    EXPECT_EQ(CommonTime::Gettimeminute(moment), 4);
    EXPECT_EQ(CommonTime::Gettimesecond(moment), 5);
    EXPECT_EQ(CommonTime::Gettimemsec(moment), 678);
    EXPECT_EQ(CommonTime::dateTimetoWString().size(), 15u);
    // The call gives the local offset from UTC in seconds. Its absolute value is compared, so the
    // sign is not checked here.
    EXPECT_EQ(std::abs(CommonTime::Gettimeseconds()), QDateTime::currentDateTime().offsetFromUtc());
}

TEST(CommonFilesTest, SafeCopyFileMovesTheSourceOverTheTarget)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    const QString target = dir.filePath(QStringLiteral("target.bin"));
    // Each of the 200 rounds writes new contents and moves them over the target. It then checks
    // that the folder, hidden files included, holds only target.bin, so an occasional leftover or
    // failed move shows.
    for (int round = 0; round < 200; ++round) {
        const QByteArray contents = QByteArray::number(round);
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        ASSERT_TRUE(Common::SafeCopyFile(source.toStdWString(), target.toStdWString(), false)) << round;
        QFile moved(target);
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly)) << round;
        EXPECT_EQ(moved.readAll(), contents);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"target.bin"}) << round;
    }
}

TEST(CommonFilesTest, SafeCopyFileKeepsTheSourceWhenTheTargetStays)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    const QString target = dir.filePath(QStringLiteral("target"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    // The target is a non-empty folder, which cannot be replaced by a file. SafeCopyFile must fail
    // and leave the source with its contents as the only file.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("target/inside")));  // a folder is no file to remove

    EXPECT_FALSE(Common::SafeCopyFile(source.toStdWString(), target.toStdWString(), false));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"source.bin"});
}

// Under a zone east of UTC the offset stays positive on every call, whenever the clock ticks.
TEST(CommonTimeTest, OffsetFromUtcKeepsItsSign)
{
    const QByteArray savedZone = qgetenv("TZ");
    // In POSIX TZ syntax, "UTC-5" means five hours east of UTC, so the offset must be +18000 on
    // every call.
    qputenv("TZ", "UTC-5");
    tzset();
    int wrong = 0;
    // Many calls make sure the check spans clock ticks, in case the result depends on when the
    // clock advances.
    for (int call = 0; call < 300000; ++call)
        wrong += CommonTime::Gettimeseconds() != 5 * 3600 ? 1 : 0;
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    // The saved zone, or its absence, is restored before the check, so a failing test does not
    // leave the other tests in the wrong zone.
    tzset();
    EXPECT_EQ(wrong, 0);
}

} // namespace
