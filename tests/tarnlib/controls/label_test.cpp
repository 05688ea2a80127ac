/*
 * Exercises Label through its LabelQt widget. It checks how SetText, line spacing, alignment and
 * ellipsis truncation combine into the string the widget shows, while GetText keeps returning the
 * full text. It covers colours, disabling, fonts, tooltips and borders. It also covers picture
 * loading from files and from bytes for GIF, PNG and ICO, with scaling modes and failure cases.
 * The fixture writes inputs into a temporary folder, creates the label under a parent and sizes
 * the widget to 200 by 40, and several expectations depend on that size. Helpers build an animated
 * GIF and a multi-image icon in memory. Separate tests cover a label whose widget is gone and one
 * never placed.
 */
#include "../tarnlibtestsupport.h"

#include "baseimplqt.h"
#include "label.h"
#include "labelqt.h"
#include "tarnuiexception.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QMovie>
#include <QTemporaryDir>
#include <QWidget>
#include <QtEndian>

#include <memory>
#include <vector>

using TarnLib::Label;
using tarnlibtest::bytesOf;
using tarnlibtest::pngBytes;

namespace {

// Two 1 x 1 frames of 100 ms each, so that a started animation keeps running.
QByteArray animatedGif()
{
    static const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff, 0, 0, 0,
        0x21, 0xff, 0x0b, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,
        0x21, 0xf9, 4, 0, 10, 0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0,
        0x21, 0xf9, 4, 0, 10, 0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4c, 1, 0,
        0x3b};
    // sizeof on the array gives its full byte count; the bytes are copied into the result.
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

// One icon file holding square images of the given sizes, in that order: Qt writes single
// images, whose directory entries are merged here.
QByteArray iconBytes(const std::vector<int> &sizes)
{
    std::vector<QByteArray> entries;
    std::vector<QByteArray> images;
    // An icon file with one image is a 6-byte header, one 16-byte directory entry and the image
    // data. So bytes 6..21 are the entry and everything from 22 on is the image.
    for (int size : sizes) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray single;
        QBuffer buffer(&single);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "ico");
        if (!writer.write(image))
            return QByteArray();
        entries.push_back(single.mid(6, 16));
        images.push_back(single.mid(22));
    }
    QByteArray header(6, '\0');
    // Header: reserved zero, type 1 at byte 2, image count at byte 4, all little-endian.
    qToLittleEndian<quint16>(1, header.data() + 2);
    qToLittleEndian<quint16>(static_cast<quint16>(sizes.size()), header.data() + 4);
    // Image data starts after the header and all entries: for {32, 16, 20} that is 6 + 3 * 16 =
    // 54.
    quint32 offset = static_cast<quint32>(6 + 16 * sizes.size());
    QByteArray result = header;
    for (size_t i = 0; i < entries.size(); ++i) {
        QByteArray entry = entries[i];
        // Byte 12 of an entry holds its image's offset. Each entry gets the running offset, which
        // then grows by that image's size, so images are appended in the same order as their
        // entries.
        qToLittleEndian<quint32>(offset, entry.data() + 12);
        result += entry;
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray &image : images)
        result += image;
    return result;
}

class LabelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(label.Create(&parent));
        // The 200 by 40 size is relied on by the truncation tests and by DrawTxt's pixmap size.
        widget()->resize(200, 40);
    }

    TarnLib::LabelQt *widget() { return static_cast<TarnLib::LabelQt *>(label.GetWndPtr()); }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        // EXPECT rather than ASSERT, because fatal gtest assertions cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Declaration order makes the label die before its parent, and the folder last.
    QTemporaryDir folder;
    QWidget parent;
    Label label;
};

TEST_F(LabelTest, IsAControlOfItsOwnTypePlacedUnderItsParent)
{
    EXPECT_EQ(label.GetControlType(), TarnLib::ControlLabel);
    EXPECT_EQ(label.GetParentWindow(), &parent);
    EXPECT_EQ(widget()->parentWidget(), &parent);
    // The widget keeps a back pointer to its control.
    EXPECT_EQ(widget()->Owner(), &label);
}

TEST_F(LabelTest, WithoutLineHeightTheTextGoesToTheWidgetUnchanged)
{
    label.SetText(L"<b>plain</b> & rich");
    // Markup and ampersand pass through untouched; GetText then reads whatever the widget holds,
    // including text set on it directly.
    EXPECT_EQ(widget()->text(), QStringLiteral("<b>plain</b> & rich"));
    widget()->setText(QStringLiteral("changed by the form"));
    EXPECT_EQ(label.GetText(), L"changed by the form");
}

TEST_F(LabelTest, LineHeightWrapsTheTextInAParagraphThatFollowsTheAlignment)
{
    struct Case
    {
        Label::TextAlign align;
        const char *style;
    };
    const Case cases[] = {
        {Label::AlignLeft, " text-align: left;"},
        {Label::AlignCenter, " text-align: center;"},
        {Label::AlignRight, " text-align: right;"},
    };
    // Any line spacing wraps the text in a pre-wrap paragraph whose style carries the alignment
    // and the spacing as a percentage. GetText still returns the bare text.
    label.SetLineSpacing(120);
    for (const Case &c : cases) {
        label.SetTextAlign(c.align);
        label.SetText(L"Line one");
        EXPECT_EQ(widget()->text(), QStringLiteral("<p style=\"white-space: pre-wrap;%1 line-height:120%\">Line one</p>")
                                        .arg(QLatin1String(c.style)));
        EXPECT_EQ(label.GetText(), L"Line one");
        EXPECT_EQ(label.GetTextAlign(), c.align);
    }
}

TEST_F(LabelTest, ChangingTheAlignmentRebuildsTheParagraphWithoutNestingIt)
{
    // Spacing 0 still builds a paragraph, with line-height:0%. Two alignment changes must leave
    // one paragraph carrying only the last alignment.
    for (int height : {0, 150}) {
        label.SetLineSpacing(height);
        label.SetText(L"T");
        label.SetTextAlign(Label::AlignCenter);
        label.SetTextAlign(Label::AlignRight);
        EXPECT_EQ(widget()->text(),
                  QStringLiteral("<p style=\"white-space: pre-wrap; text-align: right; line-height:%1%\">T</p>")
                      .arg(height));
        EXPECT_EQ(label.GetText(), L"T");
    }
}

TEST_F(LabelTest, LineSpacingOfMinusOneTurnsTheParagraphOff)
{
    label.SetText(L"Some text");
    label.SetLineSpacing(120);
    ASSERT_TRUE(widget()->text().startsWith(QStringLiteral("<p style=")));
    // Only -1 removes the paragraph; the widget gets the bare text back.
    label.SetLineSpacing(-1);
    EXPECT_EQ(widget()->text(), QStringLiteral("Some text"));
    EXPECT_EQ(label.GetText(), L"Some text");
}

TEST_F(LabelTest, TruncationCutsALongTextWithAnEllipsisAndKeepsTheFullText)
{
    // 200 characters cannot fit 200 pixels, so the shown text must be shorter and end in U+2026,
    // while GetText keeps the full string.
    const std::wstring text(200, L'x');
    label.TruncateTextToEllipses(true);
    label.SetText(text);
    const QString shown = widget()->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LT(shown.size(), static_cast<int>(text.size()));
    EXPECT_EQ(label.GetText(), text);
    // The internal-change flag must be clear once SetText returns; a null base impl also passes.
    EXPECT_FALSE(label.GetBaseImpl() && std::static_pointer_cast<TarnLib::BaseImplQt>(label.GetBaseImpl())
                                            ->IsInternalChange());
}

TEST_F(LabelTest, TruncatedParagraphCarriesNoAlignment)
{
    label.SetTextAlign(Label::AlignCenter);
    label.SetLineSpacing(110);
    label.TruncateTextToEllipses(true);
    label.SetText(L"short");
    // With truncation on, the paragraph keeps line-height but drops text-align, even though centre
    // was set.
    EXPECT_EQ(widget()->text(), QStringLiteral("<p style=\"white-space: pre-wrap; line-height:110%\">short</p>"));
}

TEST_F(LabelTest, TruncationAndWordWrapExcludeEachOther)
{
    const std::wstring text(200, L'y');
    label.SetWordWrap(true);
    label.SetText(text);
    // Turning truncation on turns word wrap off, and turning word wrap back on restores the
    // untruncated text.
    label.TruncateTextToEllipses(true);
    EXPECT_FALSE(widget()->wordWrap());
    EXPECT_TRUE(widget()->text().endsWith(QChar(0x2026)));

    label.SetWordWrap(true);
    EXPECT_TRUE(widget()->wordWrap());
    EXPECT_EQ(widget()->text(), QString::fromStdWString(text));
}

TEST_F(LabelTest, TruncationTakesOverATextThatCameFromTheForm)
{
    widget()->setText(QString(300, QLatin1Char('z')));
    // Text set on the widget directly is taken over as the full text before it is truncated.
    label.TruncateTextToEllipses(true);
    EXPECT_TRUE(widget()->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(label.GetText(), std::wstring(300, L'z'));
}

TEST_F(LabelTest, AlignmentFlagsFollowTheirOwnRules)
{
    label.SetVCenter(true);
    EXPECT_TRUE(label.GetVCenter());
    label.SetVCenter(false);
    EXPECT_TRUE(label.GetVCenter()) << "the top flag is added, the centre flag stays";
    // Right alignment replaces the whole flag set, so the vertical centre flag is gone and
    // alignment is exactly AlignRight.
    label.SetTextAlign(Label::AlignRight);
    EXPECT_FALSE(label.GetVCenter());
    EXPECT_EQ(widget()->alignment(), Qt::AlignRight);
    // 7 is no TextAlign value; the previous alignment stays.
    label.SetTextAlign(static_cast<Label::TextAlign>(7));
    EXPECT_EQ(label.GetTextAlign(), Label::AlignRight);
}

TEST_F(LabelTest, ColoursAreStoredAndPaintedOpaque)
{
    // -1 means no colour has been set.
    EXPECT_EQ(label.GetBackgroundColor(), -1);
    EXPECT_EQ(label.GetTextColor(), -1);
    label.SetBackgroundColor(0x123456);
    // The stored value keeps 0x7F in the top byte, while the palette gets opaque 65,43,21 in every
    // colour group.
    label.SetTextColor(static_cast<int>(0x7F654321));
    EXPECT_EQ(label.GetBackgroundColor(), 0x123456);
    EXPECT_EQ(label.GetTextColor(), 0x7F654321);
    // autoFillBackground must be on for the background colour to be painted.
    EXPECT_TRUE(widget()->autoFillBackground());
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(widget()->palette().color(group, widget()->backgroundRole()), QColor(0x12, 0x34, 0x56));
        EXPECT_EQ(widget()->palette().color(group, widget()->foregroundRole()), QColor(0x65, 0x43, 0x21));
    }
}

TEST_F(LabelTest, DisablingFadesTheTextColourTowardsWhite)
{
    label.SetTextColor(0x000000);
    label.Enable(false, false);
    EXPECT_FALSE(widget()->isEnabled());
    // A black text colour is shown as 191,191,191 in the disabled group; re-enabling shows black
    // again.
    EXPECT_EQ(widget()->palette().color(QPalette::Disabled, widget()->foregroundRole()), QColor(191, 191, 191));
    label.Enable(true, false);
    EXPECT_EQ(widget()->palette().color(QPalette::Active, widget()->foregroundRole()), QColor(0, 0, 0));
}

TEST_F(LabelTest, DisablingWithoutATextColourKeepsThePalette)
{
    // With no text colour set, disabling leaves the palette and background filling alone.
    const QPalette before = widget()->palette();
    label.Enable(false, false);
    EXPECT_EQ(widget()->palette(), before);
    EXPECT_FALSE(widget()->autoFillBackground());
}

TEST_F(LabelTest, FontFieldsThatAreGivenAreApplied)
{
    TarnLib::FontData request;
    request.bold = 1;
    request.italic = 1;
    request.underline = 0;
    request.pointSize = 17;
    label.SetFont(request);
    TarnLib::FontData font = label.GetFont();
    EXPECT_EQ(font.bold, 1);
    EXPECT_EQ(font.italic, 1);
    EXPECT_EQ(font.underline, 0);
    EXPECT_DOUBLE_EQ(font.pointSize, 17);
    // A face name is reported although none was requested.
    EXPECT_FALSE(font.faceName.empty());

    // A request that sets only underline must leave bold and the 17-point size from the first
    // request in place, so only the given fields are applied.
    TarnLib::FontData onlyUnderline;
    onlyUnderline.underline = 1;
    label.SetFont(onlyUnderline);
    font = label.GetFont();
    EXPECT_EQ(font.bold, 1);
    EXPECT_EQ(font.underline, 1);
    EXPECT_DOUBLE_EQ(font.pointSize, 17);
}

TEST_F(LabelTest, ToolTipAndBorder)
{
    label.SetToolTip(L"<b>tip</b>");
    EXPECT_EQ(label.GetToolTip(), L"<b>tip</b>");
    label.SetBorder();
    EXPECT_EQ(widget()->frameShape(), QFrame::Box);
}

TEST_F(LabelTest, GifFileShowsItsFirstFrameUntilPlayed)
{
    const QString path = writeFile(QStringLiteral("spinner.gif"), animatedGif());
    label.LoadPicture(path.toStdWString(), TarnLib::ScaleNone, 0);
    // A GIF loaded from file becomes a QMovie that stays stopped at frame 0 with no pixmap, and
    // the picture is centred both ways.
    QMovie *movie = widget()->movie();
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->isValid());
    EXPECT_EQ(movie->state(), QMovie::NotRunning);
    EXPECT_EQ(movie->currentFrameNumber(), 0);
    EXPECT_TRUE(widget()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(widget()->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);

    label.PlayGif();
    EXPECT_EQ(movie->state(), QMovie::Running);
    label.StopGif();
    EXPECT_EQ(movie->state(), QMovie::NotRunning);
}

TEST_F(LabelTest, GifBytesShowAnAnimationAndAPixmapReplacesIt)
{
    const QByteArray gif = animatedGif();
    label.LoadPicture(bytesOf(gif), gif.size(), TarnLib::ImageTypeGif, TarnLib::ScaleNone, 0);
    // QPointer shows whether the label deletes the movie once a PNG replaces it.
    QPointer<QMovie> movie = widget()->movie();
    ASSERT_FALSE(movie.isNull());
    EXPECT_TRUE(movie->isValid());

    const QByteArray png = pngBytes(9, 7, Qt::blue);
    label.LoadPicture(bytesOf(png), png.size(), TarnLib::ImageTypePng, TarnLib::ScaleNone, 0);
    EXPECT_EQ(widget()->movie(), nullptr);
    EXPECT_TRUE(movie.isNull()) << "the label drops the animation it no longer shows";
    EXPECT_EQ(widget()->pixmap(Qt::ReturnByValue).size(), QSize(9, 7));
}

TEST_F(LabelTest, PlayingWithoutAnAnimationDoesNothing)
{
    label.SetText(L"text");
    // PlayGif and StopGif leave a text label untouched when no movie is set.
    label.PlayGif();
    label.StopGif();
    EXPECT_EQ(widget()->movie(), nullptr);
    EXPECT_EQ(widget()->text(), QStringLiteral("text"));
}

TEST_F(LabelTest, IconIsPickedAtTheLabelsSmallerSide)
{
    const QByteArray icon = iconBytes({32, 16, 20});
    ASSERT_FALSE(icon.isEmpty());
    // 32 by 20 has 20 as its smaller side, so passing 0 picks the 20-pixel image over 32 and 16.
    // Passing 16 picks the 16 image, and loading from bytes picks as loading from the file does.
    widget()->resize(32, 20);
    const QString path = writeFile(QStringLiteral("icons.ico"), icon);
    label.LoadPicture(path.toStdWString(), TarnLib::ScaleNone, 0);
    EXPECT_EQ(widget()->pixmap(Qt::ReturnByValue).width(), 20);

    label.LoadPicture(path.toStdWString(), TarnLib::ScaleNone, 16);
    EXPECT_EQ(widget()->pixmap(Qt::ReturnByValue).width(), 16);

    label.LoadPicture(bytesOf(icon), icon.size(), TarnLib::ImageTypeIco, TarnLib::ScaleNone, 0);
    EXPECT_EQ(widget()->pixmap(Qt::ReturnByValue).width(), 20);
}

TEST_F(LabelTest, IconBytesShowWhateverTheWorkingFolderIs)
{
    const QByteArray icon = iconBytes({32, 16});
    ASSERT_FALSE(icon.isEmpty());
    const QString before = QDir::currentPath();
    struct Case
    {
        const char *name;
        bool folderRemoved;
    };
    for (const Case &c : {Case{"writable folder", false}, Case{"folder removed while in use", true}}) {
        SCOPED_TRACE(c.name);
        // Clearing first keeps a pixmap left from the previous case from passing the check.
        label.LoadPicture(nullptr, 0, TarnLib::ImageTypeIco, TarnLib::ScaleNone, 0);
        QTemporaryDir working;
        ASSERT_TRUE(QDir::setCurrent(working.path()));
        // Nothing can be created relative to a working folder that is gone, not even by root.
        if (c.folderRemoved) {
            ASSERT_TRUE(working.remove());
        }
        label.LoadPicture(bytesOf(icon), icon.size(), TarnLib::ImageTypeIco, TarnLib::ScaleNone, 16);
        // The working folder is restored before the check, so a failed check does not leave the
        // process in a removed folder.
        QDir::setCurrent(before);
        EXPECT_EQ(widget()->pixmap(Qt::ReturnByValue).width(), 16);
    }
}

TEST_F(LabelTest, FileWithTwoSuffixesIsLoadedAsAPlainPixmap)
{
    widget()->resize(32, 20);
    const QString path = writeFile(QStringLiteral("icons.large.ico"), iconBytes({32, 16, 20}));
    label.LoadPicture(path.toStdWString(), TarnLib::ScaleNone, 0);
    // With a second suffix the file is not picked from as an icon set; the expected width 32 is
    // that of the first image.
    EXPECT_EQ(widget()->pixmap(Qt::ReturnByValue).width(), 32);
}

TEST_F(LabelTest, PicturesAreScaledByMode)
{
    const QByteArray png = pngBytes(40, 20, Qt::blue);
    const auto *data = bytesOf(png);
    widget()->resize(80, 30);
    // 40 by 20 into 80 by 30: to width gives 80 by 40, to height gives 60 by 30, keeping the
    // aspect each time.
    label.LoadPicture(data, png.size(), TarnLib::ImageTypePng, TarnLib::ScaleToWidth, 0);
    EXPECT_EQ(widget()->pixmap(Qt::ReturnByValue).size(), QSize(80, 40));
    label.LoadPicture(data, png.size(), TarnLib::ImageTypePng, TarnLib::ScaleToHeight, 0);
    EXPECT_EQ(widget()->pixmap(Qt::ReturnByValue).size(), QSize(60, 30));
}

TEST_F(LabelTest, UnreadablePictureKeepsThePreviousContent)
{
    const QByteArray png = pngBytes(5, 5, Qt::blue);
    label.LoadPicture(bytesOf(png), png.size(), TarnLib::ImageTypePng, TarnLib::ScaleNone, 0);
    const QByteArray junk("not a picture");
    // Junk bytes under each type, a missing file and a size of -1 must each fail without touching
    // the 5 by 5 pixmap.
    for (TarnLib::ImageTypes type : {TarnLib::ImageTypePng, TarnLib::ImageTypeIco, TarnLib::ImageTypeGif})
        label.LoadPicture(bytesOf(junk), junk.size(), type, TarnLib::ScaleNone, 0);
    label.LoadPicture(folder.filePath(QStringLiteral("missing.png")).toStdWString(), TarnLib::ScaleNone, 0);
    label.LoadPicture(bytesOf(png), -1, TarnLib::ImageTypePng, TarnLib::ScaleNone, 0);
    EXPECT_EQ(widget()->pixmap(Qt::ReturnByValue).size(), QSize(5, 5));
    EXPECT_EQ(widget()->movie(), nullptr);
}

TEST_F(LabelTest, NullDataClearsTheLabel)
{
    const QString path = writeFile(QStringLiteral("spinner.gif"), animatedGif());
    label.LoadPicture(path.toStdWString(), TarnLib::ScaleNone, 0);
    ASSERT_NE(widget()->movie(), nullptr);
    // Null data clears movie, pixmap and text even with a nonzero size.
    label.LoadPicture(nullptr, 10, TarnLib::ImageTypePng, TarnLib::ScaleNone, 0);
    EXPECT_EQ(widget()->movie(), nullptr);
    EXPECT_TRUE(widget()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_TRUE(widget()->text().isEmpty());
}

TEST_F(LabelTest, DrawTxtShowsThePictureOfTheText)
{
    label.SetBackgroundColor(0x00FF00);
    label.DrawTxt(L"drawn");
    // The text is drawn into a pixmap the size of the widget, 200 by 40, over the background
    // colour; the far corner 199,39 shows the green fill.
    const QImage image = widget()->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_EQ(image.size(), QSize(200, 40));
    EXPECT_EQ(QColor(image.pixel(199, 39)), QColor(0, 255, 0));
}

TEST(LabelWithoutWidget, OwnOperationsDoNothingWhileBaseOperationsThrow)
{
    Label label;
    {
        QWidget parent;
        label.Create(&parent);
    }
    // Label's own operations return quietly on a gone widget and getters give empty text, -1
    // colour and -1 point size, while IsVisible and Enable throw.
    EXPECT_EQ(label.GetWndPtr(), nullptr);
    label.SetText(L"gone");
    EXPECT_EQ(label.GetText(), L"");
    label.SetLineSpacing(100);
    label.TruncateTextToEllipses(true);
    label.SetTextAlign(Label::AlignCenter);
    label.SetTextColor(0x101010);
    label.DrawTxt(L"x");
    label.LoadPicture(L"/nonexistent.gif", TarnLib::ScaleNone, 0);
    label.PlayGif();
    EXPECT_EQ(label.GetTextColor(), -1);
    EXPECT_EQ(label.GetFont().pointSize, -1.0);
    EXPECT_THROW(label.IsVisible(), TarnLib::TarnUIException);
    EXPECT_THROW(label.Enable(false, false), TarnLib::TarnUIException);
}

TEST(LabelUnplaced, DeletesItsWidgetWithItself)
{
    QPointer<QWidget> widget;
    {
        Label label;
        // No Create: the label owns its unparented widget and must delete it when destroyed.
        widget = label.GetWndPtr();
        ASSERT_FALSE(widget.isNull());
    }
    EXPECT_TRUE(widget.isNull());
}

} // namespace
