#pragma once

#include "hostcall.h"

// A host byte string made for one operation and freed with it.
class HostByteString
{
public:
    HostByteString()
        : m_string(hostFunction<34, 0>()())
    {
    }
    // A byte string holding a zero-terminated text.
    explicit HostByteString(const char *text)
        : m_string(hostFunction<34, 2>()(text, -1))
    {
    }
    ~HostByteString() { hostFunction<34, 6>()(m_string); }
    HostByteString(const HostByteString &) = delete;
    HostByteString &operator=(const HostByteString &) = delete;

    _t_ZS_ByteString *handle() const { return m_string; }
    const char *characters() const { return hostFunction<34, 42>()(m_string); }
    int length() const { return hostFunction<34, 7>()(m_string); }

private:
    _t_ZS_ByteString *m_string;
};
