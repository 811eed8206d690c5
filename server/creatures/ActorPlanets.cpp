// Member planets as places: a player explores an unexplored one by using it, a member reports what
// it knows to its covenant, a member at no health is destroyed (and may be taken over or degraded),
// and a member may change its planet type. Also what a killer of this kind answers the death code.
#include "server/creatures/Actor.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/PlanetType.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kExploreXpSource = 4;
constexpr int kMessageType = 2;
constexpr int kQuestFailedMemberLost = 2;
constexpr int kEntryTypeChest = 20;
constexpr int kEntryTypeEnhancement = 6;
constexpr int kUniqueRarity = 5;
constexpr int kEscortTask = 3;
constexpr float kHomePlanetRange = 50.0f; // the covenant's home place names the member this near
constexpr const char* kNewUndeadEffect = "EnhancementNewUndead";
constexpr const char* kUniqueNameEnd = "^c145";

// Without a random source no draw succeeds.
bool Draw(float chance)
{
    return g_random && g_random->Chance(chance, 0);
}

std::string DisplayName(const Actor* actor)
{
    return g_game ? g_game->GetSentientTextName(actor, false, false, false)
                  : std::string();
}

// A chest text is a key, or a whole text with its parameter group where the name goes.
std::string ChestText(const std::string& text, const std::string& name)
{
    // "Chest on %s" with the name Vega becomes "Chest on Vega"; only the first "%s" is replaced.
    // Text without one is sent as a key with the name as its parameter.
    const std::size_t at = text.find("%s");
    if (at == std::string::npos)
        return LIFESTONE_TEXT_KEY(text, "%s", name.c_str());
    std::string out = text;
    out.replace(at, 2, name);
    return out;
}

void SendExploreMessage(Game* game, Player* player, const std::string& text)
{
    game->SendToPlayer(player, Game::FormatMsgLine(kMessageType, text, true, 0, -1, -1));
}
} // namespace

void Actor::TryUse(Entity* user)
{
    // Only a planet is explored; any other actor is used as every entity is.
    if (!planetType)
        return Entity::TryUse(user);
    // Anything but an unexplored member planet ignores the use, so an explored one starts no
    // timer.
    if (!user || !HasRecruitData() || !(flags & kUnexploredFlag))
        return;
    // Without a world the planet counts as level 1, and without a game the use takes no time and
    // happens at once.
    const int objectLevel = g_world ? g_world->GetLevelMonsterLevel(position.cell) : 1;
    const float t = g_game ? g_game->GetUseTimeForLevels(objectLevel, user->GetStat(CharacterStat::Level)) : 0.0f;
    auto* sentient = SentientCast<Sentient>(user);
    // A timed use ends in Use through the user's "use" action.
    if (t > 0.0f && sentient)
        sentient->StartTimedEvent("UseEntity", 9, t);
    else
        Use(user);
}

void Actor::Use(Entity* user)
{
    if (!planetType)
        return Entity::Use(user);
    Use(user, PlayerCast<Player>(user));
}

void Actor::Use(Entity* user, Player* player)
{
    (void)user;
    // Checked again although TryUse did so, because a timed use ends later and another player may
    // have explored the planet meanwhile.
    if (!player || !HasRecruitData() || !(flags & kUnexploredFlag) || !g_game)
        return;
    // Cleared before any reward, so a second use finds nothing left to give.
    flags &= ~kUnexploredFlag;
    g_game->OnPlanetExplored(this, player);
    g_game->OnPlaceDiscovered(this, user);

    // The incomes are asked for the largest population the planet can hold, not the present one: a
    // multiplier of 2 and size 5 give 10. The added 1 keeps the experience above zero on a planet
    // that yields nothing.
    const float cap = planetType && monsterType ? planetType->MaxPopulationMult * float(monsterType->PlanetSize) : 0.0f;
    const float xp = 1.0f + GetFoodIncome(cap, nullptr) + GetMineralsIncome(cap, nullptr, false) +
                     ComputeTechnologyIncome(cap, nullptr, false) + ComputeMoneyIncome(cap, nullptr, false);
    const int objectLevel = g_world ? g_world->GetLevelMonsterLevel(position.cell) : 1;
    player->AddXp(objectLevel, kExploreXpSource, xp);

    bool chestFound = false;
    if (g_gameData)
    {
        const GameData& d = *g_gameData;
        // The lists are parallel; a short one ends the walk, and a missing text reads empty.
        const std::size_t count = std::min(d.PlanetChestName.size(), d.PlanetChestChance.size());
        for (std::size_t i = 0; i < count; ++i)
        {
            // An empty or missing requirement leaves the chest open to every planet; otherwise the
            // planet must carry that effect.
            const std::string required = i < d.PlanetChestRequiredStatusEffect.size() ? d.PlanetChestRequiredStatusEffect[i] : "";
            if (!required.empty() && !HasStatusEffect(required))
                continue;
            DatabaseEntry* chest = g_database ? g_database->FindEntry(d.PlanetChestName[i], {}, kEntryTypeChest) : nullptr;
            const float chance = d.PlanetChestChance[i];
            // The draw comes last, so a chest with no database entry uses up no random number.
            if (!chest || !Draw(chance))
                continue;
            if (g_spawnSystem)
                g_spawnSystem->SpawnPlanetChest(chest, position.cell, position, player);
            const std::string key = i < d.PlanetChestText.size() ? d.PlanetChestText[i] : "";
            if (!key.empty())
                SendExploreMessage(g_game, player, ChestText(key, DisplayName(this)));
            // A chest won by chance ends the whole exploration, while one with chance 1 or more
            // lets the walk go on. With chances 1, 0.3 and 0.5, the first is always placed, and if
            // the second hits, the third is never drawn. In both cases the size message below is
            // left out.
            if (chance < 1.0f)
                return;
            chestFound = true;
        }
    }
    if (planetType && monsterType && !chestFound)
    {
        std::string description;
        planetType->GetSizeTypeName(monsterType->PlanetSize, description);
        SendExploreMessage(g_game, player,
                           LIFESTONE_TEXT_KEY("DiscoveredPlanet", "%s %s", DisplayName(this).c_str(), description.c_str()));
    }
}

// A timer that is not armed reports at once; after that the next report waits for KnowledgeTime to
// run out. Without a covenant the timer is left alone, so joining one later is not delayed by it.
void Actor::UpdateKnowledge()
{
    Covenant* covenant = GetCovenant();
    if (!covenant || (knowledgeTimer.armed && knowledgeTimer.remaining > 0.0f))
        return;
    RearmTimer(knowledgeTimer, archetype ? archetype->KnowledgeTime : 0.0f);
    covenant->RecordVisit(position, this);
}

// The order matters: the announcement comes first, then the stats are emptied, then the covenant
// loses the member, and only then may the planet be taken over or degraded. A planet without a
// covenant is emptied but goes no further than that.
void Actor::DestroyMember()
{
    Entity* by = killer.GetAs<Entity>();
    auto* byActor = dynamic_cast<Actor*>(by);
    // Taken once at the start, because covenantIndex is reset further down while the covenant that
    // lost the planet still has to be told.
    Covenant* covenant = GetCovenant();
    if (byActor && g_game)
    {
        const std::string name = DisplayName(this);
        std::string event;
        std::string parameters;
        // A killer's covenant decides first, whatever its rarity. Without one, rarity 4 is
        // announced by its monster type and rarity 5 by its own name in its rarity colour.
        if (const Covenant* theirs = byActor->GetCovenant())
        {
            event = "PlanetDestroyedByRace";
            parameters = LIFESTONE_TEXT_PARAMS("%s %s", name.c_str(), Game::SanitizePlayerText(theirs->GetName()).c_str());
        }
        else if (byActor->rarity < kUniqueRarity)
        {
            event = "PlanetDestroyedByNormalMonster";
            parameters = LIFESTONE_TEXT_PARAMS("%s %s", name.c_str(),
                                               byActor->monsterType ? byActor->monsterType->Name.c_str() : "");
        }
        else
        {
            event = "PlanetDestroyedByUniqueMonster";
            const std::string colour = g_gameData ? g_gameData->GetRarityColorCode(byActor->rarity) : std::string();
            parameters = LIFESTONE_TEXT_PARAMS("%s %s%s%s", name.c_str(), colour.c_str(), DisplayName(byActor).c_str(),
                                               kUniqueNameEnd);
        }
        g_game->SendNpcMessage(false, event, parameters, 0, nullptr, covenant, this, nullptr);
    }

    maxHealth = 0;
    health = 0;
    SetHealth(0);
    SetStat(CharacterStat::Population, 0);
    SetStat(CharacterStat::Food, 0);
    SetStat(CharacterStat::Minerals, 0);
    ++memberDeaths;
    // Removes the mark of an earlier takeover, so that only the present killer can set it again
    // below.
    RemoveStatusEffectsByName(kNewUndeadEffect);
    if (!covenant)
        return;
    // The loss and the loot are handled while the planet still belongs to its covenant.
    if (g_game)
        g_game->OnNpcLost(this, by);
    if (!IsGuard())
        DropLoot(true, false, 0);
    covenant->RemoveMember(this);
    covenantIndex = -1;
    covenant->OnMemberPlanetLost(this, by);
    // Asked after RemoveMember, so this planet no longer counts. The eliminated flag keeps a
    // covenant that has already fallen from being destroyed again.
    if (!covenant->eliminated && covenant->HasNoMembersLeft())
        covenant->Destroy(by, true, true);
    if (g_game)
    {
        g_game->FailQuestsInvolvingNpc(this, kQuestFailedMemberLost);
        g_game->UpdateLevelCovenantPresence(position.cell);
    }
    // An undead killer passes its effect on, and the emptied planet gets a population again.
    // GetCovenant is asked afresh for the recruit value, since the local pointer names the
    // covenant that lost the planet.
    if (byActor && byActor->IsNewUndead())
    {
        AddStatusEffectByName(kNewUndeadEffect, byActor, 1, 0);
        SetPopulation(ActorCovenant::GetRecruitValue(GetCovenant(), this), true);
    }
    // Passing notBetter refuses a degraded type with a higher population multiplier than the
    // present one. The change is silent, so the empty message key is never used.
    if (planetType && g_gameData && Draw(g_gameData->DegradePlanetAfterDestroyedChance))
        ChangePlanetType(planetType->DegradePlanetType, true, false, "", true);
}

// Every check comes before the first change, so a false result leaves the planet as it was.
bool Actor::ChangePlanetType(const std::string& typeName, bool notBetter, bool notWorse, const std::string& key,
                             bool silent)
{
    if (!HasRecruitData() || !planetType || !monsterType || !g_gameData)
        return false;
    PlanetType* next = g_gameData->FindPlanetType(typeName);
    if (!next || next == planetType)
        return false;
    // Going from a multiplier of 1.0 to 0.8 passes notBetter and fails notWorse; equal multipliers
    // pass both.
    if ((notBetter && next->MaxPopulationMult > planetType->MaxPopulationMult) ||
        (notWorse && next->MaxPopulationMult < planetType->MaxPopulationMult))
        return false;
    MonsterType* found = nullptr;
    // The planet keeps its size: the first monster type in list order with the same size and the
    // new planet type is taken, and without one nothing changes.
    for (MonsterType* type : g_gameData->MonsterTypes)
        if (type && type->PlanetSize == monsterType->PlanetSize && type->PlanetTypeDefinition == next)
        {
            found = type;
            break;
        }
    if (!found)
        return false;
    PlanetType* old = planetType;
    if (!silent && g_game)
        g_game->SendMsgToInvolvedPlayers(GetCovenant(), nullptr, nullptr,
                                         LIFESTONE_TEXT_KEY(key.empty() ? std::string("PlanetTypeChange") : key, "%s %s %s",
                                                            DisplayName(this).c_str(), old->Name.c_str(), next->Name.c_str()),
                                         4);
    // Has to run while monsterType still names the old type, whose enhancements are the ones to
    // take away.
    for (const std::string& effect : monsterType->Enhancement)
        if (g_database)
            if (DatabaseEntry* entry = g_database->FindEntry(effect, {}, kEntryTypeEnhancement))
                RemoveStatusEffectsByEntry(entry, true);
    monsterType = found;
    if (found->Entry && found->Entry != GetEntry())
        SetEntry(found->Entry);
    ApplyFinalModel();
    planetType = next;
    for (const std::string& effect : found->Enhancement)
        AddStatusEffectByName(effect, this, GetStat(CharacterStat::Level), 0);
    // Comes last so that the stats are worked out from the new type and its enhancements.
    RecalculateStats(false);
    return true;
}

void Actor::OnKilledOther(Entity* victim)
{
    // The cast gives null both for an actor without a covenant and for any other kind of covenant,
    // so neither collects loot.
    auto* ai = dynamic_cast<ActorCovenant*>(GetCovenant());
    if (ai)
        ai->CollectLoot(SentientCast<Sentient>(victim));
}

bool Actor::IsHomePlanet() const
{
    const Covenant* covenant = GetCovenant();
    return covenant && HasRecruitData() && covenant->homePosition.cell == position.cell &&
           WorldPos2::InRange(covenant->homePosition, position, kHomePlanetRange);
}

void Actor::CountDelivery()
{
    auto* ai = dynamic_cast<ActorCovenant*>(GetCovenant());
    if (!ai)
        return;
    // Tasks 5 to 7 share the first counter, 8 has the second and 9 the third; a task of 4 or 10
    // counts nowhere.
    if (covenantTask >= 5 && covenantTask <= 7)
        ++ai->deliveryCounts[0];
    else if (covenantTask == 8)
        ++ai->deliveryCounts[1];
    else if (covenantTask == 9)
        ++ai->deliveryCounts[2];
}

void Actor::StartGuardPlanetQuest()
{
    // A follower hands the request up to its leader. The test against itself stops endless
    // recursion when an actor is its own leader.
    if (auto* led = dynamic_cast<Actor*>(GetLeader()); led && led != this)
        return led->StartGuardPlanetQuest();
    if (!HasRecruitData() || IsDead() || !g_game || !g_database)
        return;
    // One follower already on escort is enough to hold back another quest.
    if (Game::CountFollowersWithTask(this, kEscortTask) > 0)
        return;
    if (DatabaseEntry* entry = g_database->FindEntry("QuestGuardPlanet"))
        g_game->TryCreateQuest(entry, nullptr);
}
