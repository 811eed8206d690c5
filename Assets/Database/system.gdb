// Game-wide settings read at start-up.

// The "GameSystem" entry with the game's rule constants is in gamesystem.gdb.
