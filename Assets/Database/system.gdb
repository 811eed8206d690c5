// Game-wide settings read at start-up.

// The "GameSystem" entry with the game's rule constants is in gamesystem.gdb.

// Combat resolution's settings. CombatEventTime: seconds a block, parry or critical hit stays shown
// over the one it happened to.
CombatSystem
{
	CombatEventTime 1.5
}
