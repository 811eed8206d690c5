// Thieves go from vendor to vendor in town and rob them until a player stops them or they get away;
// sieges bombard their level; other quests' monsters take money from people near them or food from
// the giver's covenant. Also the town giver picks of quests that afflict a town character.
#include "server/quests/Quest.h"
#include "server/quests/QuestNotices.h"

#include "content/Localization.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/Money.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kSiegeLaunchValue = 300; // both launch values of a siege shot (the two flag arguments)
constexpr int kMaxGiverTries = 10;      // a town with no fitting character gives up soon
constexpr float kMoneyTheftRange = 100.0f;
constexpr int kMoneyTheftFilter = 68;   // living sentients
constexpr float kThiefEffectSeconds = 5.0f;
constexpr int kThiefWonReason = 4;

// Null counts as dead, while an entity with a maximum health of 0 counts as alive whatever its
// health. Maximum 0 with health 0 gives true; maximum 50 with health 0 gives false.
bool IsAlive(const Entity* entity)
{
    return entity && (entity->GetMaxHealth() == 0 || entity->GetHealth() >= 1);
}

// A kidnapping or petrification other than the asking quest holds the character.
bool HeldByOtherQuest(const Entity* npc, const Quest* asking = nullptr)
{
    // False here means "not held", so a null character passes this test and callers must check for
    // null themselves.
    if (!g_game || !npc)
        return false;
    // A quest holds the character as its target, as its giver or through Matches. With no asking
    // quest given, every active kidnapping or petrification counts.
    return std::any_of(g_game->worldQuests.begin(), g_game->worldQuests.end(), [&](const Quest* q) {
        return q && q != asking && q->IsActive() &&
               (q->questType == QuestType::Kidnapping || q->questType == QuestType::Petrify) &&
               (q->target.Get() == npc || q->giver.Get() == npc || q->Matches(npc, nullptr));
    });
}

// Dereferences npc unchecked, so both pickers test the pointer first in their conditions.
bool IsGiverType(const Actor* npc)
{
    return npc->GetNpcType() != int(NpcType::Apothecary) && npc->GetNpcType() != int(NpcType::Avatar);
}
} // namespace

bool Quest::IsRobbableVendor(int townNpcIndex)
{
    // The cast gives null for an empty slot as well as for a character who is no vendor, so one
    // test below covers both.
    auto* vendor = g_game ? dynamic_cast<Vendor*>(g_game->GetTownNpc(townNpcIndex)) : nullptr;
    return vendor && IsAlive(vendor) && !HeldByOtherQuest(vendor) && vendor->HasRandomStock();
}

// Returns true only after ThiefWins has run. The quest may then be deleted, so a caller that gets
// true must not touch it again.
bool Quest::MoveThief(bool mayWin)
{
    auto* thief = target.GetAs<Actor>();
    if (!thief || !g_game)
        return false;
    std::vector<int> vendors;
    for (int slot = 0; slot < int(g_game->townNpcs.size()); ++slot)
        if (IsRobbableVendor(slot))
            vendors.push_back(slot);
    if (vendors.empty())
    {
        // With nobody left to rob, the thief either wins or, if the caller does not allow that
        // yet, is only marked as away and the quest goes on.
        if (mayWin)
        {
            ThiefWins();
            return true;
        }
        monstersAway = true;
        return false;
    }
    // The chosen slot is kept in choiceIndex because ThiefSteals later robs whoever stands in that
    // slot. Without a random generator the first robbable vendor is taken.
    choiceIndex = vendors[std::size_t(g_random ? g_random->Int(int(vendors.size()), 0) : 0)];
    if (g_world)
        thief->Relocate(g_world->GetTownNpcPosition(choiceIndex), true);
    const Actor* vendor = g_game->GetTownNpc(choiceIndex);
    if (vendor && vendor != thief && g_gameData && g_gameData->CanEverChangeDirectionInstantly)
        thief->FaceTowards(vendor->position, false);
    monstersAway = false;
    return false;
}

void Quest::ThiefSteals()
{
    if (!target.Get() || !g_game || !definition)
        return;
    auto* vendor = dynamic_cast<Vendor*>(g_game->GetTownNpc(choiceIndex));
    if (!vendor)
        return;
    const QuestDefinition& d = *definition;
    // The bounds are sorted first, so a definition with minimum 5 and maximum 2 still asks for a
    // range of 2 to 5.
    const int wanted = g_random ? g_random->Range(std::min(d.MinItemsStolen, d.MaxItemsStolen),
                                                  std::max(d.MinItemsStolen, d.MaxItemsStolen), 0)
                                : d.MinItemsStolen;
    int value = 0;
    const int taken = vendor->StealRandomStock(wanted, value);
    // Worthless goods are no news and no success.
    if (taken < 1 || value < 1)
        return;
    SendNotice(LIFESTONE_TEXT_KEY("QuestThiefItemsStolen", "%d %s %s %s", taken, PluralSuffix(taken).c_str(),
                                  FormatMoney(value, true).c_str(),
                                  g_game->GetSentientTextName(vendor, true, false, false).c_str()));
    // Success counts items, not robberies; ThiefWins reports this total.
    AddSuccess(taken);
    // The mood change grows with the loot: -2 per item and 3 items taken give -6.
    vendor->ChangeHappiness(d.SpecificHappinessChange * float(taken), 0, 0);
}

void Quest::ThiefDisappears()
{
    auto* thief = target.GetAs<Entity>();
    if (!thief || !definition)
        return;
    // The effect has to be spawned before the move below, while the thief's position is still the
    // place where he was seen.
    if (g_game && !definition->EffectModelName.empty())
        g_game->SpawnEffect(definition->EffectModelName, thief->position, kThiefEffectSeconds, nullptr);
    WorldPos2 nowhere = thief->position;
    // Cell -1 is no level, so IsThreatPresent no longer finds the thief anywhere.
    nowhere.cell = -1;
    thief->SetPosition(nowhere);
    SendNotice(PlainKey("QuestThiefDisappeared"));
    monstersAway = true;
}

void Quest::ThiefWins()
{
    End(false, false);
    RemoveQuestNpcs(false);
    // The notice reads success from this quest, so it has to go out before EndAfterEvent.
    SendNotice(LIFESTONE_TEXT_KEY("QuestThiefWins", "%d %s", success, PluralSuffix(success).c_str()));
    EndAfterEvent(false, kThiefWonReason); // may delete the quest: nothing after this
}

void Quest::SiegeBombard()
{
    if (!g_world || !definition)
        return;
    for (const SafePointer& pointer : spawned)
    {
        auto* actor = pointer.GetAs<Actor>();
        if (!actor)
            continue;
        // Each shooter gets a fresh list, so DamageMult is applied once per shot and does not
        // build up over the loop. The launch holds only a pointer to it, valid until this
        // iteration ends.
        DamageList damage;
        actor->BuildDamageList(nullptr, nullptr, damage);
        damage.Scale(definition->DamageMult);
        ProjectileLaunch launch;
        launch.entryName = "ProjSiege";
        launch.damage = &damage;
        launch.source = actor;
        launch.shooter = actor;
        // The two launch values every other caller leaves at zero; a siege shot sets both (300 each).
        launch.firstFlag = kSiegeLaunchValue != 0;
        // The flags receive only whether the constant is non-zero; 300 itself never reaches the
        // launch.
        launch.secondFlag = kSiegeLaunchValue != 0;
        // The position is drawn inside the loop, so every shooter aims at its own random spot in
        // the target level.
        launch.targetPosition = g_world->GetRandomPositionInLevel(GetTargetLevel());
        FireProjectile(launch);
    }
}

void Quest::StealMoneyNearby()
{
    if (!g_game)
        return;
    for (const SafePointer& pointer : spawned)
    {
        auto* thief = pointer.GetAs<Actor>();
        if (!thief)
            continue;
        std::vector<Entity*> near;
        g_game->GetEntitiesInRange(thief, kMoneyTheftRange, kMoneyTheftFilter, thief->position, false, false, near);
        for (Entity* entity : near)
        {
            auto* person = dynamic_cast<Actor*>(entity);
            if (!person || person == thief || !person->IsNpc())
                continue;
            // A person carrying money loses all of it to the thief, and the whole call ends there:
            // at most one theft happens per call, however many thieves are spawned.
            if (const int money = person->GetStat(CharacterStat::Money); money > 0)
            {
                thief->stats.Add(int(CharacterStat::Money), money);
                person->stats.SubtractClamped(int(CharacterStat::Money), money, 0);
                return;
            }
            // Someone without money of their own is robbed through their covenant instead,
            // provided they have recruit data.
            Covenant* covenant = person->GetCovenant();
            if (!person->HasRecruitData() || !covenant)
                continue;
            const int income = int(std::ceil(person->ComputeMoneyIncome(person->GetPopulation(), person, true)));
            // The covenant cannot lose more than it owns: an income of 11.2 rounds up to 12, but
            // with 5 in the treasury only 5 are taken.
            const int amount = std::min(income, covenant->stats.Get(int(CovenantStat::Money)));
            if (amount > 0)
            {
                thief->stats.Add(int(CharacterStat::Money), amount);
                covenant->stats.SubtractClamped(int(CovenantStat::Money), amount, 0);
                return;
            }
        }
    }
}

void Quest::StealFood()
{
    const Entity* npc = GetGiver();
    Covenant* covenant = npc ? npc->GetCovenant() : nullptr;
    if (!covenant || !definition || !g_game)
        return;
    // When the covenant's home is on the target level, food is lost only while the threat is
    // there. A home on another level skips this check.
    if (covenant->homePosition.cell == GetTargetLevel() && !IsThreatPresent())
        return;
    const int food = covenant->stats.Get(int(CovenantStat::Food));
    // Rounding up makes even a small share cost at least one unit: 30 food at 0.25 is 7.5, so 8
    // are taken. An empty store gives 0 and ends the call below.
    const int amount = int(std::ceil(float(food) * definition->StealFoodMaxMult));
    if (amount < 1)
        return;
    covenant->stats.SubtractClamped(int(CovenantStat::Food), amount, 0);
    if (g_gameData && !g_gameData->SendOnlyChatMessages && !definition->FoodStolentText.empty())
        if (const auto* leader = PlayerCast<const Player>(covenant->GetLeader()))
            g_game->SendMsgToPlayer(LIFESTONE_TEXT_KEY(definition->FoodStolentText, "%d", amount), 4, leader, true);
    // One success per raid, whatever the amount, and also when no message was sent.
    AddSuccess(1);
}

bool Quest::IsThreatPresent() const
{
    auto* self = const_cast<Quest*>(this);
    const int where = self->GetTargetLevel();
    const auto threatens = [where](const WorldPos2& position) {
        // The check for a negative level keeps an unset target level from matching a position
        // whose cell is -1 too.
        return where >= 0 && position.cell == where && Game::IsInsideWorldBounds(position);
    };
    switch (questType)
    {
    case QuestType::Infestation: case QuestType::PoisonedSupply:
        return true;
    case QuestType::TownAttack:
        // One spawned attacker on the level is enough; with none left the answer is false.
        return std::any_of(spawned.begin(), spawned.end(), [&](const SafePointer& pointer) {
            const auto* actor = pointer.GetAs<Actor>();
            return actor && threatens(actor->position);
        });
    default:
    {
        // The target's current position decides; attackPosition stands in only when there is no
        // target entity.
        const Entity* subject = target.GetAs<Entity>();
        return threatens(subject ? subject->position : attackPosition);
    }
    }
}

bool Quest::ThreatensCovenant(const Covenant* covenant) const
{
    const Entity* npc = GetGiver();
    // Only the giver's own covenant can be threatened, and only until the quest is ended or
    // solved.
    if (ended || solved || !covenant || !npc || npc->GetCovenant() != covenant)
        return false;
    using namespace QuestType;
    return questType == Assassin || questType == RenegadeAttack || questType == TownAttack || questType == Thief ||
           questType == Siege || questType == MonsterScout;
}

bool Quest::PickTownNpcGiver()
{
    for (int attempt = 0; attempt < kMaxGiverTries && g_game; ++attempt)
    {
        giver = g_game->GetTownNpc(choiceIndex);
        // This quest is passed as the one asking because giver was set just above; otherwise an
        // active kidnapping or petrification would find itself holding the character and reject
        // every candidate.
        if (const auto* npc = giver.GetAs<Actor>(); npc && IsGiverType(npc) && IsAlive(npc) && !HeldByOtherQuest(npc, this))
            return true;
        // Without a random generator a retry would test the same choice again, so the search
        // stops.
        if (!g_random)
            break;
        // A retry changes the quest's seed and rolls again from it, so the values that come from
        // the roll belong to the last seed, not the first.
        seed = g_random->Next(0);
        RollFromSeed();
    }
    // Clears the last rejected candidate, so a failed search leaves no giver behind.
    giver = nullptr;
    return false;
}

bool Quest::PickAfflictedNpc()
{
    if (!definition || !definition->StatusEffect)
        return false;
    for (int attempt = 0; attempt < kMaxGiverTries && g_game; ++attempt)
    {
        giver = g_game->GetTownNpc(choiceIndex);
        // A character who already has this status effect is passed over, so the quest does not
        // pick someone afflicted beforehand.
        if (const auto* npc = giver.GetAs<Actor>(); npc && IsGiverType(npc) && g_game->IsNpcFreeForQuest(npc) &&
                                                    !npc->HasStatusEffectOfDefinition(definition->StatusEffect))
            return true;
        if (!g_random)
            break;
        seed = g_random->Next(0);
        RollFromSeed();
    }
    giver = nullptr;
    return false;
}
