/*
 * Holds 122 colour slots and the mode a skin is in. Two binding tables map role names to slot
 * numbers; the second is the first with a few names swapped. Colours arrive by role name through
 * either table, so one name shared by several slots fills all of them at once. Mode requests pass
 * through one rule that follows the system high contrast setting, while the four single-flag
 * loaders assign a mode directly, and SetCustomSkin copies another manager's colours and state
 * wholesale.
 */
#include "skinmanager.h"

#include "baseimpl.h"
#include "tarnlibutils.h"

#include <algorithm>
#include <cwctype>
#include <iterator>

namespace TarnLib {

namespace {

// Role of each slot in the first binding table.
const wchar_t *const firstTableRoles[] = {
    L"Primary_text", L"Disabled_text", L"Input_BG", L"Hover_button_border", L"Button_border",
    L"Disable_Button_border", L"Accent_color", L"Placeholder_text", L"Primary_text",
    L"Disabled_text",

    L"Frame_border", L"Content_BG", L"Primary_text", L"Disabled_text", L"Content_BG",
    L"Content_BG", L"Hover_BG", L"Frame_border", L"Accent_color", L"Placeholder_text",

    L"Button_text", L"Disable_button_text", L"Button_text", L"Input_BG", L"Primary_BG",
    L"Disable_Button_border", L"Input_BG", L"Hover_button_border", L"Check_or_Radio_border",
    L"Disable_Button_border",

    L"Button_border", L"Disable_Button_border", L"Accent_color", L"Primary_text", L"Disabled_text",
    L"Primary_text", L"Content_BG", L"Primary_BG", L"Frame_border", L"Hover_BG",

    L"Primary_text", L"Frame_border", L"Frame_border", L"Accent_color", L"ScrollbarThumb_color",
    L"Scrollbar_BG", L"Primary_text", L"ScrollbarThumb_color", L"Hover_scrollbarThumb_color",
    L"Frame_border",

    L"Accent_button_text", L"Accent_button_text", L"Accent_color", L"Accent_color", L"Accent_color",
    L"Content_BG", L"Press_accent_color", L"Accent_button_text", L"Hover_accent_color",
    L"Press_accent_color",

    L"Accent_color", L"Accent_color", L"Disable_accent_color", L"Accent_button_text",
    L"Disable_accent_color", L"Press_accent_color", L"Press_accent_color", L"Accent_color",
    L"Accent_button_text", L"Primary_text",

    L"Frame_border", L"Primary_text", L"Disabled_text", L"Primary_text", L"Active_BG",
    L"Frame_border", L"Frame_border", L"Primary_text", L"White_BG", L"Hover_accent_color",

    L"Frame_border", L"Primary_text", L"Primary_text", L"Primary_text", L"Disabled_text",
    L"Disabled_text", L"Content_BG", L"Spacing_line", L"Primary_text", L"Primary_text",

    L"Disabled_text", L"Frame_border", L"Content_BG", L"Primary_text", L"Content_BG",
    L"Active_BG", L"Accent_color", L"Second_BG", L"Accent_color", L"Secondary_text",

    L"Link_rest", L"Link_pressed", L"Link_hover", L"Link_disabled", L"Secondary_text",
    L"Primary_text", L"Second_BG", L"Light_spacing_line", L"Primary_text", L"Primary_text",

    L"Second_BG", L"Primary_text", L"ScrollbarThumb_color", L"Primary_text", L"Disabled_text",
    L"White_BG", L"Primary_text", L"Content_BG", L"Content_BG", L"Primary_text",
    L"Frame_border", L"Primary_text",
};

// A name's position is its slot number, so the table must hold exactly one name per slot; names
// repeat, as Primary_text does, to bind one role to many slots.
static_assert(std::size(firstTableRoles) == SkinManager::SlotCount);

// The slots in which the second binding table differs from the first.
const std::pair<int, const wchar_t *> secondTableDifferences[] = {
    {3, L"Hover_input_border"}, {4, L"Input_border"}, {5, L"Disable_input_border"},
    {6, L"Selected_input_border"}, {28, L"Button_text"}, {29, L"Hover_button_BG"},
    {78, L"Content_BG"}, {97, L"Hover_BG"}, {115, L"Content_BG"},
};

// Known means from SkinModeDefault through SkinModeHighContrastDark in the enum's order;
// applyModeRule refuses any other value.
bool isKnownMode(SkinMode mode)
{
    return mode >= SkinModeDefault && mode <= SkinModeHighContrastDark;
}

// Role names match without regard to case, one wide character at a time, so "primary_TEXT" binds
// like "Primary_text"; names of different lengths never match.
bool sameRoleName(const std::wstring &a, const std::wstring &b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towupper(static_cast<std::wint_t>(x))
                   == std::towupper(static_cast<std::wint_t>(y));
           });
}

} // namespace

SkinManager::SkinManager(BaseImpl *owner, SkinMode mode)
{
    std::fill(std::begin(m_colors), std::end(m_colors), UnsetColor);
    m_firstTable.reserve(SlotCount);
    for (int slot = 0; slot < SlotCount; ++slot)
        m_firstTable.emplace_back(firstTableRoles[slot], slot);
    // Only the listed positions get new names and keep their slot numbers, so slot 3 is bound by
    // Hover_input_border in the second table but by Hover_button_border in the first.
    m_secondTable = m_firstTable;
    for (const auto &[slot, role] : secondTableDifferences)
        m_secondTable[slot].first = role;
    m_owner = owner;
    // An unknown mode leaves m_mode at its initial SkinModeDefault instead of failing
    // construction.
    if (isKnownMode(mode))
        applyModeRule(mode);
}

SkinManager::SkinManager(SkinMode mode)
    : SkinManager(nullptr, mode)
{
}

bool SkinManager::applyModeRule(SkinMode requested)
{
    if (!isKnownMode(requested))
        return false;
    // A request for high contrast dark falls back to default; only the system setting selects it,
    // overriding any known request, so Dark with the system in high contrast gives
    // SkinModeHighContrastDark.
    m_mode = requested == SkinModeHighContrastDark ? SkinModeDefault : requested;
    if (TarnLibUtils::IsSystemHighContrastMode())
        m_mode = SkinModeHighContrastDark;
    return true;
}

// The two flags are ignored; the result is that of the mode rule.
bool SkinManager::LoadSkin(SkinMode mode, bool, bool)
{
    return applyModeRule(mode);
}

bool SkinManager::SetSkinMode(SkinMode mode)
{
    return applyModeRule(mode);
}

bool SkinManager::InitSkinManager(const SkinManager *base, SkinMode mode)
{
    bool result = true;
    // Passing itself as base clears the base and applies the mode only on the first
    // initialisation, so later such calls return true unchanged; any other base, null included, is
    // stored and the mode applied.
    if (base == this) {
        m_base = nullptr;
        if (!m_initialized)
            result = applyModeRule(mode);
    } else {
        m_base = base;
        result = applyModeRule(mode);
    }
    // Set even when the mode was refused.
    m_initialized = true;
    return result;
}

// Unlike the mode rule, these four setters ignore both the system high contrast setting and their
// argument.
void SkinManager::LoadDefaultSkin(bool)
{
    m_mode = SkinModeDefault;
}

void SkinManager::LoadDarkSkin(bool)
{
    m_mode = SkinModeDark;
}

void SkinManager::LoadXMLSkin(bool)
{
    m_mode = SkinModeXml;
}

void SkinManager::LoadHCMDarkSkin(bool)
{
    m_mode = SkinModeHighContrastDark;
}

void SkinManager::InitSkinColorByMap(SkinMap map, const std::map<std::wstring, unsigned> &colors)
{
    for (const auto &[role, color] : colors)
        AssignColor(map, role, color);
    // Set even when the map is empty.
    m_xmlColors = true;
}

const SkinManager::BindingTable &SkinManager::table(SkinMap map) const
{
    return map == SkinMapFirst ? m_firstTable : m_secondTable;
}

void SkinManager::AssignColor(SkinMap map, const std::wstring &role, unsigned color)
{
    // Every entry with a matching name is set; a role no entry names changes nothing, and the
    // change flag is left alone.
    for (const auto &[name, slot] : table(map)) {
        if (sameRoleName(name, role))
            m_colors[slot] = color;
    }
}

void SkinManager::SetColorChangeFlag(bool changed)
{
    // The owner hears only of a change to true; clearing the flag, or a manager built without an
    // owner, notifies no one.
    if (m_owner && changed)
        m_owner->SetSkinManagerChangeColorFlag();
    m_colorChanged = changed;
}

bool SkinManager::GetColorChangeFlag() const
{
    return m_colorChanged;
}

void SkinManager::UpdateCustomColors()
{
    m_colorChanged = false;
}

void SkinManager::UpdateColorObjects()
{
}

bool SkinManager::SetCustomSkin(const SkinManager &other)
{
    // Copies colours, base, owner and flags, so this manager then reports changes to the other's
    // owner; the tables are skipped when copying from itself, and the mode becomes SkinModeCustom
    // whatever the other's mode.
    std::copy(std::begin(other.m_colors), std::end(other.m_colors), std::begin(m_colors));
    m_base = other.m_base;
    m_xmlColors = other.m_xmlColors;
    m_owner = other.m_owner;
    m_initialized = other.m_initialized;
    m_colorChanged = other.m_colorChanged;
    if (&other != this) {
        m_firstTable = other.m_firstTable;
        m_secondTable = other.m_secondTable;
    }
    m_mode = SkinModeCustom;
    return true;
}

SkinMode SkinManager::GetSkinMode() const
{
    return m_mode;
}

unsigned SkinManager::GetColor(int slot) const
{
    return slot >= 0 && slot < SlotCount ? m_colors[slot] : UnsetColor;
}

bool SkinManager::HasXMLColors() const
{
    return m_xmlColors;
}

const SkinManager *SkinManager::GetBaseSkinManager() const
{
    return m_base;
}

} // namespace TarnLib
