/*
 * Maps each field of the settings record to a key of the host's "Speech" section through a table
 * of member pointers, then reads or writes the keys one at a time in their stored order. Numbers
 * travel as decimal text and the voice name as wide text.
 */
#include "cspeechdatamgr.h"

#include "cspeechdata.h"
#include "hostwidestring.h"

namespace {

// One numeric key and the record field it fills, held as a pointer to an int member of the record.
struct NumberKey
{
    const wchar_t *key;
    int CSpeechData::*field;
};

// Stored order of the keys; "csVoice" sits between "nRate" and "nVolume".
constexpr NumberKey kKeysBeforeVoice[] = {
    {L"bDefAttribute", &CSpeechData::bDefAttribute},
    {L"bDefVoice", &CSpeechData::bDefVoice},
    {L"bReadComments", &CSpeechData::bReadComments},
    {L"bReadFormFiller", &CSpeechData::bReadFormFiller},
    {L"nPitch", &CSpeechData::nPitch},
    {L"nRate", &CSpeechData::nRate},
};
constexpr const wchar_t *kVoiceKey = L"csVoice";
constexpr NumberKey kVolumeKey = {L"nVolume", &CSpeechData::nVolume};

} // namespace

CSpeechDataMgr::~CSpeechDataMgr() = default;

std::optional<QString> CSpeechDataMgr::ReadValue(const wchar_t *key) const
{
    HostWideString value;
    // A false return from the host means the key is absent; otherwise the host has filled the wide
    // string.
    if (!hostFunction<54, 50>()(m_section, key, value.handle()))
        return std::nullopt;
    return value.toQString();
}

std::optional<int> CSpeechDataMgr::ReadNumber(const wchar_t *key) const
{
    const std::optional<QString> text = ReadValue(key);
    if (!text)
        return std::nullopt;
    // Text that is not a decimal number gives 0 here, not absence, so "abc" or "12x" read as 0 and
    // overwrite the field.
    return text->toInt(nullptr, 10);
}

void CSpeechDataMgr::WriteValue(const wchar_t *key, const QString &value) const
{
    hostFunction<54, 47>()(m_section, key, value.toStdWString().c_str());
}

void CSpeechDataMgr::GetSpeechData(CSpeechData *data) const
{
    auto readNumber = [&](const NumberKey &entry) {
        // An absent key leaves its field as it was, so the record keeps its defaults or earlier
        // values.
        if (const std::optional<int> number = ReadNumber(entry.key))
            data->*entry.field = *number;
    };
    for (const NumberKey &entry : kKeysBeforeVoice)
        readNumber(entry);
    if (const std::optional<QString> voice = ReadValue(kVoiceKey))
        data->csVoice = voice->toStdWString();
    readNumber(kVolumeKey);
}

void CSpeechDataMgr::SetSpeechData(const CSpeechData *data) const
{
    auto writeNumber = [&](const NumberKey &entry) {
        // Writes the field in base 10 with no padding; for example, 7 becomes "7".
        WriteValue(entry.key, QStringLiteral("%1").arg(data->*entry.field, 0, 10));
    };
    for (const NumberKey &entry : kKeysBeforeVoice)
        writeNumber(entry);
    WriteValue(kVoiceKey, QString::fromStdWString(data->csVoice));
    writeNumber(kVolumeKey);
}
