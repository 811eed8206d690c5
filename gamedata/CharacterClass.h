// A character or creature class ("Class" entry): how attributes turn into derived stats, how power
// behaves, what each level adds, which skill trees and item requirements the class may use, which
// equipment slots its race has, and how it looks and sounds.
#pragma once

#include "core/ColorTable.h"
#include "core/SimpleData.h"

#include <array>
#include <bitset>
#include <string>
#include <vector>

class EntityBase;
class ItemBase;
class SkillTree;
class StatArray;

class CharacterClass : public SimpleData
{
public:
    static constexpr int kBaseAttributes = 6;    // Strength, Dexterity, Vitality, Intelligence, Spirit, Captain
    static constexpr int kEquipLocations = 22;   // EquipedLocation, "None" included
    static constexpr int kAttackSoundTypes = 14; // AttackSoundType
    static constexpr int kChosenTreeStats = 2;   // SkillTree1 and SkillTree2

    CharacterClass();

    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads every key (absent ones give 0, false or empty, whatever the constructor set).
    void ReadDatabase(DatabaseEntry* entry);

    // True for None or a requirement of the class's "ItemRequirement" list.
    bool AllowsItemRequirement(int requirement) const;
    // The player-chosen trees come from the sentient's SkillTree1 and SkillTree2 stats; the rest from
    // the class's own list. None outside the list.
    SkillTree* GetSkillTree(int treeIndex, const EntityBase* sentient) const;
    // The chosen trees' names joined by " / " (tree1 and tree2 override the stats unless -1), or the
    // class "Name" when no tree is chosen.
    std::string GetDisplayName(const StatArray* stats, int tree1, int tree2) const;
    std::string GetDisplayName() const { return GetDisplayName(nullptr, -1, -1); }
    // Text-key lines of how the class differs from the reference class entry.
    std::string GetBonusText(const DatabaseEntry* reference) const;

    // A slot the race cannot use refuses everything; a slot with a type takes only items of that
    // type or derived from it; slots the class does not list are free.
    bool CanUseEquipSlot(int slot, const ItemBase* item) const;
    DatabaseEntry* GetRaceSpecificSlotType(int slot) const;
    bool HasRaceSpecificEquipSlot(int slot) const { return GetRaceSpecificSlotType(slot) != nullptr; }
    // One of the slot types that are not base-only, one draw from stream 0; none without any.
    DatabaseEntry* PickRandomRaceSpecificSlotType() const;
    // A uniformly drawn item entry of "LevelUpReward" (unknown and base-only names skipped); none
    // for an empty list.
    DatabaseEntry* PickLevelUpReward() const;
    bool HasRaceSpecificSlots() const { return m_hasRaceSlots; }

    // floor((class factor + bonus) x attribute).
    int GetDefenseFromDexterity(int dexterity, float bonus) const;
    int GetAttackFromDexterity(int dexterity, float bonus) const;
    int GetHealthFromVitality(int vitality, float bonus) const;
    int GetPowerFromIntelligence(int intelligence, float bonus) const;
    int GetPowerFromSpirit(int spirit, float bonus) const;
    int GetAttackFromSpirit(int spirit, float bonus) const;

    int GetBaseAttribute(int i) const; // 0 outside 0..5
    static std::string GetAttackSoundTypeName(int i);

    int ClassIndex = -1;     // position in GameData's class list; saved files carry it
    int BaseClassIndex = -1; // "BaseClass", by the display name of its entry

    std::string Name;
    std::string Desc;
    std::string ModelName;
    float Radius = 0.0f;
    float Scale = 1.0f;
    bool Male = true;
    std::string PainSound;
    std::string RandomNameFile;
    int StartingHull = -1; // GameData hull indices
    int EndingHull = -1;
    DatabaseEntry* Covenant = nullptr;
    std::string ChangeToMonsterEnhancement;

    float DamageMultPerStr = 0.0f; // the entry gives percent; stored as a fraction
    float CrushingBlowPerStr = 0.0f;
    float DefensePerDex = 0.0f;
    float AttackPerDex = 0.0f;
    float DeepWoundsPerDex = 0.0f;
    float MagicCrushingBlowPerDex = 0.0f;
    float HealthPerVit = 0.0f;
    float StaminaPerVit = 0.0f;
    float HealthRegenPerVit = 0.0f;
    float PowerPerInt = 0.0f;
    float PowerRegenPerInt = 0.0f;
    float CriticalPerInt = 0.0f;
    float PerceptionPerInt = 0.0f;
    float PowerPerSpr = 0.0f;
    float HealthRegenPerSpr = 0.0f;
    float PowerRegenPerSpr = 0.0f;
    float ResistancePerSpr = 0.0f;
    float AttackPerSpr = 0.0f;

    float PowerRegenFromUnusedPowerLoad = 0.0f;
    float PowerGainOnHit = 0.0f;
    float PowerGainOnCriticalHit = 0.0f;
    float PowerGainOnCrushingBlow = 0.0f;
    float PowerGainOnDeepWounds = 0.0f;
    float PowerGainOnDamage = 0.0f;
    float PowerGainOnBlockOrParry = 0.0f;
    float PowerGainOnKill = 0.0f;
    float PowerRegenOutsideCombat = 0.0f;
    bool CanRegenPower = true;
    bool CanDrainPower = true;
    bool MaxPowerOnLevelUp = false;
    int MaxPower = -1;
    int BasePower = 0;
    int PowerStart = 0;
    int PowerRegen = 0;
    std::string PowerName;
    ::Color PowerColor;
    ::Color DecreasingPowerColor;
    bool PowerDirection = false;
    float PowerTimer = 0.0f;
    float PowerDecay = 0.0f;
    float CombatPowerRegenMultiplier = 0.0f;
    float CombatHealthRegenMultiplier = 0.0f;
    float CombatShieldsRegenMultiplier = 0.0f;
    float BasePowerRegen = 0.0f;
    float BaseShieldsRegen = 0.0f;
    float BaseExpeditionPointsRegen = 0.0f;

    int StrengthPerLevel = 0;
    int DexterityPerLevel = 0;
    int VitalityPerLevel = 0;
    int IntelligencePerLevel = 0;
    int SpiritPerLevel = 0;
    int HealthPerLevel = 0;
    std::array<int, kBaseAttributes> BaseAttributes{}; // "Base" + the attribute's name
    int StaminaBase = 0;
    float StaminaDrain = 0.0f;
    float StaminaRegen = 0.0f;
    float StaminaPauseTime = 0.0f;
    float SpecificMissTypePercent = 0.0f;

    std::array<int, kEquipLocations> Surface{};                 // "Surface" + EquipedLocation name
    std::array<std::string, kAttackSoundTypes> CombatEffect{}; // "CombatEffect" + AttackSoundType name

    std::vector<SkillTree*> SkillTrees; // "SkillTree": known trees only, in the order given
    std::vector<int> ItemRequirements;  // "ItemRequirement"
    int PlayerChosenSkillTrees = 0;

    std::vector<int> RaceSpecificEquipSlotIndex;
    std::vector<bool> RaceSpecificEquipSlotAvailable;
    std::vector<std::string> RaceSpecificEquipSlotType;
    std::vector<std::string> LevelUpReward; // item entry names

private:
    // Built from the three race-specific lists when the index list is not empty.
    bool m_hasRaceSlots = false;
    std::bitset<kEquipLocations> m_raceSlotAvailable;
    std::array<DatabaseEntry*, kEquipLocations> m_raceSlotTypes{};
};
