// Game-wide settings read at start-up.

// The "GameSystem" entry with the game's rule constants is in gamesystem.gdb.

// Combat resolution's settings. CombatEventTime: seconds a block, parry or critical hit stays shown
// over the one it happened to.
CombatSystem
{
	CombatEventTime 1.5
}

// The dynamic lights' falloff and the light cube's weights of the models.
LightingSystem
{
	// Full light up to the radius, fading linearly to nothing at twice the radius.
	linearFalloff 1
	falloffMinMultiplier 1.0
	falloffMaxMultiplier 2.0
	TopSphereColorMult 0.35
	BottomSphereColorMult 0.5
	AmbientSphereColorMult 0.35
	DirectSphereColorMult 0.65
	PlayerLightAmbientPercent 0.3
	EntityLightAmbientPercent 0.2
	PlayerHealthLightMult 1.0
}

UISystem
{
	// --- text events (the renderer reads these four keys) ---
	CenterTextPosition "320 140"
	EventsTextPosition "6 380"
	FullUseSlotsOffset "0 -36"
	EventTextOnTopOfUI 0
	// --- end of text events ---
}
