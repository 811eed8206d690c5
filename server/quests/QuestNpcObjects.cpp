// The NPCs of NPC quests: renegades, ghosts and avengers, the rescued, escorted and delivered-to, the
// afflicted townsfolk, thieves, new town NPCs and guards breaking free.
#include "server/quests/Quest.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/game/Entity.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Rarity argument for the quest NPCs and goal monsters spawned here; the giver of a monster quest
// and the third party of a needed-item quest get a lower value.
constexpr int kTopRarity = 15;
constexpr uint32_t kFlagPrisoner = 1u << 9; // shown as rescuable
// Index of the stat that a rescue with NoFood sets to 0 on its captive.
constexpr int kNoFoodStat = 172;
constexpr int kGuardSlotsDrawn = 8;           // a covenant's guard posts
constexpr int kGuardNewsType = 9;             // covenant message type of a guard's escape
constexpr float kTownVendorSpread = 200.0f;   // how far from the town centre a wandering vendor sets up
constexpr int kReplacedNpcReason = 9;   // end reason of quests about an NPC a vendor or renegade replaced
constexpr int kMonsterQuestGiverRarity = 4; // a monster that asks a favour is at most a champion

// Interpolates linearly between the bounds: from -200 to 200, a draw of 0.25 gives -200 + 400 *
// 0.25 = -100. Without a random generator the low bound is the answer, so callers still get a
// value inside their range.
float DrawBetween(float low, float high)
{
    return g_random ? low + (high - low) * g_random->Float(0) : low;
}

// A share of the maximum drawn between MinHealth and MaxHealth; a quest's NPC is never made dead, which
// would end its quest as soon as it began.
int QuestNpcHealth(int maxHealth, const QuestDefinition& d)
{
    // Rounds up before the floor of 1 applies: a maximum of 130 with a drawn share of 0.25 gives
    // 32.5, hence 33, while a share of 0 gives 1.
    return std::max(1, int(std::ceil(float(maxHealth) * DrawBetween(d.MinHealth, d.MaxHealth))));
}

// Callers run this on a new quest and on a load alike, so the hold is set again each time the
// quest's objects are set up.
void HoldInPlace(Actor* actor)
{
    if (actor)
        actor->heldByQuest = true;
}

// The entity's replicated easy-to-find flag: the maps show it even out of the player's sight.
void MarkEasyToFind(Entity* entity)
{
    if (entity)
        entity->stateFlag = true;
}
} // namespace

// Builds the archetype name by which an NPC's monster type is looked up. The definition's
// NpcTypeName, stripped of its text markers, replaces the caller's base when it is set. With base
// "Rescue", no NpcTypeName, a random gender wanted and column 0 male, the result is
// "ArchetypeNpcRescueMale".
std::string Quest::NpcEntryName(const std::string& base, int column) const
{
    std::string name = "ArchetypeNpc";
    const std::string type = definition ? StripTextKeyMarkers(definition->NpcTypeName) : std::string();
    name += type.empty() ? base : type;
    // The range test protects the array index: a column outside 0 to kPeople - 1 adds no gender to
    // the name.
    if (definition && definition->NeedRandomNpcGender && column >= 0 && column < kPeople)
        name += npcIsMale[std::size_t(column)] ? "Male" : "Female";
    // The covenant's entry name goes last, after the gender. The order matters, as the whole
    // string is one lookup key. A giver without a covenant, or a covenant without an entry, leaves
    // the name as it is.
    if (definition && definition->ShowRaceInTitle)
        if (const Entity* npc = GetGiver(); npc && npc->GetCovenant())
            if (const DatabaseEntry* kind = npc->GetCovenant()->GetDefinitionEntry())
                name += kind->Name();
    return name;
}

// Spawns on the quest's target level. A negative monsterLevel stands for that dungeon level's own
// monster level, while 0 and above is taken as given. The tile is passed through to the spawner,
// and the rescue case reads it afterwards. Null comes back when a needed system is absent or no
// monster type fits the archetype name, so callers must test the result.
Actor* Quest::SpawnQuestNpc(const std::string& base, int column, int monsterLevel, int& tile)
{
    const int where = GetTargetLevel();
    if (!g_gameData || !g_game || !g_world)
        return nullptr;
    const int m = monsterLevel >= 0 ? monsterLevel : g_world->GetLevelMonsterLevel(where);
    MonsterType* type = g_gameData->PickMonsterTypeOfArchetype(NpcEntryName(base, column), m);
    return type ? g_game->SpawnMonsterInLevel(type, where, tile, m, kTopRarity) : nullptr;
}

// Makes or reconnects the entities the quest type needs. With restoring set, most cases skip the
// spawning and the one-time effects, but repeat what is derived from saved seeds, such as names,
// and marks such as Reveal. The parent is the quest this one follows from and may be null; several
// types take an NPC or a seed over from it. False means the quest cannot stand, for example
// because its NPC is missing.
bool Quest::CreateNpcWorldObjects(bool restoring, Quest* parent)
{
    const QuestDefinition& d = *definition;
    // A quest that is solved or has met its goal needs no fresh opponents; most cases return early
    // on this.
    const bool complete = solved || IsComplete(true);
    int tile = -1;
    using namespace QuestType;
    switch (questType)
    {
    case Renegade:
    {
        if (complete)
            return true;
        Actor* source = nullptr;
        // The parent's target is the one who turns renegade, unless the parent is itself about a
        // renegade or a monster group. A source of null is allowed all the way down: the renegade
        // is then a stranger with no past in a covenant.
        if (parent && parent->GetTarget() && parent->questType != Renegade && parent->questType != KillMonsterGroup)
        {
            CopySeedFromParent(parent);
            source = dynamic_cast<Actor*>(parent->GetTarget());
        }
        // Recruits and entities that are not NPCs are not turned. The quest goes on without a
        // source instead of failing.
        if (source && (!source->IsNpc() || source->hasRecruitData))
            source = nullptr;
        if (source)
            SyncNpcName2(source);
        // A load spawns a renegade only if the saved one is gone and the quest is still open. The
        // newcomer has the source's level; without a source, -1 selects the monster level of the
        // dungeon level.
        if (!restoring || (!GetTarget() && !ended))
            target = SpawnQuestNpc("Renegade", 1, source ? source->GetStat(CharacterStat::Level) : -1, tile);
        auto* renegade = target.GetAs<Actor>();
        // The archetype picked by name must itself allow going renegade, so a definition that
        // names an unsuitable NPC type ends here.
        if (!renegade || !renegade->monsterType || !renegade->monsterType->Archetype->CanGoRenegade)
            return false;
        const bool townFirst = g_database && DatabaseEntry::GetBool(g_database->FindEntry("GameSystem"), "TownIsFirstLevel");
        // The renegade appears where the source stood, except when that was the town, which is
        // level 0 if TownIsFirstLevel is set. Then it stays where it was spawned, out on the
        // target level.
        if (source && !(source->position.cell == 0 && townFirst))
        {
            renegade->SetPosition(source->position);
            renegade->facing = source->facing;
        }
        // The covenant that lost its member becomes the quest's giver through its bulletin board.
        // This reads the source's covenant, so it has to come before the source leaves it.
        if (const Covenant* home = source ? source->GetCovenant() : nullptr; home && home->bulletinBoard.Get())
        {
            giver = home->bulletinBoard.GetAs<Entity>();
            giverCovenant = home->index;
        }
        // The seed goes in before the display name is read for the target text; the same stored
        // seed is put back after a load.
        renegade->SetNameSeed(npcNameSeeds[1]);
        npcIsMale[1] = renegade->IsMale();
        renegade->Reveal(true);
        SetTargetDisplayName(0, renegade->GetDisplayName(false, true));
        // Sent while the source still belongs to its covenant and exists; both end further down.
        if (source && source->GetCovenant() && !restoring && g_game)
            g_game->SendNpcMessage(false, "NpcRenegade",
                                   LIFESTONE_TEXT_PARAMS("%s", g_game->GetSentientDisplayName(source, true, true, false).c_str()),
                                   0, nullptr, nullptr, source, nullptr);
        // Those who knew the one gone bad take it hard.
        if (source && !restoring && g_game && g_gameData)
        {
            const GameData& g = *g_gameData;
            g_game->SpreadHappinessChange(source, g.NpcWentRenegadeHappinessChangeFamily,
                                          g.NpcWentRenegadeHappinessChangeFriendsMult,
                                          g.NpcWentRenegadeHappinessChangeInView);
            g_game->SpreadInsanityChange(source, g.InsanityChangeNpcWentRenegadeFamily,
                                         g.InsanityChangeNpcWentRenegadeFriendsMult,
                                         g.InsanityChangeNpcWentRenegadeInView);
            // The renegade is the townsperson now: the old one leaves its covenant, post and quests.
            renegade->TakeIdentityFrom(source, renegade, false);
            // LeaveCovenant comes after the announcement and the happiness and insanity changes,
            // which are all given the source as it was.
            if (Covenant* home = source->GetCovenant())
                source->LeaveCovenant(*home);
            // Must stay the last use of source, since the call deletes it.
            RetireReplacedNpc(source, parent);
        }
        return true;
    }
    // Here the renegade is the quest's giver, not its target. One handed on from earlier is reused
    // and only a missing one is spawned.
    case RenegadeAttack:
    {
        if (complete)
            return true;
        if (!restoring)
        {
            if (!GetGiver())
                giver = SpawnQuestNpc("Renegade", 0, -1, tile);
            else if (g_world)
                if (auto* npc = giver.GetAs<Actor>())
                {
                    // Moves the existing renegade to a random position on level 0.
                    npc->TeleportNear(g_world->GetRandomPositionInLevel(0));
                    // Taken from the position after the teleport, not from the one asked for, so
                    // the guard post is where the NPC really ended up.
                    npc->SetGuardPosition(npc->position);
                }
        }
        if (auto* npc = giver.GetAs<Actor>())
        {
            npc->SetNameSeed(npcNameSeeds[0]);
            npc->Reveal(true);
        }
        return true;
    }
    // The ghost is the target and the monster it wants dead is the third NPC. Completion of the
    // story thus hangs on thirdNpc, while the conversation partner sits in target.
    case GhostRevenge:
    {
        if (!restoring)
        {
            target = SpawnQuestNpc("Ghost", 0, -1, tile);
            // A quest with a parent spawns no monster here; the search further down first looks
            // for a living one of the goal's type.
            if (!complete && !hasParent)
                thirdNpc = g_game->SpawnMonsterInLevel(GetTargetEntry(0), GetTargetLevel(), tile, -1, kTopRarity);
        }
        auto* ghost = target.GetAs<Actor>();
        if (!ghost)
            return false; // a ghost missing after a load ends its quest
        ghost->SetNameSeed(npcNameSeeds[0]);
        // The flag is set again on a load, because this part runs on both paths. The ghost has to
        // outlast the fighting around it.
        ghost->flags |= EntityBase::kFlagTakeNoDamage;
        // Catches each way of having no monster so far: a parent, a failed spawn or one lost over
        // a load.
        if (!thirdNpc.Get())
            thirdNpc = FindOrSpawnGoalMonster(-1);
        auto* avenged = thirdNpc.GetAs<Actor>();
        if (!avenged)
            return false;
        avenged->Reveal(true);
        // The text names the monster to be killed, though the quest's target is the ghost.
        SetTargetDisplayName(0, avenged->GetDisplayName(false, true));
        return true;
    }
    // The counterpart of the ghost's quest with other roles: the avenger is the giver, and the
    // monster is the target. A giver the quest already has is kept.
    case Revenge:
    {
        if (!restoring)
        {
            if (!GetGiver())
                giver = SpawnQuestNpc("Revenge", 0, -1, tile);
            if (!complete && !hasParent)
                target = g_game->SpawnMonsterInLevel(GetTargetEntry(0), GetTargetLevel(), tile, -1, kTopRarity);
        }
        auto* avenger = giver.GetAs<Actor>();
        if (!avenger)
            return false;
        avenger->SetNameSeed(npcNameSeeds[0]);
        avenger->Reveal(true);
        // Same fallback as for the ghost: take a living monster of the goal's type on any level,
        // or else spawn one.
        if (!GetTarget())
            target = FindOrSpawnGoalMonster(-1);
        if (auto* monster = target.GetAs<Actor>())
            monster->Reveal(true);
        return true;
    }
    // The captive is the target. Spawning, guard cell, food and health belong to a new quest only,
    // while the name, the hold and the marks are applied after a load too.
    case RescueNpc:
    {
        // With EntitiesAlreadySpawned the definition promises that the captive exists already, so
        // nothing is made or changed here.
        if (complete || ended || d.EntitiesAlreadySpawned)
            return true;
        if (parent && !restoring)
        {
            CopySeedFromParent(parent);
            // After an escort the giver's name is synchronised as well as the seed copied, so both
            // must precede the spawn and the naming below.
            if (parent->questType == Escort)
                SyncGiverName();
        }
        if (!restoring)
        {
            target = SpawnQuestNpc("Rescue", 0, -1, tile);
            if (!GetTarget())
                return false;
            if (d.NeedsGuard)
            {
                // ReleaseKeptCell takes no argument, so the captive's tile has to be in keptCell
                // before the call.
                keptCell = tile;
                ReleaseKeptCell();
            }
            if (d.NoFood)
                GetTarget()->SetStat(kNoFoodStat, 0);
        }
        if (auto* npc = target.GetAs<Actor>())
        {
            SyncNpcName2(npc);
            // A load keeps the health the captive was saved with: drawn again, every load would heal or hurt it.
            if (!restoring)
                npc->SetHealth(QuestNpcHealth(npc->GetMaxHealth(), d));
            HoldInPlace(npc);
            npc->Reveal(true);
            // Sets a single bit and leaves the other flags alone, so repeating it on a load
            // changes nothing.
            if (d.Prisoner)
                npc->flags |= kFlagPrisoner;
            if (d.EasyToFind)
                MarkEasyToFind(npc);
        }
        return true;
    }
    // The escorted NPC is the target. Its health is drawn once at creation; a load leaves the
    // saved value alone.
    case Escort:
    {
        if (complete || ended)
            return true;
        if (!restoring)
        {
            target = SpawnQuestNpc("Escort", 0, -1, tile);
            auto* npc = target.GetAs<Actor>();
            if (!npc)
                return false;
            // Without a giver the escorted NPC's own health is the measure.
            const Entity* from = GetGiver();
            // The giver's maximum sets the scale: for a giver with 200 and a drawn share of 0.5,
            // the escorted NPC starts at 100, whatever its own maximum is.
            const int maxHealth = from ? from->GetMaxHealth() : npc->GetMaxHealth();
            npc->SetHealth(QuestNpcHealth(maxHealth, d));
        }
        if (auto* npc = target.GetAs<Actor>())
        {
            SyncNpcName2(npc);
            // An aggressive NPC is left without the hold, on a new quest and on a load.
            if (!d.AggressiveNpc)
                HoldInPlace(npc);
        }
        return true;
    }
    // The giver sends something to the target. Whether the two fit together is judged once, on
    // creation; a load does not reconsider it, so a later change between covenants does not undo a
    // running delivery.
    case Delivery:
    {
        if (complete || ended)
            return true;
        // With either of the two picking flags no recipient is spawned, and the quest depends on
        // the target it already has. If there is none, the test below fails the setup.
        if (!restoring && !d.PickRandomCovenantPlanet && !d.PickRandomCovenantBulletinBoard)
        {
            target = SpawnQuestNpc("Delivery", 1, -1, tile);
            // The new recipient's own seed is recorded first, because npcNameSeeds[1] is written
            // back to it further down; without this it would be renamed.
            if (const auto* npc = target.GetAs<Actor>())
                SetNpcNameSeed(1, npc->nameSeed);
        }
        const Entity* from = GetGiver();
        const Entity* to = GetTarget();
        if (!restoring)
        {
            if (!from || !to)
                return false;
            const Covenant* a = from->GetCovenant();
            const Covenant* b = to->GetCovenant();
            // A player covenant may be the destination only if the definition says so.
            if (!d.CanPickPlayerCovenant && b && b->IsPlayerCovenant())
                return false;
            // A chance of 1 or more makes crossing compulsory: the two ends must lie in different
            // covenants, and two player covenants do not count as a crossing. Below 1 this test is
            // skipped.
            if (d.CrossRaceChance >= 1.0f && a && b && (a == b || (a->IsPlayerCovenant() && b->IsPlayerCovenant())))
                return false;
            // A delivery goes only between covenants that have met.
            if (a && b && !CovenantBase::EitherKnows(a, b))
                return false;
        }
        // Recruits keep their own name and are not held in place; only plain NPCs are.
        if (auto* npc = target.GetAs<Actor>(); npc && !npc->hasRecruitData)
        {
            npc->SetNameSeed(npcNameSeeds[1]);
            HoldInPlace(npc);
        }
        return true;
    }
    case Thief:
    {
        if (complete)
            return true;
        if (!restoring && g_spawnSystem && g_gameData)
        {
            // The thief may be stronger or weaker than the quest: level 10 with a LevelChange of 2
            // gives a thief of level 12.
            const int m = level + d.LevelChange;
            MonsterType* type = g_gameData->PickMonsterTypeOfArchetype(NpcEntryName("Thief", 0), m);
            if (type && g_world)
                target = g_spawnSystem->SpawnMonster(type, g_world->GetRandomPositionInLevel(GetTargetLevel()), m, 0,
                                                     kTopRarity, nullptr);
        }
        // Covers a failed spawn and a thief lost over a load alike; the quest cannot go on without
        // one.
        auto* thief = target.GetAs<Actor>();
        if (!thief)
            return false;
        thief->SetNameSeed(npcNameSeeds[1]);
        thief->Reveal(true);
        SetTargetDisplayName(0, thief->GetDisplayName(false, true));
        // The entry is looked up on a load as well, so the member is filled on both paths, but the
        // effect itself is added only to a new thief.
        if (g_database)
            stealthEffect = g_database->FindEntry("StatusEffectThiefStealth");
        if (stealthEffect && !restoring)
            thief->AddStatusEffect(const_cast<DatabaseEntry*>(stealthEffect), thief, level, 0);
        thief->questSpecial = true;
        if (!restoring && !d.NoSpecificTarget)
            MoveThief(false);
        return true;
    }
    // The afflicted NPC is the giver. For petrification and illness it is the occupant of town
    // slot choiceIndex, looked up afresh on each setup; a poisoning keeps the giver it already
    // has. An empty slot is no failure: the effects are skipped and the result is still true.
    case DeadlyPoison: case Petrify: case Illness:
    {
        if (questType != DeadlyPoison && g_game)
            giver = g_game->GetTownNpc(choiceIndex);
        auto* npc = giver.GetAs<Actor>();
        if (npc && questType != DeadlyPoison)
            npc->Reveal(true);
        if (npc && d.StatusEffect)
            npc->AddStatusEffect(d.StatusEffect, npc, level, 0);
        // Only on creation, or each load would change the mood once more.
        if (npc && questType == DeadlyPoison && !restoring)
            npc->ChangeHappiness(d.SpecificHappinessChange, 0, 0);
        return true;
    }
    case NewNpc:
    {
        // A one-off: a load keeps the town as it is.
        if (restoring || !g_game || !g_random)
            return true;
        // Collects the empty town slots first, so that each of them can be drawn and an occupied
        // one cannot.
        std::vector<int> free;
        for (int slot = 0; slot < GetTownNpcCount(); ++slot)
            if (!g_game->GetTownNpc(slot))
                free.push_back(slot);
        // A full town is no error: the quest is accepted, but nobody moves in.
        if (free.empty())
            return true;
        // Scales the draw to an index. With 4 free slots, 0.6 gives int(2.4) = 2. A draw of
        // exactly 1 would give 4, one past the end, and is cut back to 3.
        const int slot = free[std::size_t(std::min(int(g_random->Float(0) * float(free.size())), int(free.size()) - 1))];
        Actor* npc = g_game->SpawnTownNpcInSlot(slot, nullptr);
        giver = npc;
        if (npc)
            g_game->SendMsg(4,
                            LIFESTONE_TEXT_KEY("QuestAnnounceNewNpc", "$$NpcType%s$$ %s",
                                               NpcTypeName(npc->GetNpcType()).c_str(),
                                               npc->GetDisplayName(false, true).c_str()),
                            true, 0, -1, -1);
        return true;
    }
    // The victim is the giver and the kidnapper the target.
    case Kidnapping:
    {
        if (complete)
            return true;
        auto* victim = giver.GetAs<Actor>();
        if (!restoring)
        {
            // The victim is placed first and its place is then used for the kidnapper, so the two
            // start together. Without a victim a random position on the target level serves.
            const WorldPos2 place = victim ? PlaceVictim(victim, false)
                                           : (g_world ? g_world->GetRandomPositionInLevel(GetTargetLevel()) : WorldPos2());
            // A kidnapper the quest already has is kept, and a place with a negative cell spawns
            // nobody, which the check below turns into a failure.
            if (!GetTarget() && g_spawnSystem && place.cell >= 0)
                target = g_spawnSystem->SpawnMonster(GetTargetEntry(0), place, -1, 0, kTopRarity, nullptr);
        }
        else if (victim)
            PlaceVictim(victim, true);
        auto* kidnapper = target.GetAs<Actor>();
        if (!kidnapper)
            return false; // nobody to take the captive back from
        // The kidnapper is revealed only while the question about it is still open; otherwise the
        // player has to find it.
        if (d.GoalMonsterQuestion && questionPending)
            kidnapper->Reveal(true);
        SetTargetDisplayName(0, kidnapper->GetDisplayName(false, true));
        return true;
    }
    // The giver is itself a monster. In a chain of such quests the same monster is taken over from
    // the parent, so this must happen before a new one is considered.
    case MonsterQuest:
    {
        if (parent && parent->questType == MonsterQuest && !GetGiver())
            giver = parent->TakeGiver();
        if (!restoring && !GetGiver() && g_world)
        {
            // A negative level means no place was found; no monster is spawned then, and the
            // missing giver fails the setup.
            const int where = GetTargetLevel();
            if (where >= 0)
                giver = g_game->SpawnMonsterInLevel(GetTargetEntry(1), where, tile, g_world->GetLevelMonsterLevel(where),
                                                    kMonsterQuestGiverRarity);
        }
        auto* monster = giver.GetAs<Actor>();
        if (!monster)
            return false;
        monster->Reveal(true);
        monster->questSpecial = true;
        return true;
    }
    case ScoutLocation:
        // A place that cannot be found cannot be scouted.
        return GetTargetLevel() != -1;
    case DestroyPlanet:
    {
        if (restoring)
            return true;
        auto* about = target.GetAs<Actor>();
        // The starbase variant needs a target that has a follower, and the building variant needs
        // a first follower too. A loaded quest has returned above and is not tested again.
        if (d.Starbase && (!about || !about->HasFollowerWithEntry(nullptr, false)))
            return false;
        if (d.Starbase && d.StarbaseBuilding && (!about || !about->GetFirstFollower()))
            return false;
        // Recruits on either side pass their seeds to the quest: column 0 for the giver, column 1
        // for the target.
        if (const auto* npc = giver.GetAs<Actor>(); npc && npc->HasRecruitData())
            SetNpcNameSeed(0, npc->nameSeed);
        if (about && about->HasRecruitData())
            SetNpcNameSeed(1, about->nameSeed);
        return true;
    }
    case Sabotage: case Propaganda:
        // The order of the tests matters: an opponent is chosen only for a new, open quest, since
        // choosing writes target, covenant and level.
        return restoring || complete || ended || ChooseCovenantOpponent(parent);
    case WanderingVendor:
        return CreateWanderingVendor(restoring, parent);
    case NeededItem:
        return CreateNeededItemNpcs(restoring, parent);
    case GuardBreaksFree:
    {
        // A one-off, like NewNpc: a load frees no second guard.
        if (restoring || !g_game || !g_random)
            return true;
        // Finding no covenant or an empty guard post is no failure. The quest then simply passes
        // without a guard getting free.
        Covenant* covenant = g_game->PickWeightedRandomCovenant(true, nullptr);
        if (!covenant)
            return true;
        // The post is drawn without asking first whether it is manned, so a covenant with few
        // guards often comes away unharmed.
        const int slot = g_random->Int(kGuardSlotsDrawn, 0);
        if (!covenant->GetGuard(slot))
            return true;
        // The news goes out before the guard is released. With an empty key the release happens
        // silently.
        if (const std::string key = GetAnnounceKey(parent); !key.empty())
        {
            std::string name;
            g_game->GetCovenantName(covenant->index, name);
            // A covenant's name passes the player-text rule before it is set into the message.
            name = Game::SanitizePlayerText(name);
            // Picks the possessive ending: "Wolves" gets an apostrophe alone, "Ash" gets 's. The
            // empty test comes first because back() on an empty string is undefined.
            const char* ending = !name.empty() && (name.back() == 's' || name.back() == 'S') ? "'" : "'s";
            std::string text;
            MakeTextKey(text, key, "%s%s", name.c_str(), ending);
            // The quest's own covenants speak first, column 0 before column 1; failing both, the
            // covenant losing the guard reports it itself.
            const Covenant* speaker = GetCovenantOf(0) ? GetCovenantOf(0) : GetCovenantOf(1);
            g_game->SendCovenantMsg(speaker ? speaker : covenant, kGuardNewsType, text, 0, true);
        }
        covenant->ReleaseGuard(slot);
        return true;
    }
    default:
        return true;
    }
}

// The planet or bulletin board a sabotage or propaganda quest works against: of a covenant that knows
// the giver's, or the giver's own.
bool Quest::ChooseCovenantOpponent(Quest* parent)
{
    const QuestDefinition& d = *definition;
    const Entity* from = GetGiver();
    const Covenant* own = from ? from->GetCovenant() : nullptr;
    // Without a covenant of its own the giver has no side to work from, so the quest is refused.
    if (!own || !g_game)
        return false;
    Entity* chosen = nullptr;
    if (d.PickRandomCovenantPlanet)
    {
        // Three sources in order: a covenant mate of the parent's target if the definition
        // continues that thread, a recruit of another covenant if the cross roll succeeds, or else
        // a member of the giver's covenant other than the giver. If the definition asks for
        // neither a planet nor a board, nothing is chosen and the quest is refused below.
        if (d.UseDestCovenantFromPreviousQuest && parent)
            chosen = g_game->GetRandomCovenantMateOf(parent->GetTarget());
        else if (RollCrossRace(parent))
            chosen = g_game->GetRandomRecruitOfOtherCovenant(false, own);
        else
            chosen = const_cast<Covenant*>(own)->GetRandomRecruitMember(from);
    }
    else if (d.PickRandomCovenantBulletinBoard)
    {
        // The giver's own covenant is the default and stays in place when neither condition
        // applies. A parent target without a covenant falls through to the cross roll.
        const Covenant* about = own;
        if (const Entity* parentTarget = parent ? parent->GetTarget() : nullptr;
            d.UseDestCovenantFromPreviousQuest && parentTarget && parentTarget->GetCovenant())
            about = parentTarget->GetCovenant();
        else if (RollCrossRace(parent))
            about = g_game->PickWeightedRandomCovenant(false, own);
        chosen = about ? about->bulletinBoard.GetAs<Entity>() : nullptr;
    }
    target = chosen;
    const Covenant* theirs = chosen ? chosen->GetCovenant() : nullptr;
    // Also catches a pick that came back empty, for example when there was no other covenant to
    // choose.
    if (!chosen || !theirs || !CovenantBase::EitherKnows(own, theirs))
        return false;
    targetCovenant = theirs->index;
    // The target level is rolled from the level the chosen entity is on, so this has to wait until
    // the choice is made.
    if (!RollForTargetLevel(chosen->position.cell))
        return false;
    const auto* a = dynamic_cast<const Actor*>(from);
    const auto* b = dynamic_cast<const Actor*>(chosen);
    // A bulletin board is no Actor, so for boards the cast gives null and no seeds are taken over.
    if (a && b && a->HasRecruitData() && b->HasRecruitData())
    {
        SetNpcNameSeed(0, a->nameSeed);
        SetNpcNameSeed(1, b->nameSeed);
    }
    return true;
}

// The vendor is the giver. After an escort the escorted NPC turns into the vendor, in its place
// and with its identity; otherwise the vendor appears in town or on the target level. A load only
// reveals the existing vendor.
bool Quest::CreateWanderingVendor(bool restoring, Quest* parent)
{
    if (restoring)
    {
        if (auto* vendor = giver.GetAs<Actor>())
            vendor->Reveal(true);
        return true;
    }
    if (!g_game || !g_random)
        return false;
    const QuestDefinition& d = *definition;
    Actor* source = nullptr;
    if (parent && parent->questType == QuestType::Escort)
        source = parent->target.GetAs<Actor>();
    if (source)
    {
        // The quest moves to the level where the escorted NPC stands now, whatever level it had
        // before.
        targetLevel = source->position.cell;
        SyncNpcName1(source);
    }
    const int kinds = g_game->CountVendorNpcKinds(NpcType::VendorWandering);
    // The count is tested first, so no index is drawn from an empty range.
    Actor* vendor = kinds > 0 ? g_game->CreateVendorNpc(NpcType::VendorWandering, g_random->Int(kinds, 0)) : nullptr;
    if (!vendor)
        return false;
    // The vendor takes over the source's identity, so a different gender is refused. The check
    // comes before giver is set, so the quest does not point at the deleted vendor.
    if (source && vendor->IsMale() != source->IsMale())
    {
        g_game->DeleteEntity(vendor, true);
        return false;
    }
    giver = vendor;
    vendor->LevelUpTo(level);
    if (!source)
    {
        WorldPos2 place = g_world ? g_world->GetRandomPositionInLevel(GetTargetLevel()) : vendor->position;
        if (d.InTown && g_world)
        {
            place = g_world->townCenterPosition;
            // Each axis is drawn on its own, which gives a square: in a corner the vendor stands
            // about 283 from the centre, not 200.
            place.x += DrawBetween(-kTownVendorSpread, kTownVendorSpread);
            place.y += DrawBetween(-kTownVendorSpread, kTownVendorSpread);
        }
        vendor->TeleportNear(place);
    }
    else
    {
        // Identity, place and facing are read from the source, so all three come before the
        // retirement, which deletes it.
        vendor->TakeIdentityFrom(source, vendor, false);
        vendor->Relocate(source->position, true);
        vendor->facing = source->facing;
        RetireReplacedNpc(source, parent);
    }
    // Set after the move on either path, so the vendor's post is where it finally stands.
    vendor->guardPosition = vendor->position;
    vendor->Reveal(true);
    return true;
}

// The NPC goes only once its successor has its place and every quest about it has heard: those that
// relied on it fail, and an open escort or rescue of it ends rather than wait for a deleted NPC.
// The parent is still in use by the caller of this setup: it ends with the others but keeps its slot.
void Quest::RetireReplacedNpc(Actor* source, Quest* parent)
{
    if (!source || !g_game)
        return;
    // The town slot is cleared while the NPC still exists, and ahead of the calls that tell the
    // quests.
    g_game->ClearTownNpcSlot(source);
    // The flag is up on this quest and on the parent only for the two calls that tell the other
    // quests. Both must be lowered again before the parent is ended below.
    replacingNpc = true;
    // Recorded before the calls, which may end quests: afterwards it would no longer show whether
    // the parent was open and relied on this NPC.
    const bool parentOpen = parent && !parent->ended && !parent->solved &&
                            (parent->target.Get() == source || parent->giver.Get() == source);
    if (parent)
        parent->replacingNpc = true;
    g_game->FailQuestsInvolvingNpc(source, kReplacedNpcReason);
    g_game->NotifyNpcGone(source, kReplacedNpcReason, this);
    if (parent)
        parent->replacingNpc = false;
    replacingNpc = false;
    // Ends the parent by hand only if it was open before and the calls above did not already end
    // it, so it does not end twice.
    if (parentOpen && !parent->ended)
    {
        parent->End(false, false);
        parent->failReason = kReplacedNpcReason;
        g_game->PropagateQuestEnd(parent->index);
    }
    // Last, because the steps above identify the NPC by this pointer.
    g_game->DeleteEntity(source, false);
}

// The giver lacks an item, a second NPC gets it into stock, and a third party may join in.
// Choosing and stocking happen once; the status effects and marks at the end are applied on a load
// too.
bool Quest::CreateNeededItemNpcs(bool restoring, Quest* parent)
{
    const QuestDefinition& d = *definition;
    auto* from = giver.GetAs<Actor>();
    if (!restoring)
    {
        Covenant* own = from ? from->GetCovenant() : nullptr;
        if (!from || !d.DefaultItem || !own || !g_game)
            return false;
        // A vendor who already has the item in stock does not need it brought.
        if (const auto* vendor = dynamic_cast<const Vendor*>(from);
            vendor && vendor->HasItemOfEntry(d.DefaultItem, level))
            return false;
        // Gives null if there is no other covenant or it has no recruit, so it can serve both as
        // first choice and as last resort.
        const auto otherCovenantsRecruit = [&]() -> Actor* {
            Covenant* other = g_game->PickWeightedRandomCovenant(false, own);
            return other && other != own ? other->GetRandomRecruitMember(nullptr) : nullptr;
        };
        // The cross roll decides only who is tried first. Then comes a member of the giver's own
        // covenant, excluding the giver, and finally another covenant even if the roll failed.
        Actor* to = RollCrossRace(parent) ? otherCovenantsRecruit() : nullptr;
        if (!to)
            to = own->GetRandomRecruitMember(from);
        if (!to)
            to = otherCovenantsRecruit();
        if (!to)
            return false;
        SetNpcNameSeed(1, to->nameSeed);
        giverCovenant = own->index;
        targetCovenant = to->GetCovenant() ? to->GetCovenant()->index : -1;
        target = to;
        targetLevel = to->position.cell;
        // The item must really be in the holder's stock, or the quest could not be finished; if
        // stocking fails, so does the setup.
        if (!to->AddStockItem(d.DefaultItem, level, true))
            return false;
        if (d.ThirdPartyQuestGiver)
        {
            MonsterType* type = g_gameData ? g_gameData->PickMonsterTypeOfArchetype(NpcEntryName("3rdParty", 1), level)
                                           : nullptr;
            // The third party lives on the second target level if there is one, otherwise on the
            // first. Its name seed goes to column 2, after giver and holder.
            const int third = GetSecondTargetLevel() >= 0 ? GetSecondTargetLevel() : GetTargetLevel();
            if (type && g_spawnSystem && g_world)
                thirdNpc = g_spawnSystem->SpawnMonster(type, g_world->GetRandomPositionInLevel(third), level, 0, 0,
                                                       nullptr);
            const auto* made = thirdNpc.GetAs<Actor>();
            if (!made)
                return false;
            SetNpcNameSeed(2, made->nameSeed);
        }
    }
    // Applied on each setup while the quest is open; giverEffectApplied records that the effect is
    // on the giver.
    if (from && !ended && !solved && !IsComplete(true) && d.StatusEffect)
    {
        from->AddStatusEffect(d.StatusEffect, from, level, 0);
        giverEffectApplied = true;
    }
    if (auto* third = thirdNpc.GetAs<Actor>())
    {
        third->Reveal(true);
        if (d.EasyToFind)
            MarkEasyToFind(third);
        // The giver stays out of the third party's dealings.
        if (from)
            from->AddStatusEffectByName("EnhancementNeutral", from, level, 0);
    }
    return true;
}

// Prefers the first living monster of the goal's type in the entity list and spawns one only if
// there is none. A negative levelIndex accepts any level. The index limits the search alone: a new
// monster goes to the quest's target level.
Actor* Quest::FindOrSpawnGoalMonster(int levelIndex)
{
    MonsterType* type = GetTargetEntry(0);
    if (!type || !g_game)
        return nullptr;
    // Empty slots need no test of their own, because a dynamic_cast of null gives null.
    for (const EntitySlot& slot : g_game->entities)
        if (auto* actor = dynamic_cast<Actor*>(slot.entity);
            actor && actor->monsterType == type && actor->GetHealth() > 0 &&
            (levelIndex < 0 || actor->position.cell == levelIndex))
            return actor;
    int tile = -1;
    return g_game->SpawnMonsterInLevel(type, GetTargetLevel(), tile, -1, kTopRarity);
}
