// The item data shared by the server's items and the client's mirrors. Only what the game data's
// rules ask of an item is here so far; the item code fills in the rest.
#pragma once

#include <string>
#include <vector>

class DatabaseEntry;

class ItemBase
{
public:
    virtual ~ItemBase() = default;

    // True when the item carries magic modifiers.
    bool IsMagic() const { return PrefixCount + SuffixCount > 0; }
    // The money value; with wholeStack a stack of more than one piece counts every piece.
    int GetValue(bool wholeStack) const;

    int Value = 0; // of one piece
    int StackCount = 1;
    int PrefixCount = 0;
    int SuffixCount = 0;

    // Read by the covenant professions and the class equipment slots.
    // True for the weapon requirements WeaponDagger to WeaponBow or with the weapon flag.
    bool IsWeapon() const { return (itemRequirement >= 8 && itemRequirement <= 17) || weapon; }
    int itemType = 31;                                // ItemType, Other until set
    bool weapon = false;                              // "Weapon"
    const DatabaseEntry* entry = nullptr;             // the item's definition
    std::vector<const DatabaseEntry*> allowedClasses; // class entries; empty: every class

    // Read by the entity rules.
    int itemRequirement = 0; // ItemRequirement
    int armor = 0;           // rolled armour value
    float armorMult = 0.0f;

    // Read by the skill rules: the modifier sums of the item that grants a skill (0 until set).
    float WeaponSpeed = 0.0f; // fraction taken off the reuse time
    float DamageMult = 0.0f;
    float MinDamageMult = 0.0f;
    float MaxDamageMult = 0.0f;
    float RangeMult = 0.0f;
    float PowerNeededMult = 0.0f;
    float ProjSpeedMult = 0.0f;

    // Read by the status-effect descriptions: "^f001^c061" (start) and "^c145^f002" (end) are
    // appended once per time stat is among markedStats; never for stat 100.
    void AppendStatHighlightStart(int stat, std::string& text) const;
    void AppendStatHighlightEnd(int stat, std::string& text) const;
    std::vector<int> markedStats; // stats the item's magic modifiers mark
};
