// How the client presents the game: damage and relation events, icons, hints, selection, turning,
// the right mouse button, and what is shown through walls and in tooltips.
#pragma once

class GameSystemReader;

// Holds settings only, with no state that changes while the game is drawn. All numbers start at 0
// and all flags at false, so before Read an icon size or alpha taken from here is 0.
struct PresentationConstants
{
    // Interface and presentation.
    float DamageEventSpeed = 0.0f;
    // Separate from RelationEventMaxTime, so the two kinds of event can last for different times.
    float DamageEventMaxTime = 0.0f;
    float RelationEventMaxTime = 0.0f;
    float DamageEventFadeTime = 0.0f;
    float MaxSelectedEntityDistance = 0.0f;
    float OverHeadIconSize = 0.0f;
    float OverHeadIconAlpha = 0.0f;
    float UseHintFadeInSpeed = 0.0f;
    float UseHintFadeOutSpeed = 0.0f;
    float UseHintSize = 0.0f;
    float LowHealthSoundWarningLevel = 0.0f;
    float MinSelectionSize = 0.0f;
    float OnScreenDistance = 0.0f;
    float EffectCullingDistance = 0.0f;
    float MinTimerBarTime = 0.0f;
    float ClientTurnSpeed = 0.0f;
    // Shares its unit with the data; the struct records no unit for it or for the turn speeds.
    float ClientTurnSpeedThreshold = 0.0f;
    float ClientFastTurnSpeed = 0.0f;
    float PlayerClientTurnSpeed = 0.0f;
    float PlayerClientFastTurnSpeed = 0.0f;
    float RandomPlayerOptionChance = 0.0f;
    float ScreenShakeControllerLeftMult = 0.0f;
    float ScreenShakeControllerRightMult = 0.0f;
    // A float, so a blend length need not be a whole number of frames.
    float DifferentAnimsBlendFrames = 0.0f;
    // The starting 0 cannot be told apart from a 0 given by the data.
    int RightClickSkillSlotIndex = 0;
    bool ShowItemRarities = false;
    bool ShowLineOfSightEntities = false;
    bool ShowLineOfSightLighting = false;
    bool ShowSelectedEntityIcon = false;
    bool ShowInGameDescriptions = false;
    // Distinct from RightClickSelects below; mind the "Only" when choosing between them.
    bool RightClickSelectsOnly = false;
    bool ShowSkillDetails = false;
    bool ShowStatusEffectDetails = false;
    bool ShowItemDetails = false;
    bool EitherButtonToUseItem = false;
    bool RightClickSelects = false;
    bool RightClickUsesSkill = false;
    bool UseDpsForSkills = false;
    bool DisplayHistory = false;
    bool EnemySpecificCombatEvents = false;
    bool ShowQuestLevelIndex = false;
    bool Use3dLighting = false;
    bool ShowTrapPerceptionInfo = false;
    bool ShowTrapDisarmInfo = false;
    bool ShowUniqueItemBaseName = false;
    bool FadeOutObjectsInWay = false;
    // Narrows FadeOutObjectsInWay by its name, yet it is stored as a flag of its own and may be
    // true alone.
    bool OnlyFadeOutObjectsAbove = false;
    bool ShowImportantObjectsThroughWalls = false;
    bool FadeInNewEntities = false;
    bool InformAboutBestiaryChange = false;
    bool InformAboutAcceptingQuests = false;
    bool InformAboutSolvingQuests = false;
    bool PrintOtherCovenantDeaths = false;

    // A new member needs its own line in this method, or it keeps its starting value for good.
    void Read(const GameSystemReader& reader);
};
