// The server's record of one level: which blocks exist, were seen, stood on and burned, the entries
// attached to blocks, the level's spatial index, the monsters waiting to respawn and the last visit.
#pragma once

#include "core/GameTime.h"
#include "core/MessageBuffer.h"
#include "core/WorldPos.h"
#include "gamedata/RandomTimer.h"
#include "server/game/QuadTree.h"

#include <list>
#include <vector>

class DatabaseEntry;
class Entity;
class MessageBuffer;

struct RespawnEntry
{
    WorldPos2 position;
    RandomTimer timer; // start and remaining time are the delay
};

class LevelState
{
public:
    static constexpr int kVersionBlockEntries = 171; // older records keep one unused bitset instead
    static constexpr int kVersionVisited = 171;
    static constexpr int kVersionBurned = 176;
    static constexpr float kRespawnVary = 0.05f;        // respawns of one fight do not all come at once
    static constexpr float kRespawnNearDistance = 0.5f; // a respawn this close counts as the same spot

    // The level's tree covers (0, 0) to the level's size in the game data.
    LevelState();
    virtual ~LevelState() = default;
    LevelState(const LevelState&) = delete;
    LevelState& operator=(const LevelState&) = delete;

    // Sizes the block records and rolls burned blocks.
    void Init();
    // Sizes the block records, all clear.
    void SizeBlocks();
    int GetBlockCount() const;
    bool IsPopulated(int block);
    bool WasExplored(int block);
    bool IsVisited(int block);
    bool IsBurned(int block);
    void MarkExplored(int block);
    void MarkVisited(int block);
    void SpreadBurn(int block, float neighbourChance);
    DatabaseEntry* GetBlockEntry(int block);
    // The delay is varied by up to 5 %, then passed through the level's world modifiers.
    void AddRespawn(const WorldPos2& position, float delay, bool countKill);
    void RemoveRespawnNear(const WorldPos2& position);
    void AddToQuadTree(const Entity* entity);
    void RemoveGate(int entityId);
    void QueryQuadTree(const WorldPos2& position, float radius, std::vector<int>& out, bool insideOnly = false) const;

    // Older versions leave out the fields they did not have.
    void Save(MessageBuffer& buffer, int version = kSavedFileVersion) const;
    // False, with the reason in the log, for a record that claims more than the level or the data holds.
    bool Load(MessageBuffer& buffer, int version);

    // The block of a local position; -1 outside the level.
    static int BlockIndexAt(float x, float y);

    bool initialised = false;
    std::vector<bool> populated;
    int populatedCount = 0;
    std::vector<bool> explored;
    std::vector<bool> visited;
    std::vector<bool> burned;
    std::vector<DatabaseEntry*> blockEntries; // not owned
    QuadTreeNode quadTree;
    // The gates among the tree's entities: every spawn place asks whether one stands near, and a
    // level holds a handful of gates among hundreds of others.
    std::vector<int> gateIds;
    GameTime lastVisit;
    int killCounter = 0;
    bool savedFlag = false; // kept in the world file only
    bool mutationFlagged = false; // a mutation modifier came since its monsters were made
    bool clearedAnnounced = false; // the level's clearing was told to the players
    int levelIndex = -1;
    std::list<RespawnEntry> respawns;

private:
    bool InRange(int block);
    // A burn chance through the level's world modifiers, times its area's fire multiplier.
    float FireChance(float base) const;
};
