/*
 * Copies the multiplayer settings from the data into the struct, one key for each member, without
 * combining them.
 */
#include "gamedata/constants/MultiplayerConstants.h"

#include "gamedata/GameSystemReader.h"

void MultiplayerConstants::Read(const GameSystemReader& reader)
{
    // Multiplayer.
    EntitySendDistX = reader.Float("EntitySendDistX");
    EntitySendDistY = reader.Float("EntitySendDistY");
    // The two per-extra-player amounts are stored as read; the number of players plays no part
    // here.
    MonsterHealthIncreasePerExtraPlayer = reader.Float("MonsterHealthIncreasePerExtraPlayer");
    ExtraItemsPerExtraPlayer = reader.Float("ExtraItemsPerExtraPlayer");
    ShouldShareScore = reader.Flag("ShouldShareScore");
    ShouldShareXP = reader.Flag("ShouldShareXP");
    ShouldShareKeys = reader.Flag("ShouldShareKeys");
    ShouldShareQuestBits = reader.Flag("ShouldShareQuestBits");
    ShouldShareGates = reader.Flag("ShouldShareGates");
    // Sharing and splitting experience are separate keys, and nothing here stops both from being
    // true.
    ShouldSplitXP = reader.Flag("ShouldSplitXP");
    ShouldSplitGold = reader.Flag("ShouldSplitGold");
    SendOnlyChatMessages = reader.Flag("SendOnlyChatMessages");
    ShareFogOfWar = reader.Flag("ShareFogOfWar");
}
