/*
 * Resets the reading options to their defaults; the token-ID step does nothing.
 */
#include "cspeechdata.h"

CSpeechData::~CSpeechData() = default;

void CSpeechData::InitData()
{
    nVolume = 5;
    nPitch = 5;
    nRate = 5;
    bReadComments = 1;
    bDefVoice = 1;
    bDefAttribute = 1;
    csVoice.clear();
    bReadFormFiller = 1;
}

void CSpeechData::InitTokenID()
{
}
