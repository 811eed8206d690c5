// A magic modifier definition ("MagicModifier" entry): a prefix or suffix an item can carry. It gives,
// for every character stat and every dynamic character stat, an amount added and an amount
// multiplied, each a base plus a step per item level. Which modifiers an item takes and how they
// are folded into it is ItemBase's business (gamedata/ItemBaseModifiers.cpp).
#pragma once

#include "core/EnumNames.h"
#include "core/SimpleData.h"

#include <vector>

class MagicModifier : public SimpleData
{
public:
    static constexpr int kStats = 207; // the CharacterStat values "BaseStrength" to "TempPetDamage"
    static constexpr int kDynamicStats = kDynamicCharacterStatCount;

    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Fills the eight vectors from the entry ("StatChange" + stat + "Base" and so on; absent keys 0).
    virtual void ReadDatabase(DatabaseEntry* entry);

    // The values at an item level. A stat index outside its table gives 0.
    // floor(base + perLevel x level), the sum rounded to a float first (so -0.5 gives -1).
    int GetStatChange(int stat, int level) const;
    float GetStatMult(int stat, int level) const;
    float GetDynamicStatChange(int stat, int level) const;
    float GetDynamicStatMult(int stat, int level) const;

    std::vector<float> StatChangeBase;
    std::vector<float> StatChangePerLevel;
    std::vector<float> StatMultBase;
    std::vector<float> StatMultPerLevel;
    std::vector<float> DynamicStatChangeBase;
    std::vector<float> DynamicStatChangePerLevel;
    std::vector<float> DynamicStatMultBase;
    std::vector<float> DynamicStatMultPerLevel;
};
