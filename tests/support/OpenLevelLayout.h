// A generated layout of open ground for a level: shared by the server tests and the benchmarks.
#pragma once

#include "world/level/Level.h"
#include "world/level/LevelGeometry.h"
#include "world/level/LevelLayout.h"

namespace servertest
{
// Gives a level a generated layout with every grid cell open to walking and sight; tests then block
// cells by hand with Block. The level frees the layout.
inline void GiveOpenLayout(Level* level)
{
    const LevelGeometry g = CurrentLevelGeometry();
    auto* layout = new LevelLayout;
    layout->generated = true;
    layout->blocks.assign(std::size_t(g.blocksX * g.blocksY), 0);
    layout->blockCollisionBuilt.assign(layout->blocks.size(), true);
    layout->walkBlocked.assign(std::size_t(g.cellsX * g.cellsY), false);
    layout->sightBlocked.assign(layout->walkBlocked.size(), false);
    level->layout = layout;
}
} // namespace servertest
