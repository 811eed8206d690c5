// How several players share a world: what they share, how far entities are sent, and what each
// extra player adds.
#pragma once

class GameSystemReader;

struct MultiplayerConstants
{
    // Multiplayer.
    float EntitySendDistX = 0.0f;
    float EntitySendDistY = 0.0f;
    float MonsterHealthIncreasePerExtraPlayer = 0.0f;
    float ExtraItemsPerExtraPlayer = 0.0f;
    bool ShouldShareScore = false;
    bool ShouldShareXP = false;
    bool ShouldShareKeys = false;
    bool ShouldShareQuestBits = false;
    bool ShouldShareGates = false;
    bool ShouldSplitXP = false;
    bool ShouldSplitGold = false;
    bool SendOnlyChatMessages = false;
    bool ShareFogOfWar = false;

    void Read(const GameSystemReader& reader);
};
