// What quests ask of the world, which lives a layer above: where levels hang, how far apart they are,
// which level fits a monster level and how long quests last in a world of this size. The world installs
// an answer while it exists (world/WorldQuestAdapter.h); with none installed no world is generated and
// quests find no target level.
#pragma once

#include <string>
#include <vector>

class DatabaseEntry;
class GameBase;

class QuestWorld
{
public:
    virtual ~QuestWorld() = default;

    virtual bool IsGenerated() const = 0;
    virtual int LevelCount() const = 0;
    virtual bool IsSubLevel(int level) const = 0;
    // The level at the top of the chain that level hangs below; -1 outside the world.
    virtual int GetRootLevel(int level) const = 0;
    // Every level that hangs below level, at any depth.
    virtual void CollectSubLevels(int level, std::vector<int>& out) const = 0;
    // The display name, with the world modifiers' affixes when a game is given.
    virtual std::string GetLevelName(int level, const GameBase* game) const = 0;
    // The first level whose area is bound to the entry; -1 for none.
    virtual int FindLevelByAreaEntry(const DatabaseEntry* areaEntry) const = 0;
    // A level for the monster level picked by fraction (see World::PickLevelForMonsterLevel); -1 for none.
    virtual int PickLevelForMonsterLevel(int monsterLevel, float fraction, bool skipSubLevels, int fromLevel,
                                         int maxDistance) = 0;
    // Gate steps from one level to another along known routes.
    virtual int GetLevelDistance(int from, int to) = 0;
    // The current world size's factor on quest durations.
    virtual float GetQuestTimeMult() const = 0;
};

extern QuestWorld* g_questWorld;
