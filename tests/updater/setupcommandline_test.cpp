/*
 * Drives CSetup_CommandLine::ProcessCmdLine over a table of command texts, and checks Split on its
 * own. fields() turns every getter into a name-to-text map. Each row starts from a
 * default-constructed parser's map, overrides only the entries the row names, and compares the
 * whole map, so any change the row did not name fails. The rows cover blanks and quotes, refused
 * words that stop the parse, the fixed order in which values fill waiting options, the range of
 * UpdateMode, and how '|' and ';' split package paths.
 */
#include "setupcommandline.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Puts a comma between paths and none before the first. For example, {"a","b"} gives "a,b", and an
// empty vector gives "".
std::string joined(const std::vector<std::string> &paths)
{
    std::string text;
    for (const std::string &path : paths)
        text += (text.empty() ? "" : ",") + path;
    return text;
}

// Every field of a parsed command line, as text, so that one table row names
// only what it expects to change and every other field must keep its default.
std::map<std::string, std::string> fields(const CSetup_CommandLine &cmd)
{
    // std::to_string makes each flag "0" or "1". For the main frame rect, only whether it is null
    // is recorded.
    return {
        {"updater", std::to_string(cmd.IsUpdater())},
        {"run", std::to_string(cmd.IsRun())},
        {"install", std::to_string(cmd.IsInsatll())},
        {"forceUpdate", std::to_string(cmd.IsInsForceUpdate())},
        {"express", std::to_string(cmd.IsExpress())},
        {"empty", std::to_string(cmd.IsEmpty())},
        {"rollback", std::to_string(cmd.IsRollback())},
        {"type", cmd.GetUpdaterType()},
        {"version", cmd.GetReaderVersion()},
        {"readerPath", cmd.GetReaderPath()},
        {"readerPathFromCmd", cmd.GetReaderPathFromcmd()},
        {"readerLang", cmd.GetReaderLang()},
        {"mode", cmd.GetAutoUpdateMode()},
        {"session", cmd.GetSessionID()},
        {"internalUrl", cmd.GetInternalUpdateURL()},
        {"email", cmd.GetUserEmail()},
        {"edition", cmd.GetEdition()},
        {"packageType", cmd.GetPackageType()},
        {"paths", joined(cmd.GetVecZelpakPath())},
        {"zatlfile", cmd.getzatlfile().toStdString()},
        {"eutlfile", cmd.geteutlfile().toStdString()},
        {"zatlcerturl", cmd.getzatlcerturl().toStdString()},
        {"eutlcerturl", cmd.geteutlcerturl().toStdString()},
        {"downtype", cmd.getdowntype().toStdString()},
        {"frameWnd", std::to_string(cmd.GetReaderFrameWnd())},
        {"userData", std::to_string(cmd.GetUserData())},
        {"frameRect", std::to_string(cmd.GetMainFrameRect().isNull())},
    };
}

// accepted is the value ProcessCmdLine must return, and changed maps keys of fields() to their
// expected text.
struct Row
{
    const char *text;
    bool accepted;
    std::map<std::string, std::string> changed;
};

// Options begin with '-' or '/' and are case-sensitive, so "-Updater" is refused. A quote may stay
// open to the end of the text. Waiting options take the following values in a fixed order of their
// own: in "-version -readerpath a b", readerpath gets a and version gets b. Other options never
// take a word that starts with '/', so "-readerpath /run" sets run.
const Row kRows[] = {
    // Words, blanks and quotes.
    {"", true, {}},
    {"   \t  ", true, {}},
    {"-updater -type \"Update List\"", true, {{"updater", "1"}, {"type", "Update List"}}},
    {"-updater\t\t-type    Auto", true, {{"updater", "1"}, {"type", "Auto"}}},
    {"-version \"\" ", true, {}},
    {"-version \"11.2\"\"3\"", false, {{"version", "11.2"}}},
    {"-version ab\"11.2\"", true, {{"version", "11.2"}}},
    {"-readerpath \"/Applications/Zelvar PDF Reader.app", true,
     {{"readerPath", "/Applications/Zelvar PDF Reader.app"}, {"readerPathFromCmd", "/Applications/Zelvar PDF Reader.app"}}},
    {"-version \"a\tb\"", true, {{"version", "a\tb"}}},
    {"-readerlang \"Über\"", true, {{"readerLang", "Über"}}},

    // Refused words stop the parse; what came before stays.
    {"-", false, {}},
    {"/", false, {}},
    {"-run - -bExpress", false, {{"run", "1"}}},
    {"stray", false, {}},
    {"-version 11 12 -run", false, {{"version", "11"}}},
    {"-Updater", false, {}},
    {"-run -bogus", false, {{"run", "1"}}},

    // "type" is an option only after "updater".
    {"-type \"Update List\" -updater", false, {}},
    {"-version -type 11", false, {{"version", "-type"}}},
    {"-updater -type -run", true, {{"updater", "1"}, {"run", "1"}}},

    // "install" against "updater".
    {"-install", true, {{"install", "1"}}},
    {"-install -updater", true, {{"updater", "1"}}},
    {"-updater -install", true, {{"updater", "1"}}},
    {"/insForceUpdate /bInternalService /bExpress", true, {{"forceUpdate", "1"}, {"express", "1"}}},

    // Values go to the waiting options in a fixed order, not in the order asked.
    {"-version -readerpath a b", true, {{"readerPath", "a"}, {"readerPathFromCmd", "a"}, {"version", "b"}}},
    {"-Edition -UpdateMode -PackageType -hwnd 1 E 2 0", true, {{"packageType", "E"}, {"mode", "2"}, {"edition", "0"}}},
    {"-downtype -certzatlurl -eutlfile -zatlfile -certeutlurl a b c d e", true,
     {{"eutlcerturl", "a"}, {"zatlfile", "b"}, {"eutlfile", "c"}, {"zatlcerturl", "d"}, {"downtype", "e"}}},
    {"-SessionID -UserEmail -RollBackURL -InternalUpdateURL s i r e", true,
     {{"internalUrl", "s"}, {"email", "r"}, {"session", "e"}}},
    {"-userhanderdata -hwnd 42 7 -readerlang de", true, {{"readerLang", "de"}}},
    {"-version 1 -version 2", true, {{"version", "2"}}},
    {"-readerpath /run", true, {{"run", "1"}}},
    {"-readerpath /run /Applications/Zelvar", true,
     {{"run", "1"}, {"readerPath", "/Applications/Zelvar"}, {"readerPathFromCmd", "/Applications/Zelvar"}}},
    {"-specialName x -regpath y", true, {}},

    // UpdateMode takes only 0, 1 or 2.
    {"-UpdateMode 0", true, {{"mode", "0"}}},
    {"-UpdateMode 2", true, {{"mode", "2"}}},
    {"-UpdateMode 3", true, {}},
    {"-UpdateMode 00", true, {}},
    {"-UpdateMode 0 -UpdateMode x", true, {{"mode", "0"}}},

    // Package paths.
    {"-install -ZelpakPath \"a|b||c|\"", true, {{"install", "1"}, {"paths", "a,b,c"}}},
    {"-ZelpakPath |||", true, {}},
    {"-ZelpakPath \"/p/one b.zpk\"", true, {{"paths", "/p/one b.zpk"}}},
    {"-ZelpakPath a;", true, {{"paths", "a"}}},
    {"-ZelpakPath a;r", true, {{"paths", "a"}, {"rollback", "1"}}},
    {"-ZelpakPath a|b;https://r/x;", true, {{"paths", "a,b"}, {"rollback", "1"}}},
    {"-ZelpakPath a;https://r/x;me@x;more;text", true, {{"paths", "a"}, {"rollback", "1"}, {"email", "me@x"}}},
    {"-ZelpakPath a -ZelpakPath b", true, {{"paths", "b"}}},
    {"-UserEmail first -ZelpakPath a;u;second;t", true, {{"paths", "a"}, {"rollback", "1"}, {"email", "second"}}},
};

} // namespace

TEST(SetupCommandLine, ParsesTheReadersCommandTexts)
{
    const CSetup_CommandLine defaults;
    const std::map<std::string, std::string> defaultFields = fields(defaults);
    // The default mode is checked here because the rows "-UpdateMode 3" and "00" expect it to stay
    // "1".
    EXPECT_EQ(defaultFields.at("mode"), "1");

    for (const Row &row : kRows) {
        SCOPED_TRACE(row.text);
        CSetup_CommandLine cmd;
        // fromUtf8 lets "Über" reach the parser as text rather than raw bytes.
        EXPECT_EQ(cmd.ProcessCmdLine(QString::fromUtf8(row.text)), row.accepted);
        std::map<std::string, std::string> expected = defaultFields;
        for (const auto &change : row.changed) {
            // Stops on a misspelled key in a row, which would otherwise add a new key and fail the
            // whole-map comparison with an unclear diff.
            ASSERT_TRUE(expected.count(change.first)) << change.first;
            expected[change.first] = change.second;
        }
        EXPECT_EQ(fields(cmd), expected);
    }
}

TEST(SetupCommandLine, SplitKeepsTheRollbackTextWhole)
{
    // The rollback URL and the text after the e-mail have no getter; the
    // e-mail shows that the later parts were reached and nothing spilled over.
    CSetup_CommandLine cmd;
    // Before the first ';' comes the '|' list of paths, then the rollback URL, then the e-mail.
    // "a;b;c" stays with the text after it and must not reach the e-mail.
    cmd.Split(QStringLiteral("x|y;url;mail;a;b;c"), QStringLiteral("|"));
    EXPECT_EQ(joined(cmd.GetVecZelpakPath()), "x,y");
    EXPECT_EQ(cmd.GetUserEmail(), "mail");
    EXPECT_TRUE(cmd.IsRollback());

    // The same object is reused, so this call shows which state a new Split resets: the paths are
    // cleared but the rollback flag is not.
    cmd.Split(QString(), QStringLiteral("|"));
    EXPECT_TRUE(cmd.GetVecZelpakPath().empty());
    EXPECT_TRUE(cmd.IsRollback()) << "a rollback request is never withdrawn";
}
