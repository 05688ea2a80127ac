#pragma once

#include <exception>
#include <map>
#include <mutex>
#include <ostream>
#include <string>

namespace TarnLib {

// Keeps the latest message of each severity level and writes them on request.
class TarnLibLogger
{
public:
    enum ErrorCode {
        Info = 0,
        Warning = 1,
        Error = 2,
        FatalError = 3,
        Exception = 4,
    };

    static TarnLibLogger *GetInstance();

    TarnLibLogger() = default;
    TarnLibLogger(const TarnLibLogger &) = delete;
    TarnLibLogger &operator=(const TarnLibLogger &) = delete;

    void Log(ErrorCode level, const std::wstring &message);
    void LogInfo(const std::wstring &message);
    void LogWarning(const std::wstring &message);
    void LogError(const std::wstring &message);
    void LogFatalError(const std::wstring &message);
    void LogException(const std::wstring &message);
    void LogException(const std::exception &exception);

    // Writes every level's message, lowest level first, each after its prefix.
    void WriteLog(std::wostream &stream);

private:
    std::map<ErrorCode, std::wstring> m_entries;
    std::mutex m_mutex;
};

} // namespace TarnLib
