// Writes a UTF-8 text file as the UI library's enciphered container: the bytes enciphered with
// RC4 under the container key, followed by the MD5 digest of the enciphered bytes. The library
// reads Designer forms (and, when so configured, language files) only in this form.
//   encipherfile INPUT OUTPUT
// Exit status: 0 when written, 1 when the input is empty or not valid UTF-8 (the library would
// read such a container as an empty text), 2 on usage, read or write errors.
#include "encrypter.h"
#include "utf8.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

int fail(int status, const char *message, const QString &path)
{
    fprintf(stderr, "encipherfile: %s: %s\n", message, qPrintable(path));
    return status;
}

QByteArray encipher(const QByteArray &plain)
{
    std::vector<unsigned char> body(plain.begin(), plain.end());
    TarnLib::Encrypter::RC4CryptBlock(body);
    unsigned char digest[16];
    TarnLib::Encrypter::MD5Generate(body.data(), static_cast<unsigned int>(body.size()), digest);
    QByteArray container(reinterpret_cast<const char *>(body.data()), static_cast<int>(body.size()));
    container.append(reinterpret_cast<const char *>(digest), sizeof(digest));
    return container;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: encipherfile INPUT OUTPUT\n");
        return 2;
    }
    const QString inputPath = QString::fromLocal8Bit(argv[1]);
    const QString outputPath = QString::fromLocal8Bit(argv[2]);

    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly))
        return fail(2, "cannot read", inputPath);
    const QByteArray plain = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return fail(2, "cannot read", inputPath);
    if (plain.isEmpty())
        return fail(1, "nothing to encipher", inputPath);
    if (!TarnLib::Utf8::IsValid(std::string_view(plain.constData(), static_cast<size_t>(plain.size()))))
        return fail(1, "not valid UTF-8", inputPath);

    // Written whole or not at all, so a failed build leaves no truncated container behind.
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly))
        return fail(2, "cannot write", outputPath);
    const QByteArray container = encipher(plain);
    if (output.write(container) != container.size() || !output.commit())
        return fail(2, "cannot write", outputPath);
    return 0;
}
