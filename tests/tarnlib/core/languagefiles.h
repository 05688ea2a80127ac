#pragma once

// Test helpers: a working directory laid out with language files, and a writer of
// enciphered containers in the format the library reads.

#include "encrypter.h"
#include "tarnlibconfig.h"
#include "translator.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace languagefiles {

// RC4 of the text under the container key, followed by the MD5 digest of the result.
inline std::string Encipher(const std::string &utf8)
{
    std::vector<unsigned char> body(utf8.begin(), utf8.end());
    TarnLib::Encrypter::RC4CryptBlock(body);
    unsigned char digest[16];
    TarnLib::Encrypter::MD5Generate(body.data(), static_cast<unsigned int>(body.size()), digest);
    body.insert(body.end(), digest, digest + sizeof(digest));
    return std::string(body.begin(), body.end());
}

inline void WriteBytes(const std::wstring &path, const std::string &bytes)
{
    const QString name = QString::fromStdWString(path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(name).path()));
    std::ofstream file(name.toStdString(), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good());
}

// A fresh working directory in which the library's language and its enciphering are set.
class LanguageFolder
{
public:
    LanguageFolder() { EXPECT_TRUE(m_dir.isValid()); }

    // Makes this folder the working directory and switches to language, resetting the
    // translator; the language is changed twice so that the enciphered flag always applies.
    void Use(const std::wstring &language, bool enciphered)
    {
        TarnLib::SetWorkingDirPath(Root());
        TarnLib::SetCurrentLanguage(L"zz-ZZ", enciphered);
        TarnLib::SetCurrentLanguage(language, enciphered);
        TarnLib::Translator::GetInstance()->ResetStringsTable();
    }

    std::wstring Root() const { return m_dir.path().toStdWString() + L"/"; }

    // Writes a language file as the configuration expects it, enciphered or plain.
    void Write(const std::wstring &path, const std::string &xml) const
    {
        WriteBytes(path, TarnLib::ExpectsEncryptedLanguageFiles() ? Encipher(xml) : xml);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace languagefiles
