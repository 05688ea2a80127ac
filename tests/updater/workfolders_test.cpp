/*
 * Checks the updater's folder, deletion and reader-fact helpers against the real file system. Each
 * test writes the inputs the code reads into temporary or test-configured folders: a layout switch
 * file, packagetype.xml, a preferences plist or a command line. It then compares the returned
 * paths, codes and positions. PlatformConfig points the reader settings at files inside its own
 * folder, so cases can create or remove them between calls. Table-driven tests name the failing
 * row with SCOPED_TRACE, and each row first removes or overwrites what the row before it wrote.
 */
#include "filepermissions.h"
#include "platformconfig.h"
#include "setupcommandline.h"
#include "testenvironment.h"
#include "updaterapp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostInfo>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The platform settings of a test, with a layout switch file in its folder.
class PlatformConfig : public zxtest::PlatformConfig
{
public:
    // Starts with the switch file inside the config's own folder. QMap::insert of a whole map
    // replaces equal keys, so a caller's "reader/layoutSwitchFile" wins over that default. The
    // merged map then goes to the base's write.
    explicit PlatformConfig(const QMap<QString, QString> &values = {})
    {
        QMap<QString, QString> settings{{QStringLiteral("reader/layoutSwitchFile"), switchFile()}};
        settings.insert(values);
        write(settings);
    }

    // The same path the constructor stored, so tests delete or rewrite exactly the file the code
    // under test reads.
    QString switchFile() const { return path(QStringLiteral("LocalMachine.plist")); }
};

// Parent folders are made first, so a nested path like "sub/deeper/file.bin" needs one call. Empty
// content still leaves an empty file. ASSERT_TRUE needs a void function.
void makeFile(const QString &path, const QByteArray &content = QByteArray())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The placeholder text keeps a missing file from comparing equal to any expected content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

// One row of the layout test: the text written as bContinue, and the channel folder both paths
// must contain.
struct LayoutCase
{
    const char *name;
    QVariant bContinue; // invalid: no switch file
    QString channel;
};

// Only a missing switch file or the text "1" selects the "Continuous" folders; "0" and any other
// text select "Classic". Both paths end with '/', and the app path is the root path plus the
// product folder.
TEST(WorkFoldersTest, FoldersFollowTheLayoutSwitch)
{
    PlatformConfig config;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const LayoutCase cases[] = {
        {"no switch file", QVariant(), QStringLiteral("Continuous")},
        {"switch 1", QStringLiteral("1"), QStringLiteral("Continuous")},
        {"switch 0", QStringLiteral("0"), QStringLiteral("Classic")},
        {"switch of another text", QStringLiteral("yes"), QStringLiteral("Classic")},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing first keeps the previous row's file from deciding this row.
        QFile::remove(config.switchFile());
        if (c.bContinue.isValid()) {
            // The settings object lives only in this block, and its destruction writes the value
            // to disk before the paths are asked for.
            QSettings layout(config.switchFile(), QSettings::NativeFormat);
            layout.setValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Zelvar Software/Zelvar PDF Reader/bContinue"),
                            c.bContinue);
        }
        EXPECT_EQ(UpdaterApp::GetAppDateRootPath(), data + QStringLiteral("/Zelvar Software/%1/").arg(c.channel));
        EXPECT_EQ(UpdaterApp::GetAppDatePath(),
                  data + QStringLiteral("/Zelvar Software/%1/Zelvar PDF Reader/").arg(c.channel));
        // Asking makes nothing.
        EXPECT_FALSE(QFileInfo::exists(UpdaterApp::GetAppDateRootPath()));
    }
}

// deleteDir removes read-only, hidden and nested files, empty folders, and links to folders, to
// files and to nothing. Each link goes as a link: its target's contents and permission bits stay
// as they were. A tree already gone, or one that never existed, still reports success.
TEST(WorkFoldersTest, DeleteDirRemovesTheTreeButNothingALinkPointsTo)
{
    QTemporaryDir scratch;
    const QString tree = scratch.filePath(QStringLiteral("tree"));
    const QString outsideFolder = scratch.filePath(QStringLiteral("outside"));
    const QString outsideFile = scratch.filePath(QStringLiteral("outside.txt"));
    // The targets sit beside the tree, so only following a link could reach them.
    makeFile(outsideFolder + QStringLiteral("/keep.txt"), "keep");
    makeFile(outsideFile, "keep");
    // These distinct bits are checked afterwards to show deletion changed nothing through the
    // link.
    ASSERT_TRUE(QFile::setPermissions(outsideFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    makeFile(tree + QStringLiteral("/readonly.txt"), "x");
    // Owner-read only, so deletion must cope with a file that lacks write permission.
    ASSERT_TRUE(QFile::setPermissions(tree + QStringLiteral("/readonly.txt"), QFile::ReadOwner));
    makeFile(tree + QStringLiteral("/.hidden"), "x");
    makeFile(tree + QStringLiteral("/sub/deeper/file.bin"), "x");
    QDir().mkpath(tree + QStringLiteral("/empty"));
    ASSERT_TRUE(QFile::link(outsideFolder, tree + QStringLiteral("/folderlink")));
    ASSERT_TRUE(QFile::link(outsideFile, tree + QStringLiteral("/sub/filelink")));
    // Points at a path never created, so the link has no target to follow.
    ASSERT_TRUE(QFile::link(scratch.filePath(QStringLiteral("gone")), tree + QStringLiteral("/brokenlink")));

    EXPECT_TRUE(Comm::deleteDir(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_EQ(readFile(outsideFolder + QStringLiteral("/keep.txt")), QByteArray("keep"));
    EXPECT_EQ(readFile(outsideFile), QByteArray("keep"));
    // Masks just the read, write and group-read bits, so other bits the platform sets do not
    // matter.
    EXPECT_EQ(QFileInfo(outsideFile).permissions() & (QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup),
              QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);

    // A second call, now on a tree that no longer exists.
    EXPECT_TRUE(Comm::deleteDir(tree));
    EXPECT_TRUE(Comm::deleteDir(scratch.filePath(QStringLiteral("never/was"))));
}

// A folder whose entry cannot be removed makes deleteDir return false, yet the rest, such as
// free.txt, is still deleted.
TEST(WorkFoldersTest, DeleteDirGoesOnPastWhatItCannotRemoveAndSaysSo)
{
    QTemporaryDir scratch;
    const QString tree = scratch.filePath(QStringLiteral("tree"));
    makeFile(tree + QStringLiteral("/locked/inner.txt"), "x");
    makeFile(tree + QStringLiteral("/free.txt"), "x");
    // A folder whose entries cannot be removed, even when the tests run as root.
    ASSERT_TRUE(QFile::setPermissions(tree + QStringLiteral("/locked"), QFile::ReadOwner | QFile::ExeOwner));

    // Starts true, so the later EXPECT_FALSE can pass only through deleteDir's own result.
    bool removed = true;
    {
        // The guard holds only while deleteDir runs, which is why it has its own block.
        const zxtest::FilePermissionsApply permissions;
        removed = Comm::deleteDir(tree);
    }
    // Gives the owner write permission back so the temporary folder can be removed when the test
    // ends.
    QFile::setPermissions(tree + QStringLiteral("/locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(removed);
    EXPECT_TRUE(QFileInfo::exists(tree + QStringLiteral("/locked/inner.txt")));
    EXPECT_FALSE(QFileInfo::exists(tree + QStringLiteral("/free.txt")));
}

struct PackageTypeCase
{
    const char *name;
    const char *content; // null: no file
    QString type;
};

// GetPackageType returns the name attribute of the root element, whatever that element is called.
// A root without the attribute, text that is not XML, an empty file and no file all give an empty
// string. The file is read from the configured resources folder.
TEST(WorkFoldersTest, PackageTypeIsTheRootsNameInPackagetypeXml)
{
    QTemporaryDir resources;
    PlatformConfig config({{QStringLiteral("reader/resourcesFolder"), resources.path()}});
    const QString file = resources.filePath(QStringLiteral("packagetype.xml"));
    const PackageTypeCase cases[] = {
        {"Japanese", "<?xml version=\"1.0\"?><package name=\"ja-JP\"><x/></package>", QStringLiteral("ja-JP")},
        {"any root element", "<type name=\"zh-CN\"/>", QStringLiteral("zh-CN")},
        {"no name", "<package/>", QString()},
        {"not XML", "name=\"ja-JP\"", QString()},
        {"empty file", "", QString()},
        {"no file", nullptr, QString()},
    };
    for (const PackageTypeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Removed every round so the "no file" row really has no file.
        QFile::remove(file);
        if (c.content)
            makeFile(file, c.content);
        EXPECT_EQ(UpdaterApp::GetPackageType(), c.type);
    }
}

// The package type written to packagetype.xml, the value given to m_nLanguage, and the code
// GetLang must return.
struct LangCase
{
    QString packageType;
    int language;
    std::string code;
};

// The code depends on both inputs. Under "ja-JP", 59 gives "ja-JP" while 31 and 25 give "en-US".
// Under "zh-CN", 25 gives "zh-CN" and 58 gives "en-US". With no package type, 58 gives "it-IT",
// 111 gives "es-419" and 0 gives "en-US".
TEST(WorkFoldersTest, LangIsTheCodeOfTheRunsLanguageInThePackagesTable)
{
    QTemporaryDir resources;
    PlatformConfig config({{QStringLiteral("reader/resourcesFolder"), resources.path()}});
    const LangCase cases[] = {
        {QStringLiteral("ja-JP"), 31, "en-US"}, {QStringLiteral("ja-JP"), 59, "ja-JP"},
        {QStringLiteral("ja-JP"), 25, "en-US"}, {QStringLiteral("zh-CN"), 25, "zh-CN"},
        {QStringLiteral("zh-CN"), 58, "en-US"}, {QString(), 58, "it-IT"},
        {QString(), 111, "es-419"},            {QString(), 0, "en-US"},
    };
    CSetup_CommandLine cmdLine;
    // One app serves every row; the file is rewritten and m_nLanguage set before each call, so
    // GetLang must see the current file.
    UpdaterApp app(&cmdLine);
    for (const LangCase &c : cases) {
        SCOPED_TRACE(c.packageType.toStdString() + " " + std::to_string(c.language));
        makeFile(resources.filePath(QStringLiteral("packagetype.xml")),
                 QStringLiteral("<package name=\"%1\"/>").arg(c.packageType).toUtf8());
        app.m_nLanguage = c.language;
        EXPECT_EQ(app.GetLang(), c.code);
    }
}

// GetBigVersioin keeps the -version text up to, but not including, its second dot, and is empty
// when there is no second dot. So "11.2.1.53537" gives "11.2", "11..3" gives "11." and "11.2"
// gives nothing. The product name does not depend on the version.
TEST(WorkFoldersTest, ReaderFactsFromTheCommandLine)
{
    const std::pair<const char *, QString> cases[] = {
        {"", QString()},
        {"11.2", QString()},
        {"11.2.0", QStringLiteral("11.2")},
        {"11.2.1.53537", QStringLiteral("11.2")},
        {"11..3", QStringLiteral("11.")},
    };
    for (const auto &[version, big] : cases) {
        SCOPED_TRACE(version);
        // A fresh command line and app per row, so no earlier version lingers.
        CSetup_CommandLine cmdLine;
        cmdLine.ProcessCmdLine(QStringLiteral("-version ") + QLatin1String(version));
        UpdaterApp app(&cmdLine);
        EXPECT_EQ(app.GetBigVersioin(), big);
        EXPECT_EQ(app.GetProductName(), "Zelvar PDF Reader");
    }
}

// GetMacAddress joins its items with '|' and ends with the host name. Every item before that must
// be non-empty, dash-separated rather than colon-separated, and not all zeros. With no addresses
// the list is only the host name, and the loop checks nothing.
TEST(WorkFoldersTest, MacAddressListEndsWithTheHostName)
{
    CSetup_CommandLine cmdLine;
    UpdaterApp app(&cmdLine);
    const QStringList parts = QString::fromStdString(app.GetMacAddress()).split(QLatin1Char('|'));
    EXPECT_EQ(parts.last(), QHostInfo::localHostName());
    for (int i = 0; i + 1 < parts.size(); ++i) {
        EXPECT_FALSE(parts.at(i).isEmpty());
        EXPECT_FALSE(parts.at(i).contains(QLatin1Char(':')));
        EXPECT_NE(parts.at(i), QStringLiteral("00-00-00-00-00-00"));
    }
}

// The stored position and size (invalid: not written), whether the primary screen's available
// centre is expected, and otherwise the expected centre.
struct WindowCase
{
    const char *name;
    QVariant position; // invalid: not stored
    QVariant size;
    bool screenCentre;
    QPoint centre;
};

// GetMainAppCenterPos takes the window rectangle from the current user's preferences plist under
// the test home and returns its centre. A position of (0, 0), or nothing stored, gives the primary
// screen's available centre instead. For (100, 200) and 400 by 300, the right and bottom edges are
// both 499, so the centre is ((100 + 499) / 2, (200 + 499) / 2) = (299, 349).
TEST(WorkFoldersTest, MainWindowCentreComesFromTheUsersPreferences)
{
    PlatformConfig config;
    const QString preferences = QString::fromStdString(UpdaterApp::GetCurrentUserPlist());
    EXPECT_EQ(preferences, QString::fromStdString(zxtest::TestEnvironment::instance().home())
                               + QStringLiteral("/Library/Preferences/com.zelvar-software.Zelvar.PDF.Reader.plist"));
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QPoint screenCentre = screen->availableGeometry().center();

    const WindowCase cases[] = {
        {"position and size", QPoint(100, 200), QSize(400, 300), false, QPoint(299, 349)},
        {"position at the origin", QPoint(0, 0), QSize(400, 300), true, QPoint()},
        {"nothing stored", QVariant(), QVariant(), true, QPoint()},
    };
    for (const WindowCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The preferences folder may not exist yet under the test home.
        QDir().mkpath(QFileInfo(preferences).absolutePath());
        QFile::remove(preferences);
        {
            // Scoped so the values reach the file before GetMainAppCenterPos reads it.
            QSettings prefs(preferences, QSettings::NativeFormat);
            if (c.position.isValid())
                prefs.setValue(QStringLiteral("Window Position"), c.position);
            if (c.size.isValid())
                prefs.setValue(QStringLiteral("Window Size"), c.size);
        }
        EXPECT_EQ(UpdaterApp::GetMainAppCenterPos(), c.screenCentre ? screenCentre : c.centre);
    }
}

// ResetPostion leaves the widget in place for an invalid rectangle, including one of zero width.
// Otherwise it lines the widget's centre up with the rectangle's, halving with integer division.
// For 301 by 401 at (100, 200) and a 101 by 51 widget, x = 100 + 150 - 50 = 200 and y = 200 + 200
// - 25 = 375.
TEST(WorkFoldersTest, ResetPositionCentresAWidgetOnAValidRectOnly)
{
    CSetup_CommandLine cmdLine;
    UpdaterApp app(&cmdLine);
    QWidget widget;
    // Odd sizes make the rounding of the halves visible.
    widget.resize(101, 51);
    widget.move(7, 9);
    app.ResetPostion(QRect(), &widget);
    app.ResetPostion(QRect(10, 10, 0, 5), &widget);
    EXPECT_EQ(widget.pos(), QPoint(7, 9));
    app.ResetPostion(QRect(100, 200, 301, 401), &widget);
    EXPECT_EQ(widget.pos(), QPoint(100 + 150 - 50, 200 + 200 - 25));
}
