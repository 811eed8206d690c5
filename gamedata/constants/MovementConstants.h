// Movement speeds, path finding and collision.
#pragma once

class GameSystemReader;

// Until Read has run, the numbers are 0 and the flags false, so earlier code sees UsePathfinding
// and UseCollision as off.
struct MovementConstants
{
    // Movement and path finding.
    float WalkSpeedMult = 0.0f;
    float MoveSpeedMult = 0.0f;
    float PathfindingMaxDistanceFudgeDistance = 0.0f;
    float MinTimBetweenPathfinding = 0.0f;
    float CollisionLeeway = 0.0f;
    int MaxNumThingsLookedAtInSearches = 0;
    bool UsePathfinding = false;
    bool UseCollision = false;
    bool PointAndClickDirectionOnly = false;
    bool CanEverChangeDirectionInstantly = false;

    // Replaces every member, so values set by hand beforehand are lost.
    void Read(const GameSystemReader& reader);
};
