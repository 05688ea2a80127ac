/*
 * Builds the exception's message once, at construction, and puts the file and line in front of it
 * when a file name is given. A null file or message counts as empty text.
 */
#include "tarnuiexception.h"

namespace TarnLib {

namespace {

std::string textOf(const char *text)
{
    return text ? std::string(text) : std::string();
}

} // namespace

TarnUIException::TarnUIException(const char *file, int line, const char *message)
    : m_file(textOf(file))
    , m_line(line)
{
    if (m_file.empty()) {
        m_message = textOf(message);
        return;
    }
    m_message = m_file + ": " + std::to_string(line) + " \"" + textOf(message);
}

TarnUIException::~TarnUIException() = default;

const char *TarnUIException::what() const noexcept
{
    return m_message.c_str();
}

} // namespace TarnLib
