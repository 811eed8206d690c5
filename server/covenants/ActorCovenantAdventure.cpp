// An AI covenant's outings: its hero and at most one companion go adventuring, on quest outings in
// the town or visiting it, fight simulated battles while away, share adventures with other covenants
// and come home when the outing ends or a raid needs them.
#include "server/covenants/ActorCovenant.h"

#include "core/Random.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/MonsterArchetype.h"
#include "server/CombatSystem.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/SpawnTable.h"
#include "server/entities/Chest.h"
#include "server/entities/Item.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kReasonWorld = 9;
constexpr int kXpKindQuest = 2;
constexpr int kXpKindDiscovery = 3;
constexpr int kQuestThief = 40;
constexpr const char* kTeleportEffect = "Models/Effects/teleport.mdl";
constexpr const char* kRecentlyHurtEffect = "StatusEffectRecentlyHurt"; // what a hit leaves on an actor for a while

// With no random source the roll is 0, so Draw gives its low bound and a test of the form
// "Uniform() < chance" passes for any chance above 0.
float Uniform()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

float Draw(float low, float high)
{
    return low + (high - low) * Uniform();
}

constexpr int kLootAmountStat = CharacterStat::FoodSense; // the stat that adds to loot amounts, as kills read it

// A chest found on an outing opens for the member in the abstract: a chest that needs a key stays shut;
// what it holds goes to the covenant's members or stash, or is sold while a player deals with the covenant.
void LootChest(ActorCovenant& covenant, Actor* member, const Chest& chest)
{
    // Without a member the covenant's leader opens the chest; a leader that is missing or is no
    // Actor leaves the pointer null, and the chest stays shut.
    if (!member)
        member = dynamic_cast<Actor*>(covenant.GetLeader());
    if (!member || !g_spawnSystem)
        return;
    // A required key sets the chance to 0, and because the comparison is strict even a roll of
    // exactly 0 then fails.
    const float chance = chest.requiresKey.empty() ? chest.itemChance : 0.0f;
    if (!(Uniform() < chance))
        return;
    const int count = spawn::RollSpawnCount(chest.minItems, chest.maxItems, member->GetStat(CharacterStat::ItemsChance));
    const bool trading = g_game && g_game->IsCovenantInPlayerInteraction(&covenant);
    for (int i = 0; i < count; ++i)
    {
        Item* item = g_spawnSystem->GenerateItem(
            chest.level, true, member->GetStat(CharacterStat::ExtraMoney),
            member->GetStat(CharacterStat::MagicChance) + chest.increasedMagicChance, member->GetStat(kLootAmountStat),
            -1, -1, -1.0f, -1, nullptr, ItemRarity::Normal, ItemRarity::Legendary, true, false, chest.position.cell);
        if (!item)
            continue;
        covenant.AnnounceUniqueItemFind(item);
        if (trading)
            covenant.SellItem(item);
        // The item still belongs to this loop after SellItem, so a sold one is deleted here. An
        // unsold one passes to the covenant when StoreItemIfRoom returns true and is deleted when
        // there is no room.
        if (trading || !covenant.StoreItemIfRoom(item))
            delete item;
    }
}

// A member hurt a moment ago on a level a player is at fights there for real, not in the abstract.
bool IsFightingForReal(const Actor* member)
{
    // Level 0 never counts as a real fight, whatever the member's status effects.
    const int level = member->position.cell;
    return level != 0 && g_game && g_game->IsPlayerInOrBesideLevel(level) &&
           member->HasStatusEffect(kRecentlyHurtEffect);
}

// A missing entity or one without maximum health counts as 0, so it fails the health checks for
// joining a party. The casts keep the fraction: 30 of 40 gives 0.75, where integer division would
// give 0.
float HealthRatio(const Entity* e)
{
    return e && e->maxHealth > 0 ? float(e->health) / float(e->maxHealth) : 0.0f;
}

// The effect is shown at both ends of the jump. The first one has to come before Relocate, since
// it reads the position the member is leaving.
void Teleport(Actor* member, const WorldPos2& to, bool withEffect)
{
    if (withEffect && g_game)
        g_game->SpawnEffect(kTeleportEffect, member->position, ActorCovenant::kTeleportEffectSize, nullptr);
    member->Relocate(to, true);
    if (withEffect && g_game)
        g_game->SpawnEffect(kTeleportEffect, member->position, ActorCovenant::kTeleportEffectSize, nullptr);
}
} // namespace

// Returns the record marked as hero. If none is marked, the first filled slot is promoted and
// stays marked, so later calls agree; null means that there are no records. The record's actor can
// still be null, so callers check it separately.
Recruit* ActorCovenant::GetHeroRecord()
{
    for (Recruit* record : recruitSlots)
        if (record && record->hero)
            return record;
    for (Recruit* record : recruitSlots)
        if (record)
        {
            record->hero = true;
            return record;
        }
    return nullptr;
}

// Makes the same choice as GetHeroRecord but marks nothing, which lets it be const. A hero record
// without an actor yields null; the search does not go on to another member.
Sentient* ActorCovenant::GetLeader() const
{
    const Recruit* first = nullptr;
    for (const Recruit* record : recruitSlots)
    {
        if (record && record->hero)
            return record->GetActor();
        if (record && !first)
            first = record;
    }
    return first ? first->GetActor() : nullptr;
}

// Returns what the covenant should be doing: 0 for staying at home, 1 for adventuring, 2 for a
// quest outing. RunAdventureStep compares this with the current activity and starts or ends
// outings accordingly.
int ActorCovenant::ChooseAdventureType()
{
    const CovenantDefinition* d = GetDefinition();
    // A badly hurt member on an adventure calls the party home at once, ahead of the timer, unless
    // a player has that member on screen. The stored adventureType is left as it was, so the 0
    // holds for this call only.
    if (activity == 3)
        for (const Recruit* record : recruitSlots)
            if (const Actor* a = record && record->away ? record->GetActor() : nullptr;
                a && HealthRatio(a) < kDangerHealthRatio && g_game && !g_game->IsOnScreenOfAnyPlayer(a->position))
                return 0;
    // The last choice stands until the timer runs out, so the covenant does not change its mind at
    // every step.
    if (adventureTypeTimer.armed && adventureTypeTimer.remaining > 0.0f)
        return adventureType;
    float t = d ? d->AdventureTypeTime : 0.0f;
    if (g_game && alertUntil >= g_game->elapsed && d)
        t *= d->AlertAdventureTypeTimeMult;
    // The time varies by a tenth either way: a base of 100 gives bounds of 90 and 110, and an
    // alert multiplier of 0.5 makes them 45 and 55. Without a definition both are 0.
    adventureTypeTimer.min = 0.9f * t;
    adventureTypeTimer.max = 1.1f * t;
    adventureTypeTimer.Start();
    // A raid, whether the covenant is its target or plans one itself, outranks quests and
    // adventures.
    if (raidTarget >= 0 || IsBeingRaided())
        adventureType = 0;
    else
        adventureType = g_game && g_game->HasOpenQuestForCovenant(this) ? 2 : 1;
    return adventureType;
}

// One step of the outing state machine, driven by activity: 0 ready, 1 quest outing, 3 adventure,
// 4 back home, 5 town visit, 6 shared adventure. While type 1 holds, the usual round is 0, 3, 4, 5
// and back to 0.
void ActorCovenant::RunAdventureStep()
{
    const int t = ChooseAdventureType();
    // While the raid is under way the activity is frozen. The check comes after
    // ChooseAdventureType, so the type and its timer are still kept up to date.
    if (raidTarget >= 0 && GetRelationState(raidTarget) == CovenantTreaty::Raid)
        return;
    const CovenantDefinition* d = GetDefinition();
    switch (activity)
    {
    case 0:
        if (t == 1)
            StartAdventure();
        else if (t == 2)
            StartQuestOuting();
        break;
    case 1:
        if (t != 2)
        {
            // EndOuting handles only the members who are away, while StartQuestOuting gave a level
            // to every record; the second call clears that level for those who stayed behind too.
            EndOuting();
            SetAllActivityLevels(-1);
        }
        break;
    case 3:
        // The end of the outing is tested before the battle timer, so no further battle is fought
        // once the time is up or the type has changed.
        if (t != 1 || adventureDurationTimer.IsExpired())
            EndOuting();
        else if (battleTimer.IsExpired() && d && d->SimulateBattles)
            SimulateBattles();
        break;
    // Coming home leads to a town visit and not straight to the next adventure. The interval timer
    // that EndOuting started must first run out in activity 5, which then returns to 0.
    case 4:
        if (t == 2)
            StartQuestOuting();
        else if (t == 1)
            StartTownVisit();
        break;
    case 5:
        if (t == 2)
            StartQuestOuting();
        else if (adventureIntervalTimer.IsExpired())
            activity = 0;
        break;
    case 6:
        // Passing this as the caller makes the partner end its side as well.
        if (t != 1)
            EndSharedAdventure(this);
        break;
    default:
        break;
    }
}

void ActorCovenant::StartAdventure()
{
    battleTimer.Start();
    adventureDurationTimer.Start();
    adventureIntervalTimer.armed = false;
    // The activity must be set before SendPartyOut, which reads it to choose the destination and
    // to decide whether the hero's health matters, and which may put it back to 0.
    activity = 3;
    SendPartyOut();
}

void ActorCovenant::StartQuestOuting()
{
    activity = 1;
    // All members get the home level, not just the party that SendPartyOut picks.
    SetAllActivityLevels(homeLevel);
    SendPartyOut();
}

void ActorCovenant::StartTownVisit()
{
    activity = 5;
    SetAllActivityLevels(homeLevel);
    SendPartyOut();
    // This townsperson is drawn separately from the one SendPartyOut teleports the hero to, so the
    // visit's target can be somewhere other than the arrival point.
    if (const Actor* npc = g_game ? g_game->GetRandomLivingTownNpc() : nullptr)
    {
        hasTownVisitTarget = true;
        townVisitTarget = npc->position;
    }
    // After an outing the interval is already running, and starting it again would lengthen the
    // wait for the next adventure.
    if (!adventureIntervalTimer.armed)
        adventureIntervalTimer.Start();
}

void ActorCovenant::SetAllActivityLevels(int level)
{
    for (Recruit* record : recruitSlots)
        if (record)
            record->SetActivity(level);
}

// Breaks up the previous party, then sends the hero and at most one companion to a destination
// that depends on activity. The caller must have set activity first.
void ActorCovenant::SendPartyOut()
{
    const int n = GetMemberSlotCount();
    // With 4 slots a roll of 0.1 gives 1 and a roll of 0.5 gives 3. Any size from 2 up means one
    // companion, so the hero goes alone in about a quarter of the cases. The min covers a roll of
    // exactly 1 and an empty covenant.
    int size = int(Uniform() * float(n)) + 1;
    size = std::min(size, n);
    for (Recruit* record : recruitSlots)
    {
        if (!record)
            continue;
        record->away = false;
        if (Actor* a = record->GetActor(); a && a->GetLeader())
            Sentient::DetachFollower(a, a->GetLeader());
    }
    Recruit* heroRecord = GetHeroRecord();
    Actor* leader = heroRecord ? heroRecord->GetActor() : nullptr;
    if (!leader)
        return;
    // Only an adventure needs a healthy hero; quest outings and town visits go ahead regardless.
    // Falling back to activity 0 lets a later step try again.
    if (activity == 3 && HealthRatio(leader) < kPartyHealthRatio)
    {
        activity = 0;
        return;
    }
    heroRecord->away = true;
    leader->covenantTask = kOutingTask;
    // A negative cell means that no destination has been found yet; if it is still negative
    // further down, nobody is teleported and no companion is chosen.
    WorldPos2 destination{-1, 0.0f, 0.0f};
    if (activity == 1 || activity == 5)
    {
        heroRecord->SetActivity(homeLevel);
        if (const Actor* npc = g_game ? g_game->GetRandomLivingTownNpc() : nullptr)
            destination = npc->position;
        else
            destination = homePosition;
    }
    else
    {
        // When no level can be picked, the record is asked to change its own level and the result
        // is read back from it.
        int level = PickAdventureLevel();
        if (level < 0)
        {
            heroRecord->ChangeLevel(0);
            level = heroRecord->activityLevel;
        }
        heroRecord->SetActivity(level);
        if (level >= 0 && g_world)
            destination = g_world->GetRandomPositionInLevel(level);
    }
    if (destination.cell < 0)
        return;
    Teleport(leader, destination, true);
    if (size < 2)
        return;
    // Picks the lowest-level member who is fit enough, with less experience breaking a tie: among
    // level 5, level 3 with 200 experience and level 3 with 50, the last one goes. The hero is
    // already marked away and so cannot be chosen.
    Recruit* companion = nullptr;
    for (Recruit* record : recruitSlots)
    {
        const Actor* a = record && !record->away ? record->GetActor() : nullptr;
        if (!a || HealthRatio(a) < kPartyHealthRatio)
            continue;
        const Actor* best = companion ? companion->GetActor() : nullptr;
        const int level = a->GetStat(CharacterStat::Level);
        if (!best || level < best->GetStat(CharacterStat::Level) ||
            (level == best->GetStat(CharacterStat::Level) && a->GetStat(CharacterStat::Xp) < best->GetStat(CharacterStat::Xp)))
            companion = record;
    }
    if (!companion)
        return;
    Actor* member = companion->GetActor();
    companion->away = true;
    // The companion takes the hero's level, so its simulated battles are fought against monsters
    // of the same place.
    companion->SetActivity(heroRecord->activityLevel);
    // Following the hero also matters for loot: WinSimulatedBattle adds half of the first
    // follower's bonuses.
    member->SetLeader(leader);
    member->covenantTask = kOutingTask;
    Teleport(member, destination, false);
}

// Brings everyone who is away back home and starts the wait for the next outing. It leaves
// activity at 4, so a caller that wants another state must set it afterwards, as
// StartSharedAdventure does.
void ActorCovenant::EndOuting()
{
    adventureIntervalTimer.Start();
    battleTimer.armed = false;
    adventureDurationTimer.armed = false;
    activity = 4;
    hasTownVisitTarget = false;
    for (Recruit* record : recruitSlots)
    {
        Actor* a = record && record->away ? record->GetActor() : nullptr;
        if (!a)
            continue;
        Teleport(a, GetHomePosition(a), true);
        record->away = false;
        a->covenantTask = 0;
        if (a->GetLeader())
            Sentient::DetachFollower(a, a->GetLeader());
    }
}

// Gives each member who is away one battle of their own, then restarts the battle timer. An open
// quest of the kind tested first ends the outing instead.
void ActorCovenant::SimulateBattles()
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || !g_game)
        return;
    if (g_game->IsQuestTypeOpen(kQuestThief))
    {
        EndOuting();
        return;
    }
    for (Recruit* record : recruitSlots)
    {
        Actor* a = record && record->away ? record->GetActor() : nullptr;
        // A true result means that a battle took place, not that it was won, so the quest and
        // chest rolls below follow a defeat as well. Members in a real fight get neither battle
        // nor rolls.
        if (!a || IsFightingForReal(a) || !FightSimulatedBattle(record))
            continue;
        if (Uniform() < d->QuestChancePerBattle)
        {
            const Level* level = g_world ? g_world->GetLevel(record->activityLevel) : nullptr;
            a->AddXp(level ? level->monsterLevel : GetLevel(), kXpKindQuest, Draw(d->QuestXpMultMin, d->QuestXpMultMax));
        }
        if (g_spawnSystem && Uniform() < d->ChestChancePerBattle)
        {
            // As many chests as a block of the level's area holds: the battle's roll stands for the block's.
            const Level* level = g_world ? g_world->GetLevel(record->activityLevel) : nullptr;
            const int chests = level && level->area ? level->area->RollChestCount(true, 1.0f) : 1;
            for (int k = 0; k < chests; ++k)
                if (Chest* chest = g_spawnSystem->CreateChest(record->activityLevel, nullptr, 0))
                {
                    // The position must be set before LootChest, which uses the chest's cell when
                    // generating items. The chest exists only for this roll and is deleted
                    // straight after.
                    chest->position = a->position;
                    LootChest(*this, a, *chest);
                    delete chest;
                }
        }
    }
    battleTimer.Start();
}

// Creates a monster for the member's level, lets the combat rules decide, and deletes the monster
// whatever the outcome. Anything the covenant keeps must therefore have left the monster's
// inventory before this returns. False means that no battle could be set up.
bool ActorCovenant::FightSimulatedBattle(Recruit* record)
{
    Actor* member = record ? record->GetActor() : nullptr;
    if (!member || !g_spawnSystem || record->activityLevel < 0)
        return false;
    Actor* monster = g_spawnSystem->CreateLevelMonster(record->activityLevel,
                                                       GetMultiplier(CovenantMultiplier::Recruiting), 0, 0,
                                                       SpawnSystem::kTopMonsterRarity);
    if (!monster)
        return false;
    // The fight in the abstract: the combat rules weigh the levels and pay the winner's experience.
    if (CombatSystem::RecruitFightRoll(record, monster))
        WinSimulatedBattle(member, monster);
    delete monster;
    return true;
}

// Moves the monster's money, rolled loot and worn items to the covenant. It uses g_spawnSystem
// unchecked, relying on FightSimulatedBattle having tested it.
void ActorCovenant::WinSimulatedBattle(Actor* member, Actor* monster)
{
    member->OnKill(monster, false, nullptr);
    monster->killer = member;
    // The fight has no ground to drop on: what the monster leaves goes to the covenant at once.
    if (!monster->lootDropped)
    {
        const int money = monster->GetStat(CharacterStat::Money);
        if (money > 0)
            AddMoney(money);
        // The money is cleared once the covenant has it, so the loot steps below cannot pay it out
        // a second time.
        monster->SetStat(CharacterStat::Money, 0);
    }
    if (!monster->lootDropped && monster->archetype && !monster->archetype->NoLoot && !monster->HasRecruitData())
    {
        int money = monster->archetype->LootExtraMoney + member->GetStat(CharacterStat::ExtraMoney);
        int items = monster->archetype->LootExtraItemsChance + member->GetStat(CharacterStat::ItemsChance);
        int magic = monster->archetype->LootExtraMagicChance + member->GetStat(CharacterStat::MagicChance);
        int amount = member->GetStat(kLootAmountStat);
        // Monsters worth more experience carry more magic: a multiplier of 1.5 with 25 magic
        // chance per unit gives 0.5 * 25 = 12.5, rounded down to 12.
        if (monster->archetype->XpMult > 1.0f && g_gameData)
            magic += int(std::floor((monster->archetype->XpMult - 1.0f) * g_gameData->MagicChancePerXpMult));
        // The first follower adds half of each bonus in integer division, so 15 adds 7.
        if (const Sentient* follower = member->GetFirstFollower())
        {
            money += follower->GetStat(CharacterStat::ExtraMoney) / 2;
            items += follower->GetStat(CharacterStat::ItemsChance) / 2;
            magic += follower->GetStat(CharacterStat::MagicChance) / 2;
            amount += follower->GetStat(kLootAmountStat) / 2;
        }
        // No share goes to the ground: the monster carries it all, and the covenant takes it.
        g_spawnSystem->DropLoot(monster, 0.0f, money, items, magic, amount, member);
    }
    monster->lootDropped = true;
    TakeSharedLoot(monster);
    // What it wore or was given falls with it as well; the covenant keeps what it has room for.
    InventoryBase* carried = monster->GetInventory();
    const bool trading = g_game && g_game->IsCovenantInPlayerInteraction(this);
    // The Loot group is skipped here, being left to TakeSharedLoot above.
    for (int group = 0; carried && group < InventoryBase::kGroupCount; ++group)
        for (int slot = 0; group != InventoryGroupIndex::Loot && slot < carried->GetGroupSize(group); ++slot)
        {
            auto* item = ItemCast<Item>(carried->GetItem(group, slot));
            if (!item)
                continue;
            AnnounceUniqueItemFind(item);
            // A sold item stays in its slot and remains the monster's, so it must not be deleted
            // here. A kept item leaves its slot first; otherwise the monster would still point to
            // something the covenant owns or that has just been deleted.
            if (trading)
                SellItem(item);
            else
            {
                carried->ClearSlot(slot, group);
                if (!StoreItemIfRoom(item))
                    delete item;
            }
        }
}

// Moves only the hero, and only when the entity passed in is that hero on an adventure; any other
// call does nothing. The hero lands at a random position in its activity level.
void ActorCovenant::SendAllMembersToLevel(Entity* entity)
{
    Recruit* heroRecord = GetHeroRecord();
    Actor* leader = heroRecord ? heroRecord->GetActor() : nullptr;
    if (!leader || entity != leader || activity != 3 || !g_world)
        return;
    if (heroRecord->activityLevel < 0)
        heroRecord->ChangeLevel(0);
    if (heroRecord->activityLevel < 0)
        return;
    Teleport(leader, g_world->GetRandomPositionInLevel(heroRecord->activityLevel), true);
}

void ActorCovenant::StartSharedAdventure(Covenant* with)
{
    if (!with)
        return;
    // This must come first: it brings the members home and sets activity to 4, which would
    // overwrite the 6 set below. Only this covenant's side is set up here.
    EndOuting();
    activity = 6;
    adventurePartner = with->index;
}

// Ends this side and, when the covenant itself is the caller, the partner's side too. The partner
// receives this covenant as caller and so does not call back, and the check on activity makes a
// repeated call harmless.
void ActorCovenant::EndSharedAdventure(Covenant* caller)
{
    if (activity != 6)
        return;
    EndOuting();
    if (caller == this && g_game)
        if (Covenant* partner = g_game->GetCovenantAt(adventurePartner); partner && partner != this)
            partner->EndSharedAdventure(this);
    adventurePartner = -1;
}

// Adds up the experience the leader earns beside the partner and improves relations each time the
// total reaches the threshold. Experience earned by other members is ignored.
void ActorCovenant::OnSharedAdventureXp(Entity* member, int xp)
{
    const CovenantDefinition* d = GetDefinition();
    Covenant* partner = g_game ? g_game->GetCovenantAt(adventurePartner) : nullptr;
    if (!d || !partner || partner == this || !member || member != GetLeader())
        return;
    int& shared = perCovenant[std::size_t(partner->index)].sharedAdventureXp;
    shared += xp;
    if (shared < d->SharedAdventureXp)
        return;
    // The surplus is carried over: with a threshold of 1000, a total of 900 plus 250 pays once and
    // leaves 150. One call pays at most once, however large the gain.
    shared -= d->SharedAdventureXp;
    const float amount = d->RelationChangeSharedAdventureXp;
    ChangeRelation(partner->index, amount, true, nullptr, kReasonWorld);
    partner->PrintRelationChange(this, amount, "$$RelationChangeSharedAdventureXP$$");
    // If the leader is itself following someone, covenants with other followers in that group gain
    // the same relation change, except the group leader's covenant and this one.
    if (const auto* sentient = SentientCast<const Sentient>(member))
        if (const Sentient* head = sentient->GetLeader())
        {
            std::vector<Sentient*> followers;
            head->GetFollowers(followers);
            for (const Sentient* f : followers)
            {
                const Covenant* c = f ? f->GetCovenant() : nullptr;
                if (f != member && c && c != head->GetCovenant() && c != sentient->GetCovenant())
                    ChangeRelation(c->index, amount, true, nullptr, kReasonWorld);
            }
        }
    // Both adventuring covenants are in this loop too; OnSharedAdventureSuccess drops out when it
    // finds itself among the pair.
    for (int k = 0; k < g_game->GetCovenantCount(); ++k)
        if (auto* other = dynamic_cast<ActorCovenant*>(g_game->GetCovenantAt(k)))
            other->OnSharedAdventureSuccess(partner, this);
}

// A covenant that dislikes one of the two adventurers changes its relation with the other. A
// threshold of 0 switches this off and would otherwise be a divisor below.
void ActorCovenant::OnSharedAdventureSuccess(Covenant* a, Covenant* b)
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || !a || !b || a == this || b == this || d->SharedAdventureJealousMinRelation == 0.0f)
        return;
    const float j = d->SharedAdventureJealousMinRelation;
    const float change = d->RelationChangeSharedAdventureJealous;
    if (const float ra = GetRelation(a->index); ra < j)
    {
        // The further the relation lies below the threshold, the stronger the change: with a
        // threshold of 50, a relation of 25 gives half of it and a relation of -50 gives double.
        const float amount = change * (1.0f - ra / j);
        ChangeRelation(b->index, amount, false, nullptr, kReasonWorld);
        b->PrintRelationChange(this, amount, "$$RelationChangeSharedAdventureSuccess$$");
    }
    if (const float rb = GetRelation(b->index); rb < j)
    {
        const float amount = change * (1.0f - rb / j);
        ChangeRelation(a->index, amount, false, nullptr, kReasonWorld);
        a->PrintRelationChange(this, amount, "$$RelationChangeSharedAdventureSuccess$$");
    }
}

// Rewards the first discovery of a level only; out-of-range levels are ignored. Level 0 is marked
// as discovered but gives no experience, and a level the world cannot supply counts as monster
// level 1.
void ActorCovenant::OnLevelDiscovered(int level, Entity* entity)
{
    if (!entity || level < 0 || level >= int(discoveredLevels.size()) || discoveredLevels[std::size_t(level)])
        return;
    discoveredLevels[std::size_t(level)] = true;
    if (level == 0)
        return;
    const Level* l = g_world ? g_world->GetLevel(level) : nullptr;
    entity->AddXp(l ? l->monsterLevel : 1, kXpKindDiscovery, 1.0f);
}
