/*
 * Checks how CReaderModuleManager keeps its list of available modules, its selection and its
 * current download module, and how its download engine (a DlgDownload) reports back. Records are
 * placed in the available list with CloneAvailableModuleInfo, and the pointer it returns is what
 * the tests select, walk, remove and compare. The tests then check that the selection and the
 * current-download pointer follow each removal or announcement. Further cases cover the temporary
 * file name built from a URL, the language code taken from packagetype.xml and a language number,
 * and the engine signals the manager relays under its own signatures.
 */
#include "dlgdownload.h"
#include "faultserver.h"
#include "modulemanagerfixture.h"
#include "readermodulemanager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A manager whose available list holds records with the given names, in that order.
class SelectionTest : public ::testing::Test
{
protected:
    // Returns the pointer that CloneAvailableModuleInfo hands back. Tests compare selection
    // results against that pointer, because the local record goes out of scope when this returns.
    MODULEINFO *add(const char *name)
    {
        MODULEINFO record;
        record.name = name;
        return manager.CloneAvailableModuleInfo(&record);
    }

    // Reads the selection by index, from 0 to CountSelModules() - 1, so the names come out in
    // selection order with any duplicates kept.
    QStringList selectedNames() const
    {
        QStringList names;
        for (int i = 0; i < manager.CountSelModules(); ++i)
            names << QString::fromStdString(manager.GetSelModule(i)->name);
        return names;
    }

    // Each fixture test gets a new manager with empty lists, so selections never carry over from
    // one test to the next.
    CReaderModuleManager manager{QStringLiteral("Update List")};
};

TEST(Selection, AddByTextSelectsTheFirstModuleWhoseNameContainsIt)
{
    // Surrounding blanks are trimmed, and the first module whose name contains the text wins. So "
    // OCR_ru-RU  " picks OCR_ru-RU_x, listed first, over the exact name listed second. Matching is
    // case-sensitive, which is why "ocr_ru-RU" selects nothing. Empty or blank-only text selects
    // the first module, and text that matches nothing leaves the selection empty.
    const struct
    {
        QString text;
        QStringList selected;
    } cases[] = {
        {QStringLiteral("  OCR_ru-RU  "), {QStringLiteral("OCR_ru-RU_x")}},
        {QStringLiteral("OCR_ru-RU_x"), {QStringLiteral("OCR_ru-RU_x")}},
        {QStringLiteral("Spell"), {QStringLiteral("Spell")}},
        {QString(), {QStringLiteral("OCR_ru-RU_x")}},
        {QStringLiteral(" \t "), {QStringLiteral("OCR_ru-RU_x")}},
        {QStringLiteral("ocr_ru-RU"), {}},
        {QStringLiteral("Missing"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A new manager for each case keeps earlier selections from piling up. The names are added
        // in a fixed order because the first match decides.
        CReaderModuleManager manager{QString{}};
        for (const char *name : {"OCR_ru-RU_x", "OCR_ru-RU", "Spell"}) {
            MODULEINFO record;
            record.name = name;
            manager.CloneAvailableModuleInfo(&record);
        }
        manager.AddSelModule(c.text);
        QStringList names;
        for (int i = 0; i < manager.CountSelModules(); ++i)
            names << QString::fromStdString(manager.GetSelModule(i)->name);
        EXPECT_EQ(names, c.selected);
    }
}

TEST_F(SelectionTest, RepeatedSelectionKeepsBothEntries)
{
    MODULEINFO *a = add("A");
    // Selecting the same text twice must give two entries. GetModuleSelIndex then reports the
    // first position, 0, and -1 for a null pointer.
    manager.AddSelModule(QStringLiteral("A"));
    manager.AddSelModule(QStringLiteral("A"));
    EXPECT_EQ(selectedNames(), (QStringList{QStringLiteral("A"), QStringLiteral("A")}));
    EXPECT_EQ(manager.GetModuleSelIndex(a), 0);
    EXPECT_EQ(manager.GetModuleSelIndex(nullptr), -1);
}

TEST_F(SelectionTest, WalksTheSelectionInOrder)
{
    MODULEINFO *a = add("A");
    MODULEINFO *b = add("B");
    MODULEINFO *c = add("C");
    // With nothing selected, asking for the next module after null gives null.
    EXPECT_EQ(manager.GetNextSelModule(nullptr), nullptr);

    manager.AddSelModule(a);
    manager.AddSelModule(b);
    const struct
    {
        const MODULEINFO *from;
        const MODULEINFO *next;
    } steps[] = {{nullptr, a}, {a, b}, {b, nullptr}, {c, a}};
    for (const auto &step : steps)
        EXPECT_EQ(manager.GetNextSelModule(step.from), step.next);

    EXPECT_EQ(manager.GetModuleSelIndex(c), -1);
    // Indexes past either end give null rather than failing. Three modules are available, so index
    // 3 is one past the end.
    EXPECT_EQ(manager.GetSelModule(2), nullptr);
    EXPECT_EQ(manager.GetSelModule(-1), nullptr);
    EXPECT_EQ(manager.GetAvailabletModule(3), nullptr);
    EXPECT_EQ(manager.GetAvailabletModule(-1), nullptr);
}

TEST_F(SelectionTest, RemovingAnAvailableModuleLeavesNoPointerToIt)
{
    add("A");
    MODULEINFO *b = add("B");
    manager.AddSelModule(b);
    manager.SetCurDownloadModuleInfo(b);

    // Neither removal touches anything: there are only indexes 0 and 1, and -1 is below the range,
    // so the count stays 2.
    manager.RemoveAvailableModule(2);
    manager.RemoveAvailableModule(-1);
    EXPECT_EQ(manager.CountAvailableModule(), 2);

    // Removing B must also drop it from the selection and clear the current download module, since
    // both held B.
    manager.RemoveAvailableModule(1);
    EXPECT_EQ(manager.CountAvailableModule(), 1);
    EXPECT_EQ(manager.CountSelModules(), 0);
    EXPECT_EQ(manager.GetCurDownloadModule(), nullptr);
}

TEST_F(SelectionTest, AnnouncedModuleBecomesCurrentByName)
{
    MODULEINFO *first = add("A");
    MODULEINFO *b = add("B");
    MODULEINFO *second = add("A");
    manager.AddSelModule(first);
    manager.AddSelModule(b);
    manager.AddSelModule(second);

    // With two selected entries named "A", the later one, second, becomes current. The lowercase
    // "a" leaves second current, and "B" then moves it to b.
    manager.Slot_SetCurrentDownloadModule(QStringLiteral("A"));
    EXPECT_EQ(manager.GetCurDownloadModule(), second);
    manager.Slot_SetCurrentDownloadModule(QStringLiteral("a"));
    EXPECT_EQ(manager.GetCurDownloadModule(), second);
    manager.Slot_SetCurrentDownloadModule(QStringLiteral("B"));
    EXPECT_EQ(manager.GetCurDownloadModule(), b);
}

// The engine always starts from the first selected module, whatever module was asked for.
TEST(Selection, DownloadHandsTheWholeSelectionToTheEngine)
{
    // Both objects live for the whole test and set the platform settings and the command line this
    // run sees.
    zxtest::PlatformConfig config;
    zxtest::TestRun run(QStringLiteral("-updater -type \"Update List\""));
    CReaderModuleManager engineOwner{QStringLiteral("Update List")};
    QSignalSpy announced(engineOwner.downloadEngine(), &DlgDownload::SignalSetCurrentDownloadModule);
    MODULEINFO outside;
    outside.name = "Outside";

    // A null module, and one that was never cloned into the manager, must both produce no
    // announcement.
    engineOwner.Download(nullptr);
    engineOwner.Download(&outside);
    EXPECT_EQ(announced.count(), 0);

    MODULEINFO record;
    record.module_type = "service";
    // The URL comes from FaultServer::refusedUrl, so the download is expected to fail without
    // reaching the network. The one record is reused for A and B, changing only the name.
    record.url = zxtest::FaultServer::refusedUrl(QStringLiteral("/a.zelpak")).toString().toStdString();
    record.name = "A";
    MODULEINFO *a = engineOwner.CloneAvailableModuleInfo(&record);
    record.name = "B";
    MODULEINFO *b = engineOwner.CloneAvailableModuleInfo(&record);
    engineOwner.AddSelModule(a);
    engineOwner.AddSelModule(b);
    engineOwner.startDownload();
    engineOwner.Download(b);

    // A failing download may announce more than once, so only the first announcement is checked:
    // it must name A even though B was asked for, and the engine dialog must stay hidden.
    ASSERT_GE(announced.count(), 1);
    EXPECT_EQ(announced.first().first().toString(), QStringLiteral("A"));
    EXPECT_EQ(engineOwner.GetCurDownloadModule(), a);
    EXPECT_FALSE(engineOwner.downloadEngine()->isVisible());
}

TEST(Selection, TemporaryFileNameIsTheLastPartOfTheUrl)
{
    // The text after the last '/' is appended to a fixed install folder. "pkg.zip" has no slash,
    // so the whole text is used. A trailing slash or an empty URL leaves the folder alone.
    const struct
    {
        QString url;
        QString name;
    } cases[] = {
        {QStringLiteral("https://h/dir/pkg.zip"), QStringLiteral("e:/Zelvar Software/Install/pkg.zip")},
        {QStringLiteral("pkg.zip"), QStringLiteral("e:/Zelvar Software/Install/pkg.zip")},
        {QStringLiteral("https://h/dir/"), QStringLiteral("e:/Zelvar Software/Install/")},
        {QString(), QStringLiteral("e:/Zelvar Software/Install/")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CReaderModuleManager::GetDownloadTempFileName(c.url), c.name);
}

TEST(Selection, LanguageNameFollowsThePackageType)
{
    const struct
    {
        const char *packageType;
        int language;
        const char *code;
    } cases[] = {
        {"zh-CN", 25, "zh-CN"}, {"zh-CN", 37, "en-US"}, {"ja-JP", 59, "ja-JP"},
        {"ja-JP", 25, "en-US"}, {"", 66, "ko-KR"},      {"", 0, "en-US"},
    };
    zxtest::PlatformConfig config;
    config.set(QStringLiteral("reader/resourcesFolder"), zxtest::testRoot() + QStringLiteral("/Resources"));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.packageType) + " " + std::to_string(c.language));
        // The file is rewritten before each manager is built and queried, so every case reads its
        // own package type.
        zxtest::writeTestFile(QStringLiteral("Resources/packagetype.xml"),
                              QByteArray("<packagetype name=\"") + c.packageType + "\"/>");
        CReaderModuleManager manager{QString{}};
        manager.setLangParm(c.language, 0);
        EXPECT_EQ(manager.GetLocalLangName(), QLatin1String(c.code));
    }
}

// The engine's reports reach the dialogs, which connect to the manager by signature.
TEST(Selection, RelaysReachConnectionsMadeBySignature)
{
    CReaderModuleManager manager{QString{}};
    // String-based SIGNAL() lookups match the dialogs' way of connecting. isValid() is false
    // unless the manager has a signal with exactly these parameter types.
    QSignalSpy download(&manager, SIGNAL(sSendDownloadProgress(QString,double)));
    QSignalSpy install(&manager, SIGNAL(sSendInstallProgress(QString,int)));
    QSignalSpy package(&manager, SIGNAL(sSendInstallPkg(QString)));
    ASSERT_TRUE(download.isValid() && install.isValid() && package.isValid());

    DlgDownload *engine = manager.downloadEngine();
    ASSERT_NE(engine, nullptr);
    // The counts are checked straight after the emits, with no event loop turn in between, so each
    // relay must reach the manager's signal synchronously.
    emit engine->SignalCurrentProgress(QStringLiteral("Title"), 42.5);
    emit engine->SignalInstallProgress(QStringLiteral("Title"), 90);
    emit engine->SignalStartInstall(QStringLiteral("/p/pkg.zpk"));

    ASSERT_EQ(download.count(), 1);
    EXPECT_EQ(download.at(0), (QVariantList{QStringLiteral("Title"), 42.5}));
    ASSERT_EQ(install.count(), 1);
    EXPECT_EQ(install.at(0), (QVariantList{QStringLiteral("Title"), 90}));
    ASSERT_EQ(package.count(), 1);
    EXPECT_EQ(package.at(0), QVariantList{QStringLiteral("/p/pkg.zpk")});
    // These three signals carry no arguments; the test only needs them to exist under these
    // signatures.
    for (const char *signal : {SIGNAL(sQueryModuleInfoFinish()), SIGNAL(sErrorFinish()), SIGNAL(sErrorNetwork())})
        EXPECT_TRUE(QSignalSpy(&manager, signal).isValid()) << signal;
}

} // namespace
