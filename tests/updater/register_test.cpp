/*
 * Tests CRegister and the free layout and plist functions against a reader store kept in INI
 * files. SetUp writes a platform.ini that points the reader settings file and the layout switch
 * file into a temporary folder, and points PlatformSettings at it through its environment
 * variable. TearDown unsets that variable. The switch value decides between the continuous layout,
 * where each key lives at its slashed path, and the classic layout, where all keys sit in one
 * "Classic" map. Tests write the store directly with QSettings and read it back through CRegister,
 * or the other way round.
 */
#include "platformsettings.h"
#include "register.h"

#include <QFile>
#include <QPoint>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The key inside the layout switch file that CheckIsContinue reads.
const QString kSwitchKey = QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Zelvar Software/Zelvar PDF Reader/bContinue");
// Registry-style path with backslashes, as callers pass it; the store keeps it with slashes.
const QString kReaderPath = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelvar Software\\Zelvar PDF Reader");

// A fresh reader store and layout switch for each test, both in a temporary folder.
class RegisterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_switchFile = m_folder.filePath(QStringLiteral("LocalMachine.plist"));
        m_storeFile = m_folder.filePath(QStringLiteral("reader.ini"));
        m_config = m_folder.filePath(QStringLiteral("platform.ini"));
        QSettings config(m_config, QSettings::IniFormat);
        config.setValue(QStringLiteral("reader/layoutSwitchFile"), m_switchFile);
        config.setValue(QStringLiteral("reader/settingsFile"), m_storeFile);
        config.sync();
        qputenv(PlatformSettings::configVariable(), m_config.toLocal8Bit());
    }
    void TearDown() override { qunsetenv(PlatformSettings::configVariable()); }

    // Written in QSettings NativeFormat to the switch file named in platform.ini.
    void setLayoutSwitch(const QVariant &value)
    {
        QSettings layoutSwitch(m_switchFile, QSettings::NativeFormat);
        layoutSwitch.setValue(kSwitchKey, value);
    }

    QSettings store() const { return QSettings(m_storeFile, QSettings::IniFormat); }

    // The whole classic-layout map, read fresh from the file each call.
    QVariantMap classicMap() const { return QSettings(m_storeFile, QSettings::IniFormat).value("Classic").toMap(); }

    QTemporaryDir m_folder;
    QString m_switchFile;
    QString m_storeFile;
    QString m_config;
};

} // namespace

TEST_F(RegisterTest, LayoutSwitchChoosesContinuousOnlyForTheText1)
{
    // With no switch file present, the layout defaults to continuous.
    EXPECT_TRUE(CheckIsContinue()) << "no switch file";
    const struct
    {
        QVariant value;
        bool continuous;
    } cases[] = {{"1", true}, {1, true}, {"0", false}, {"", false}, {"01", false}, {"true", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        setLayoutSwitch(c.value);
        EXPECT_EQ(CheckIsContinue(), c.continuous);
        EXPECT_EQ(LayoutChannel(), c.continuous ? "Continuous" : "Classic");
    }
}

// Backslashes become slashes in the stored key. An empty name reads the last path part as the
// name, and a trailing backslash is ignored. A missing key reads as an empty string. The
// continuous layout never creates the Classic map.
TEST_F(RegisterTest, ContinuousLayoutStoresEachKeyAtItsSlashedPath)
{
    EXPECT_TRUE(CRegister::regSetString(kReaderPath, "Edition", "Enterprise"));
    EXPECT_EQ(store().value("HKEY_LOCAL_MACHINE/SOFTWARE/Zelvar Software/Zelvar PDF Reader/Edition").toString(),
              "Enterprise");
    EXPECT_EQ(CRegister::regGetString(kReaderPath, "Edition"), "Enterprise");
    EXPECT_EQ(CRegister::regGetString(kReaderPath + "\\Edition", QString()), "Enterprise") << "empty name";
    EXPECT_EQ(CRegister::regGetString(kReaderPath + "\\", "Edition"), "Enterprise") << "path ending in a back slash";
    EXPECT_EQ(CRegister::regGetString(kReaderPath, "Missing"), QString());
    EXPECT_FALSE(store().contains("Classic"));
}

// regGetDword keeps only the low 32 bits: 4294967297 is 2^32 + 1 and reads as 1. Text that is not
// a non-negative number, and a missing key, both read as 0. The final write checks that a value
// above the signed 32-bit range survives a round trip.
TEST_F(RegisterTest, NumbersAreCutToTheirLow32Bits)
{
    const struct
    {
        QVariant stored;
        quint32 read;
    } cases[] = {
        {"12", 12u},
        {12, 12u},
        {Q_UINT64_C(4294967297), 1u},
        {"4294967295", 4294967295u},
        {"abc", 0u},
        {"-1", 0u},
        {QVariant(), 0u},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        QSettings raw = store();
        if (c.stored.isValid())
            raw.setValue("Software/Number", c.stored);
        else
            raw.remove("Software/Number");
        // Synced so that CRegister, which opens the file itself, sees this value.
        raw.sync();
        EXPECT_EQ(CRegister::regGetDword("Software", "Number"), c.read);
    }
    EXPECT_TRUE(CRegister::regSetDword("Software", "Number", 4000000000u));
    EXPECT_EQ(CRegister::regGetDword("Software", "Number"), 4000000000u);
}

// In the classic layout, writes go into the Classic map and leave its other entries in place.
// Reads look only inside that map, so a key stored directly in the file stays invisible.
TEST_F(RegisterTest, ClassicLayoutKeepsEveryKeyInOneMap)
{
    setLayoutSwitch("0");
    {
        QSettings raw = store();
        raw.setValue("Classic", QVariantMap{{"Other/Key", "kept"}});
        raw.setValue("Software/Direct", "outside the map");
    }
    EXPECT_TRUE(CRegister::regSetString("Software\\A", "Name", "value"));
    EXPECT_TRUE(CRegister::regSetDword("Software\\A", "Count", 7));

    const QVariantMap map = classicMap();
    EXPECT_EQ(map.value("Software/A/Name").toString(), "value");
    EXPECT_EQ(map.value("Software/A/Count").toUInt(), 7u);
    EXPECT_EQ(map.value("Other/Key").toString(), "kept");
    EXPECT_FALSE(store().contains("Software/A/Name"));

    EXPECT_EQ(CRegister::regGetString("Software\\A", "Name"), "value");
    EXPECT_EQ(CRegister::regGetDword("Software\\A", "Count"), 7u);
    EXPECT_EQ(CRegister::regGetString("Software", "Direct"), QString()) << "entries outside the map are not seen";
}

// Without a Classic map, reads give an empty string, 0 or an invalid variant, whatever default is
// passed. CheckSingleKeysPlist still returns true and leaves the value untouched. The first write
// creates the map, and after that a missing key yields the default.
TEST_F(RegisterTest, ClassicLayoutWithoutMapGivesNothingWhateverTheDefault)
{
    setLayoutSwitch("0");
    store().setValue("Software/Name", "outside the map");

    EXPECT_EQ(CRegister::regGetString("Software", "Name"), QString());
    EXPECT_EQ(CRegister::regGetDword("Software", "Name"), 0u);
    EXPECT_FALSE(CRegister::regGetVariant("Software/Name", "default", QString(), QString(), QString()).isValid());

    QVariant value = "as passed in";
    EXPECT_TRUE(CheckSingleKeysPlist("Software\\Name", value, "default", QString(), QString()));
    EXPECT_EQ(value.toString(), "as passed in");

    EXPECT_TRUE(CRegister::regSetString("Software", "Name", "first"));
    EXPECT_EQ(classicMap().value("Software/Name").toString(), "first") << "the first write makes the map";
    value = QVariant();
    CheckSingleKeysPlist("Software\\Missing", value, "default", QString(), QString());
    EXPECT_EQ(value.toString(), "default") << "a map without the key gives the default";
}

// An existing file is read first, and a key missing from it gives the default (225) rather than
// the store's value. A missing file or an empty path falls back to the store. A backslashed key
// does not match the slashed store entry, so it gives the default.
TEST_F(RegisterTest, VariantComesFromAnExistingFileElseFromTheStore)
{
    const QString preferences = m_folder.filePath(QStringLiteral("preferences.plist"));
    QSettings(preferences, QSettings::NativeFormat).setValue("Preferences/Languages/nChooseLan", 42);
    store().setValue("Preferences/Languages/nChooseLan", 25);

    const struct
    {
        QString file;
        QString key;
        int expected;
    } cases[] = {
        {preferences, "Preferences/Languages/nChooseLan", 42},
        {preferences, "Preferences/Languages/nChooseCountry", 225},
        {m_folder.filePath("missing.plist"), "Preferences/Languages/nChooseLan", 25},
        {QString(), "Preferences/Languages/nChooseLan", 25},
        {QString(), "Preferences\\Languages\\nChooseLan", 225},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.file + " " + c.key).toStdString());
        EXPECT_EQ(CRegister::regGetVariant(c.key, 225, c.file, QString(), QString()).toInt(), c.expected);
    }
    EXPECT_EQ(CRegister::regGetVariant("Window Position", QPoint(), preferences, QString(), QString()).toPoint(),
              QPoint());
}

TEST_F(RegisterTest, OtherStoreNamesOpenTheirOwnStore)
{
    // A store named by organisation and application is separate from the reader store, and the
    // reader store's functions do not see keys written there.
    EXPECT_TRUE(WriteSingleKeysPlist("Software\\Key", "other", "Zelvar Tests", "Register"));
    EXPECT_FALSE(store().contains("Software/Key"));
    QVariant value;
    EXPECT_TRUE(CheckSingleKeysPlist("Software\\Key", value, QVariant(), "Zelvar Tests", "Register"));
    EXPECT_EQ(value.toString(), "other");
    EXPECT_EQ(CRegister::regGetString("Software", "Key"), QString());
}

TEST_F(RegisterTest, AFailedWriteIsReported)
{
    QSettings config(m_config, QSettings::IniFormat);
    // A settings path beneath /dev/null cannot be created, so every write must return false, in
    // the continuous layout and again in the classic one.
    config.setValue(QStringLiteral("reader/settingsFile"), QStringLiteral("/dev/null/reader.ini"));
    config.sync();
    EXPECT_FALSE(CRegister::regSetString("Software", "Name", "lost"));
    EXPECT_FALSE(CRegister::regSetDword("Software", "Number", 1));
    setLayoutSwitch("0");
    EXPECT_FALSE(CRegister::regSetString("Software", "Name", "lost"));
}
