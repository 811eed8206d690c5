// Jump gates: the covenants present in a level hold its gate; a player travelling through a held gate
// pays a toll by the holders' relations toward the player's covenant, shared among the holders. Each
// player character keeps a record of its teleport stone and the jump gate it is bound to.
#include "server/Game.h"

#include "core/CommandSystem.h"
#include "core/Random.h"
#include "core/ScratchVector.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/ServerHost.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Gate.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <cmath>

namespace
{
constexpr int kWorldNewsType = 4;
constexpr int kRefusalType = 5;
constexpr int kMaxHolderBit = 30;            // bit 31 of a presence mask is never a holder
// A jump gate at y 500 puts the home at y 300.
constexpr float kHomeOffsetFromJumpGate = -200.0f; // the home lies this far along y from the town's jump gate

// Bit i of a mask stands for covenants[i]. A level outside the table reads as 0, so callers see a
// gate without holders instead of indexing past the end.
uint32_t PresenceMask(const Game& game, int level)
{
    return level >= 0 && level < int(game.levelCovenantPresence.size())
               ? game.levelCovenantPresence[std::size_t(level)]
               : 0u;
}

bool IsValidLevel(int level)
{
    return g_world && level >= 0 && level < g_world->LevelCount();
}

int WorldDifficulty()
{
    return g_world ? g_world->difficulty : 0;
}

std::string LevelName(int level, const Game& game)
{
    return g_world ? g_world->GetLevelName(level, &game) : std::string();
}

bool OnlyChat()
{
    return g_gameData && g_gameData->SendOnlyChatMessages;
}

std::string Key(const char* key)
{
    return std::string(kTextKeyMarker) + key + kTextKeyMarker;
}
} // namespace

// Counts the set bits from 0 to kMaxHolderBit: a mask of binary 1011 gives 3, and bit 31 adds
// nothing.
int Game::CountGateHolders(int level) const
{
    if (level < 0)
        return 0;
    const uint32_t mask = PresenceMask(*this, level);
    int count = 0;
    for (int bit = 0; bit <= kMaxHolderBit; ++bit)
        if (mask & (1u << bit))
            ++count;
    return count;
}

// The index is checked before the shift, which would be undefined for a negative count or one of
// 32 and more.
bool Game::IsGateHeldBy(int level, int covenantIndex) const
{
    if (level < 0 || covenantIndex < 0 || covenantIndex > kMaxHolderBit)
        return false;
    return (PresenceMask(*this, level) & (1u << covenantIndex)) != 0;
}

// Prices the gate in one of three ways: by the relation of one given covenant, whether or not it
// holds the gate; as the sum over all holders; or, with nobody there, by the fixed relation for
// empty systems. A missing covenant, missing game data or an invalid level costs 0.
int Game::GetGateCost(int level, const Covenant* covenant, const Covenant* other) const
{
    if (!covenant || !g_gameData || !IsValidLevel(level))
        return 0;
    const int monsterLevel = GetLevelMonsterLevel(level);
    const int holders = CountGateHolders(level);
    float cost = 0.0f;
    if (other)
        cost = g_gameData->GetJumpGateCost(monsterLevel, other->GetRelation(covenant->index), 1);
    else if (holders > 0)
    {
        // The position in covenants doubles as the bit number, so the list's order has to match
        // the presence masks. The full holder count goes into each holder's price.
        for (int i = 0; i < int(covenants.size()) && i <= kMaxHolderBit; ++i)
            if (const Covenant* holder = covenants[std::size_t(i)]; holder && IsGateHeldBy(level, i))
                cost += g_gameData->GetJumpGateCost(monsterLevel, holder->GetRelation(covenant->index), holders);
    }
    else
        cost = g_gameData->GetJumpGateCost(monsterLevel, g_gameData->RelationForJumpGateEmptySystem, 1);
    // Rounding up happens once, after the sum: parts of 10.2 and 5.3 make 15.5 and cost 16, not 11
    // + 6 = 17.
    return int(std::ceil(cost));
}

// The gate must be known to the player at the world's current difficulty. Beyond that it needs at
// least one holder, unless it is the one the player is bound to.
bool Game::CanUseGate(const Player* player, int level)
{
    if (!player)
        return false;
    const KnownGateRecord* record = player->knownGates.Find(level, WorldDifficulty());
    if (!record || !record->known)
        return false;
    return CountGateHolders(level) > 0 || GetBoundJumpGateLevel(player) == level;
}

bool Game::PayGateToll(Player* player, int level)
{
    if (!player)
        return false;
    // Travel to the bound level is free. A player without a record counts as bound to level 0, so
    // that level costs nothing either.
    const int cost = level == GetBoundJumpGateLevel(player) ? 0 : GetGateCost(level, player->GetCovenant(), nullptr);
    const int money = player->GetStat(CharacterStat::Money);
    // Checked before any money moves, so a refusal leaves the player's stat untouched; having
    // exactly the cost is enough.
    if (money < cost)
    {
        SendMsgToPlayer(Key("CantAffordGate"), kRefusalType, player, true);
        return false;
    }
    player->SetStat(CharacterStat::Money, std::max(0, money - cost));
    if (g_gameData && g_gameData->VendorsUseRealMoney)
        return ShareGateToll(level, cost);
    return true;
}

bool Game::ShareGateToll(int level, int amount)
{
    // Tested before the holders, so a free trip succeeds even through a gate nobody holds.
    if (amount == 0)
        return true;
    const int holders = CountGateHolders(level);
    if (holders == 0)
        return false;
    // Every holder counts in the division; an eliminated one just gets nothing, and the rest stays unpaid.
    const int share = amount / holders;
    for (int i = 0; i < int(covenants.size()) && i <= kMaxHolderBit; ++i)
        if (Covenant* holder = covenants[std::size_t(i)]; holder && IsGateHeldBy(level, i) && !holder->eliminated)
            holder->AddMoney(share);
    return true;
}

const Game::SavedRecord* Game::FindCharacterRecord(const Player* character) const
{
    if (!character)
        return nullptr;
    const auto id = uint32_t(character->uniqueId);
    for (const SavedRecord& record : savedRecords)
        if (record.id == id)
            return &record;
    return nullptr;
}

// Finds the character's record or adds one with the starting values, so writers need no separate
// creation step. A null character gets the record with id uint32_t(-1).
Game::SavedRecord& Game::GetCharacterRecord(const Player* character)
{
    // Dropping const is allowed here because the record belongs to this game, which is not const
    // in this method.
    if (const SavedRecord* found = FindCharacterRecord(character))
        return const_cast<SavedRecord&>(*found);
    SavedRecord record;
    record.id = character ? uint32_t(character->uniqueId) : uint32_t(-1);
    record.flag = true; // a new character starts with its teleport stone
    record.value = 0;
    savedRecords.push_back(record);
    return savedRecords.back();
}

// Looks up without creating a record; the fallback 0 equals the value a new record starts with.
int Game::GetBoundJumpGateLevel(const Player* player) const
{
    const SavedRecord* record = FindCharacterRecord(player);
    return record ? record->value : 0;
}

bool Game::IsAnyPlayerBoundToLevel(int level) const
{
    for (const Player* player : players)
        if (player && GetBoundJumpGateLevel(player) == level)
            return true;
    return false;
}

void Game::AnnounceJumpGateBinding(int level, const Player* character)
{
    if (!character)
        return;
    // Stored before the chat-only test, so the binding holds even when no news is sent.
    GetCharacterRecord(character).value = level;
    if (OnlyChat())
        return;
    SendMsg(kWorldNewsType,
            LIFESTONE_TEXT_KEY("XBoundToJumpGateY", "%s %s", GetSentientDisplayName(character, true, false, true).c_str(),
                               LevelName(level, *this).c_str()),
            true, 0, -1, -1);
}

void Game::OnTeleportStoneUsed(const Player* character)
{
    if (!character)
        return;
    GetCharacterRecord(character).flag = false;
    if (OnlyChat())
        return;
    const char* key = character->IsMale() ? "UsedTeleportStoneMale" : "UsedTeleportStoneFemale";
    SendMsg(kWorldNewsType, LIFESTONE_TEXT_KEY(key, "%s", GetSentientDisplayName(character, true, false, true).c_str()),
            true, 0, -1, -1);
}

// The first match in the order of the collected ids wins. An id that is no longer an entity, or is
// no gate, fails the cast and is passed over.
Gate* Game::FindLevelWorldGate(int level)
{
    ScratchVector<int> ids;
    CollectLevelEntityIds(level, ids.Items());
    for (int id : ids)
        if (auto* gate = dynamic_cast<Gate*>(GetEntity(id));
            gate && (gate->type == GateType::World || gate->type == GateType::JumpGate))
            return gate;
    return nullptr;
}

// Tries the sources in order and returns the first that fits: in a fake game the first member of a
// random covenant not destroyed, then the spot beside level 0's jump gate, then a level's start
// position.
WorldPos2 Game::GetCovenantHomePosition(const Covenant* covenant)
{
    if (fakeGame)
    {
        std::vector<const Covenant*> live;
        for (const Covenant* c : covenants)
            if (c && !c->destroyed)
                live.push_back(c);
        // Without a random source the first live covenant is taken; an empty list gives null and
        // falls through to the gate.
        const Covenant* picked =
            live.empty() ? nullptr : live[std::size_t(g_random ? g_random->Int(int(live.size()), 0) : 0)];
        if (picked && !picked->members.empty())
            if (const auto* member = picked->members.front().GetAs<Entity>())
                return member->position;
    }
    // When level 0 has a jump gate, the covenant's own home is not consulted. A gate of type World
    // does not count here.
    if (const Gate* gate = FindLevelWorldGate(0); gate && gate->type == GateType::JumpGate)
        return WorldPos2::Offset(gate->position, Vec2(0.0f, kHomeOffsetFromJumpGate));
    const int home = covenant && covenant->homePosition.cell >= 0 ? covenant->homePosition.cell : 0;
    return g_gameData ? g_gameData->GetLevelStartPosition(home) : WorldPos2(home, 0.0f, 0.0f);
}

void Game::UseTeleportStone(Player* player)
{
    if (player)
        player->UseTeleportStone();
}

void Game::BindToJumpGate(Player* player)
{
    if (player)
        player->BindToJumpGate();
}

// The finder is served first and regardless of the sharing setting; the other players follow only
// when gates are shared. With no finder, sharing reaches every player.
void Game::ActivateGateForPlayers(int level, Player* finder)
{
    if (!IsValidLevel(level))
        return;
    // A gate the player had activated already tells nothing again.
    const auto activate = [&](Player* player) { player->ActivateGate(level, false); };
    if (finder)
        activate(finder);
    if (!g_gameData || !g_gameData->ShouldShareGates)
        return;
    for (Player* player : players)
        if (player && player != finder)
            activate(player);
}
