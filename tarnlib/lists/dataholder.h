#pragma once

#include "any.h"

#include <map>
#include <unordered_map>

namespace TarnLib {

// Values attached to the items of one control, under integer keys that the
// items carry in their Qt::UserRole data. Keys start at 1 and are never reused,
// so a key stays valid wherever its item moves. The owner removes entries and
// clears the store directly on the entries.
struct DataHolder
{
    // Stores a copy of value under role in a new entry; returns its key.
    int AddData(const any &value, int role);

    // A copy of the value under key and role; empty when there is none.
    any GetData(int key, int role) const;

    // Replaces the value under key and role and returns key. For a key with no
    // entry it starts a new entry and returns that entry's (different) key.
    int SetData(int key, int role, const any &value);

    int next_key_ = 1;
    std::map<int, std::unordered_map<int, any>> entries_;
};

} // namespace TarnLib
