/*
 * Keeps one singleton logger whose Log stores each message under its level while holding the
 * mutex, with a newline appended. The per-level helpers all go through Log. WriteLog takes the
 * same mutex and writes every stored entry to a wide stream, each preceded by its level's prefix.
 */
#include "logger.h"

namespace TarnLib {

namespace {

const wchar_t *prefix(TarnLibLogger::ErrorCode level)
{
    switch (level) {
    case TarnLibLogger::Info:
        return L"Info: ";
    case TarnLibLogger::Warning:
        return L"Warning: ";
    case TarnLibLogger::Error:
        return L"Error: ";
    case TarnLibLogger::FatalError:
        return L"Fatal Error: ";
    case TarnLibLogger::Exception:
        return L"Exception: ";
    }
    // This is reached only for a level outside the listed ones, and such entries are written
    // without a prefix.
    return L"";
}

} // namespace

TarnLibLogger *TarnLibLogger::GetInstance()
{
    static TarnLibLogger instance;
    return &instance;
}

void TarnLibLogger::Log(ErrorCode level, const std::wstring &message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries[level] = message + L'\n';
}

void TarnLibLogger::LogInfo(const std::wstring &message)
{
    Log(Info, message);
}

void TarnLibLogger::LogWarning(const std::wstring &message)
{
    Log(Warning, message);
}

void TarnLibLogger::LogError(const std::wstring &message)
{
    Log(Error, message);
}

void TarnLibLogger::LogFatalError(const std::wstring &message)
{
    Log(FatalError, message);
}

void TarnLibLogger::LogException(const std::wstring &message)
{
    Log(Exception, message);
}

void TarnLibLogger::LogException(const std::exception &exception)
{
    // Byte by byte, without decoding: each byte becomes the character of the same value.
    std::wstring message;
    for (const char *byte = exception.what(); *byte; ++byte)
        message += static_cast<wchar_t>(static_cast<unsigned char>(*byte));
    Log(Exception, message);
}

void TarnLibLogger::WriteLog(std::wostream &stream)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto &[level, text] : m_entries)
        stream << prefix(level) << text;
}

} // namespace TarnLib
