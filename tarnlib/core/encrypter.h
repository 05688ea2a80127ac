#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TarnLib {

// Reads the library's enciphered containers: a UTF-8 text enciphered with RC4 under the
// container key, followed by the MD5 digest of the enciphered bytes.
class Encrypter
{
public:
    // The running state of one MD5 digest.
    struct MD5Context
    {
        std::uint32_t total[2]; // message length in bits, low word first
        std::uint32_t state[4];
        unsigned char buffer[64];
    };

    Encrypter() = delete;

    // The container's text, or an empty text when the file is missing, too short, altered or
    // not UTF-8 once deciphered. Never throws.
    static std::wstring ReadAndDecryptFile(const std::wstring &path);

    static void MD5Generate(const unsigned char *data, unsigned int length, unsigned char *output);
    // RC4 under the container key; the same call enciphers and deciphers.
    static void RC4CryptBlock(std::vector<unsigned char> &buffer);

    static void MD5Start(MD5Context &context);
    static void MD5Update(MD5Context &context, const unsigned char *data, unsigned int length);
    static void MD5Process(MD5Context &context, const unsigned char *block);
    static void MD5Finish(MD5Context &context, unsigned char *output);
};

} // namespace TarnLib
