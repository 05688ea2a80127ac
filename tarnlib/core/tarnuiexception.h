#pragma once

#include <exception>
#include <string>

namespace TarnLib {

// The library's one exception: misuse such as a control whose widget is gone or a form that
// does not load. what() reads "file: line \"message" (no closing quote), or the bare message
// when no file is given.
class TarnUIException : public std::exception
{
public:
    TarnUIException(const char *file, int line, const char *message);
    ~TarnUIException() override;

    const char *what() const noexcept override;
    const std::string &file() const { return m_file; }
    int line() const { return m_line; }

private:
    std::string m_file;
    std::string m_message;
    int m_line;
};

} // namespace TarnLib
