#pragma once

#include <string>

// The plug-in's reading options, as kept in the host's preference section "Speech".
class CSpeechData
{
public:
    CSpeechData() = default;
    CSpeechData(const CSpeechData &) = default;
    CSpeechData &operator=(const CSpeechData &) = default;
    virtual ~CSpeechData();

    void InitData();
    void InitTokenID();

    int nVolume = 5;
    int nPitch = 5;
    int nRate = 5;
    int bReadComments = 1;
    int bDefVoice = 1;
    int bDefAttribute = 1;
    std::wstring csVoice;
    int bReadFormFiller = 1;
};
