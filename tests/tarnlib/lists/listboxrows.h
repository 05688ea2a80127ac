#pragma once

#include "listbox.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace tarnlibtest {

// Appends one row per text, without item data.
inline void addRows(TarnLib::ListBox &list, std::initializer_list<const wchar_t *> texts)
{
    for (const wchar_t *text : texts)
        list.AddItem(text, TarnLib::any());
}

// The texts of one column, top row first.
inline std::vector<std::wstring> columnTexts(TarnLib::ListBox &list, int column)
{
    std::vector<std::wstring> texts;
    for (int row = 0; row < list.Count(); ++row)
        texts.push_back(list.GetItem(row, column));
    return texts;
}

} // namespace tarnlibtest
