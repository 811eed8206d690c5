/*
 * Turns a placed secret into a one-time find for each difficulty. ReadDatabase settles the index
 * and SetupForLevel, which must run after it, picks the player stat and bit that record the find;
 * until then both are -1 and a use fails. Use hands over to UseSecret, which checks CanFind, then
 * OpenTreasureLevel, and calls MarkFound last, so a level that could not be opened leaves the bit
 * clear and the player can try again.
 */
#include "server/entities/Secret.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/WorldLayout.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestBase.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/entities/Torch.h"
#include "server/quests/Quest.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/level/Level.h"

namespace
{
constexpr int kTreasureSecret = 1;
constexpr int kNoBit = -1;

int Difficulty()
{
    // The layout stands in while there is no world; with neither, the difficulty is 0.
    const WorldLayout* layout = g_world ? static_cast<const WorldLayout*>(g_world) : g_worldLayout;
    return layout ? layout->difficulty : 0;
}

// The special treasure level's index; -1 when the world has none.
int TreasureLevel()
{
    return g_world && g_world->specialSecretLevelCount > 0 ? g_world->specialSecretLevelsBegin : -1;
}
} // namespace

ClassInfo* Secret::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

void Secret::ReadDatabase(DatabaseEntry* entry)
{
    Entity::ReadDatabase(entry);
    const int index = DatabaseEntry::GetInt(entry, "SecretIndex", 0);
    // An index other than 1 becomes 0, and SetupForLevel then gives the secret no stat or bit, so
    // CanFind refuses it.
    secretIndex = index == kTreasureSecret ? index : 0;
}

void Secret::SetupForLevel(int level)
{
    (void)level;
    if (secretIndex != kTreasureSecret)
        return;
    foundStat = CharacterStat::SpecificSecrets;
    foundBit = Difficulty();
}

void Secret::Use(Entity* user)
{
    UseSecret(this, user);
}

bool Secret::UseSecret(Secret* secret, Entity* user)
{
    auto* player = PlayerCast<Player>(user);
    if (!secret || !player || !CanFind(player, secret) || !OpenTreasureLevel(secret))
        return false;
    MarkFound(player, secret);
    return true;
}

bool Secret::CanFind(const Player* player, const Secret* secret)
{
    // Bits 0 to 31 keep the shift below within a 32-bit value.
    if (!player || !secret || secret->foundStat < 0 || secret->foundBit < 0 || secret->foundBit > 31)
        return false;
    // With stat 5 (binary 101) and bit 2, the shift leaves 1, so the secret counts as found.
    if ((uint32_t(player->GetStat(secret->foundStat)) >> secret->foundBit) & 1u)
        return false;
    return secret->secretIndex == kTreasureSecret && ConditionsMet(secret);
}

bool Secret::ConditionsMet(const Secret* secret)
{
    if (!secret || !g_game || !g_gameData)
        return false;
    const double hour = g_game->hourOfDay;
    // Night spans midnight, hence "or"; an hour equal to either bound is still day.
    if (!(hour < g_gameData->SunriseStart || hour > g_gameData->SunsetEnd))
        return false;
    for (const Quest* quest : g_game->worldQuests)
    {
        const DatabaseEntry* entry = quest && quest->definition ? quest->definition->GetEntry() : nullptr;
        if (!entry)
            continue;
        const int exact = DatabaseEntry::GetInt(entry, "QuestSolvedBitExact", kNoBit);
        const int bit = DatabaseEntry::GetInt(entry, "QuestSolvedBit", kNoBit);
        // The presence of either key is enough, whatever its value other than -1.
        if (exact != kNoBit || bit != kNoBit)
            return false;
    }
    std::vector<Entity*> near;
    g_game->QueryEntitiesInRadius(secret->position, kTorchRange, false, false, near);
    bool anyRed = false;
    for (const Entity* entity : near)
    {
        const auto* torch = dynamic_cast<const Torch*>(entity);
        if (!torch || !torch->IsLit())
            continue;
        // One lit torch without red light spoils the whole ring, while unlit ones are passed over.
        if (!torch->HasRedLight())
            return false;
        anyRed = true;
    }
    return anyRed;
}

bool Secret::OpenTreasureLevel(Secret* secret)
{
    const int treasure = TreasureLevel();
    // A treasure index of 0 or more implies that g_world is set.
    Level* level = treasure >= 0 ? g_world->GetLevel(treasure) : nullptr;
    if (!secret || !level || !g_game)
        return false;
    g_game->CreateLinkedGates(GateType::Secret, g_world->GetRandomPositionInLevel(treasure), secret->position);
    // Difficulty 2 gives 25 * 2 + 25 = 75.
    level->StoreMonsterLevel(kTreasureLevelPerDifficulty * Difficulty() + kTreasureLevelBase);
    return true;
}

void Secret::MarkFound(Player* player, const Secret* secret)
{
    if (!player || !secret || secret->foundStat < 0 || secret->foundBit < 0 || secret->foundBit > 31)
        return;
    // The OR keeps the finds of other difficulties: stat 5 with bit 1 becomes 7.
    const uint32_t bits = uint32_t(player->GetStat(secret->foundStat)) | (1u << secret->foundBit);
    player->SetStat(secret->foundStat, int(bits));
}
