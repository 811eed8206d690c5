// A character for the skill tests: stats, hands, hostility, power and the creature queries the
// skill code asks, each a plain field; and a database of skill fixtures loaded into a GameData.
#pragma once

#include "core/EnumNames.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/ItemBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/StatArray.h"
#include "support/TestItem.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace skilltest
{
class TestCharacter : public EntityBase
{
public:
    TestCharacter() : stats(kCharacterStatCount) {}
    TestCharacter(float x, float y) : TestCharacter() { position = WorldPos2(0, x, y); }

    StatArray* GetStats() const override { return const_cast<StatArray*>(&stats); }
    int GetStat(int stat) const override { return stats.Get(stat); }
    int GetPower(bool) const override { return stats.Get(CharacterStat::Power); }
    ItemBase* GetItem(int group, int slot) const override
    {
        const auto found = hands.find(slot);
        return group == kEquipmentGroup && found != hands.end() ? found->second : nullptr;
    }
    bool IsActor() const override { return actor; }
    bool IsAwake() const override { return awake; }
    bool CanMove() const override { return movable; }
    bool IsInanimate() const override { return inanimate; }
    bool IsLockable() const override { return lockable; }
    bool IsEnemyOf(const EntityBase* other) const override { return friends.count(other) == 0; }
    bool ChecksSkillItemRequirements() const override { return actor; }
    bool AllowsItemRequirement(int requirement) const override
    {
        return requirement == ItemRequirement::None || allowed.count(requirement) != 0;
    }
    float GetAttackTime() const override { return attackTime; }
    CharacterClass* GetCharacterClass() const override { return characterClass; }
    void ClearEntityStates(int state) override { cleared.push_back(state); }

    // The item of a kind in a hand; the character keeps it.
    void Hold(int slot, int requirement)
    {
        ItemBase& item = items[slot];
        item.ItemRequirement = requirement;
        hands[slot] = &item;
    }

    StatArray stats;
    std::map<int, ItemBase*> hands;
    std::map<int, TestItem> items;
    std::set<const EntityBase*> friends;
    std::set<int> allowed;
    std::vector<int> cleared;
    CharacterClass* characterClass = nullptr;
    bool actor = false;
    bool awake = true;
    bool movable = true;
    bool inanimate = false;
    bool lockable = false;
    float attackTime = kDefaultAttackTime;
};

// The skill fixture files as one database, with skills, trees and classes loaded as at start-up.
class SkillDatabase
{
public:
    explicit SkillDatabase(std::initializer_list<gamedatatest::SubDatabaseText> files) : scope(files)
    {
        g_gameData = new GameData();
        g_gameData->LoadSkills();
        g_gameData->LoadSkillTrees();
        g_gameData->LoadCharacterClasses();
    }

    SkillDefinition* Skill(const std::string& name) const { return g_gameData->FindSkill(name); }

    gamedatatest::ScopedDatabase scope;
};

inline gamedatatest::SubDatabaseText SkillFixture(const std::string& name)
{
    std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/skills/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream text;
    text << in.rdbuf();
    return {name, text.str(), -1};
}
} // namespace skilltest
