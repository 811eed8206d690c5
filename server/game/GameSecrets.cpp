// Discoveries and their rewards: secrets and super secrets, blocks visited until a level is explored,
// cleared levels, special places, rebuilt houses, avatars and the walk through the secret levels.
#include "server/Game.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/ScratchVector.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "server/ServerHost.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"
#include "server/game/LevelState.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Pays out discoveries and keeps the per-level progress behind them. A block visit may pay a
// secret, then marks the block in its LevelState and tests whether the level is now explored.
// Rewards go to a recipient list that holds either the collected players or just the finder, and
// most entry points return quietly when the world, game data or level state they need is absent.
// The rest reads or changes the same world and level data: cleared checks, burned houses, the
// secret level cursor, quest counts and the timed avatars.
constexpr float kSecretSoundRange = 100.0f;
constexpr float kAvatarSoundRange = 500.0f;
constexpr float kAvatarLifetime = 60.0f;     // an avatar visits for a minute
constexpr float kAvatarEffectLifetime = 5.0f;
constexpr const char* kSecretSound = "Sounds/secretFound.ogg";

// The score colour prefix of floating texts: ^ f and a three-digit colour number.
std::string ScoreColour()
{
    // The pieces join to "^f006": colour 6 padded to three digits.
    return FormatString("%c%c%03d", '^', 'f', 6);
}

void PlaySecretSound(const Player* player, const std::string& sound)
{
    // Without a server host or a player the sound is dropped, so callers need no test of their
    // own.
    if (g_serverHost && player)
        g_serverHost->QueueSoundEvent(sound, player->entityId, player->position, kSecretSoundRange, 1.0f, true);
}

std::string LevelName(int level, const GameBase* game)
{
    return g_world ? g_world->GetLevelName(level, game) : std::string();
}

// Levels that never count as explored or cleared.
bool IsUnrewardedLevel(int level)
{
    // The null tests come first because the later calls need a world and a real level. An unknown
    // level counts as unrewarded too, which lets callers skip that check.
    return !g_world || !g_world->GetLevel(level) || g_world->IsTownLevel(level) || g_world->IsSecretLevel(level) ||
           g_world->IsFakeLevel(level);
}

void CollectRecipients(const Game& game, Entity* finder, bool shared, std::vector<Player*>& out)
{
    // The list is replaced, not extended. Without sharing, a finder that is not a player leaves it
    // empty and nobody is rewarded.
    out.clear();
    if (shared)
        game.CollectPlayers(out);
    else if (auto* player = PlayerCast<Player>(finder))
        out.push_back(player);
}
} // namespace

void Game::OnSecretFound(Entity* finder, int level, bool secret, bool illusion, bool silent, const DatabaseEntry* entry)
{
    if (!g_gameData)
        return;
    std::vector<Player*> recipients;
    // Either sharing option brings in all collected players for the whole reward: the statistic,
    // the experience and the score.
    CollectRecipients(*this, finder, g_gameData->ShouldShareScore || g_gameData->ShouldShareXP, recipients);
    // Added once per discovery, outside the loop, so the number of recipients does not multiply
    // it.
    legendPoints += g_gameData->LegendChangeSecretFound;
    // The level falls back to 1 when the world does not know the place, so the experience call
    // still gets a usable monster level.
    const int monsterLevel = g_world && g_world->GetLevel(level) ? GetLevelMonsterLevel(level) : 1;
    for (Player* player : recipients)
    {
        // Silent drops only the message and its sound. The statistic, experience and floating
        // score below are still given.
        if (!silent)
        {
            std::string text;
            std::string sound = kSecretSound;
            // An entry takes precedence over the illusion flag and replaces both text and sound.
            // An entry with an empty FoundSound therefore shows its message without a sound. The
            // secret flag matters only for an illusion without an entry.
            if (entry)
            {
                text = DatabaseEntry::GetString(entry, "FoundMessage");
                sound = DatabaseEntry::GetString(entry, "FoundSound");
            }
            else if (illusion)
                text = secret ? "$$FoundSecretIllusion$$" : "$$FoundIllusion$$";
            else
                text = "$$SecretFound$$";
            SendMsgToPlayer(text, 2, player, false);
            if (!sound.empty())
                PlaySecretSound(player, sound);
        }
        player->SetStat(CharacterStat::SecretsFound, player->GetStat(CharacterStat::SecretsFound) + 1);
        player->AddXp(monsterLevel, XpSource::SecretDiscovery, 1.0f);
        if (g_gameData->ScoreForSecret > 0)
        {
            player->SetStat(CharacterStat::Score, player->GetStat(CharacterStat::Score) + g_gameData->ScoreForSecret);
            // With entity 12 and a score of 50 this sends "dmg 12 ^f006+50$$ScorePrint$$".
            SendToPlayer(player, FormatString("dmg %d %s+%d$$ScorePrint$$", player->entityId, ScoreColour().c_str(),
                                              g_gameData->ScoreForSecret));
        }
    }
}

void Game::OnSuperSecretFound(Entity* finder)
{
    if (!g_gameData)
        return;
    std::vector<Player*> recipients;
    // Only score sharing counts here, since a super secret pays score but no experience, statistic
    // or legend points.
    CollectRecipients(*this, finder, g_gameData->ShouldShareScore, recipients);
    for (Player* player : recipients)
    {
        SendMsgToPlayer("$$SuperSecretFound$$", 2, player, true);
        PlaySecretSound(player, kSecretSound);
        if (g_gameData->ScoreForSuperSecret > 0)
        {
            player->SetStat(CharacterStat::Score,
                            player->GetStat(CharacterStat::Score) + g_gameData->ScoreForSuperSecret);
            SendToPlayer(player, FormatString("dmg %d %s+%d$$ScorePrint$$", player->entityId, ScoreColour().c_str(),
                                              g_gameData->ScoreForSuperSecret));
        }
    }
}

void Game::OnBlockVisited(const WorldPos2& position, Player* player)
{
    LevelState* state = GetLevelState(position.cell);
    const int block = LevelState::BlockIndexAt(position.x, position.y);
    // An already visited block stops here, so its entry is rewarded once. A block not yet
    // populated is left unmarked, so a later visit can still count.
    if (!state || !player || block < 0 || state->IsVisited(block) || !state->IsPopulated(block))
        return;
    if (const DatabaseEntry* entry = state->GetBlockEntry(block))
        OnSecretFound(player, position.cell, false, false, false, entry);
    // The mark must come before the explored test below, which would otherwise still find this
    // block unvisited and miss the completing visit.
    state->MarkVisited(block);
    if (IsUnrewardedLevel(position.cell) || !IsLevelFullyExplored(position.cell))
        return;
    // The experience goes to the visiting player alone, and the announcement is sent only if AddXp
    // reports at least 1.
    if (player->AddXp(GetLevelMonsterLevel(position.cell), XpSource::LevelExplored, 1.0f) >= 1)
        SendMsg(2, LIFESTONE_TEXT_KEY("LevelExplored", "%s", LevelName(position.cell, this).c_str()), true, 0, -1, -1);
}

bool Game::IsLevelFullyExplored(int level) const
{
    LevelState* state = GetLevelState(level);
    if (!state || IsUnrewardedLevel(level))
        return false;
    // Blocks outside the layout are skipped, so they can't hold a level back. One unvisited layout
    // block is enough to fail.
    for (int block = 0; block < state->GetBlockCount(); ++block)
        if (IsLayoutBlock(level, block) && !state->IsVisited(block))
            return false;
    return true;
}

bool Game::IsLevelCleared(int level)
{
    LevelState* state = GetLevelState(level);
    // A level that is a quest target is not reported as cleared, whatever is left alive in it.
    if (!state || IsUnrewardedLevel(level) || IsLevelQuestTarget(level))
        return false;
    // An unpopulated layout block keeps the level uncleared even when nothing alive is found in
    // the index.
    for (int block = 0; block < state->GetBlockCount(); ++block)
        if (IsLayoutBlock(level, block) && !state->IsPopulated(block))
            return false;
    ScratchVector<int> ids;
    CollectLevelEntityIds(level, ids.Items());
    // Only a living actor that passes IsOrdinaryEntity blocks the result. Ids that resolve to no
    // entity, or to something other than an actor, are ignored.
    return std::none_of(ids.begin(), ids.end(), [this](int id) {
        const auto* actor = dynamic_cast<const Actor*>(GetEntity(id));
        return actor && actor->GetHealth() > 0 && IsOrdinaryEntity(actor);
    });
}

bool Game::IsLevelClearedAnnounced(int level) const
{
    // The flag lives in the level state, so a level without a state reads as not announced.
    const LevelState* state = GetLevelState(level);
    return state && state->clearedAnnounced;
}

void Game::MarkLevelClearedAnnounced(int level)
{
    if (LevelState* state = GetLevelState(level))
        state->clearedAnnounced = true;
}

void Game::AnnounceSpecialLevel(int level)
{
    if (!g_world || !g_world->GetLevel(level) || g_world->IsFakeLevel(level) || g_world->IsSecretLevel(level))
        return;
    // Every block across by every block down: levels need not be square.
    const int blocks = g_gameData ? g_gameData->BlocksPerLevelX * g_gameData->BlocksPerLevelY : 0;
    // The first special room sends the message and ends the search, so a level with several is
    // announced once per call. Without game data the count is 0 and nothing is sent.
    for (int block = 0; block < blocks; ++block)
        if (g_world->IsSpecialRoomBlock(level, block))
        {
            std::string parameters;
            MakeTextParams(parameters, "%s", LevelName(level, this).c_str());
            SendNpcMessage(false, "SpecialLevel", parameters, 0, nullptr, nullptr, nullptr, nullptr);
            return;
        }
}

bool Game::RebuildHouse(int level, const Sentient* builder)
{
    LevelState* state = GetLevelState(level);
    if (!state || !g_random)
        return false;
    // Candidates are gathered first so that the draw is among burned houses only. Other burned
    // blocks are left alone.
    std::vector<int> burnedHouses;
    for (int block = 0; block < state->GetBlockCount(); ++block)
        if (state->IsBurned(block) && IsHouseBlock(level, block))
            burnedHouses.push_back(block);
    if (burnedHouses.empty())
        return false;
    // The draw is a position in the list, not a block number: with houses 4, 9 and 17 burned, a
    // draw of 1 picks block 9.
    const int pick = burnedHouses[std::size_t(g_random->Int(int(burnedHouses.size()), 0))];
    // WriteServerData copies these burned bits into the game state record, which is how clients
    // learn of the rebuilt house.
    state->burned[std::size_t(pick)] = false;
    const std::string name = LevelName(level, this);
    if (builder)
    {
        const std::string who = GetSentientDisplayName(builder, true, false, false);
        SendMsg(4, LIFESTONE_TEXT_KEY("HouseRebuiltBuilder", "%s %s", name.c_str(), who.c_str()), true, 0, -1, -1);
    }
    else
        SendMsg(4, LIFESTONE_TEXT_KEY("HouseRebuilt", "%s", name.c_str()), true, 0, -1, -1);
    return true;
}

Entity* Game::SpawnAvatar(const WorldPos2& position, bool good, float chance, const std::string& typeName,
                          const std::string& messageKey)
{
    // A roll at or above the chance ends the attempt. The spawn callback may be unset, so it is
    // tested before use.
    if (chance <= 0.0f || !g_random || g_random->Float(0) >= chance || !spawnMonster)
        return nullptr;
    int level = g_world && g_world->GetLevel(position.cell) ? GetLevelMonsterLevel(position.cell) : 1;
    // The avatar is at least as strong as the middle of the world's monster range, rounded up.
    // With levels 3 to 10 the middle is 6.5, giving 7: a place of level 5 yields 7, a place of
    // level 9 keeps 9.
    if (g_world)
        level = std::max(level, int(std::ceil(float(g_world->maxMonsterLevel + g_world->minMonsterLevel) / 2.0f)));
    // An empty type name selects one of the two archetypes by alignment. A given name is passed on
    // with the second argument true instead.
    Entity* avatar = typeName.empty()
                         ? spawnMonster(good ? "ArchetypeAvatarGood" : "ArchetypeAvatarEvil", false, position, level)
                         : spawnMonster(typeName, true, position, level);
    if (!avatar)
        return nullptr;
    if (auto* actor = dynamic_cast<Actor*>(avatar))
        actor->RemoveGargoyleForms();
    avatar->flags &= ~EntityBase::kFlagHidden;
    PostDelete(avatar, kAvatarLifetime);
    auto* sentient = SentientCast<Sentient>(avatar);
    if (sentient)
        sentient->RecalculateStats(true);
    // Health is filled after the statistics are recalculated, so that it matches the new maximum.
    avatar->SetHealth(avatar->GetMaxHealth());
    // It comes in peace with everyone: no old grudges either way.
    if (sentient)
    {
        sentient->LeaveAllHateLists();
        sentient->ClearHateList();
    }
    const Player* closest = GetClosestPlayerAnyState(avatar->position);
    // The message depends on the nearest player, dead or alive, being within screen distance. The
    // effect and sound below are sent regardless.
    if (closest && g_gameData && WorldPos2::Distance(closest->position, avatar->position) < g_gameData->OnScreenDistance)
    {
        const std::string key = messageKey.empty() ? std::string("AvatarSpawned") : messageKey;
        const auto* sentient = SentientCast<const Sentient>(avatar);
        SendMsg(2, LIFESTONE_TEXT_KEY(key, "%s", GetSentientDisplayName(sentient, false, false, false).c_str()), true, 0,
                -1, -1);
    }
    SpawnEffect(good ? "Models/Effects/avatarSpawnedGood.mdl" : "Models/Effects/avatarSpawnedEvil.mdl",
                avatar->position, kAvatarEffectLifetime, nullptr);
    if (g_serverHost)
        g_serverHost->QueueSoundEvent(good ? "Sounds/avatarSpawnedGood.wav" : "Sounds/avatarSpawnedEvil.wav",
                                      avatar->entityId, avatar->position, kAvatarSoundRange, 1.0f, false);
    return avatar;
}

Level* Game::NextSecretLevel()
{
    if (!g_world || g_world->numSecretLevels <= 0)
        return nullptr;
    // A negative cursor means the walk has not begun. With secret levels starting at 20 and a
    // count of 3, successive calls give 20, 21, 22 and then null.
    const int next = secretLevelCursor < 0 ? g_world->secretLevelsBegin : secretLevelCursor + 1;
    if (next >= g_world->secretLevelsBegin + g_world->numSecretLevels)
        return nullptr;
    Level* level = g_world->GetLevel(next);
    // The cursor moves only when the level exists, so after a null level the next call tries the
    // same index again.
    if (level)
        secretLevelCursor = next;
    return level;
}

int Game::CountQuestsOfTypeForCovenant(int questType, const Covenant* covenant) const
{
    int count = 0;
    for (const Quest* quest : worldQuests)
    {
        const Entity* target = quest ? quest->target.GetAs<Entity>() : nullptr;
        // A quest counts only if it is active, of the asked type, and its target resolves to an
        // entity of this covenant. A null covenant gives 0, even for targets that have none.
        count += quest && quest->IsActive() && quest->questType == questType && target && covenant &&
                         target->GetCovenant() == covenant
                     ? 1
                     : 0;
    }
    return count;
}
