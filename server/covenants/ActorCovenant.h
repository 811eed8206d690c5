// A computer-controlled covenant. Its economy, recruiting and diplomacy come with the covenant system;
// here it carries what a new world sets up (home, starting relations, claimed area) and its record
// in the world file.
#pragma once

#include "server/covenants/Covenant.h"

#include <vector>

class Entity;
class MessageBuffer;

class ActorCovenant : public Covenant
{
public:
    // Levels of a claimed home area: the home and its four straight neighbours.
    static constexpr int kMaxClaimedLevels = 5;

    // The relation toward another covenant of the game: none in a fake game (war), else a draw around
    // the definition's starting relation.
    void InitRelation(int otherIndex);
    // The home objects at the start position; the covenant lives there from now on.
    void CreateHomeBase(int homeLevel, int difficulty, const WorldPos2& start, int unused, int count);
    // The home level and its neighbours in directions 1, 7, 3 and 5.
    void ClaimHomeArea();
    // How much the covenant wants the actor as a recruit; 0 or less: not at all. The recruit system
    // refines it; until then any free actor with recruit data scores 1.
    float RateActor(const Entity* actor, int flag, const Entity* firstRecruit) const;
    // A unit of the kind at the entity; none until the covenant's units exist.
    Entity* SpawnGuard(Entity* at, int unitKind, bool payCost);
    void RecalculateStats() {}

    // The world-file record.
    void Save(MessageBuffer& buffer) const;
    // False (with a logged error) when the record does not fit the data left.
    bool Load(MessageBuffer& buffer, int version);

    int homeLevel = -1;
    int difficulty = 0;
    std::vector<int> claimedLevels;
    std::vector<SafePointer> colonies; // the actors it settled when the world began
};
