/*
 * Lets quest code query the world through the QuestWorld interface by forwarding each call to a
 * World. One static adapter is shared, so installing another world redirects the existing
 * g_questWorld pointer as well.
 */
#include "world/WorldQuestAdapter.h"

#include "gamedata/QuestWorld.h"
#include "world/World.h"

namespace
{
class WorldQuestAdapter : public QuestWorld
{
public:
    // The forwarding methods use this pointer without a check, so it has to be set while
    // g_questWorld points here.
    World* world = nullptr;

    bool IsGenerated() const override { return world->generated; }
    int LevelCount() const override { return world->LevelCount(); }
    bool IsSubLevel(int level) const override { return world->IsSubLevel(level); }
    int GetRootLevel(int level) const override { return world->GetRootLevel(level); }
    void CollectSubLevels(int level, std::vector<int>& out) const override
    {
        world->CollectSubLevels(level, out);
    }
    std::string GetLevelName(int level, const GameBase* game) const override
    {
        return world->GetLevelName(level, game);
    }
    int FindLevelByAreaEntry(const DatabaseEntry* areaEntry) const override
    {
        return world->FindLevelByAreaEntry(areaEntry);
    }
    int PickLevelForMonsterLevel(int monsterLevel, float fraction, bool skipSubLevels, int fromLevel,
                                 int maxDistance) override
    {
        return world->PickLevelForMonsterLevel(monsterLevel, fraction, skipSubLevels, fromLevel, maxDistance);
    }
    int GetLevelDistance(int from, int to) override { return world->GetLevelDistance(from, to); }
    float GetQuestTimeMult() const override { return world->GetQuestTimeMult(); }
};

WorldQuestAdapter s_adapter;
} // namespace

void InstallWorldQuestAdapter(World* world)
{
    // The world is stored before the adapter is published. A null world withdraws it.
    s_adapter.world = world;
    g_questWorld = world ? &s_adapter : nullptr;
}

void RemoveWorldQuestAdapter(const World* world)
{
    // Both tests matter: if a newer world has taken over the adapter, removing the older one must
    // leave it installed.
    if (g_questWorld == &s_adapter && s_adapter.world == world)
    {
        g_questWorld = nullptr;
        s_adapter.world = nullptr;
    }
}
