/*
 * Gives the test process a fresh folder made by mkdtemp and points HOME, the XDG config, data,
 * cache and runtime variables and TMPDIR at owner-only folders inside it. The constructor
 * publishes itself through a file-local pointer that instance() reads. The destructor clears that
 * pointer and deletes the whole tree unless ZXTEST_KEEP is set.
 */
#include "testenvironment.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace zxtest {

namespace {

const TestEnvironment *s_instance = nullptr;

// Creates any missing parent levels too, so "home/.config" works whether or not "home" exists yet;
// only the last level gets mode 0700.
std::string makeFolder(const std::string &root, const char *name)
{
    const std::string path = root + "/" + name;
    std::filesystem::create_directories(path);
    ::chmod(path.c_str(), 0700);
    return path;
}

} // namespace

TestEnvironment::TestEnvironment()
{
    const char *base = std::getenv("TMPDIR");
    // TMPDIR is read before it is overwritten below, so the root lands in the caller's temporary
    // folder; unset or empty falls back to /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zxtest-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, which is why it gets the string's writable buffer.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create the test folder " + pattern);
    m_root = pattern;
    m_home = makeFolder(m_root, "home");
    ::setenv("HOME", m_home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", makeFolder(m_root, "home/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", makeFolder(m_root, "home/.local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", makeFolder(m_root, "home/.cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", makeFolder(m_root, "runtime").c_str(), 1);
    ::setenv("TMPDIR", makeFolder(m_root, "tmp").c_str(), 1);
    s_instance = this;
}

TestEnvironment::~TestEnvironment()
{
    s_instance = nullptr;
    // Removal errors are swallowed so the destructor never throws.
    std::error_code ignored;
    if (!std::getenv("ZXTEST_KEEP"))
        std::filesystem::remove_all(m_root, ignored);
}

const TestEnvironment &TestEnvironment::instance()
{
    if (!s_instance)
        throw std::logic_error("no test environment");
    return *s_instance;
}

} // namespace zxtest
