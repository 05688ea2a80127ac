#pragma once

namespace TarnLib {

// A caller's record of the group a radio button belongs to; the library only keeps it.
// Callers derive from it to give it contents.
class GroupInfo
{
public:
    virtual ~GroupInfo() = default;
};

} // namespace TarnLib
