// Reads arbitrary bytes as an enciphered container three ways: as they are; with the digest
// put right, so that they reach the decipherer and the UTF-8 decoder; and enciphered first,
// so that the decoder meets the fuzzer's bytes themselves. Whatever text comes back must be
// exactly the deciphered bytes, and a container that fails its digest must give nothing.
#include "encrypter.h"
#include "fuzzreplay.h"
#include "utf8.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using TarnLib::Encrypter;
using Bytes = std::vector<unsigned char>;

constexpr size_t kDigestSize = 16;

class ContainerFile
{
public:
    ContainerFile()
        : m_path(std::filesystem::temp_directory_path() / ("container_fuzz_" + std::to_string(getpid())))
    {
    }

    ~ContainerFile()
    {
        std::error_code error;
        std::filesystem::remove(m_path, error);
    }

    ContainerFile(const ContainerFile &) = delete;
    ContainerFile &operator=(const ContainerFile &) = delete;

    std::wstring read(const Bytes &bytes) const
    {
        std::ofstream file(m_path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file)
            std::abort();
        return Encrypter::ReadAndDecryptFile(m_path.wstring());
    }

private:
    std::filesystem::path m_path;
};

Bytes withDigest(Bytes body)
{
    unsigned char digest[kDigestSize];
    Encrypter::MD5Generate(body.data(), static_cast<unsigned int>(body.size()), digest);
    body.insert(body.end(), digest, digest + kDigestSize);
    return body;
}

bool digestMatches(const Bytes &container)
{
    if (container.size() <= kDigestSize)
        return false;
    const Bytes body(container.begin(), container.end() - kDigestSize);
    return withDigest(body) == container;
}

// A text that came back must be the UTF-8 of the deciphered body, character for character.
void expectDecodedFrom(const std::wstring &text, const Bytes &plain)
{
    if (text.empty())
        return;
    const std::optional<std::string> utf8 = TarnLib::Utf8::Encode(text);
    if (!utf8 || utf8->size() != plain.size() || std::memcmp(utf8->data(), plain.data(), plain.size()) != 0)
        std::abort();
}

bool isAscii(const Bytes &bytes)
{
    for (const unsigned char byte : bytes) {
        if (byte >= 0x80)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const ContainerFile file;
    const Bytes input(data, data + size);

    const std::wstring asGiven = file.read(input);
    if (!asGiven.empty() && !digestMatches(input))
        std::abort();
    if (!asGiven.empty())
        zxfuzz::noteTaken();

    Bytes deciphered = input;
    Encrypter::RC4CryptBlock(deciphered);
    expectDecodedFrom(file.read(withDigest(input)), deciphered);

    Bytes enciphered = input;
    Encrypter::RC4CryptBlock(enciphered);
    const std::wstring text = file.read(withDigest(enciphered));
    expectDecodedFrom(text, input);
    if (!input.empty() && isAscii(input) && text.size() != input.size())
        std::abort();
    return 0;
}
