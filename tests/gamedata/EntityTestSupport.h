// Shared pieces of the entity, definition and status-effect tests: fixture files of
// tests/fixtures/entity and a game that answers the GameBase queries from plain lists.
#pragma once

#include "gamedata/GameBase.h"
#include "gamedata/GameDataTestSupport.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace entitytest
{
inline gamedatatest::SubDatabaseText EntityFixture(const std::string& name, int linkedIndex = -1)
{
    std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/entity/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream text;
    text << in.rdbuf();
    return {name, text.str(), linkedIndex};
}

struct TestWorldModifier
{
    int entryId;
    int level;
};

class TestGame : public GameBase
{
public:
    int GetCovenantCount() const override { return int(covenants.size()); }
    CovenantBase* GetCovenant(int index) const override
    {
        return index >= 0 && index < int(covenants.size()) ? covenants[size_t(index)] : nullptr;
    }
    int GetWorldModifierCount() const override { return int(modifiers.size()); }
    int GetWorldModifierEntryId(int slot) const override
    {
        return slot >= 0 && slot < int(modifiers.size()) ? modifiers[size_t(slot)].entryId : -1;
    }
    int GetWorldModifierLevel(int slot) const override
    {
        return slot >= 0 && slot < int(modifiers.size()) ? modifiers[size_t(slot)].level : -1;
    }

    std::vector<CovenantBase*> covenants; // not owned; entries may be none
    std::vector<TestWorldModifier> modifiers;
};
} // namespace entitytest
