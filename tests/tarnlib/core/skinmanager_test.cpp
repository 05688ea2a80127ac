/*
 * Exercises SkinManager through its public methods: construction and the mode rule, the direct
 * loaders, colour assignment through the two role-to-slot tables, XML colour maps, base-manager
 * initialisation, the colour-change flag and custom-skin copying. A slot counts as set when
 * GetColor returns anything but SkinManager::UnsetColor, and slotsSet turns a manager's state into
 * the set of assigned slot indices. Tests compare those sets with expected slot numbers, so any
 * change to a table's bindings shows up as a differing set. CountingImpl acts as an owner so tests
 * can count how often the manager notifies it.
 */
#include "baseimplqt.h"
#include "skinmanager.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using TarnLib::SkinManager;
using TarnLib::SkinMode;

namespace {

// An implementation that only counts the skin manager's colour-change calls.
class CountingImpl : public TarnLib::BaseImplQt
{
public:
    // No widget is returned; the tests only need the notification count.
    QWidget *GetPtr() const override { return nullptr; }
    // Each notification the manager sends its owner increments calls, which tests read to check
    // when the owner is told.
    void SetSkinManagerChangeColorFlag() override { ++calls; }
    int calls = 0;
};

// Every role name used by the tables; assigning all of them must fill every slot, which
// EachTableBindsEverySlotToAKnownRole checks.
const wchar_t *const allRoles[] = {
    L"Primary_text", L"Disabled_text", L"Input_BG", L"Hover_button_border", L"Hover_input_border",
    L"Button_border", L"Input_border", L"Disable_Button_border", L"Disable_input_border",
    L"Accent_color", L"Selected_input_border", L"Placeholder_text", L"Frame_border", L"Content_BG",
    L"Hover_BG", L"Button_text", L"Disable_button_text", L"Primary_BG", L"Check_or_Radio_border",
    L"Hover_button_BG", L"ScrollbarThumb_color", L"Scrollbar_BG", L"Hover_scrollbarThumb_color",
    L"Accent_button_text", L"Press_accent_color", L"Hover_accent_color", L"Disable_accent_color",
    L"Active_BG", L"White_BG", L"Spacing_line", L"Second_BG", L"Secondary_text", L"Link_rest",
    L"Link_pressed", L"Link_hover", L"Link_disabled", L"Light_spacing_line",
};

// Scans every index from 0 to SlotCount - 1 and collects those whose colour differs from
// UnsetColor, so a fresh manager gives an empty set.
std::set<int> slotsSet(const SkinManager &skin)
{
    std::set<int> result;
    for (int slot = 0; slot < SkinManager::SlotCount; ++slot) {
        if (skin.GetColor(slot) != SkinManager::UnsetColor)
            result.insert(slot);
    }
    return result;
}

// A plain cast, so tests can pass values outside the named enumerators, such as 4, 5 or -1.
SkinMode mode(int value)
{
    return static_cast<SkinMode>(value);
}

} // namespace

TEST(SkinManager, StartsWithEveryColourUnsetAndDefaultMode)
{
    CountingImpl owner;
    SkinManager owned(&owner, TarnLib::SkinModeDefault);
    SkinManager plain(TarnLib::SkinModeDefault);
    // Both constructors, with and without an owner, must give the same initial state.
    for (const SkinManager *skin : {&owned, &plain}) {
        EXPECT_TRUE(slotsSet(*skin).empty());
        EXPECT_EQ(skin->GetSkinMode(), TarnLib::SkinModeDefault);
        EXPECT_FALSE(skin->GetColorChangeFlag());
        EXPECT_FALSE(skin->HasXMLColors());
        EXPECT_EQ(skin->GetBaseSkinManager(), nullptr);
    }
    // Indices just outside the range on either side give UnsetColor instead of reading a slot.
    EXPECT_EQ(plain.GetColor(-1), SkinManager::UnsetColor);
    EXPECT_EQ(plain.GetColor(SkinManager::SlotCount), SkinManager::UnsetColor);
}

TEST(SkinManager, ModeRuleAtConstructionAndLoad)
{
    // Requested mode -> mode after construction, LoadSkin's result and mode after LoadSkin
    // on a dark manager.
    struct Case {
        int requested;
        int constructed;
        bool loaded;
        int afterLoad;
    };
    // Modes 0 to 2 are kept; 3 becomes 0 both at construction and on load; 4, 5 and -1 become 0 at
    // construction, but LoadSkin rejects them and the dark manager is left at 1.
    const Case cases[] = {
        {0, 0, true, 0}, {1, 1, true, 1}, {2, 2, true, 2}, {3, 0, true, 0},
        {4, 0, false, 1}, {5, 0, false, 1}, {-1, 0, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(SkinManager(mode(c.requested)).GetSkinMode(), c.constructed);

        SkinManager loading(TarnLib::SkinModeDark);
        EXPECT_EQ(loading.LoadSkin(mode(c.requested), true, false), c.loaded);
        EXPECT_EQ(loading.GetSkinMode(), c.afterLoad);

        SkinManager setting(TarnLib::SkinModeDark);
        // SetSkinMode follows the same rule and returns the same result as LoadSkin.
        EXPECT_EQ(setting.SetSkinMode(mode(c.requested)), c.loaded);
        EXPECT_EQ(setting.GetSkinMode(), c.afterLoad);
    }
}

TEST(SkinManager, DirectLoadersSetTheirModeWithoutTheRule)
{
    SkinManager skin(TarnLib::SkinModeDefault);
    // Each loader sets its own mode directly, whatever mode the manager had before.
    skin.LoadHCMDarkSkin(false);
    EXPECT_EQ(skin.GetSkinMode(), TarnLib::SkinModeHighContrastDark);
    skin.LoadDarkSkin(false);
    EXPECT_EQ(skin.GetSkinMode(), TarnLib::SkinModeDark);
    skin.LoadXMLSkin(false);
    EXPECT_EQ(skin.GetSkinMode(), TarnLib::SkinModeXml);
    skin.LoadDefaultSkin(false);
    EXPECT_EQ(skin.GetSkinMode(), TarnLib::SkinModeDefault);
}

TEST(SkinManager, AssignColorSetsEverySlotOfTheRoleIgnoringCase)
{
    SkinManager skin(TarnLib::SkinModeDefault);
    // The lower-case name still matches Accent_color, so role lookup ignores case; this one role
    // fills twelve slots of the first table.
    skin.AssignColor(TarnLib::SkinMapFirst, L"accent_color", 0xFF112233u);
    const std::set<int> expected = {6, 18, 32, 43, 52, 53, 54, 60, 61, 67, 96, 98};
    EXPECT_EQ(slotsSet(skin), expected);
    for (int slot : expected)
        EXPECT_EQ(skin.GetColor(slot), 0xFF112233u);
}

TEST(SkinManager, TablesDifferInTheirOwnSlots)
{
    struct Case {
        TarnLib::SkinMap map;
        const wchar_t *role;
        std::set<int> slotNumbers;
    };
    // The tables bind roles differently: Input_border has a slot only in the second, White_BG only
    // in the first, and Hover_BG gains slot 97 in the second. A map value of 7 still binds a role,
    // while a misspelt or empty role sets nothing.
    const std::vector<Case> cases = {
        {TarnLib::SkinMapSecond, L"Input_border", {4}},
        {TarnLib::SkinMapFirst, L"Input_border", {}},
        {TarnLib::SkinMapFirst, L"White_BG", {78, 115}},
        {TarnLib::SkinMapSecond, L"White_BG", {}},
        {TarnLib::SkinMapFirst, L"Hover_BG", {16, 39}},
        {TarnLib::SkinMapSecond, L"Hover_BG", {16, 39, 97}},
        {TarnLib::SkinMapFirst, L"Link_rest", {100}},
        {static_cast<TarnLib::SkinMap>(7), L"Selected_input_border", {6}},
        {TarnLib::SkinMapFirst, L"Accent_colour", {}},
        {TarnLib::SkinMapFirst, L"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.map << " " << std::wstring(c.role));
        SkinManager skin(TarnLib::SkinModeDefault);
        skin.AssignColor(c.map, c.role, 0x80FFFFFFu);
        EXPECT_EQ(slotsSet(skin), c.slotNumbers);
    }
}

TEST(SkinManager, EachTableBindsEverySlotToAKnownRole)
{
    // Assigning every known role fills all SlotCount slots, so neither table leaves a slot
    // unbound.
    for (TarnLib::SkinMap map : {TarnLib::SkinMapFirst, TarnLib::SkinMapSecond}) {
        SkinManager skin(TarnLib::SkinModeDefault);
        for (const wchar_t *role : allRoles)
            skin.AssignColor(map, role, 0u);
        EXPECT_EQ(slotsSet(skin).size(), std::size_t(SkinManager::SlotCount)) << map;
    }
}

TEST(SkinManager, InitSkinColorByMapAssignsNamedColoursAndMarksXmlColours)
{
    SkinManager empty(TarnLib::SkinModeDefault);
    // An empty map still marks the manager as holding XML colours, yet sets no slot.
    empty.InitSkinColorByMap(TarnLib::SkinMapFirst, {});
    EXPECT_TRUE(empty.HasXMLColors());
    EXPECT_TRUE(slotsSet(empty).empty());

    SkinManager skin(TarnLib::SkinModeDefault);
    // The unknown name is skipped and Link_hover lands on slot 102 of the first table.
    skin.InitSkinColorByMap(TarnLib::SkinMapFirst, {{L"Link_hover", 1u}, {L"Unknown", 2u}});
    EXPECT_TRUE(skin.HasXMLColors());
    EXPECT_EQ(slotsSet(skin), std::set<int>{102});
    EXPECT_EQ(skin.GetColor(102), 1u);
}

TEST(SkinManager, InitSkinManagerWithItselfKeepsTheFirstMode)
{
    SkinManager skin(TarnLib::SkinModeDefault);
    // The first call with itself applies the requested mode; later calls with itself keep that
    // mode and record no base.
    EXPECT_TRUE(skin.InitSkinManager(&skin, TarnLib::SkinModeDark));
    EXPECT_EQ(skin.GetSkinMode(), TarnLib::SkinModeDark);
    EXPECT_TRUE(skin.InitSkinManager(&skin, TarnLib::SkinModeXml));
    EXPECT_EQ(skin.GetSkinMode(), TarnLib::SkinModeDark);
    EXPECT_EQ(skin.GetBaseSkinManager(), nullptr);
}

TEST(SkinManager, InitSkinManagerWithAnotherManagerKeepsItAsBase)
{
    SkinManager base(TarnLib::SkinModeDefault);
    SkinManager skin(TarnLib::SkinModeDefault);
    // Mode 4 is refused and the mode stays default, but the base pointer is still recorded.
    EXPECT_FALSE(skin.InitSkinManager(&base, mode(4)));
    EXPECT_EQ(skin.GetSkinMode(), TarnLib::SkinModeDefault);
    EXPECT_EQ(skin.GetBaseSkinManager(), &base);
    EXPECT_TRUE(skin.InitSkinManager(&base, TarnLib::SkinModeXml));
    EXPECT_EQ(skin.GetSkinMode(), TarnLib::SkinModeXml);

    // Initialised before, so a later call with itself leaves the mode alone.
    EXPECT_TRUE(skin.InitSkinManager(&skin, TarnLib::SkinModeDark));
    EXPECT_EQ(skin.GetSkinMode(), TarnLib::SkinModeXml);
    EXPECT_EQ(skin.GetBaseSkinManager(), nullptr);
}

TEST(SkinManager, ColourChangeFlagTellsTheOwnerOnlyWhenSet)
{
    CountingImpl owner;
    SkinManager skin(&owner, TarnLib::SkinModeDefault);
    // Passing false neither notifies the owner nor raises the flag.
    skin.SetColorChangeFlag(false);
    EXPECT_EQ(owner.calls, 0);
    EXPECT_FALSE(skin.GetColorChangeFlag());

    skin.SetColorChangeFlag(true);
    EXPECT_EQ(owner.calls, 1);
    EXPECT_TRUE(skin.GetColorChangeFlag());
    // UpdateColorObjects leaves the flag raised; only UpdateCustomColors clears it.
    skin.UpdateColorObjects();
    EXPECT_TRUE(skin.GetColorChangeFlag());
    skin.UpdateCustomColors();
    EXPECT_FALSE(skin.GetColorChangeFlag());

    SkinManager ownerless(TarnLib::SkinModeDefault);
    // With no owner, the flag is still stored even though nobody is notified.
    ownerless.SetColorChangeFlag(true);
    EXPECT_TRUE(ownerless.GetColorChangeFlag());
}

TEST(SkinManager, CustomSkinCopiesColoursOwnerAndBindings)
{
    CountingImpl owner;
    SkinManager source(&owner, TarnLib::SkinModeDark);
    source.InitSkinColorByMap(TarnLib::SkinMapFirst, {{L"Link_rest", 0xFF0000FFu}});
    source.SetColorChangeFlag(true);

    SkinManager skin(TarnLib::SkinModeDefault);
    // SetCustomSkin copies colours, the XML marker, the change flag and the owner, then switches
    // the mode to custom.
    EXPECT_TRUE(skin.SetCustomSkin(source));
    EXPECT_EQ(skin.GetSkinMode(), TarnLib::SkinModeCustom);
    EXPECT_EQ(slotsSet(skin), std::set<int>{100});
    EXPECT_TRUE(skin.HasXMLColors());
    EXPECT_TRUE(skin.GetColorChangeFlag());

    // The copy notifies the source's owner: one call came from the source, and this one from the
    // copy makes 2.
    skin.SetColorChangeFlag(true);
    EXPECT_EQ(owner.calls, 2);

    // The copied bindings still name the copy's own slots.
    skin.AssignColor(TarnLib::SkinMapSecond, L"Input_border", 5u);
    EXPECT_EQ(skin.GetColor(4), 5u);
    EXPECT_EQ(source.GetColor(4), SkinManager::UnsetColor);
}

TEST(SkinManager, CustomSkinFromItselfOnlyChangesTheMode)
{
    SkinManager skin(TarnLib::SkinModeDark);
    skin.AssignColor(TarnLib::SkinMapFirst, L"Link_rest", 9u);
    // Copying from itself keeps its colours and only switches the mode, and its bindings still
    // work afterwards.
    EXPECT_TRUE(skin.SetCustomSkin(skin));
    EXPECT_EQ(skin.GetSkinMode(), TarnLib::SkinModeCustom);
    EXPECT_EQ(slotsSet(skin), std::set<int>{100});
    skin.AssignColor(TarnLib::SkinMapSecond, L"Hover_input_border", 3u);
    EXPECT_EQ(skin.GetColor(3), 3u);
}
