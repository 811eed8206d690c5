/*
 * Loads the settings for what the client shows and how it reacts to the mouse. Read goes through
 * the members in header order: the floats, one int, then a long run of flags, each from the key of
 * the same name. Values are stored as they come, and related settings are not checked against each
 * other, so the code that uses them decides which one wins.
 */
#include "gamedata/constants/PresentationConstants.h"

#include "gamedata/GameSystemReader.h"

void PresentationConstants::Read(const GameSystemReader& reader)
{
    // Interface and presentation.
    DamageEventSpeed = reader.Float("DamageEventSpeed");
    // Damage and relation events have separate maximum times, while a fade time and a speed exist
    // for damage events only.
    DamageEventMaxTime = reader.Float("DamageEventMaxTime");
    RelationEventMaxTime = reader.Float("RelationEventMaxTime");
    DamageEventFadeTime = reader.Float("DamageEventFadeTime");
    MaxSelectedEntityDistance = reader.Float("MaxSelectedEntityDistance");
    OverHeadIconSize = reader.Float("OverHeadIconSize");
    // Stored without a clamp, so the range of the alpha is whatever the data gives.
    OverHeadIconAlpha = reader.Float("OverHeadIconAlpha");
    // Fading in and fading out have separate speeds, so changing one leaves the other as it was.
    UseHintFadeInSpeed = reader.Float("UseHintFadeInSpeed");
    UseHintFadeOutSpeed = reader.Float("UseHintFadeOutSpeed");
    UseHintSize = reader.Float("UseHintSize");
    LowHealthSoundWarningLevel = reader.Float("LowHealthSoundWarningLevel");
    MinSelectionSize = reader.Float("MinSelectionSize");
    OnScreenDistance = reader.Float("OnScreenDistance");
    EffectCullingDistance = reader.Float("EffectCullingDistance");
    MinTimerBarTime = reader.Float("MinTimerBarTime");
    // There are two pairs of turn speeds, normal and fast, one of them for the player. Only one
    // threshold is read, and it has no player version.
    ClientTurnSpeed = reader.Float("ClientTurnSpeed");
    ClientTurnSpeedThreshold = reader.Float("ClientTurnSpeedThreshold");
    ClientFastTurnSpeed = reader.Float("ClientFastTurnSpeed");
    PlayerClientTurnSpeed = reader.Float("PlayerClientTurnSpeed");
    PlayerClientFastTurnSpeed = reader.Float("PlayerClientFastTurnSpeed");
    RandomPlayerOptionChance = reader.Float("RandomPlayerOptionChance");
    // Left and right are scaled by separate keys, so a change meant for both has to be made twice
    // in the data.
    ScreenShakeControllerLeftMult = reader.Float("ScreenShakeControllerLeftMult");
    ScreenShakeControllerRightMult = reader.Float("ScreenShakeControllerRightMult");
    // Read as a float although it counts frames, so a value such as 2.5 keeps its fraction.
    DifferentAnimsBlendFrames = reader.Float("DifferentAnimsBlendFrames");
    // The only whole number here. It is not checked against a number of slots, so users must do
    // that before indexing with it.
    RightClickSkillSlotIndex = reader.Int("RightClickSkillSlotIndex");
    ShowItemRarities = reader.Flag("ShowItemRarities");
    ShowLineOfSightEntities = reader.Flag("ShowLineOfSightEntities");
    ShowLineOfSightLighting = reader.Flag("ShowLineOfSightLighting");
    ShowSelectedEntityIcon = reader.Flag("ShowSelectedEntityIcon");
    ShowInGameDescriptions = reader.Flag("ShowInGameDescriptions");
    // One of three right-click flags, with RightClickSelects and RightClickUsesSkill below. They
    // are independent keys, and any mix of them can be loaded.
    RightClickSelectsOnly = reader.Flag("RightClickSelectsOnly");
    ShowSkillDetails = reader.Flag("ShowSkillDetails");
    ShowStatusEffectDetails = reader.Flag("ShowStatusEffectDetails");
    ShowItemDetails = reader.Flag("ShowItemDetails");
    EitherButtonToUseItem = reader.Flag("EitherButtonToUseItem");
    RightClickSelects = reader.Flag("RightClickSelects");
    RightClickUsesSkill = reader.Flag("RightClickUsesSkill");
    UseDpsForSkills = reader.Flag("UseDpsForSkills");
    DisplayHistory = reader.Flag("DisplayHistory");
    EnemySpecificCombatEvents = reader.Flag("EnemySpecificCombatEvents");
    ShowQuestLevelIndex = reader.Flag("ShowQuestLevelIndex");
    Use3dLighting = reader.Flag("Use3dLighting");
    ShowTrapPerceptionInfo = reader.Flag("ShowTrapPerceptionInfo");
    ShowTrapDisarmInfo = reader.Flag("ShowTrapDisarmInfo");
    ShowUniqueItemBaseName = reader.Flag("ShowUniqueItemBaseName");
    FadeOutObjectsInWay = reader.Flag("FadeOutObjectsInWay");
    // Loaded even when FadeOutObjectsInWay is false; the dependence that the names suggest is not
    // enforced here.
    OnlyFadeOutObjectsAbove = reader.Flag("OnlyFadeOutObjectsAbove");
    ShowImportantObjectsThroughWalls = reader.Flag("ShowImportantObjectsThroughWalls");
    FadeInNewEntities = reader.Flag("FadeInNewEntities");
    // Each kind of notice has its own flag, so turning one off does not silence the others.
    InformAboutBestiaryChange = reader.Flag("InformAboutBestiaryChange");
    InformAboutAcceptingQuests = reader.Flag("InformAboutAcceptingQuests");
    InformAboutSolvingQuests = reader.Flag("InformAboutSolvingQuests");
    PrintOtherCovenantDeaths = reader.Flag("PrintOtherCovenantDeaths");
}
