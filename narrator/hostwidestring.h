/*
 * Wraps one host wide-string handle for a single scope: it is made on construction, freed on
 * destruction, never copied, and read back as wide characters or as a QString.
 */
#pragma once

#include "hostcall.h"

#include <QString>

// A host wide string made for one operation and freed with it.
class HostWideString
{
public:
    HostWideString()
        : m_string(hostFunction<35, 0>()())
    {
    }
    ~HostWideString() { hostFunction<35, 3>()(m_string); }
    HostWideString(const HostWideString &) = delete;
    HostWideString &operator=(const HostWideString &) = delete;

    _t_ZS_WideString *handle() const { return m_string; }
    const wchar_t *characters() const { return hostFunction<35, 42>()(m_string); }
    QString toQString() const { return QString::fromWCharArray(characters()); }
    // True when the host's emptiness query returns non-zero.
    bool isEmpty() const { return hostFunction<35, 5>()(m_string) != 0; }

private:
    _t_ZS_WideString *m_string;
};
