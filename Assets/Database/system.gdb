// Game-wide settings read at start-up.

// The "GameSystem" entry with the game's rule constants is in gamesystem.gdb.

// Factions: the reputation a kill costs the killer with the victim's side, and the reputations at
// which relations turn from hate (below MaxHateReputation) through dislike, neutral and like to love
// (MinLoveReputation and more). Hate and dislike are hostile.
FactionSystem
{
	ChangePerKill -2
	MaxHateReputation 20
	MaxDislikeReputation 40
	MinLikeReputation 60
	MinLoveReputation 90
	PlayerFactionName FactionPlayer
	NpcFactionName Town
}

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

// The interface's layout and designer settings; positions and sizes in the 640 x 480 interface space.
UISystem
{
	// --- text events (the renderer reads these four keys) ---
	CenterTextPosition "320 140"
	EventsTextPosition "6 380"
	FullUseSlotsOffset "0 -36"
	EventTextOnTopOfUI 0
	// --- end of text events ---

	// Where the messages of the game show (besides the text events above).
	RelationChangeTextPosition "320 120"

	// The row of help-topic buttons: above the right half of the use slots, clear of the message lines.
	HelpTopicBasePosition "470 370"
	HelpTopicButtonOffset 28
	HelpTopicButtonSize 24

	// The minimap's round mask.
	MiniMapMaskCenter "576 64"
	MiniMapMaskSize "120 120"

	// Relation values between which friends and enemies are coloured.
	MinRelationForColoringFriends 20
	MaxRelationForColoringFriends 100
	MinRelationForColoringEnemies -100
	MaxRelationForColoringEnemies -20

	// The world map's key.
	WorldMapKeyPosition "16 360"
	WorldMapKeyLineSpace 14
	WorldMapKeyMarkerSize 10
	WorldMapKeyTextOffset 14
	WorldMapKeyFontName small

	// Scroll-bar pictures.
	ScrollbarUp Textures/UI/scrollbar_uparrow.tga
	ScrollbarDown Textures/UI/scrollbar_downarrow.tga
	ScrollbarLeft Textures/UI/scrollbar_leftarrow.tga
	ScrollbarRight Textures/UI/scrollbar_rightarrow.tga
	ScrollbarBar Textures/UI/scrollbar_bar.tga
	ScrollbarBackground Textures/UI/scrollbar_track.tga
	ScrollbarBarHoriz Textures/UI/scrollbar_bar_horiz.tga
	ScrollbarBackgroundHoriz Textures/UI/scrollbar_track_horiz.tga

	DefaultHoverColor Yellow
	DefaultSelectedColor Orange
	MinBusyFrames 2

	// Menus shown when a game starts (the help strips are drawn every frame on their own).
	GameMenu Hud
	GameMenu CharacterKeys
	GameMenu PartyBar

	// A held mouse button repeats after the first time, then every other time (seconds).
	MouseFirstRepeatTime 0.5
	MouseOtherRepeatTime 0.1

	// The relations screen.
	RelationsCenter "320 240"
	RelationsRadius 160

	// The column of open bags: the lowest one's lower left corner; the others stand above it, then
	// in columns to its left.
	SideStackStart "88 420"
	SideStackSpace "8 8"

	// Without it the lines of a text overlap.
	SpaceBetweenTextLines 2

	RelationPicturePos "40 40"
	RelationMonsterPicturePos "40 120"
	RelationPortraitPos "560 40"
	RelationNamePos "320 24"

	ShowItemRarityOutlines 1
	ShowItemSlotOutlines 1

	// Command lines run when a game starts.
	StartGameCommand "hideMenu Main"

	LoadingScreenScale 1
	SelectedTargetTextureSize 32
	HealthBarWidth 32
	HealthBarHeight 4
	HealthBarSpacing 2
	TreatyLineWidth 3
	RelationLineWidth 2
	TradeRouteLineWidth 2
	PowerCompareLineWidth 4
	RelationLineSpacing 4
	ShowRankWidget 1
	ShowLifestoneWidget 1

	// Way-point colours on the maps, by way-point index.
	WayPointColor Yellow
	WayPointColor Cyan
	WayPointColor Green

	OutlineDefaultColor Grey
	OutlineDefaultWidth 1
	OutlineDefaultBackgroundColor Black
}

// The help topics in the order they are offered, the topic each one leads to, and the quick tips
// of the loading screen.
HelpTopics
{
	StartHelpTopic Welcome
	HelpTopic Welcome
	HelpTopic Menus
	HelpTopic Money
	HelpTopic YourRecruits
	HelpTopic LowRelation
	HelpTopic Influence
	HelpTopic WonGame
	HelpTopic Multiplayer
	HelpTopic LowHealth
	HelpTopic LowMana
	HelpTopic Overloaded
	HelpTopic LowSpeed
	HelpTopic PartyMemberLowHealth
	HelpTopic Death
	HelpTopic Durability
	HelpTopic WaysBackToTown
	NextHelpTopicWelcome Menus
	NextHelpTopicMenus Money
	QuickTip "$$QuickTipNewGame$$"
	QuickTip "$$QuickTipConsole$$"
	QuickTip "$$QuickTipVideoRestart$$"
	QuickTip "$$QuickTipBloom$$"
}
