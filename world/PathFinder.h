// The grid path finder over the current levels.
#pragma once

class PathFinder
{
public:
    virtual ~PathFinder() = default;

    int findPathCalls = 0; // path searches since the game's last debug print
};

extern PathFinder* g_pathFinder;
