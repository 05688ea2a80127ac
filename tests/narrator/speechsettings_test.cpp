/*
 * Tests how CSpeechDataMgr reads and writes speech settings in the fixture host's "Speech"
 * preference section. Reads start from whatever the CSpeechData already holds and change only
 * fields whose keys are present. Writes emit every key in a fixed order, and a voice name with
 * unusual characters must come back unchanged.
 */
#include "narratorfixture.h"

#include "cspeechdatamgr.h"

using narratortest::NarratorTest;

namespace {

class SpeechSettingsTest : public NarratorTest
{
protected:
    // Returns a reference, so a test fills the very section the store reads from.
    QMap<QString, QString> &section() { return host.preferences[QStringLiteral("Speech")]; }
    CSpeechDataMgr store;
};

TEST_F(SpeechSettingsTest, EmptySectionKeepsTheDefaults)
{
    CSpeechData data;
    data.nVolume = 9;
    data.csVoice = L"x";
    // InitData overwrites the values set just before it, and reading an empty section then changes
    // none of them.
    data.InitData();
    store.GetSpeechData(&data);

    EXPECT_EQ(data.nVolume, 5);
    EXPECT_EQ(data.nPitch, 5);
    EXPECT_EQ(data.nRate, 5);
    EXPECT_EQ(data.bReadComments, 1);
    EXPECT_EQ(data.bDefVoice, 1);
    EXPECT_EQ(data.bDefAttribute, 1);
    EXPECT_TRUE(data.csVoice.empty());
    EXPECT_EQ(data.bReadFormFiller, 1);
}

TEST_F(SpeechSettingsTest, StoredNumbersAreReadAsDecimalIntegers)
{
    const struct
    {
        const char *stored;
        int expected;
    } cases[] = {{"7", 7}, {"-3", -3}, {"abc", 0}, {"", 0}, {"12", 12}, {"0x10", 0}};
    for (const auto &entry : cases) {
        section()[QStringLiteral("nVolume")] = QString::fromLatin1(entry.stored);
        CSpeechData data;
        store.GetSpeechData(&data);
        EXPECT_EQ(data.nVolume, entry.expected) << entry.stored;
    }
}

TEST_F(SpeechSettingsTest, AbsentKeysLeaveTheirFieldsAlone)
{
    section()[QStringLiteral("nRate")] = QStringLiteral("8");
    section()[QStringLiteral("bDefVoice")] = QStringLiteral("0");
    CSpeechData data;
    data.nPitch = 3;
    store.GetSpeechData(&data);
    EXPECT_EQ(data.nRate, 8);
    EXPECT_EQ(data.bDefVoice, 0);
    EXPECT_EQ(data.nPitch, 3);
}

TEST_F(SpeechSettingsTest, WritesAllEightKeysInStoredOrder)
{
    CSpeechData data;
    data.nRate = 7;
    data.bDefVoice = 0;
    data.nVolume = -2;
    data.csVoice = L"German (Germany)";
    store.SetSpeechData(&data);

    // The order is fixed rather than alphabetical, with csVoice between nRate and nVolume. Values
    // still at their defaults are written too, and a negative number is written as is.
    EXPECT_EQ(host.preferenceWrites,
              QStringList({"Speech/bDefAttribute=1", "Speech/bDefVoice=0", "Speech/bReadComments=1",
                           "Speech/bReadFormFiller=1", "Speech/nPitch=5", "Speech/nRate=7",
                           "Speech/csVoice=German (Germany)", "Speech/nVolume=-2"}));
}

TEST_F(SpeechSettingsTest, VoiceSurvivesTheRoundTripUnchanged)
{
    CSpeechData written;
    // The emoji lies outside the Basic Multilingual Plane, so the round trip also covers
    // characters that need more than one UTF-16 unit.
    written.csVoice = L"Fran\u00e7ais \U0001F600 (Canada)";
    store.SetSpeechData(&written);
    CSpeechData read;
    store.GetSpeechData(&read);
    EXPECT_EQ(read.csVoice, written.csVoice);
}

} // namespace
