// A named quest monster fights back when a player hurts it: each health band the blow crosses gives it
// a chance of a tactic (potion, banish, retreat, run, elixir, powerup, resistance, a diversion in town,
// a reinforcement). Each tactic is a quest entry whose name carries its chance modifiers.
#include "server/quests/Quest.h"
#include "server/quests/QuestNotices.h"

#include "content/Database.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <array>
#include <cmath>

namespace
{
constexpr float kTeleportSoundRange = 300.0f;
constexpr float kTeleportEffectSeconds = 2.0f;
constexpr float kRunMorale = -20.0f;
constexpr int kTacticNoticeType = 2;
constexpr int kMaxLevelsAbove = 2; // a related monster quest is never much harder than this one
constexpr const char* kTeleportSound = "Sounds/Objects/teleport.wav";
constexpr const char* kTeleportModel = "Models/Effects/teleport.mdl";

// The base chance from the definition is first adjusted for this quest. A result of zero or less
// fails without using up a random draw.
bool Roll(const char* tactic, const Quest* quest, float chance)
{
    const float p = Quest::GetTacticChance(tactic, quest, chance);
    return p > 0.0f && g_random && g_random->Chance(p, 0);
}

void TacticNotice(const std::string& text)
{
    if (g_game)
        g_game->SendToAllPlayers(Game::FormatMsgLine(kTacticNoticeType, text, true, 0, -1, -1));
}

// Uses the monster's position at the moment of the call, so a caller that is about to move the
// monster has to ask first.
bool Near(const Entity* monster)
{
    return g_game && g_gameData && monster &&
           g_game->GetDistanceToClosestPlayer(monster->position) < g_gameData->OnScreenDistance;
}

void TeleportEffects(const Entity* at)
{
    if (g_serverHost)
        g_serverHost->QueueSoundEvent(kTeleportSound, at->entityId, at->position, kTeleportSoundRange, 1.0f, false);
    if (g_game)
        g_game->SpawnEffect(kTeleportModel, at->position, kTeleportEffectSeconds, nullptr);
}

DatabaseEntry* Effect(const std::string& name)
{
    return g_database ? g_database->FindEntry(name) : nullptr;
}

// Three-way pick: the first with 0.33, else the second with 0.5, else the third.
const char* PickOfThree(const char* a, const char* b, const char* c)
{
    if (!g_random)
        return c;
    if (g_random->Chance(0.33f, 0))
        return a;
    // The second draw splits the remaining 0.67 in half, so b and c get about 0.335 each.
    return g_random->Chance(0.5f, 0) ? b : c;
}

void CreateChildQuest(const char* name, Quest* parent)
{
    if (g_game && g_database)
        if (const DatabaseEntry* entry = g_database->FindEntry(name))
            g_game->TryCreateQuest(entry, parent);
}
} // namespace

float Quest::ApplyFavoriteQuestMult(const DatabaseEntry* entry, float chance) const
{
    const MonsterType* type = GetTargetEntry(0);
    return type && type->Archetype ? type->Archetype->ApplyFavoriteQuestMult(entry, chance) : chance;
}

// Collects the levels linked below and above plus up to eight neighbours, then draws one evenly. A
// level reachable both ways is listed twice and is twice as likely. Returns -1 when there is no
// level, no link or no random source.
int Quest::PickNeighbourLevel() const
{
    const int here = const_cast<Quest*>(this)->GetTargetLevel();
    if (!g_world || here < 0)
        return -1;
    std::vector<int> candidates;
    if (const Level* level = g_world->GetLevel(here))
        for (int linked : {level->GetDownLevel(), level->GetUpLevel()})
            if (linked >= 0)
                candidates.push_back(linked);
    for (int slot = 0; slot < 8; ++slot)
        if (const int neighbour = g_world->GetLevelNeighbor(here, slot); neighbour >= 0)
            candidates.push_back(neighbour);
    if (candidates.empty() || !g_random)
        return -1;
    return candidates[std::size_t(g_random->Int(int(candidates.size()), 0))];
}

// Mode 0 looks for a child of this quest whose monster could be brought in as help; any other mode
// looks for an unrelated quest whose giver belongs to the same covenant. Returns null when nothing
// qualifies.
Quest* Quest::PickRelatedMonsterQuest(int mode) const
{
    if (!g_game || !g_random)
        return nullptr;
    const Entity* mine = target.GetAs<Entity>();
    const Entity* myGiver = GetGiver();
    const Covenant* myCovenant = myGiver ? myGiver->GetCovenant() : nullptr;
    std::vector<Quest*> candidates;
    for (Quest* other : g_game->worldQuests)
    {
        // A level 10 quest accepts others up to level 12.
        if (!other || other == this || !other->IsAllyCandidate() || other->level > level + kMaxLevelsAbove)
            continue;
        const bool isChild = other->hasParent && other->linkedQuestId == index;
        if (mode == 0)
        {
            const Entity* theirs = other->target.GetAs<Entity>();
            // A child whose monster already stands within screen distance is no reinforcement. If
            // either monster is missing the distance cannot be tested and the child stays in the
            // list.
            if (!isChild || (mine && theirs && g_gameData &&
                             WorldPos2::Distance(mine->position, theirs->position) < g_gameData->OnScreenDistance))
                continue;
        }
        else
        {
            // A quest without a giver counts as having no covenant, so two such quests match each
            // other.
            const Entity* theirGiver = other->GetGiver();
            // An ancestor as ally would make the parent chain a loop.
            if (isChild || IsAncestor(other) || (theirGiver ? theirGiver->GetCovenant() : nullptr) != myCovenant)
                continue;
        }
        candidates.push_back(other);
    }
    if (candidates.empty())
        return nullptr;
    return candidates[std::size_t(g_random->Int(int(candidates.size()), 0))];
}

std::string Quest::GetMonsterName() const
{
    auto* self = const_cast<Quest*>(this);
    return Game::SanitizePlayerText(questType == QuestType::Renegade ? self->GetTargetName(1)
                                                                     : self->GetMonsterTargetText(1, true, false, false, 0));
}

// Players hold their own copies of a quest, found by its index, so a change to the master quest
// reaches them through this call. The copy != this test prevents copying a quest onto itself.
void Quest::SyncToPlayerCopies()
{
    if (!g_game || index < 0)
        return;
    for (Player* player : g_game->players)
        if (player)
            if (const int slot = player->FindQuestSlot(index); slot >= 0)
                if (Quest* copy = player->GetQuestSlot(slot); copy && copy != this)
                    copy->CopyFrom(this);
}

// Expects the damage to be already taken off the monster's health. Tactics are tried in a fixed
// order: ambush, potion, then escapes at a quarter health, then strengthening, diversion and
// reinforcement. A successful banish or flight returns early and skips the rest.
void Quest::ApplyTactic(Actor* monster, Entity* attacker, int damage)
{
    if (!monster || !attacker || monster->GetMaxHealth() <= 0 || ended || solved || target.Get() != monster ||
        !monster->archetype || !monster->archetype->CanUseTactics || !definition)
        return;
    // A blow that killed the monster leaves it no tactic.
    if (monster->GetHealth() <= 0)
        return;
    const QuestDefinition& d = *definition;
    const bool playerControlled = Game::IsPlayerControlled(attacker);
    auto* player = PlayerCast<Player>(attacker);

    if (playerControlled && !ambushUsed)
    {
        // Set before the roll, so the first blow from the player's side uses up the ambush chance
        // even when the roll fails.
        ambushUsed = true;
        if (Roll("QuestTacticAmbush", this, d.AmbushChance))
            CreateChildQuest("BaseQuestAmbush", this);
    }

    const float maxHealth = float(monster->GetMaxHealth());
    // Health before the blow is rebuilt by adding the damage back. With 200 maximum, 90 left and
    // 70 damage, the share falls from 0.8 to 0.45 and crosses the 0.75 and 0.5 bands but not 0.33.
    const float before = float(monster->GetHealth() + damage) / maxHealth;
    const float after = float(monster->GetHealth()) / maxHealth;
    const auto crossed = [&](float band) { return after < band && before >= band; };
    // All bands are fixed before any tactic runs, so healing from the potion below does not change
    // which other tactics this blow allows.
    const bool band75 = crossed(0.75f), band50 = crossed(0.5f), band33 = crossed(0.33f), band25 = crossed(0.25f);
    const std::string name = GetMonsterName();
    const auto nearNotice = [&](const std::string& text) {
        if (Near(monster))
            TacticNotice(text);
    };

    if (band33 && Roll("QuestTacticPotion", this, d.PotionChance))
        if (DatabaseEntry* potion = Effect("StatusEffectPotionHealth"))
        {
            monster->AddStatusEffect(potion, monster, monster->GetEffectiveLevel(), 0);
            nearNotice(LIFESTONE_TEXT_KEY("MonsterUsedPotion", "%s", name.c_str()));
        }

    bool fled = false;
    if (band25)
    {
        // Needs the attacker to be a Player, as it is the player who gets moved; a blow from
        // something the player merely controls cannot lead to a banish.
        if (Roll("QuestTacticBanish", this, d.BanishChance) && player &&
            level >= QuestMinLevelByName("QuestTacticBanish"))
            if (const int away = PickNeighbourLevel(); away >= 0 && g_world)
            {
                const WorldPos2 place = g_world->GetRandomPositionInLevel(away);
                TeleportEffects(monster);
                player->Relocate(place, false);
                TeleportEffects(monster);
                TacticNotice(PlainKey("PlayerBanished"));
                MonsterTaunt("MonsterBanishedPlayer", player);
                // The attacker is gone, so the monster has no need of a further tactic for this
                // blow.
                return;
            }
        if (Roll("QuestTacticRetreat", this, d.RetreatChance))
        {
            const int away = PickNeighbourLevel();
            // RollForTargetLevel moves the quest itself to the new level; if it refuses, the
            // monster stays and may still run.
            if (away >= 0 && away != GetTargetLevel() && RollForTargetLevel(away) && g_world)
            {
                SyncToPlayerCopies();
                // Announced before the move, because the nearness test measures from the monster's
                // current position and would fail for the players left behind.
                nearNotice(LIFESTONE_TEXT_KEY("MonsterRetreat", "%s %s", name.c_str(), GetTargetLevelText(2, false).c_str()));
                TeleportEffects(monster);
                monster->Relocate(g_world->GetRandomPositionInLevel(GetTargetLevel()), false);
                monster->ClearHateList();
                TeleportEffects(monster);
                if (player)
                    MonsterTaunt("MonsterRetreated", player);
                fled = true;
            }
        }
        // Running is tried when the retreat did not happen. The monster stays on its level, with
        // its morale lowered and its enemies forgotten.
        if (!fled && Roll("QuestTacticRun", this, d.RunChance))
        {
            monster->SetMorale(kRunMorale);
            monster->ClearHateList();
            nearNotice(LIFESTONE_TEXT_KEY("MonsterFleeing", "%s", name.c_str()));
            fled = true;
        }
        if (fled)
        {
            if (playerControlled && Roll("QuestTacticAmbushOnRetreat", this, d.AmbushOnRetreat))
                CreateChildQuest("BaseQuestAmbush", this);
            return;
        }
    }

    if (band75)
    {
        // The powerup is rolled when the elixir roll fails, so one blow never gives both.
        if (Roll("QuestTacticElixir", this, d.ElixirChance))
        {
            if (DatabaseEntry* elixir = Effect(PickOfThree("StatusEffectElixirStrength", "StatusEffectElixirDexterity",
                                                           "StatusEffectElixirVitality")))
            {
                // The health share is taken before the effect, which may change the maximum. At 50
                // of 100, a maximum raised to 130 gives 65 health. Rounding up keeps a living
                // monster from dropping to 0.
                const float share = float(monster->GetHealth()) / float(std::max(1, monster->GetMaxHealth()));
                monster->AddStatusEffect(elixir, monster, monster->GetEffectiveLevel(), 0);
                monster->SetHealth(int(std::ceil(share * float(monster->GetMaxHealth()))));
                nearNotice(LIFESTONE_TEXT_KEY("MonsterUsedElixir", "%s", name.c_str()));
            }
        }
        else if (Roll("QuestTacticPowerup", this, d.PowerupChance) && monster->HasRightHandWeapon())
            if (DatabaseEntry* powerup = Effect(PickOfThree("StatusEffectPowerupFireWeaponSmall",
                                                            "StatusEffectPowerupPoisonWeaponSmall",
                                                            "StatusEffectPowerupAcidWeaponSmall")))
            {
                monster->AddStatusEffect(powerup, monster, monster->GetEffectiveLevel(), 0);
                nearNotice(LIFESTONE_TEXT_KEY("MonsterUsedPowerup", "%s", name.c_str()));
            }
    }

    if (band50 && Roll("QuestTacticResistance", this, d.ResistanceChance))
    {
        static constexpr std::array<const char*, 6> kResistances = {
            nullptr,
            "StatusEffectPotionResistanceFire",
            "StatusEffectPotionResistanceCold",
            "StatusEffectPotionResistancePoison",
            "StatusEffectPotionResistanceLightning",
            "StatusEffectPotionResistanceMagic"};
        // The last damage type is the index into the table, so type 3 picks the poison resistance.
        // Type 0 and types beyond the table have no matching effect.
        const int kind = monster->lastDamageType;
        if (kind > 0 && kind < int(kResistances.size()))
            if (DatabaseEntry* resistance = Effect(kResistances[std::size_t(kind)]))
            {
                monster->AddStatusEffect(resistance, monster, monster->GetEffectiveLevel(), 0);
                nearNotice(LIFESTONE_TEXT_KEY("MonsterUsedResistance", "%s", name.c_str()));
            }
    }

    // A blow that crosses just the 0.33 band, such as 0.4 to 0.3, allows the potion and nothing
    // below.
    if (!(band25 || band50 || band75))
        return;
    if (Roll("QuestTacticDiversion", this, d.DiversionChance) && level >= QuestMinLevelByName("QuestTacticDiversion") &&
        playerControlled && g_game)
        if (const Entity* npc = GetGiver(); npc && g_game->IsPlayerCovenant(npc->GetCovenant()))
            CreateChildQuest("BaseQuestTownAttack", this);
    if (Roll("QuestTacticReinforcement", this, d.ReinforcementChance))
        if (Quest* helper = PickRelatedMonsterQuest(0))
        {
            if (helper->GetTargetLevel() != GetTargetLevel())
            {
                // The helper's quest has to accept this level before its monster is moved here;
                // otherwise quest and monster would disagree about where the target is.
                if (!helper->RollForTargetLevel(GetTargetLevel()))
                    return;
                helper->SyncToPlayerCopies();
            }
            if (auto* other = helper->target.GetAs<Entity>())
            {
                other->Relocate(monster->position, false);
                nearNotice(LIFESTONE_TEXT_KEY("MonsterReinforcement", "%s", helper->GetMonsterName().c_str()));
            }
        }
}
