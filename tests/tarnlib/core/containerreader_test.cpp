/*
 * Tests the encrypter's MD5 and RC4 routines and its reader of enciphered container files. A
 * container holds an RC4-enciphered UTF-8 body followed by a 16-byte digest. The reader returns
 * the decoded wide text, or an empty string for any file it cannot use. The fixture writes bytes
 * into a temporary directory and reads them back, and Encipher builds well-formed containers to
 * compare against.
 */
#include "encrypter.h"
#include "languagefiles.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TarnLib::Encrypter;
using languagefiles::Encipher;
using languagefiles::WriteBytes;

namespace {

// Renders a 16-byte digest as 32 lowercase hex digits; the caller must supply at least 16 bytes.
std::string Hex(const unsigned char *digest)
{
    return QByteArray(reinterpret_cast<const char *>(digest), 16).toHex().toStdString();
}

// Hashes the whole string in one MD5Generate call. The size is narrowed to unsigned int, so inputs
// must stay within that range.
std::string Md5OneShot(const std::string &data)
{
    unsigned char digest[16];
    Encrypter::MD5Generate(reinterpret_cast<const unsigned char *>(data.data()), static_cast<unsigned int>(data.size()), digest);
    return Hex(digest);
}

class ContainerReaderTest : public ::testing::Test
{
protected:
    // Full path of a name inside the temporary directory, which is removed together with the
    // fixture.
    std::wstring Path(const QString &name) const { return m_dir.filePath(name).toStdWString(); }

    // Every call overwrites the same file.zx, so one test can read many byte strings in turn.
    std::wstring Read(const std::string &bytes)
    {
        const std::wstring path = Path(QStringLiteral("file.zx"));
        WriteBytes(path, bytes);
        return Encrypter::ReadAndDecryptFile(path);
    }

    QTemporaryDir m_dir;
};

// Known message and digest pairs, from the empty string up to an 80-digit string that spans more
// than one 64-byte block.
TEST(Md5Test, MatchesTheReferenceVectors)
{
    const struct
    {
        std::string message;
        std::string digest;
    } vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &vector : vectors)
        EXPECT_EQ(Md5OneShot(vector.message), vector.digest) << vector.message;
}

TEST(Md5Test, PiecewiseUpdatesGiveTheDigestOfTheWhole)
{
    // A fixed seed keeps the data and the piece sizes the same on every run.
    QRandomGenerator random(1321);
    // Lengths around the 56- and 64-byte padding boundaries and a few larger ones.
    for (const int length : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 100000}) {
        std::string data(static_cast<size_t>(length), '\0');
        for (char &c : data)
            c = static_cast<char>(random.bounded(256));
        // Qt's own MD5 supplies the expected digest for random data.
        const std::string expected
            = QCryptographicHash::hash(QByteArray::fromStdString(data), QCryptographicHash::Md5).toHex().toStdString();
        EXPECT_EQ(Md5OneShot(data), expected) << length;

        // The streamed digest must match for any split. Pieces are 1 to 99 bytes, and the last is
        // cut to what remains, so the context has to carry partial blocks across updates. For
        // length 0 no update runs, and Finish alone must give the digest of empty input.
        Encrypter::MD5Context context;
        Encrypter::MD5Start(context);
        for (size_t at = 0; at < data.size();) {
            const size_t piece = std::min<size_t>(random.bounded(1, 100), data.size() - at);
            Encrypter::MD5Update(context, reinterpret_cast<const unsigned char *>(data.data() + at), static_cast<unsigned int>(piece));
            at += piece;
        }
        unsigned char digest[16];
        Encrypter::MD5Finish(context, digest);
        EXPECT_EQ(Hex(digest), expected) << length;
    }
}

TEST(Rc4Test, DecipheringUndoesEnciphering)
{
    // Includes NUL, 0xFF and 0x80 so binary values pass through the cipher.
    const std::vector<unsigned char> plain = {'<', 'T', 'S', '>', 0, 0xFF, 0x80};
    std::vector<unsigned char> buffer = plain;
    // Each call starts the keystream afresh, so a second call over the same buffer restores the
    // plain bytes.
    Encrypter::RC4CryptBlock(buffer);
    EXPECT_NE(buffer, plain);
    Encrypter::RC4CryptBlock(buffer);
    EXPECT_EQ(buffer, plain);
}

TEST_F(ContainerReaderTest, ReadsAContainerMadeByAnIndependentEncoder)
{
    // "Grüße, 世界 🐢\n" under the container key, made outside this code base.
    const std::string container("\x89\x34\x8b\x2f\x41\x49\xde\x59\x52\xbf\xeb\x9c\x52\x35\xee\xf4\x7c\x01\x12"
                                "\x90\xa5\x0a\xe0\xb4\x41\x9a\x46\x4d\xc8\xf2\x26\xa3\xc1\x76\x92\x23\xfb",
                                37);
    // The expected text mixes two-, three- and four-byte UTF-8 sequences with ASCII and a newline.
    EXPECT_EQ(Read(container), L"Gr\u00fc\u00dfe, \u4e16\u754c \U0001F422\n");
}

TEST_F(ContainerReaderTest, KeepsEveryCharacterAndAByteOrderMark)
{
    const struct
    {
        std::string utf8;
        std::wstring text;
    } cases[] = {
        {"x", L"x"}, // 17-byte file
        {"\xEF\xBB\xBF<a/>", L"\uFEFF<a/>"},
        {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", L"\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"},
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    // The byte-order mark is kept as U+FEFF rather than stripped, the boundary values of each
    // UTF-8 length decode, and an embedded NUL does not end the text. A one-byte body gives a
    // 17-byte file, one byte plus the digest.
    for (const auto &c : cases)
        EXPECT_EQ(Read(Encipher(c.utf8)), c.text);
}

TEST_F(ContainerReaderTest, AnUnusableContainerGivesAnEmptyText)
{
    const std::string good = Encipher("<TS language=\"de-DE\"/>");
    // Takes the enciphered body of good, deciphers a copy with RC4 and appends the MD5 of that
    // plain text in place of the original digest; the reader must reject this mixture.
    std::string plainDigest(reinterpret_cast<const char *>(good.data()), good.size() - 16);
    {
        std::vector<unsigned char> body(plainDigest.begin(), plainDigest.end());
        Encrypter::RC4CryptBlock(body);
        unsigned char digest[16];
        Encrypter::MD5Generate(body.data(), static_cast<unsigned int>(body.size()), digest);
        plainDigest.append(reinterpret_cast<const char *>(digest), 16);
    }
    const struct
    {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"digest only", good.substr(good.size() - 16)},
        {"digest of the plain text", plainDigest},
        {"plain UTF-8 file", "<TS language=\"de-DE\">\n</TS>\n"},
        {"invalid lead byte", Encipher("ab\xFF")},
        {"overlong form", Encipher("\xC0\xAF")},
        {"surrogate", Encipher("\xED\xA0\x80")},
        {"above U+10FFFF", Encipher("\xF4\x90\x80\x80")},
        {"cut short", Encipher("\xE2\x82")},
        {"stray continuation", Encipher("\x80")},
    };
    // Every case yields empty text, whether the framing is damaged or the UTF-8 inside a
    // well-framed container is malformed, while the untouched container still reads.
    for (const auto &c : cases)
        EXPECT_EQ(Read(c.bytes), L"") << c.what;
    EXPECT_EQ(Read(good), L"<TS language=\"de-DE\"/>");
}

TEST_F(ContainerReaderTest, AnyChangedByteSpoilsTheContainer)
{
    const std::string good = Encipher("<string id=\"1\">Text</string>");
    // Flips the low bit of each byte in turn, digest bytes included; any single change must make
    // the read fail.
    for (size_t at = 0; at < good.size(); ++at) {
        std::string damaged = good;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        EXPECT_EQ(Read(damaged), L"") << at;
    }
}

TEST_F(ContainerReaderTest, PathsThatNameNoPlainFileGiveAnEmptyText)
{
    const std::wstring fifo = Path(QStringLiteral("fifo.zx"));
    // A FIFO, the directory itself, a missing file and a path holding a lone surrogate are each
    // expected to give empty text.
    ASSERT_EQ(mkfifo(QString::fromStdWString(fifo).toStdString().c_str(), 0600), 0);
    const std::wstring invalid = Path(QStringLiteral("x")) + std::wstring(1, wchar_t(0xD800));
    for (const std::wstring &path : {Path(QStringLiteral("missing.zx")), m_dir.path().toStdWString(), fifo, invalid})
        EXPECT_EQ(Encrypter::ReadAndDecryptFile(path), L"") << QString::fromStdWString(path).toStdString();
}

TEST_F(ContainerReaderTest, ReadsByAWidePathWithNonAsciiCharacters)
{
    // The name holds an umlaut, a CJK character and a space, so the wide path must reach the file
    // system intact.
    const std::wstring path = Path(QStringLiteral("f\u00f6rm \u8868.ui.zx"));
    WriteBytes(path, Encipher("<ui/>"));
    EXPECT_EQ(Encrypter::ReadAndDecryptFile(path), L"<ui/>");
}

} // namespace
