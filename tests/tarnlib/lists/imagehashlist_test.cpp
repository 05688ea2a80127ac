/*
 * Tests for ImageHashList, which decodes image bytes by their stated type into icons, gives each
 * distinct picture an index from 1 upward, and keeps a null icon at index 0. Pictures are built in
 * memory with QImage and encoded into byte vectors. The tests check decoding per format, rejection
 * of bad input, deduplication that keeps the first index and path, that pictures with equal hashes
 * but different bytes stay apart, the exact hash formula, the per-item index map, and Clear.
 */
#include "imagehashlist.h"

#include <QBuffer>
#include <QImage>
#include <QStandardItem>

#include <gtest/gtest.h>

#include <vector>

using TarnLib::ImageHashList;
using TarnLib::ImageTypes;

namespace {

using Bytes = std::vector<unsigned char>;

// The image is encoded with Qt's writer for the named format into a buffer and copied out as
// bytes. A failed save is reported as a test failure, and whatever was written is still returned.
Bytes encode(const QImage &image, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return Bytes(data.begin(), data.end());
}

// A plain image whose pixel bytes differ with colour, so that no two colours hash alike.
Bytes picture(const char *format, QColor colour, int side = 8)
{
    // RGB32 stores every pixel as four bytes, so the fill colour shows directly in the encoded
    // pixel data.
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    return encode(image, format);
}

int emplace(ImageHashList &list, const Bytes &bytes, ImageTypes type, const std::wstring &path = L"")
{
    // The list takes a pointer plus an int length, so the vector size is narrowed to int.
    return list.EmplaceImage(bytes.data(), int(bytes.size()), type, path);
}

} // namespace

TEST(ImageHashListTest, StartsWithTheNullIconAtIndexZero)
{
    ImageHashList list;
    EXPECT_EQ(list.Count(), 1);
    // Index 0 always exists, and reads at -1 or past the end give null icons rather than failing.
    EXPECT_TRUE(list.GetImage(0).isNull());
    for (const int index : {-1, 1, 1000})
        EXPECT_TRUE(list.GetImage(index).isNull()) << index;
    EXPECT_TRUE(list.GetImagePath(0).empty());
}

TEST(ImageHashListTest, DecodesEachFormatByItsType)
{
    struct Case
    {
        const char *format;
        ImageTypes type;
    };
    ImageHashList list;
    int expected = 1;
    // The last case marks BMP bytes as ImageTypeNone and still expects a decoded, non-null icon.
    for (const Case &c : {Case{"PNG", TarnLib::ImageTypePng}, Case{"BMP", TarnLib::ImageTypeBmp},
                          Case{"JPG", TarnLib::ImageTypeJpeg}, Case{"ICO", TarnLib::ImageTypeIco},
                          Case{"BMP", TarnLib::ImageTypeNone}}) {
        // Across the five cases, red runs 40, 80, … 200 and the side runs 9 … 13, so no picture
        // matches another and each gets a fresh index.
        const Bytes bytes = picture(c.format, QColor(40 * expected, 0, 0), 8 + expected);
        EXPECT_EQ(emplace(list, bytes, c.type), expected) << c.format;
        const QIcon icon = list.GetImage(expected);
        EXPECT_FALSE(icon.isNull()) << c.format;
        EXPECT_FALSE(icon.availableSizes().isEmpty()) << c.format;
        ++expected;
    }
    EXPECT_EQ(list.Count(), expected);
}

TEST(ImageHashListTest, BytesThatDoNotDecodeAreRejected)
{
    ImageHashList list;
    const Bytes png = picture("PNG", Qt::red);
    const Bytes garbage(64, 0xAB);
    EXPECT_EQ(emplace(list, garbage, TarnLib::ImageTypePng), -1);
    // PNG bytes labelled BMP fail, because the stated type picks the decoder.
    EXPECT_EQ(emplace(list, png, TarnLib::ImageTypeBmp), -1) << "the type names the decoder";
    // A null pointer, a zero length or a negative length are all refused before any decoding.
    EXPECT_EQ(list.EmplaceImage(nullptr, 10, TarnLib::ImageTypePng, L"x"), -1);
    EXPECT_EQ(list.EmplaceImage(png.data(), 0, TarnLib::ImageTypePng, L"x"), -1);
    EXPECT_EQ(list.EmplaceImage(png.data(), -5, TarnLib::ImageTypePng, L"x"), -1);
    EXPECT_EQ(list.Count(), 1) << "nothing stored";

    // These PNG bytes were already refused once as BMP. Getting index 1 now shows that the failed
    // attempt left no entry behind.
    EXPECT_EQ(emplace(list, png, TarnLib::ImageTypePng, L"red.png"), 1) << "a rejected hash is not remembered";
}

TEST(ImageHashListTest, AKnownPictureKeepsItsIndexAndFirstPath)
{
    ImageHashList list;
    const Bytes red = picture("PNG", Qt::red);
    const Bytes blue = picture("PNG", Qt::blue);
    EXPECT_EQ(emplace(list, red, TarnLib::ImageTypePng, L"/a/red.png"), 1);
    EXPECT_EQ(emplace(list, blue, TarnLib::ImageTypePng, L"/a/blue.png"), 2);
    // A repeated picture returns its first index and does not replace the path it was first stored
    // with.
    EXPECT_EQ(emplace(list, red, TarnLib::ImageTypePng, L"/b/again.png"), 1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetImagePath(1), L"/a/red.png");
    EXPECT_EQ(list.GetImagePath(2), L"/a/blue.png");
    // Count is 3, so index 3 is past the end and has no path.
    EXPECT_TRUE(list.GetImagePath(3).empty());
}

TEST(ImageHashListTest, PicturesThatDifferInOnePixelKeepTheirOwnIndexes)
{
    const Bytes grey = picture("BMP", QColor(100, 100, 100), 16);
    // The BMP must be longer than 100 bytes so that offsets near its end fall in pixel data, well
    // clear of the header.
    ASSERT_GT(grey.size(), 100u);
    // Bytes in the last pixel row, one of them where a one-in-five sample would not look.
    const std::size_t pixel = grey.size() - 7;
    std::vector<Bytes> variants;
    for (const std::size_t offset : {std::size_t(0), std::size_t(1), std::size_t(2)}) {
        Bytes changed = grey;
        // Each variant inverts one of three neighbouring bytes, changing one channel of one pixel.
        changed[pixel + offset] ^= 0xFF;
        variants.push_back(changed);
    }
    // Raising one byte by 1 and lowering the next by 31 keeps a base-31 hash: the bytes decide.
    Bytes sameHash = grey;
    sameHash[pixel] += 1;
    sameHash[pixel + 1] -= 31;
    // This guards the premise: if either changed byte had wrapped past 0 or 255, the hashes would
    // differ and the later checks would prove nothing.
    ASSERT_EQ(ImageHashList::Hash(sameHash.data(), int(sameHash.size())),
              ImageHashList::Hash(grey.data(), int(grey.size())));
    variants.push_back(sameHash);

    ImageHashList list;
    EXPECT_EQ(emplace(list, grey, TarnLib::ImageTypeBmp, L"grey"), 1);
    int expected = 2;
    for (const Bytes &variant : variants) {
        EXPECT_EQ(emplace(list, variant, TarnLib::ImageTypeBmp, L"variant"), expected);
        // The stored icon is rendered back at 16x16 and compared with a fresh decode of the
        // variant. This shows that each index holds its own pixels and not those of a picture with
        // the same hash.
        const QImage shown = list.GetImage(expected).pixmap(16, 16).toImage();
        const QImage decoded = QImage::fromData(variant.data(), int(variant.size()), "BMP");
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), decoded.convertToFormat(QImage::Format_RGB32));
        ++expected;
    }
    // sameHash was the fourth variant and got index 5. Adding it again finds that entry, not
    // grey's index 1 with which it shares a hash.
    EXPECT_EQ(emplace(list, sameHash, TarnLib::ImageTypeBmp), 5);
    EXPECT_EQ(emplace(list, grey, TarnLib::ImageTypeBmp), 1);
    EXPECT_EQ(list.GetImagePath(1), L"grey");
    // Only the first path is kept, so the later call without a path leaves "variant" in place.
    EXPECT_EQ(list.GetImagePath(5), L"variant");
}

TEST(ImageHashListTest, HashIsTheBaseThirtyOneSumOfEveryByte)
{
    Bytes bytes(11);
    std::uint64_t expected = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Bytes 200 to 210; the expected value applies hash = hash * 31 + byte in 64-bit unsigned
        // arithmetic.
        bytes[i] = static_cast<unsigned char>(i + 200);
        expected = expected * 31 + bytes[i];
    }
    EXPECT_EQ(ImageHashList::Hash(bytes.data(), int(bytes.size())), expected);
    // A zero length hashes to 0, the starting value.
    EXPECT_EQ(ImageHashList::Hash(bytes.data(), 0), 0u);

    // 5000 bytes of 0xFF push the sum far past 64 bits. The expected value wraps the same way,
    // modulo 2^64, and Hash must match it.
    const Bytes ones(5000, 0xFF);
    std::uint64_t wrapped = 0;
    for (std::size_t i = 0; i < ones.size(); ++i)
        wrapped = wrapped * 31 + 0xFF;
    EXPECT_EQ(ImageHashList::Hash(ones.data(), int(ones.size())), wrapped);
}

TEST(ImageHashListTest, ItemsKeepTheirLastNonNegativeIndex)
{
    ImageHashList list;
    QStandardItem item;
    QStandardItem other;
    EXPECT_EQ(list.GetItemImage(&item), -1);
    // Later calls overwrite earlier ones: 5 then 2 leaves 2, and the -1 that follows is ignored.
    list.SetItemImage(&item, 5);
    list.SetItemImage(&item, 2);
    list.SetItemImage(&item, -1);
    // A negative index on an item that was never set leaves it unset, so it reads as -1.
    list.SetItemImage(&other, -3);
    EXPECT_EQ(list.GetItemImage(&item), 2);
    EXPECT_EQ(list.GetItemImage(&other), -1);
}

TEST(ImageHashListTest, ClearStartsOverAtIndexOne)
{
    ImageHashList list;
    QStandardItem item;
    const Bytes red = picture("PNG", Qt::red);
    const Bytes blue = picture("PNG", Qt::blue);
    ASSERT_EQ(emplace(list, red, TarnLib::ImageTypePng, L"red"), 1);
    list.SetItemImage(&item, 1);

    // Clear drops the pictures, paths, hashes and item indexes and keeps only the null icon at 0.
    list.Clear();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.GetImage(1).isNull());
    EXPECT_TRUE(list.GetImagePath(1).empty());
    EXPECT_EQ(list.GetItemImage(&item), -1);

    // Numbering restarts at 1, and the new picture takes the new path.
    EXPECT_EQ(emplace(list, blue, TarnLib::ImageTypePng, L"blue"), 1);
    EXPECT_EQ(list.GetImagePath(1), L"blue");
}
