// The grid path finder over the current levels.
#pragma once

class PathFinder
{
public:
    virtual ~PathFinder() = default;
};

extern PathFinder* g_pathFinder;
