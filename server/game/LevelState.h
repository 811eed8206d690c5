// The server's record of one level (blocks, exploration, spatial index, respawns); filled in with the
// level states.
#pragma once

class LevelState
{
public:
    virtual ~LevelState() = default;
};
