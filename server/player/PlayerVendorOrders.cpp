// Orders the vendor's covenant takes from the player: a new recruit and a bomb (both come as a quest
// the player takes), and spies against another covenant. Nothing is paid for an order not taken.
#include "server/player/Player.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <string>
#include <vector>

namespace
{
// SendMsg takes this with each "cannot afford" text, so the three orders turn a poor player away
// in the same manner.
constexpr int kRefusal = 5;
constexpr float kOrderSoundRange = 100.0f;
constexpr const char* kOrderSound = "Sounds/Items/money.wav";
constexpr int kSpyPlanning = 2;       // a hired spy plans as a trained one
constexpr int kSpyRelationReason = 5; // the relation change of a covenant whose spy was hired against it
// The bought bomb deliveries, tried in this order.
const char* const kBombQuests[] = {"QuestDeliveryNuclearBombUpFrontBought",
                                   "QuestDeliveryChemicalBombUpFrontBought",
                                   "QuestDeliveryBiologicalBombUpFrontBought",
                                   "QuestDeliveryWeaponsUpFrontBought", "QuestDeliveryZombiesUpFrontBought"};

// Null stands for a name the database does not know or for data that is not loaded; OrderBomb
// leaves such a quest out of its candidates.
const QuestDefinition* QuestNamed(const std::string& name)
{
    const DatabaseEntry* entry = g_database ? g_database->FindEntry(name) : nullptr;
    return entry && g_gameData ? g_gameData->FindQuestDefinitionByEntry(entry) : nullptr;
}

// Without a world the limit is 0, so OrderBomb then keeps only quests whose minimum level is 0 or
// lower.
int WorldMaxLevel()
{
    return g_world ? g_world->maxMonsterLevel : 0;
}

// The player takes the new quest; a quest it could not take leaves the world again.
bool TakeOrderedQuest(Player* player, Quest* quest)
{
    if (!quest)
        return false;
    if (player->AcceptQuest(quest->index, 0))
        return true;
    // RemoveWorldQuest leaves a quest alone while a player's slot holds a copy of it; otherwise it
    // deletes the quest, and the pointer must not be used afterwards.
    if (g_game && quest->index >= 0)
        g_game->RemoveWorldQuest(quest->index);
    return false;
}

// A missing covenant on either side gives 0, so the price and before/after comparisons need no
// null checks of their own.
float RelationToward(const Covenant* covenant, const Covenant* other)
{
    return covenant && other ? covenant->GetRelation(other->index) : 0.0f;
}
} // namespace

// Works through vendor, price, quest and payment in that order, and each step that fails returns
// before the next. The money is taken last, once the quest sits in one of the player's slots.
void Player::OrderNewCrew()
{
    auto* vendor = GetServingVendor();
    Covenant* covenant =
        vendor && vendor->archetype && vendor->archetype->CanRepairItems ? vendor->GetCovenant() : nullptr;
    if (!covenant || !covenant->CanOrderNewCrew() || !g_gameData || !g_game)
        return;
    const int cost = g_gameData->GetOrderNewCrewCost(vendor->GetEffectiveLevel());
    // Tested before the quest is created, so that a player who cannot pay leaves no quest behind
    // in the world.
    if (GetStat(CharacterStat::Money) < cost)
    {
        SendMsg("$$CantAffordOrderNewCrew$$", kRefusal);
        return;
    }
    const DatabaseEntry* definition = covenant->GetDefinitionEntry();
    // The conditional yields a temporary string, and binding it to the const reference keeps it
    // alive to the end of the function.
    const std::string& name = definition ? definition->Name() : std::string();
    // The first four characters of the covenant's entry name are cut off below, so something must
    // remain after them; substr(4) would even throw on a name shorter than four. An entry named
    // "AbcdXyz" leads to the quest "QuestRecruitXyzTimed".
    if (name.size() <= 4)
        return;
    const DatabaseEntry* entry =
        g_database ? g_database->FindEntry("QuestRecruit" + name.substr(4) + "Timed") : nullptr;
    if (!entry || !TakeOrderedQuest(this, g_game->TryCreateQuest(entry, nullptr)))
        return;
    Charge(cost, vendor);
    PlaySound(kOrderSound, kOrderSoundRange, 1.0f);
    PublishStats();
}

// The target covenant influences both the price, through its relation to the vendor's covenant,
// and the quest, which is aimed at one of its recruit members.
void Player::OrderBomb(int targetCovenant)
{
    auto* vendor = GetServingVendor();
    Covenant* covenant = vendor ? vendor->GetCovenant() : nullptr;
    // The target is null when there is no game, so the check below also covers the later calls
    // through g_game.
    Covenant* target = g_game ? g_game->GetCovenantAt(targetCovenant) : nullptr;
    if (!covenant || !covenant->CanOrderBomb() || !target || !g_gameData)
        return;
    const int cost =
        g_gameData->GetOrderBombCost(vendor->GetEffectiveLevel(), RelationToward(covenant, target));
    if (GetStat(CharacterStat::Money) < cost)
    {
        SendMsg("$$CantAffordOrderBomb$$", kRefusal);
        return;
    }
    std::vector<const QuestDefinition*> candidates;
    // Each listed quest that exists and whose minimum level the world reaches becomes a candidate.
    // One of them is then drawn at random, or the first is taken when there is no random
    // generator.
    for (const char* name : kBombQuests)
        if (const QuestDefinition* definition = QuestNamed(name);
            definition && QuestMinLevelByName(name) <= WorldMaxLevel())
            candidates.push_back(definition);
    if (candidates.empty())
        return;
    const QuestDefinition* chosen =
        candidates[std::size_t(g_random ? g_random->Int(int(candidates.size()), 0) : 0)];
    bool eventHappened = false;
    Quest* quest = g_game->TryCreateQuestRepeated(chosen, vendor, target->GetRandomRecruitMember(nullptr),
                                                  false, -1, eventHappened);
    if (!TakeOrderedQuest(this, quest))
        return;
    Charge(cost, vendor);
    PlaySound(kOrderSound, kOrderSoundRange, 1.0f);
    PublishStats();
}

// Quotes the price of a spy and names the covenant that would send it. Null means that the order
// is impossible, and HireSpy goes through this same check before it acts, so quote and purchase
// follow one set of rules.
Covenant* Player::CanHireSpy(SpyHire kind, int target, int audience, int& cost) const
{
    cost = 0;
    auto* vendor = GetServingVendor();
    Covenant* covenant = vendor ? vendor->GetCovenant() : nullptr;
    const bool rumor = kind == SpyHire::PositiveRumor || kind == SpyHire::NegativeRumor;
    const Covenant* aimed = g_game ? g_game->GetCovenantAt(target) : nullptr;
    // A rumor needs a second covenant, the audience that hears it; for the other kinds the
    // audience value is ignored.
    if (!covenant || !covenant->CanHireSpy() || !aimed || !g_gameData ||
        (rumor && !g_game->GetCovenantAt(audience)))
        return nullptr;
    // The level of the covenant aimed at sets the price, not the level of the vendor.
    const int level = aimed->GetLevel();
    const float relation = RelationToward(covenant, aimed);
    const GameData& data = *g_gameData;
    switch (kind)
    {
    case SpyHire::Propaganda:
        cost = data.GetHireSpyCost(level, relation);
        break;
    case SpyHire::Espionage:
        cost = data.GetHireSpyEspionageCost(level, relation);
        break;
    case SpyHire::Sabotage:
        cost = data.GetHireSpySabotageCost(level, relation);
        break;
    case SpyHire::PositiveRumor:
        cost = data.GetHireSpyPositiveRumorCost(level, relation);
        break;
    case SpyHire::NegativeRumor:
        cost = data.GetHireSpyNegativeRumorCost(level, relation);
        break;
    }
    // A kind without a case above leaves the cost at 0, and so does a price table that yields
    // nothing; both count as not for hire.
    return cost > 0 ? covenant : nullptr;
}

void Player::HireSpy(SpyHire kind, int target, int audience)
{
    int cost = 0;
    Covenant* covenant = CanHireSpy(kind, target, audience, cost);
    if (!covenant)
        return;
    if (GetStat(CharacterStat::Money) < cost)
    {
        SendMsg("$$CantAffordOrderHireSpy$$", kRefusal);
        return;
    }
    auto* vendor = GetServingVendor();
    // CanHireSpy returned a covenant, which it does only with a game and a valid target, so
    // neither is tested again here.
    Covenant* aimed = g_game->GetCovenantAt(target);
    const bool rumor = kind == SpyHire::PositiveRumor || kind == SpyHire::NegativeRumor;
    // A rumor is judged by the relation to its audience, the other kinds by the relation to the
    // covenant they are aimed at.
    Covenant* watched = rumor ? g_game->GetCovenantAt(audience) : aimed;
    // Has to be read before the spy is sent, since the mission itself may lower this relation.
    const float before = RelationToward(covenant, watched);
    DatabaseEntry* technology = nullptr;
    switch (kind)
    {
    case SpyHire::Propaganda:
        g_game->StartPropaganda(covenant, nullptr, aimed->GetRandomRecruitMember(nullptr), kSpyPlanning,
                                true);
        break;
    case SpyHire::Espionage:
        technology = g_game->StartEspionage(covenant, nullptr, aimed->GetRandomRecruitMember(nullptr),
                                            kSpyPlanning, true);
        break;
    case SpyHire::Sabotage:
        g_game->StartSabotage(covenant, nullptr, aimed->GetRandomRecruitMember(nullptr), kSpyPlanning, true);
        break;
    case SpyHire::PositiveRumor:
    case SpyHire::NegativeRumor:
        g_game->StartRumor(audience, covenant, nullptr, kSpyPlanning, kind == SpyHire::PositiveRumor, target,
                           true, false);
        break;
    }
    // A spy that cost the vendor's covenant goodwill is held against the player who hired it.
    const float after = RelationToward(covenant, watched);
    // Only a loss is passed on. If the relation fell from 50 to 42, the covenant's relation to the
    // player's own covenant changes by -8; a player without a covenant is spared.
    if (after < before)
        if (const Covenant* own = GetCovenant())
            covenant->ChangeRelation(own->index, after - before, false, this, kSpyRelationReason);
    Charge(cost, vendor);
    PlaySound(kOrderSound, kOrderSoundRange, 1.0f);
    // Only espionage can set the technology, so the other kinds drop nothing.
    if (technology && g_spawnSystem && vendor)
        g_spawnSystem->DropTechnologyItem(vendor->position, vendor->GetEffectiveLevel());
    PublishStats();
}
