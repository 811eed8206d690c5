/*
 * Copies the movement, path finding and collision settings from the data into the struct, one key
 * for each member, with no value derived from another.
 */
#include "gamedata/constants/MovementConstants.h"

#include "gamedata/GameSystemReader.h"

void MovementConstants::Read(const GameSystemReader& reader)
{
    // Movement and path finding.
    WalkSpeedMult = reader.Float("WalkSpeedMult");
    MoveSpeedMult = reader.Float("MoveSpeedMult");
    PathfindingMaxDistanceFudgeDistance = reader.Float("PathfindingMaxDistanceFudgeDistance");
    // The key is spelled "MinTim", like the member; respelling it here alone would ask the data
    // for a different key.
    MinTimBetweenPathfinding = reader.Float("MinTimBetweenPathfinding");
    CollisionLeeway = reader.Float("CollisionLeeway");
    MaxNumThingsLookedAtInSearches = reader.Int("MaxNumThingsLookedAtInSearches");
    UsePathfinding = reader.Flag("UsePathfinding");
    UseCollision = reader.Flag("UseCollision");
    PointAndClickDirectionOnly = reader.Flag("PointAndClickDirectionOnly");
    CanEverChangeDirectionInstantly = reader.Flag("CanEverChangeDirectionInstantly");
}
