// Monsters that grow: promotion to the next rarity and its news, the lines special monsters say to
// the players they oppose, which quest monster taunts next, and the effects dying creatures leave.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/NpcChat.h"
#include "gamedata/QuestDefinition.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Projectile.h"
#include "server/entities/StatusEffect.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr int kTownNewsType = 4;
constexpr int kPromotionSpecificType = 6;
// Code here treats this rarity and everything above it as unique.
constexpr int kFirstUnique = 5;     // MonsterRarity::Unique
constexpr int kVeryRare = 4;        // MonsterRarity::VeryRare
constexpr int kHighestRarity = 15;  // MonsterRarity::Unique11
constexpr int kMinorEnhancement = 1;
constexpr int kAnyEnhancementKind = 0; // the spawn system draws minor, normal or major
constexpr uint32_t kFlagHidden = 0x400;
// An enhancement pick that finds nothing this many times in a row finds nothing at all: without
// a bound a level no enhancement fits would hang the promotion.
constexpr int kEnhancementPickTries = 16;
constexpr int kArchNemesisTauntWeight = 3;
// World quests of these types make their target a players' quest target.
constexpr std::array<int, 8> kPlayerTargetQuestTypes = {1, 3, 5, 26, 27, 42, 46, 47};

// Without a random generator the draw is 0, which makes the choices below settle on their first
// usable candidate.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// The first candidate whose running sum of weights exceeds a draw times the total; not empty.
template <typename T>
T* PickWeighted(const std::vector<std::pair<T*, float>>& candidates, float total)
{
    // For weights 2, 1 and 1 with a draw of 0.6, r is 2.4; the running sum goes 2, then 3, so the
    // second candidate is returned.
    const float r = Draw() * total;
    float running = 0.0f;
    for (const auto& [candidate, weight] : candidates)
    {
        running += weight;
        if (running > r)
            return candidate;
    }
    // Rounding or a draw of 1.0 can leave no sum above r; the last candidate then takes it.
    return candidates.back().first;
}

std::string RarityKey(int rarity)
{
    return FormatString("$$MonsterRarityName%d$$", rarity);
}

// A new unique monster of the type at the place, or none (no spawn system, no unique version, no room).
Actor* CreateUniqueMonster(MonsterType* type, const WorldPos2& position, int level)
{
    if (!type || !g_spawnSystem)
        return nullptr;
    Actor* monster = g_spawnSystem->CreateMonster(type, kFirstUnique, level, 0, false, false, position.cell, nullptr);
    if (!monster)
        return nullptr;
    // A type without a unique version shows by the rarity it comes back with, and is not placed at
    // all. In both failures the monster is still owned here and has to be deleted.
    if (monster->rarity != kFirstUnique || !g_spawnSystem->PlaceMonster(position, monster, 0, true, 0))
    {
        delete monster;
        return nullptr;
    }
    return monster;
}

// Either part is enough, a prefix or a suffix.
bool HasNameEnhancement(const StatusEffect* effect)
{
    return !effect->EntityNamePrefix.empty() || !effect->EntityNameSuffix.empty();
}

// The first minor enhancement that shows in the name, or none.
const StatusEffect* FirstMinorNameEnhancement(const Actor* monster)
{
    for (const StatusEffect* effect : monster->GetStatusEffects())
        if (effect && !effect->Removed && effect->EnhancementType == kMinorEnhancement && HasNameEnhancement(effect))
            return effect;
    return nullptr;
}

// Projectiles the monster fired or that fly at it are gone with the enhancement that shaped them.
void DeleteProjectilesOf(const Actor* monster)
{
    // Projectiles are not listed by owner, so the whole entity table is walked. Empty slots and
    // other entities fail the cast.
    for (int id = 0; id < Game::kEntitySlots; ++id)
        if (auto* projectile = dynamic_cast<Projectile*>(g_game->GetEntity(id)))
            if (projectile->firedBy.Get() == monster || projectile->target.Get() == monster)
                g_game->PostDelete(projectile, 0.0f);
}

float NormalisedFacing(float degrees)
{
    // The remainder keeps its sign and lies within one turn of zero, so a single correction is
    // enough: 270 becomes -90, -200 becomes 160. Both 180 and -180 stay as they are.
    float f = std::fmod(degrees, 360.0f);
    if (f > 180.0f)
        f -= 360.0f;
    else if (f < -180.0f)
        f += 360.0f;
    return f;
}

// An entity with a maximum health below 1 does not count as dead, whatever its health says.
bool IsDeadByHealth(const Entity* entity)
{
    return entity->GetMaxHealth() >= 1 && entity->health < 1;
}

// A character with a name of its own (drawn from a name file) rather than its kind's.
bool HasPersonalName(const Actor* monster)
{
    return (monster->monsterType && !monster->monsterType->RandomNameFile.empty()) ||
           (monster->archetype && !monster->archetype->RandomNameFile.empty());
}

int IndexOfCovenant(const std::vector<Covenant*>& covenants, const Covenant* covenant)
{
    // A null covenant gives -1 even if the search should meet a null slot, hence the extra test.
    const auto at = std::find(covenants.begin(), covenants.end(), covenant);
    return covenant && at != covenants.end() ? int(at - covenants.begin()) : -1;
}
} // namespace

// Chooses among five texts: one for characters, and for monsters a unique and an ordinary form,
// each with or without a killer. PromoteMonster passes the promoted monster, so the rarity tested
// is the new one.
std::string Game::FormatPromotionNews(const Actor* monster, const Entity* killer, const std::string& oldName,
                                      const std::string& oldRarity, const std::string& newName,
                                      const std::string& newRarity) const
{
    // Characters keep their name through a promotion, so their text carries the two rarities and
    // no old name.
    if (monster->IsNpc())
        return LIFESTONE_TEXT_KEY("NpcUpgrade", "%s %s %s", GetSentientDisplayName(monster, true, false, false).c_str(),
                                  oldRarity.c_str(), newRarity.c_str());
    const auto* killerSentient = SentientCast<const Sentient>(killer);
    const std::string killerName = killerSentient ? GetSentientDisplayName(killerSentient, false, true, true) : "";
    if (monster->rarity >= kFirstUnique)
        return killer ? LIFESTONE_TEXT_KEY("MonsterUpgradeFromKillUnique", "%s %s %s %s", oldName.c_str(), newName.c_str(),
                                           killerName.c_str(), newRarity.c_str())
                      : LIFESTONE_TEXT_KEY("MonsterUpgradeUnique", "%s %s %s", oldName.c_str(), newName.c_str(),
                                           newRarity.c_str());
    return killer ? LIFESTONE_TEXT_KEY("MonsterUpgradeFromKill", "%s %s %s %s", oldName.c_str(), newName.c_str(),
                                       killerName.c_str(), newRarity.c_str())
                  : LIFESTONE_TEXT_KEY("MonsterUpgrade", "%s %s %s", oldName.c_str(), newName.c_str(), newRarity.c_str());
}

// Returns the actor that carries the new rarity: the same object after a change in place, a new
// one after a replacement, or null when there is no promotion. After a replacement the old object
// is on its way out, so callers must go on with the returned pointer.
Actor* Game::PromoteMonster(Actor* monster, Entity* killer, bool makeUnique, bool alwaysAnnounce)
{
    // Followers, covenant members, pets, gargoyles, lifeless things and the dead are not promoted.
    if (!monster || IsDeadByHealth(monster) || monster->pet || monster->gargoyle || monster->IsInanimate() ||
        monster->HasStatusEffect("EnhancementNewUndead") || monster->GetLeader() || monster->GetCovenant())
        return nullptr;
    // Holders of a personal name are refused until they are unique; from there on they can rise.
    if (HasPersonalName(monster) && monster->rarity < kFirstUnique)
        return nullptr;

    // Name, rarity, health share, place and facing are read before anything changes, since the
    // steps below alter or replace the monster they come from.
    const std::string oldName = monster->GetDisplayName(true, true);
    const std::string oldRarity = RarityKey(monster->rarity);
    const int maxHealth = monster->GetMaxHealth();
    const float fraction = maxHealth > 0 ? float(monster->health) / float(maxHealth) : 1.0f;
    const WorldPos2 position = monster->position;
    const float facing = monster->facing;

    Actor* promoted = monster;
    // Reaching unique takes a new monster. Rarity 2 with makeUnique is replaced, rarity 2 without
    // it rises to 3 in place, rarity 4 is replaced either way, and rarity 6 rises to 7 in place.
    // Characters are changed in place in every case.
    const bool replace =
        !monster->IsNpc() && ((makeUnique && monster->rarity < kFirstUnique) || monster->rarity == kVeryRare);
    if (replace)
    {
        promoted = CreateUniqueMonster(monster->monsterType, position, monster->GetStat(CharacterStat::Level));
        if (!promoted)
            return nullptr;
    }
    else
    {
        if (!g_spawnSystem)
            return nullptr;
        // At the top rarity the number stays at 15, and the step taken is the enhancement upgrade.
        const int rarity = std::min(monster->rarity + 1, kHighestRarity);
        // New rarities 1, 3, 6, 8, 10, 12 and 14 add an enhancement; 2, 4, 5 and the odd ones from
        // 7 to 15 upgrade a minor one that is already there.
        const bool gainsEnhancement = rarity == 1 || rarity == 3 || (rarity > kFirstUnique && rarity % 2 == 0);
        if (gainsEnhancement)
        {
            DatabaseEntry* enhancement = nullptr;
            for (int tries = 0; tries < kEnhancementPickTries && !enhancement; ++tries)
                enhancement = g_spawnSystem->PickEnhancement(position.cell, monster,
                                                             monster->GetStat(CharacterStat::Level), kAnyEnhancementKind);
            // Nothing has been changed on the monster yet, so giving up here leaves it as it was.
            if (!enhancement)
                return nullptr;
            monster->AddStatusEffect(enhancement, monster, monster->GetStat(CharacterStat::Level), 0);
        }
        else
        {
            const StatusEffect* minor = FirstMinorNameEnhancement(monster);
            if (!minor)
                return nullptr;
            // Copied before the removal, because the effect that holds the string may be gone
            // afterwards.
            const std::string upgrade = minor->UpgradeEnhancement1;
            monster->RemoveStatusEffectsByEntry(minor->GetEntry(), true);
            DeleteProjectilesOf(monster);
            DatabaseEntry* next = g_database && !upgrade.empty() ? g_database->FindEntry(upgrade) : nullptr;
            if (!next || !monster->ApplyEffectAtOwnLevel(next))
                return nullptr;
        }
        // The rarity changes only once the enhancement step has succeeded.
        g_spawnSystem->ChangeMonsterRarity(monster, rarity);
    }

    promoted->SetPosition(position);
    promoted->facing = NormalisedFacing(facing);
    promoted->flags &= ~kFlagHidden;
    promoted->gargoyle = false;
    // Keeps the share of health, not the number: 30 of 120 is 0.25, and with a new maximum of 250
    // that makes 62.5, rounded up to 63. Rounding up also keeps a barely living monster from
    // landing on 0. It has to follow the enhancement and rarity changes, which can move the
    // maximum.
    promoted->health = int(std::ceil(float(promoted->GetMaxHealth()) * fraction));
    const std::string newRarity = RarityKey(promoted->rarity);

    const float onScreen = g_gameData ? g_gameData->OnScreenDistance : 0.0f;
    // Without game data the distance is 0 and no player counts as near enough to see it.
    const bool seen = GetDistanceToClosestPlayer(position) < onScreen;
    // The quest question goes to the old monster, whose quest index is the one at hand. The
    // chat-only setting silences this news but not the floating text below.
    if ((alwaysAnnounce || seen || IsQuestMonsterOfPlayers(monster)) &&
        !(g_gameData && g_gameData->SendOnlyChatMessages))
    {
        const std::string text =
            FormatPromotionNews(promoted, killer, oldName, oldRarity, promoted->GetDisplayName(true, true), newRarity);
        const float range = g_gameData ? g_gameData->LevelWidth : 0.0f;
        SendToPlayersInRange(FormatMsgLine(kTownNewsType, text, true, kPromotionSpecificType, -1, -1), position, range,
                             nullptr);
    }
    SendToPlayersInRange(FormatString("dmg %d $$MonsterPromoted$$", promoted->entityId), position, onScreen, nullptr);
    // Quests still point at the old object here, so the test uses it, while the speaker is the
    // promoted one.
    if (IsPlayerQuestTarget(monster))
    {
        std::string parameters;
        MakeTextParams(parameters, "%s", promoted->GetDisplayName(true, true).c_str());
        SendMonsterChat(GetRandomPlayer(), promoted, "MonsterUpgrade", parameters);
    }
    // Comes last because the quest tests above still read the old monster. After a change in place
    // both pointers are the same and nothing may be deleted.
    if (promoted != monster)
        PostDelete(monster, 0.0f);
    return promoted;
}

// A speaker must have an archetype and be either special or hostile to the player's covenant. The
// line then goes to that one player.
void Game::SendMonsterChat(Player* player, Actor* speaker, const std::string& event, const std::string& parameters)
{
    if (!player || !speaker || event.empty())
        return;
    const Covenant* own = speaker->GetCovenant();
    const Covenant* theirs = player->GetCovenant();
    const bool special = speaker->rarity > kVeryRare || speaker->IsNpc();
    // Both sides need a covenant for this; otherwise only rarity or being a character lets the
    // speaker talk.
    const bool hostile = own && theirs && own->IsHostileTo(IndexOfCovenant(covenants, theirs), false);
    if ((!special && !hostile) || !speaker->archetype)
        return;
    std::string text;
    const NpcChat* line = PickNpcChatLine(speaker, player, false, event, StringHashNoCase(event), text);
    // With a chance of 0.25 a draw of 0.1 speaks and one of 0.25 stays silent. The roll is skipped
    // when no line object was returned, and the text alone decides.
    if (line && !(Draw() < line->DynamicChance))
        return;
    if (text.empty())
        return;
    // A dynamic line takes the caller's parameters; any other came with the standard ones.
    std::string statement = text;
    if (line && line->Dynamic)
        MakeTextKey2(statement, StripTextKeyMarkers(text), parameters);
    SendDiplomacyStatement(speaker, speaker, player, own, speaker->GetDisplayName(true, true), statement);
    // Whoever hears the speaker learns where it is, if a world quest is after it.
    if (const int quest = FindQuestIndexOfTarget(speaker); quest >= 0)
        StartEnemySearch(player, quest, true);
}

void Game::SendDiplomacyStatement(const Actor* actor, const Entity* speaker, const Player* player,
                                  const Covenant* covenant, const std::string& name, const std::string& statement)
{
    if (!player || statement.empty())
        return;
    // The client message uses -1 for whatever is absent: covenant, speaker or archetype.
    int archetypeIndex = -1;
    if (actor && actor->archetype && g_gameData)
    {
        const auto& list = g_gameData->MonsterArchetypes;
        const auto at = std::find(list.begin(), list.end(), actor->archetype);
        archetypeIndex = at != list.end() ? int(at - list.begin()) : -1;
    }
    SendToPlayer(player, FormatString("diplomacyStatement %d %d %d \"%s\" \"%s\"", IndexOfCovenant(covenants, covenant),
                                      speaker ? speaker->entityId : -1, archetypeIndex,
                                      SanitizePlayerText(name).c_str(), statement.c_str()));
}

// Gives the position in worldQuests of the first quest with this target, whether that quest is
// open or finished.
int Game::FindQuestIndexOfTarget(const Entity* entity) const
{
    if (!entity)
        return -1;
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
        if (worldQuests[i] && worldQuests[i]->target.Get() == entity)
            return int(i);
    return -1;
}

// Follows quest, giver and covenant; a gap anywhere in that chain means no.
bool Game::IsGivenByPlayerCovenant(const Quest* quest) const
{
    const auto* giver = quest ? quest->giver.GetAs<Entity>() : nullptr;
    const Covenant* covenant = giver ? giver->GetCovenant() : nullptr;
    return covenant && covenant->IsPlayerCovenant();
}

// Goes by the index the monster itself carries, range-checked first. It does not ask whether the
// quest is still active or the monster its target; IsPlayerQuestTarget does.
bool Game::IsQuestMonsterOfPlayers(const Actor* monster) const
{
    if (!monster || monster->questIndex < 0 || monster->questIndex >= int(worldQuests.size()))
        return false;
    return IsGivenByPlayerCovenant(worldQuests[std::size_t(monster->questIndex)]);
}

// Searches from the quests' side, and one quest must meet all conditions at once: active, aimed at
// this monster, given by a player covenant and of a listed type.
bool Game::IsPlayerQuestTarget(const Actor* monster) const
{
    if (!monster)
        return false;
    for (const Quest* quest : worldQuests)
        if (quest && quest->IsActive() && quest->target.Get() == monster && IsGivenByPlayerCovenant(quest) &&
            std::find(kPlayerTargetQuestTypes.begin(), kPlayerTargetQuestTypes.end(), quest->questType) !=
                kPlayerTargetQuestTypes.end())
            return true;
    return false;
}

// Weighs the open quests given by player covenants and draws one; null when none qualifies.
Quest* Game::PickTauntQuest()
{
    std::vector<std::pair<Quest*, float>> candidates;
    float total = 0.0f;
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
    {
        Quest* quest = worldQuests[i];
        if (!quest || quest->index < 0 || !quest->definition || quest->solved || quest->failed ||
            !IsGivenByPlayerCovenant(quest))
            continue;
        float weight = quest->definition->TauntChance;
        if (int(i) == archNemesisQuest)
            weight *= kArchNemesisTauntWeight;
        // The mean event time divided by 60. Dividing the weight by it makes quests with rarer
        // events taunt less: chance 1 with times 300 and 900 gives a mean of 600, a divisor of 10
        // and a weight of 0.1, or 0.3 for the arch nemesis.
        const float perMinute = ((quest->definition->MinEventTime + quest->definition->MaxEventTime) / 2.0f) / 60.0f;
        if (perMinute <= 0.0f)
            continue;
        weight /= perMinute;
        // Leaving out weights of zero or below keeps the running sum in PickWeighted rising.
        if (weight <= 0.0f)
            continue;
        candidates.emplace_back(quest, weight);
        total += weight;
    }
    return candidates.empty() ? nullptr : PickWeighted(candidates, total);
}

// The fancy flag selects a different list, and an empty one is not replaced by the other: no
// effect appears.
void Game::SpawnDeathEffect(Entity* entity, bool fancy)
{
    if (!entity)
        return;
    std::vector<std::string> effects;
    DatabaseEntry::GetStrings(entity->GetEntry(), fancy ? "FancyDeathEffect" : "DeathEffect", effects);
    if (effects.empty())
        return;
    const int count = int(effects.size());
    // With 3 effects a draw of 0.5 gives index 1; a draw of 1.0 would give 3 and is held at 2.
    const int index = std::min(int(std::floor(Draw() * float(count))), count - 1);
    SpawnEffect(effects[std::size_t(index)], entity->position, Entity::kDeathEffectTime, nullptr);
}

// Looks at the plain list alone, so an entry with just fancy effects counts as having none.
bool Game::HasDeathEffect(const Sentient* sentient) const
{
    return sentient && !DatabaseEntry::GetString(sentient->GetEntry(), "DeathEffect").empty();
}
