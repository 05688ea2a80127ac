// The xmldump program: the tree text of a file and its exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Runs the built xmldump program on temporary files through popen and checks what it prints on
// standard output and its exit status; standard error is thrown away. The fixture skips every test
// when no binary exists at kProgram.
const std::string kProgram = ZX_BINARY_DIR "/tools/xmldump";

struct DumpRun {
    std::string output;
    int status = -1;
};

// status stays -1 when popen fails or the program does not exit normally; otherwise it holds the
// exit code. All output is read before pclose.
DumpRun RunDump(const std::string& arguments)
{
    DumpRun run;
    FILE* pPipe = popen((kProgram + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pPipe)
        return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pPipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pPipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The stream is a temporary, so the file is closed and complete by the end of the statement,
// before the program reads it. Any older file with the same name is overwritten.
std::string WriteFile(const std::string& name, const std::string& content)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

class XmlDumpProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kProgram))
            GTEST_SKIP() << kProgram << " is not built";
    }
};

TEST_F(XmlDumpProgram, PrintsTheTreeOfAFile)
{
    const std::string xml = "<r a='1'>\n  <b>x &amp; y</b><![CDATA[<c>]]>\n</r>";
    const DumpRun run = RunDump(WriteFile("tree.xml", xml));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "element r\n  attribute a=\"1\"\n  element b\n    text \"x & y\"\n"
                          "  cdata \"<c>\"\n");
}

TEST_F(XmlDumpProgram, OptionsReachTheParser)
{
    const std::string path = WriteFile("options.xml", "<r> &amp; </r>");
    // By default the surrounding spaces are dropped and &amp; is resolved; each option turns one
    // of these off.
    EXPECT_EQ(RunDump(path).output, "element r\n  text \"&\"\n");
    EXPECT_EQ(RunDump("--keep-spaces --raw-references " + path).output,
              "element r\n  text \" &amp; \"\n");
}

// Text with no root gives 1 with a message. A missing file, an empty argument list and an unknown
// option each give 2.
TEST_F(XmlDumpProgram, ExitStatus)
{
    const DumpRun noRoot = RunDump(WriteFile("text.xml", "just text"));
    EXPECT_EQ(noRoot.status, 1);
    EXPECT_EQ(noRoot.output, "no root element\n");
    EXPECT_EQ(RunDump("/nonexistent/file.xml").status, 2);
    EXPECT_EQ(RunDump("").status, 2);
    EXPECT_EQ(RunDump("--unknown " + WriteFile("x.xml", "<x/>")).status, 2);
}

} // namespace
