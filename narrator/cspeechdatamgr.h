#pragma once

#include <QString>

#include <optional>

class CSpeechData;

// Moves the settings record to and from the host's preference section "Speech". Holds no copy of
// the values: every call goes to the host.
class CSpeechDataMgr
{
public:
    CSpeechDataMgr() = default;
    CSpeechDataMgr(const CSpeechDataMgr &) = delete;
    CSpeechDataMgr &operator=(const CSpeechDataMgr &) = delete;
    virtual ~CSpeechDataMgr();

    void GetSpeechData(CSpeechData *data) const;
    void SetSpeechData(const CSpeechData *data) const;

    // One key of the section; absent when the host has none.
    std::optional<QString> ReadValue(const wchar_t *key) const;
    std::optional<int> ReadNumber(const wchar_t *key) const;
    void WriteValue(const wchar_t *key, const QString &value) const;

private:
    const wchar_t *m_section = L"Speech";
};
