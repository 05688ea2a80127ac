#pragma once

#include "tarnlibtypes.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace TarnLib {

class BaseImpl;

// Chooses the table that binds colour role names to slots.
enum SkinMap : int {
    SkinMapSecond = 0,
    SkinMapFirst = 1,
};

// Named colour slots that controls can reach. Colours come in by role name or wholesale
// from another manager; an owner is told when the colours change.
class SkinManager
{
public:
    static constexpr int SlotCount = 122;
    static constexpr unsigned UnsetColor = 0xFFFFFFFFu;

    SkinManager(BaseImpl *owner, SkinMode mode);
    explicit SkinManager(SkinMode mode);

    SkinManager(const SkinManager &) = delete;
    SkinManager &operator=(const SkinManager &) = delete;

    bool LoadSkin(SkinMode mode, bool, bool);
    bool SetSkinMode(SkinMode mode);
    bool InitSkinManager(const SkinManager *base, SkinMode mode);
    void LoadDefaultSkin(bool);
    void LoadDarkSkin(bool);
    void LoadXMLSkin(bool);
    void LoadHCMDarkSkin(bool);

    void InitSkinColorByMap(SkinMap map, const std::map<std::wstring, unsigned> &colors);
    void AssignColor(SkinMap map, const std::wstring &role, unsigned color);

    void SetColorChangeFlag(bool changed);
    bool GetColorChangeFlag() const;
    void UpdateCustomColors();
    void UpdateColorObjects();

    bool SetCustomSkin(const SkinManager &other);

    SkinMode GetSkinMode() const;
    // The colour of a slot; UnsetColor for a slot never set or outside 0 to SlotCount - 1.
    unsigned GetColor(int slot) const;
    bool HasXMLColors() const;
    const SkinManager *GetBaseSkinManager() const;

private:
    using BindingTable = std::vector<std::pair<std::wstring, int>>;

    bool applyModeRule(SkinMode requested);
    const BindingTable &table(SkinMap map) const;

    unsigned m_colors[SlotCount];
    const SkinManager *m_base = nullptr;
    bool m_xmlColors = false;
    SkinMode m_mode = SkinModeDefault;
    BaseImpl *m_owner = nullptr;
    bool m_initialized = false;
    bool m_colorChanged = false;
    BindingTable m_firstTable;
    BindingTable m_secondTable;
};

} // namespace TarnLib
