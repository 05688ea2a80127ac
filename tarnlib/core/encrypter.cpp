/*
 * Reads enciphered containers and supplies the MD5 and RC4 routines they use. ReadAndDecryptFile
 * splits the file into a body and a trailing 16-byte digest, checks the MD5 of the
 * still-enciphered body against it, then deciphers the body in place and decodes it as UTF-8. The
 * MD5 routines are called in start, update, finish order on one MD5Context: MD5Update buffers
 * partial 64-byte blocks and hands whole ones to MD5Process, and MD5Finish pads, appends the bit
 * length and writes the digest.
 */
#include "encrypter.h"

#include "filebytes.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace TarnLib {
namespace {

// Size of an MD5 digest, and so the length of the trailer that ends each container.
constexpr size_t kDigestSize = 16;
// Every container of the system is made with this key; it only hides the text from casual
// reading, the digest only guards against damage.
constexpr char kContainerKey[] = "Tarn.Zelvar-Language/Forms!";
static_assert(sizeof(kContainerKey) - 1 == 27, "the container key has 27 bytes");

// Keystream generator: the constructor runs the key schedule over the 256-byte state, and apply
// XORs successive keystream bytes into the data, keeping m_i and m_j so consecutive apply calls
// continue one stream.
class Rc4
{
public:
    Rc4(const unsigned char *key, size_t length)
    {
        for (int i = 0; i < 256; ++i)
            m_state[i] = static_cast<unsigned char>(i);
        unsigned char j = 0;
        for (int i = 0; i < 256; ++i) {
            // The key repeats over the 256 steps through i % length, so length must be nonzero;
            // the unsigned char cast wraps j, e.g. 200 + 100 gives 44.
            j = static_cast<unsigned char>(j + m_state[i] + key[i % length]);
            std::swap(m_state[i], m_state[j]);
        }
    }

    void apply(unsigned char *data, size_t length)
    {
        for (size_t n = 0; n < length; ++n) {
            // m_i advances before use, so the first byte reads state[1]; the unsigned char type
            // wraps it from 255 to 0.
            ++m_i;
            m_j = static_cast<unsigned char>(m_j + m_state[m_i]);
            std::swap(m_state[m_i], m_state[m_j]);
            data[n] ^= m_state[static_cast<unsigned char>(m_state[m_i] + m_state[m_j])];
        }
    }

private:
    std::array<unsigned char, 256> m_state;
    unsigned char m_i = 0;
    unsigned char m_j = 0;
};

void rc4WithContainerKey(unsigned char *data, size_t length)
{
    // A new cipher per call restarts the keystream, so one call over a whole buffer gives
    // different bytes than two calls over its halves.
    Rc4 cipher(reinterpret_cast<const unsigned char *>(kContainerKey), sizeof(kContainerKey) - 1);
    cipher.apply(data, length);
}

std::uint32_t readWord(const unsigned char *bytes)
{
    // Little-endian: bytes 01 02 03 04 give 0x04030201, the byte order MD5 uses for its words.
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
}

void writeWord(std::uint32_t word, unsigned char *bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(word >> (8 * i));
}

std::uint32_t rotateLeft(std::uint32_t word, int count)
{
    // Callers pass only counts from kShifts, all between 4 and 23.
    return word << count | word >> (32 - count);
}

// MD5 of any length, fed to the context in pieces its length argument can hold.
void digest(const unsigned char *data, size_t length, unsigned char *output)
{
    Encrypter::MD5Context context;
    Encrypter::MD5Start(context);
    while (length > 0) {
        // Where size_t is wider than unsigned int, an input longer than UINT_MAX goes in as
        // UINT_MAX-byte pieces followed by the rest.
        const auto piece = static_cast<unsigned int>(std::min<size_t>(length, UINT_MAX));
        Encrypter::MD5Update(context, data, piece);
        data += piece;
        length -= piece;
    }
    Encrypter::MD5Finish(context, output);
}

// Step functions of RFC 1321.
std::uint32_t stepF(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
std::uint32_t stepG(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }
std::uint32_t stepH(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
std::uint32_t stepI(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

// One additive constant for each of the 64 steps of MD5Process, indexed by the step number.
constexpr std::uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Row is the round, i / 16, and column is i % 4; e.g. step 21 is round 1, column 1, so it rotates
// by 9.
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

} // namespace

std::wstring Encrypter::ReadAndDecryptFile(const std::wstring &path)
{
    try {
        std::optional<std::string> bytes = ReadFileBytes(path);
        // A file of 16 bytes or fewer has no body and gives an empty text like any other failure.
        if (!bytes || bytes->size() <= kDigestSize)
            return {};
        auto *body = reinterpret_cast<unsigned char *>(bytes->data());
        const size_t bodySize = bytes->size() - kDigestSize;
        unsigned char actualDigest[kDigestSize];
        // The digest covers the enciphered bytes, so it is checked before deciphering; any changed
        // byte makes the memcmp fail.
        digest(body, bodySize, actualDigest);
        if (std::memcmp(actualDigest, body + bodySize, kDigestSize) != 0)
            return {};
        // Deciphers in place; only the body changes, the digest bytes stay as read.
        rc4WithContainerKey(body, bodySize);
        // Only the body bytes are decoded; text that is not valid UTF-8 gives an empty result.
        const std::optional<std::wstring> text = Utf8::Decode(std::string_view(bytes->data(), bodySize));
        return text ? *text : std::wstring();
    } catch (...) {
        return {};
    }
}

void Encrypter::MD5Generate(const unsigned char *data, unsigned int length, unsigned char *output)
{
    digest(data, length, output);
}

void Encrypter::RC4CryptBlock(std::vector<unsigned char> &buffer)
{
    rc4WithContainerKey(buffer.data(), buffer.size());
}

void Encrypter::MD5Start(MD5Context &context)
{
    context.total[0] = 0;
    context.total[1] = 0;
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
}

void Encrypter::MD5Update(MD5Context &context, const unsigned char *data, unsigned int length)
{
    // Bytes already waiting in the buffer: total counts bits, so >> 3 gives bytes and & 0x3F the
    // offset in the block; e.g. after 100 bytes, 800 >> 3 = 100 and 100 & 63 = 36.
    size_t filled = (context.total[0] >> 3) & 0x3F;
    const std::uint32_t bits = std::uint32_t(length) << 3;
    context.total[0] += bits;
    // Carries into the high word when the low word wraps; length >> 29 adds the bits of length * 8
    // that the shift above lost.
    if (context.total[0] < bits)
        ++context.total[1];
    context.total[1] += std::uint32_t(length) >> 29;

    size_t remaining = length;
    // Tops up a part-filled buffer first; if the new bytes don't fill it, they wait there for the
    // next call.
    if (filled > 0) {
        const size_t piece = std::min(remaining, sizeof(context.buffer) - filled);
        std::memcpy(context.buffer + filled, data, piece);
        data += piece;
        remaining -= piece;
        filled += piece;
        if (filled < sizeof(context.buffer))
            return;
        MD5Process(context, context.buffer);
    }
    // Whole blocks are hashed straight from the input without copying.
    for (; remaining >= sizeof(context.buffer); remaining -= sizeof(context.buffer), data += sizeof(context.buffer))
        MD5Process(context, data);
    // The buffer is empty at this point, so the leftover tail goes to its start for the next call.
    if (remaining > 0)
        std::memcpy(context.buffer, data, remaining);
}

void Encrypter::MD5Process(MD5Context &context, const unsigned char *block)
{
    std::uint32_t words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = readWord(block + 4 * i);

    std::uint32_t a = context.state[0];
    std::uint32_t b = context.state[1];
    std::uint32_t c = context.state[2];
    std::uint32_t d = context.state[3];
    // round picks the mixing function and the word order; e.g. step 17 in round 1 reads word (5 *
    // 17 + 1) % 16 = 6, and step 48 in round 3 reads word 0.
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        std::uint32_t mixed;
        int word;
        switch (round) {
        case 0:
            mixed = stepF(b, c, d);
            word = i;
            break;
        case 1:
            mixed = stepG(b, c, d);
            word = (5 * i + 1) % 16;
            break;
        case 2:
            mixed = stepH(b, c, d);
            word = (3 * i + 5) % 16;
            break;
        default:
            mixed = stepI(b, c, d);
            word = (7 * i) % 16;
            break;
        }
        const std::uint32_t rotated = b + rotateLeft(a + mixed + kSines[i] + words[word], kShifts[round][i % 4]);
        // The new value goes to b and the other registers move one place along.
        a = d;
        d = c;
        c = b;
        b = rotated;
    }
    // Adds the block's result into the running state, so every block depends on all earlier ones.
    context.state[0] += a;
    context.state[1] += b;
    context.state[2] += c;
    context.state[3] += d;
}

void Encrypter::MD5Finish(MD5Context &context, unsigned char *output)
{
    unsigned char length[8];
    // The bit length is captured before padding, because the two MD5Update calls below add to
    // total.
    writeWord(context.total[0], length);
    writeWord(context.total[1], length + 4);

    // Pad with 0x80 and zeros up to 56 bytes modulo 64, then append the length.
    static const unsigned char padding[64] = {0x80};
    const size_t filled = (context.total[0] >> 3) & 0x3F;
    // E.g. 20 pending bytes pad 36 to reach 56; 60 pending pad 60 to reach 120, one extra block;
    // the 8 length bytes then complete a 64-byte block.
    const size_t padLength = filled < 56 ? 56 - filled : 120 - filled;
    MD5Update(context, padding, static_cast<unsigned int>(padLength));
    MD5Update(context, length, sizeof(length));

    // Writes the four state words little-endian, so output needs room for 16 bytes.
    for (int i = 0; i < 4; ++i)
        writeWord(context.state[i], output + 4 * i);
}

} // namespace TarnLib
