// Parses arbitrary bytes as a deciphered language file and walks the result both as a string
// table and as a translation file, so that deep nesting, bad references and odd numbers meet
// the readers. The language is set to the one the seeds are written for.
#include "fuzzreplay.h"
#include "languagefile.h"
#include "qttsloader.h"
#include "tarnlibconfig.h"
#include "translationstringtable.h"

#include <QtGlobal>

#include <cstdint>
#include <string>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool configured = [] {
        qInstallMessageHandler(quiet);
        TarnLib::SetCurrentLanguage(L"de-DE", false);
        return true;
    }();
    (void)configured;

    std::string text(reinterpret_cast<const char *>(data), size);
    TarnLib::LanguageFile::Document document;
    if (!TarnLib::LanguageFile::Parse(text, document))
        return 0;
    TarnLib::TranslationStringTable::Strings strings;
    TarnLib::TranslationStringTable::ParseDocAndSaveStringTable(document, strings);
    const bool translations = TarnLib::QtTSLoader::ParseDoc(document).has_value();
    if (!strings.empty() || translations)
        zxfuzz::noteTaken();
    return 0;
}
