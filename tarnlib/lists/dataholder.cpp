/*
 * Each entry maps a key to its own role-to-value map. AddData always takes the next key, and
 * SetData falls back to AddData for an unknown key.
 */
#include "dataholder.h"

namespace TarnLib {

int DataHolder::AddData(const any &value, int role)
{
    std::unordered_map<int, any> roles{{role, value}};
    entries_.emplace(next_key_, std::move(roles));
    // Returns the key just used and moves the counter past it.
    return next_key_++;
}

any DataHolder::GetData(int key, int role) const
{
    const auto entry = entries_.find(key);
    if (entry == entries_.end())
        return any();
    const auto value = entry->second.find(role);
    return value == entry->second.end() ? any() : value->second;
}

int DataHolder::SetData(int key, int role, const any &value)
{
    const auto entry = entries_.find(key);
    if (entry == entries_.end())
        return AddData(value, role);
    // operator[] adds the role to an existing entry when the role is missing, and overwrites it
    // otherwise.
    entry->second[role] = value;
    return key;
}

} // namespace TarnLib
