#pragma once

#include <string>

namespace zxtest {

// Gives the test process a private HOME, XDG folders and TMPDIR under one fresh
// temporary folder, so that no test reads or writes a real user's files.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    // The process-wide instance made by the test main.
    static const TestEnvironment &instance();

    const std::string &root() const { return m_root; }
    const std::string &home() const { return m_home; }

private:
    std::string m_root;
    std::string m_home;
};

} // namespace zxtest
