// The server's game: one object that owns every entity, player, covenant, level record, queued event
// and world quest of the running world, holds the rule settings of the "GameSystem" entry, and is
// advanced by the server tick. Shared code asks it through GameBase, which the client's game also
// answers.
#pragma once

#include "core/GameTime.h"
#include "core/MessageBuffer.h"
#include "core/SafeClass.h"
#include "core/UserVar.h"
#include "core/WorldPos.h"
#include "core/math/Vec2.h"
#include "gamedata/GameBase.h"
#include "gamedata/RandomTimer.h"

#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Actor;
class ActorCovenant;
class BehaviorBase;
class BehaviorStack;
class Chest;
class Covenant;
struct CovenantOffer;
class CovenantDefinition;
class DamageList;
class DatabaseEntry;
class DeltaRecord;
class Entity;
class EntityBase;
class Event;
class Gate;
class Item;
class ItemBase;
class Level;
class LevelState;
class Listener;
class PathObstacleSink;
class MonsterArchetype;
class MonsterType;
class Player;
class Quest;
class QuestBase;
class QuestDefinition;
class ServerClient;
class ServerHost;
class Weather;
class TradeOffer;
class WorldModifier;
class MessageBuffer;
class NpcChat;
class Sentient;

// Chat lines from players are cut to this many bytes before they are sanitised and sent on: a few rows
// of the message log, and far more than anyone types; without it a line is only bounded by the size of
// a (fragmented) message.
constexpr size_t kMaxChatTextLength = 500;

// One slot of the entity table: the entity (none when free) and when the slot was last freed.
struct EntitySlot
{
    Entity* entity = nullptr;
    GameTime freedAt;
};

// A stored NPC line waiting to be told to a player: free once its time runs out or its speaker goes.
struct NpcChatRecord
{
    int speakerType = 0; // NpcType of who will say it
    std::string text;
    float timeLeft = 0.0f;
    SafePointer listener; // none: any player
    SafePointer speaker;  // none: any character of the speaker type
    bool hasSpeaker = false;
    bool noListener = false;
    const DatabaseEntry* covenantEntry = nullptr; // the definition of the covenant it concerns

    bool IsLive() const { return timeLeft > 0.0f && (!hasSpeaker || speaker.Get()); }
};

// A quest or event type with the extra chance world modifiers give it.
struct ExtraTypeChance
{
    DatabaseEntry* entry = nullptr;
    float chance = 0.0f;
};

// The world settings that choose world modifiers by name.
struct WorldModifierSettings
{
    int pace = 2;        // "WorldPace" 0 to 4
    int npcPace = 1;     // "WorldNpcPace" 0 to 2
    bool dangerousMonsters = false;
    int leadership = 2;  // a LeadershipInvolvement value; Random draws one of the four
};

// Values chosen for the player's covenant before it exists; the first player covenant added takes them.
struct PendingPlayerCovenantSettings
{
    std::array<int, 4> values{};
    std::vector<std::string> firstList;
    std::vector<std::string> secondList;
    int lastValue = 0;
    int kills = 0; // what the clan's members killed in this world
    bool pending = false;
};

// The game's ten timers, in the order the tick counts them down.
namespace GameTimer
{
enum Value : int
{
    Unnamed,
    Upkeep,
    NewQuest,
    NewLeadershipQuest,
    NewEvent,
    DeleteOldQuests,
    Purge,
    VictoryConfirmation,
    MonsterTaunt,
    ZombieThreat,
    Count
};
} // namespace GameTimer

// The flag bits of GetEntitiesInRange. A candidate passes every filter bit that is set, and then at
// least one selection bit must select it: filter bits alone select nothing. The faction bits join
// with the faction relation levels, the projectile, chest and torch bits with those classes.
enum RangeFilterBit : int
{
    RangeAll = 0x1,               // select
    RangeAllies = 0x2,            // select
    RangeHostiles = 0x4,          // select
    RangeLiked = 0x8,             // select: faction relation level 3 and up
    RangeExcludeSelf = 0x10,      // filter
    RangeDead = 0x20,             // select
    RangeAliveOnly = 0x40,        // filter
    RangeProjectiles = 0x80,      // select
    RangeNoAllies = 0x100,        // filter
    RangeNeutralOrBetter = 0x200, // select: faction relation level 2 and up
    RangeNoCovenant = 0x400,      // filter
    RangeChests = 0x800,          // select
    RangeEnemiesOnly = 0x1000,    // filter
    RangeCreaturesOnly = 0x2000,  // filter
    RangeNotLiked = 0x4000,       // filter: faction relation level below 3
    RangeTorches = 0x8000,        // select
    RangeNonCreatures = 0x10000,  // select
    RangeVisibleOnly = 0x20000,   // filter: the candidate can see the querier
    RangePetsOnly = 0x40000,      // filter
};
// The short names the callers use.
namespace RangeFilter
{
constexpr int All = RangeAll;
constexpr int Allies = RangeAllies;
constexpr int Hostiles = RangeHostiles;
constexpr int Liked = RangeLiked;
constexpr int ExcludeSelf = RangeExcludeSelf;
constexpr int Dead = RangeDead;
constexpr int AliveOnly = RangeAliveOnly;
constexpr int Projectiles = RangeProjectiles;
constexpr int NoAllies = RangeNoAllies;
constexpr int NeutralOrBetter = RangeNeutralOrBetter;
constexpr int NoCovenant = RangeNoCovenant;
constexpr int Chests = RangeChests;
constexpr int EnemiesOnly = RangeEnemiesOnly;
constexpr int CreaturesOnly = RangeCreaturesOnly;
constexpr int NotLiked = RangeNotLiked;
constexpr int Torches = RangeTorches;
constexpr int NonCreatures = RangeNonCreatures;
constexpr int VisibleOnly = RangeVisibleOnly;
constexpr int PetsOnly = RangePetsOnly;
} // namespace RangeFilter

// The keys of "GameSystem" the game reads itself, each into the member named like the key.
// K(kind, key). Kinds: Int, Float, Texts (names), Ints, Floats, Flags.
// clang-format off
#define LIFESTONE_GAME_SYSTEM_KEYS(K) \
    K(Int, MaxRaidGroupSize) K(Int, MaxAdventureGroupSize) \
    K(Float, PotentialRecruitArriveTime) K(Float, PotentialRecruitArriveChance) \
    K(Float, XpDebtPerDeath) K(Float, SoulStoneXpReduction) \
    K(Int, CreateQuestTries) K(Texts, BeginningQuest) \
    K(Ints, QuestThreshold) K(Ints, InstigatedQuestThreshold) K(Ints, LeadershipQuestThreshold) \
    K(Floats, QuestChance) K(Floats, InstigatedQuestChance) K(Floats, LeadershipQuestChance) \
    K(Int, InitialQuestsMinLevelOffset) K(Int, InitialQuestsMaxLevelOffset) \
    K(Float, NewQuestMinTime) K(Float, NewQuestMaxTime) \
    K(Float, NewLeadershipQuestMinTime) K(Float, NewLeadershipQuestMaxTime) \
    K(Float, EventChance) K(Float, NewEventMinTime) K(Float, NewEventMaxTime) \
    K(Int, DeleteOldQuestsThreshold) K(Int, DeleteOldQuestsLevelDiff) K(Int, EasyQuestLevelDiff) \
    K(Int, HardQuestLevelDiff) K(Int, MinLevelForHardQuests) K(Float, DeleteOldQuestsTime) \
    K(Texts, NpcType) K(Floats, NpcChance) K(Flags, NpcNeedsHouse) \
    K(Int, SpawnSteps) K(Int, MinimalSpawnSteps) K(Float, SpawnStepDistance) \
    K(Float, MinIdentifyTime) K(Float, MaxIdentifyTime) K(Float, BaseIdentifyTime) \
    K(Float, IdentifyTimeIncreasePerLevel) K(Float, IdentifyTimeDecreasePerLevel) \
    K(Float, MinChestOpenTime) K(Float, MaxChestOpenTime) K(Float, BaseChestOpenTime) \
    K(Float, ChestOpenTimeIncreasePerLevel) K(Float, ChestOpenTimeDecreasePerLevel) \
    K(Float, MinPlanetScanTime) K(Float, BasePlanetScanTime) \
    K(Float, PlanetScanTimeIncreasePerLevel) K(Float, PlanetScanTimeDecreasePerLevel) \
    K(Float, PurgeEntitiesTime) K(Float, PurgeEntitiesThreshold) \
    K(Ints, ItemEffectBatch)
// clang-format on

namespace gamekind
{
using Int = int;
using Float = float;
using Texts = std::vector<std::string>;
using Ints = std::vector<int>;
using Floats = std::vector<float>;
using Flags = std::vector<bool>;
} // namespace gamekind

// Five values of a time that follows the level difference between a target and the one who acts.
struct LevelDifferenceCurve
{
    float minimum = 0.0f;
    float maximum = 0.0f; // 0 or less: no upper bound
    float base = 0.0f;
    float increasePerLevel = 0.0f;
    float decreasePerLevel = 0.0f;

    float At(int targetLevel, int actorLevel) const;
};

class Game : public GameBase
{
public:
    static constexpr int kEntitySlots = 4000;        // ids travel in 13 bits; the table never grows
    static constexpr int kHomeObjectSlots = 320;     // the top of the table: 32 covenants' 10 home objects each
    static constexpr float kSlotReuseSeconds = 1.0f; // late events and client records of an id die out first
    static constexpr int kLevelLimit = 100;          // the definitions' highest level (planet scans)
    static constexpr int kTriggerQuestType = 51;     // QuestType::Trigger

    Game();
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // GameBase.
    const DeltaRecord* GetBaselineRecord(int kind) const override;
    void GetCovenantName(int index, std::string& out) const override;
    float GetPowerRatioToLeader(int index) const override;
    CovenantBase* GetCovenant(int index) const override;
    int GetCovenantCount() const override { return int(covenants.size()); }
    int GetArchNemesisQuestIndex() const override { return archNemesisQuest; }
    bool IsPlayerCovenantIndex(int index) const override;
    void ReadGameSystem() override;
    // The world-modifier slots answer from the active list; the hook takes (index, level).
    void ApplyWorldModifierHook(int index, int level, float& value) const override;
    void AdjustAmbientObjectChance(const DatabaseEntry* object, int level, float& chance) const override;
    int GetWorldModifierCount() const override { return int(worldModifiers.size()); }
    int GetWorldModifierEntryId(int slot) const override;
    int GetWorldModifierLevel(int slot) const override;

    // Returns the game to having no world.
    void Reset();
    // Stops the simulation and empties the world.
    void Stop();

    // Covenants. The list keeps its length: a deleted covenant leaves a null entry.
    void AddCovenant(Covenant* covenant);
    void DeleteCovenant(Covenant* covenant);
    Covenant* GetCovenantAt(int index) const;
    Covenant* FindCovenantByEntry(const DatabaseEntry* entry) const;
    Covenant* FindCovenantByName(const std::string& name) const;
    int CountLiveCovenants(bool includePlayers) const;
    int CountPlayerCovenants() const;
    bool IsPlayerCovenant(const Covenant* covenant) const;
    Covenant* GetFirstPlayerCovenant() const;
    Covenant* GetPlayerCovenant() const;
    int GetPlayerCovenantIndex() const;
    int GetCovenantMemberCount(const Covenant* covenant) const;
    // The behaviour stack of every archetype that names one (server/creatures/BehaviorStack.cpp).
    void CreateBehaviorStacks();
    // Appends copies of the archetype's stack to the actor's list; nothing without a stack.
    void CloneBehaviorStackFor(const MonsterArchetype* archetype, Actor* actor,
                               std::vector<BehaviorBase*>& list) const;

    // Players. The list keeps its length: a player who leaves leaves a null entry.
    int GetNumPlayers() const { return int(players.size()); }
    int GetNumActivePlayers() const;
    Player* GetPlayerAt(int index) const;
    Player* GetLocalPlayer() const;
    void CollectPlayers(std::vector<Player*>& out) const;
    void CollectOtherPlayers(const Player* except, std::vector<Player*>& out) const;
    Player* GetRandomPlayer() const;
    Covenant* GetRandomPlayerCovenant() const;
    bool HasAnyPlayer() const;
    std::string GetBeginningQuestName(int n) const;
    static std::string GetRecordName(const DatabaseEntry* record);

    // Entity table. Ids are slots 0 to 3999, -1 for none.
    // A free preferred slot is taken as it is (a loaded entity keeps the id its file gives it).
    int AddEntity(Entity* entity, int argument, bool force, int preferredSlot = -1);
    // The highest slot FindFreeSlot could hand out (old enough), else FindFreeSlot's own; for entities
    // made beside another that should leave the ids of the entities made after it as they were. The
    // covenants' home objects keep the slots above kEntitySlots - kHomeObjectSlots.
    int FindTopFreeSlot() const;
    void RemoveEntity(Entity* entity);
    void DeleteEntity(Entity* entity, bool now);
    // Inline: the range queries' loops ask it for every candidate. Ids are unsigned on the wire: -1
    // reads as past the end.
    Entity* GetEntity(int id) const
    {
        return unsigned(id) < unsigned(kEntitySlots) ? entities[std::size_t(id)].entity : nullptr;
    }
    int CountEntities() const;
    Entity* FindEntityByEntry(const DatabaseEntry* entry, int level) const;
    Entity* FindEntityByEntryOf(const SimpleData* object, int level) const;
    Entity* FindEntityByUniqueId(int uniqueId) const;
    void FireTrigger(Entity* source, const std::string& triggerName);
    bool AreAllMonstersDead() const;
    void PrintDebugCounters();

    // One fixed step of the world, in a fixed order; nothing runs while player 0 is missing.
    void Update(float dt);
    // Stored NPC lines count down (step of the tick).
    void UpdateNpcChats(float dt);
    // Told the number (1 to 24) of each tick step as it begins; for tests and profiling.
    std::function<void(int step)> tickStepObserver;

    // The purge: empties the least recently visited level nobody is near when the table fills.
    void PurgeEntities(bool force, int sparedLevel, int depth);
    bool PurgeLevel(LevelState* state, bool deleteNow);

    // Level states: respawns, exploration around players.
    void UpdateLevelState(int level, LevelState* state, float dt);
    // A due respawn may come: the closest player and its own gate far enough, no recruit near but by
    // chance.
    bool RespawnMayComeAt(const WorldPos2& position, float minimumDistance);
    void ExploreBlock(int level, int block, bool minimal);
    // A monster of the type on a block of the level: block -1 draws one nobody has populated yet that
    // may hold a spawn (none: anywhere in the level); the block used is written back and explored, so a
    // second call lands beside the first. Level and maximum rarity go to the spawn as given.
    Actor* SpawnMonsterInLevel(MonsterType* type, int level, int& block, int monsterLevel, int maxRarity);
    int ExploreAround(const WorldPos2& position, bool minimal);
    void ExploreAroundPlayers();
    // Some active world quest targets the level.
    bool IsLevelQuestTarget(int level) const;
    // A town level where some covenant has its home.
    bool IsCovenantHomeTown(int level) const;

    // The level entity index: each level state keeps a tree of its entities. Ids and levels of -1 are
    // ignored.
    void AddEntityToLevelIndex(Entity* entity);
    void MoveEntityInLevelIndex(Entity* entity, const WorldPos2& from, const WorldPos2& to);
    void RemoveEntityFromLevelIndex(Entity* entity);
    // Candidate ids of the position's level and its eight neighbours (radius + 64 with the edge flag);
    // with insideOnly only entries whose point lies in the searched square.
    void QueryLevelIndex(const WorldPos2& position, float radius, bool edge, std::vector<int>& out,
                         bool insideOnly = false);
    void CollectLevelEntityIds(int level, std::vector<int>& out) const;
    // The sentients standing in a level, in index order.
    void CollectLevelSentients(int level, std::vector<Sentient*>& out) const;
    // Entities at most radius away (minus their own radius with the edge flag; from their destination
    // with the destination flag), in candidate order. Appends to out.
    void QueryEntitiesInRadius(const WorldPos2& position, float radius, bool edge, bool destination,
                               std::vector<Entity*>& out);
    // The nearest object (no sentient) within the radius that can be attacked now, or null.
    Entity* FindNearestAttackableObject(const WorldPos2& position, float radius);
    // Calls visit with each entity QueryEntitiesInRadius finds, listed in a borrowed scratch list (so
    // steady play allocates nothing); visit may query again.
    template <class Visit> void VisitEntitiesInRadius(const WorldPos2& position, float radius, Visit&& visit)
    {
        std::vector<Entity*>& found = BorrowQueryScratch().candidates;
        found.clear();
        QueryEntitiesInRadius(position, radius, false, false, found);
        for (Entity* entity : found)
            visit(entity);
        ReturnQueryScratch();
    }
    // The ids of the entities whose positions lie within the radius (64 more when widened), appended
    // to out in the index's order.
    void GetEntityIdsInRange(const WorldPos2& position, float radius, bool widen, std::vector<int>& out);
    // The mover's path obstacles: every entity whose position lies within the half-extents' diagonal,
    // in the index's order, offered to ConsiderObstacle (one pass, each candidate read once).
    void CollectObstacles(const EntityBase& mover, PathObstacleSink& grid, float halfWidth, float halfHeight,
                          int solidTypeMask);
    // The entities around a position passing the RangeFilter bits, appended to out.
    // The RangeFilter test of one candidate: every filter bit set, then some selection bit.
    static bool PassesRangeFilter(const Entity* querier, const Entity* candidate, int bits);
    void GetEntitiesInRange(const Entity* querier, float radius, int filter, const WorldPos2& position, bool edge,
                            bool destination, std::vector<Entity*>& out);
    void GetEntitiesAroundEntity(const Entity* entity, std::vector<Entity*>& out, float radius, int filter, bool edge);
    Entity* GetClosestEntityInRange(int filter, const Entity* querier, const WorldPos2& position, float radius);
    Entity* GetClosestEntity(int filter, const Entity* querier, const WorldPos2& position, float radius)
    {
        return GetClosestEntityInRange(filter, querier, position, radius);
    }
    Player* GetClosestPlayer(const WorldPos2& position, bool livingOnly) const;
    Player* GetClosestPlayerAnyState(const WorldPos2& position) const;
    float GetDistanceToClosestPlayer(const WorldPos2& position) const;
    // A living Actor within radius that the sentient is hostile to and that can see it.
    bool HasHostileActorNear(const Entity* sentient, float radius);
    Player* GetNearestPlayerByLevelSteps(const WorldPos2& position) const;
    bool IsAnyPlayerInLevel(int level) const;
    bool IsPlayerInOrBesideLevel(int level) const;
    LevelState* GetLevelState(int level) const;

    // Placement and lines. A mask of 0 takes the entity's own collision mask; positions snap to their
    // nearest grid point.
    bool IsPositionFree(const WorldPos2& position, const Entity* entity, int mask, bool skipLevelTest,
                        const Entity* ignored);
    // No walk-blocked cell and no item on the ground or chest right there.
    bool IsDropPositionFree(const WorldPos2& position);
    // Rings 0 to rings around the snapped start; with fallBack the centre when none is free (the start
    // itself on a level without a layout).
    bool FindValidPosition(const WorldPos2& start, int rings, WorldPos2& out, const Entity* entity,
                           bool dropTest, bool otherLevel, bool fallBack, int mask);
    // The cells of one square ring, row by row from one cell along +y; the first free one.
    bool FindFreeCellNear(WorldPos2& out, const WorldPos2& centre, int ring, const Entity* entity,
                          bool dropTest, bool otherLevel, int mask);
    // The collision grid in grid steps (the sight layer for the "Sight" mask), then the solid entities of
    // the mask across the line; blocker (optional) receives the entity that blocks.
    bool IsLineBlocked(const WorldPos2& from, const WorldPos2& to, int mask, const Entity* entity,
                       const Entity* ignored, Entity** blocker = nullptr);
    // The entity's class or one of its parents has the name.
    static bool IsInstanceOf(const Entity* entity, const char* className);
    // One fresh level state per level of the world (none without a world).
    void CreateLevelStates(int levelCount);

    // Delayed events, delivered by ProcessEvents in posting order.
    void PostEvent(Event* event, Listener* target, float delay);
    bool CancelPendingEvents(const Event* type, const Listener* target);
    Event* FindPendingEvent(const Event* type, const Listener* target) const;
    void CancelEventsFor(const Listener* target);
    void ProcessEvents(float dt);
    void ClearEvents();
    void SendEventToEntitiesInRange(Event* event, Entity* centre, float radius, int filter);
    void SendNoiseEvent(Entity* source, Entity* noisyActor, float radius);
    void BroadcastHeardSound(Entity* entity, Entity* source, float range) { SendNoiseEvent(entity, source, range); }
    // Every world quest hears that the actor was attacked (a meeting a player may disturb).
    void NotifyQuestsOfAttack(Actor* actor, Entity* attacker);
    // An actor met another entity (a player came to the meeting place, or talked to it).
    void NotifyQuestsActorMet(Entity* actor, Entity* other);
    void SendEventToList(Event* event, const std::vector<Listener*>& listeners);
    // Takes a pooled event of the named type (none without an event system or for an unknown name).
    static Event* NewEvent(const char* typeName);
    // Posts a fresh "delete" event to the entity.
    void PostDelete(Entity* entity, float delay);

    // A hint flag for every player within on-screen distance of the entity. A hook: the player
    // flags install it; unset, nothing happens.
    std::function<void(const Entity* near, int flag)> setPlayerFlagNear;
    void SetPlayerFlagNear(const Entity* near, int flag) const
    {
        if (setPlayerFlagNear)
            setPlayerFlagNear(near, flag);
    }

    // Lines to players.
    void SendToPlayer(const Player* player, const std::string& line);
    // Every player that is always or stands nearer than distance (2-D) to the position.
    void SendToPlayersInRange(const std::string& line, const WorldPos2& position, float distance,
                              const Player* always);
    // Whether any player stands nearer than distance (2-D): a line nobody would get is not made.
    bool HasPlayerInRange(const WorldPos2& position, float distance) const;
    void SendToAllPlayers(const std::string& line);
    // A sound at each player's own position, for that player only.
    void PlaySoundForAllPlayers(const std::string& sound, float range, float volume);
    // A "msg" line: world news (type 4) stays unsent while only chat is sent (false); type 8 goes to
    // every connection, playing or not; others to every player.
    bool SendMsg(int type, const std::string& text, bool log, int specificType, int covenant1, int covenant2);
    // The "msg" line itself, for callers that choose their own receivers.
    static std::string FormatMsgLine(int type, const std::string& text, bool log, int specificType, int covenant1,
                                     int covenant2);
    bool SendMsgToPlayer(const std::string& text, int type, const Player* player, bool log);
    // Covenant news, turned into a personal notice or world news by how player 0's covenant stands to it.
    bool SendCovenantMsg(const Covenant* covenant, int type, const std::string& text, int specificType, bool log);
    // The "chat" command: "name: text" to every connection.
    void BroadcastChat(const std::vector<std::string>& arguments, ServerClient* sender);
    // Player-supplied text made safe inside a quoted field of a line: double quotes become single ones,
    // control characters blanks, and the text-key markers are taken out.
    static std::string SanitizePlayerText(const std::string& text);
    // A name a player sent, cut to kMaxPlayerNameLength before it is sanitised; "Player" when nothing
    // but blanks is left.
    static std::string SanitizePlayerName(const std::string& name);
    // A chat line, cut to kMaxChatTextLength before it is sanitised.
    static std::string SanitizeChatText(const std::string& text);

    // Times that follow the level difference, and the monster health factor of the difficulty.
    float GetIdentifyTime(int targetLevel, int actorLevel) const;
    float GetChestOpenTime(int targetLevel, int actorLevel) const;
    float GetPlanetScanTime(int targetLevel, int actorLevel) const;
    float GetDifficultyHealthMult(const Actor* actor, int difficulty) const;

    // A short-lived model entity at a position, turned toward face (may be none); none far from every
    // player or when the table refuses it.
    Entity* SpawnEffect(const std::string& modelName, const WorldPos2& position, float lifetime, const Entity* face);
    // Traps (server/game/GameTraps.cpp). The monster-spawning ground traps in range of the centre go
    // off in the victim's name (TriggerGroundTraps); true when there was one.
    bool SetOffSpawnTrapsInRange(const Entity* centre, Entity* victim, float range);
    // The victim is caught unawares by the source, and the living around hear of it.
    void RaiseAlarm(Entity* source, Entity* victim, float range);

    // The monster level of a world level; 1 without a world or outside it.
    int GetLevelMonsterLevel(int level) const;

    // World-quest hooks: each hands a world event to the open world quests that listen for it.
    void OnItemUsedOn(const ItemBase* item, Entity* sentient, Entity* other);
    // A technology item used: the quests that wanted it are told, the world hears of it. True when
    // the item was used up.
    bool OnTechnologyItemUsed(Entity* user, ItemBase* item);
    // Knowledge quests and the queries of the AI's knowledge (server/game/GameKnowledge.cpp).
    // A player found a place: every AI covenant that has not sighted it gets a quest to learn of it.
    void OnPlaceDiscovered(Entity* place, Entity* discoverer);
    // The used technology is the wanted one, or stands under the same component line at its level or higher.
    static bool TechnologyCompletesQuest(const DatabaseEntry* wanted, const DatabaseEntry* used);
    bool IsColonizeTargetReserved(const WorldPos2& position, const Covenant* covenant);
    bool HasTechnologyKnowledgeQuest(const DatabaseEntry* technology) const;
    void NotifyQuestsOfTechnology(Covenant* covenant, const DatabaseEntry* technology);
    // Every registered game system (the faction system among them) hears of a kill with credit.
    void NotifyGameSystemsOfKill(Entity* killer, Entity* victim);
    bool CanUseGate(std::string& reason, const Entity* gate, const Entity* user) const;
    void OnNpcDonation(Entity* npc, Player* player);
    void OnPropagandaDone(Entity* actor, Entity* target);
    void OnSabotageDone(Entity* actor, Entity* target);
    // Begins the open quests of the type about the target, when a player did the deed.
    void BeginQuestsAbout(int questType, Entity* actor, Entity* target);
    void OnPlayerSkillSolvesCovenantQuests(Player* player);
    // A player stepped on the object: the infestation quests of its level advance.
    void OnObjectEvent(Entity* object, Entity* entity);
    // The source's skill made or touched the other: town attacks that count the source count it too.
    void OnSkillUsedOnActor(Actor* source, Actor* other);
    // The monster-summoning ground traps within the radius go off; true when one did.
    bool TriggerGroundTraps(const WorldPos2& position, float radius, Entity* activator);
    // Both have covenants and the first, not eliminated, stands at War or Raid toward the other.
    bool AreAtWar(const Entity* a, const Entity* b) const;
    static bool AreMutuallyAttracted(const Actor* a, const Actor* b);
    bool IsAlliedWithAPlayer(const Covenant* covenant) const;
    // Open quests linked to the old id follow the new one (-1 where that is the quest itself).
    void RelinkQuests(int oldId, int newId);
    void SetPlayerFlag(Player* player, int flag);
    void SetPlayerFlagForAll(int flag);
    // Whoever on the entity's level is using it lets go, before it is destroyed.
    void ReleaseUsersOf(Entity* entity);
    WorldPos2 GetLevelGatePosition(int level);
    // Every AI covenant still in play changes its relation toward the sentient's covenant.
    void ChangeAllAiCovenantsRelation(Entity* sentient, float amount);
    // Small queries about entities, places, players, covenants and quests.
    static bool IsOrdinaryEntity(const Entity* entity);
    bool AreHighStressQuestsAllowed() const;
    bool IsChestFreeOfQuests(const Entity* chest) const;
    // The tile under the position blocks and its block is not burned.
    bool IsPositionIntact(const WorldPos2& position) const;
    bool IsNearAnyPlayer(const WorldPos2& position) const;
    Player* FindPlayerByHomeLevel(int level) const;
    Covenant* FindCovenantAtHomeLevel(int level) const;
    // Some player holds an open quest in the level that the covenant may take part in.
    bool HasPlayerOpenQuestInLevel(const Covenant* covenant, int level) const;
    // An open town attack or siege (with minor: also a scout, renegade or assassin) given by the
    // covenant's members (by anyone without a covenant).
    bool HasCovenantTroubleQuest(const Covenant* covenant, bool minor, bool skipQuiet) const;
    // A town attack or a siege on the covenant is running.
    bool IsTownAttackRunning(const Covenant* covenant) const
    {
        return covenant && HasCovenantTroubleQuest(covenant, false, false);
    }
    bool HasOpenQuestForCovenant(const Covenant* covenant) const;
    // The chance of a new world quest by how many active quests there are; 0 past the last threshold.
    float GetQuestChance(bool instigated) const;
    WorldPos2 GetStartPosition(const Entity* sentient) const;
    static bool IsInsideWorldBounds(const WorldPos2& position);
    static int CountFollowersWithTask(const Sentient* sentient, int task);
    // The farthest point from target toward from, shortened by step, that the entity reaches from target
    // in a straight line; target itself when none (or for a step of 0 or less).
    WorldPos2 FindFreePointTowards(const WorldPos2& from, const WorldPos2& target, const Entity* entity, float step);
    // World operations.
    void SetLevelBlockEntry(int level, int block, DatabaseEntry* object);
    // The special room a populated block was given.
    void SetBlockSpecialRoom(int level, int block, DatabaseEntry* room) { SetLevelBlockEntry(level, block, room); }
    void BringNear(Entity* sentient, Entity* entity, int tries);
    // Held mandatory quests first, then held optional ones, then the others mandatory, then optional.
    void SortQuestsForPlayer(std::vector<Quest*>& quests, const Player* player) const;
    // The home level of a new player covenant; a level made at the end of the world when none is free.
    int FindHomeLevelForPlayerCovenant();
    void AddWorldModifiersFromUserVars();
    void AddZombieThreat(float amount);
    void CollectZombieMutationEnhancements(std::vector<std::string>& out) const;
    void CollectZombieParasiteMutationEnhancements(std::vector<std::string>& out) const;
    // Per-level records grown to the world's level count (level states, the level bits, covenant masks).
    void GrowLevelRecords(int levelCount);
    // The player halves of the "npcDonation" and "craft" commands. Hooks: the donation and crafting
    // systems install them; unset, the command does nothing.
    std::function<void(Player* player, Actor* npc)> playerDonation;
    std::function<void(Player* player)> playerCraft;
    // NPC fights (server/game/GameNpcFights.cpp). The fight list holds the NPCs fighting a player.
    void StartNpcFight(Sentient* attacker, Sentient* victim);
    // "npcFight": the player picks a fight with its current interaction target.
    void PlayerStartsNpcFight(Player* player, Actor* npc);
    void MarkNpcFight(Actor* npc);
    void StopNpcFight(Sentient* a, Sentient* b);
    // NPCs that no longer hate a player lose the fight effect and leave the list.
    void UpdateNpcFights();
    // Items handed down the town and the lottery (server/game/GameLottery.cpp). The item becomes the
    // game's: an NPC wears it, the pot buys it, or it goes back to the donor (may be none).
    void DistributeItem(Item* item, bool silent, Player* donor, int sourceGroup, int sourceSlot);
    // The player's item put into the distribution slot, in town only; true when it left its slot.
    bool DistributeFromPlayer(Player* donor, int group, int slot);
    void DisposeUnwantedItem(Item* item, bool silent, Player* donor, int sourceGroup, int sourceSlot);
    void CollectDistributionCandidates(const Player* donor, std::vector<Actor*>& out) const;
    bool WouldWearAsUpgrade(Actor* npc, Item* item, int slot, int value) const;
    void DrawLottery();
    // A quest's gift to the town: handed down as a donation would be (silent; the quest tells of it).
    void DonateItemToTown(Item* item, Player* donor);
    // A random cloth or leather piece for outfitting the town (stream 0).
    std::string GetStarterArmorName() const;
    // Monster promotion, monster chat, taunts and death effects (server/game/GamePromotion.cpp).
    // The promoted monster (a new one when it was replaced), or none when nothing happened.
    Actor* PromoteMonster(Actor* monster, Entity* killer, bool makeUnique, bool alwaysAnnounce);
    std::string FormatPromotionNews(const Actor* monster, const Entity* killer, const std::string& oldName,
                                    const std::string& oldRarity, const std::string& newName,
                                    const std::string& newRarity) const;
    void SendMonsterChat(Player* player, Actor* speaker, const std::string& event, const std::string& parameters);
    void SendDiplomacyStatement(const Actor* actor, const Entity* speaker, const Player* player,
                                const Covenant* covenant, const std::string& name, const std::string& statement);
    // The statement to every player in join order, from the covenant with no speaking entity.
    void BroadcastDiplomacyStatement(const Covenant* covenant, const std::string& name, const std::string& statement);
    // The "RelationCauses" line of an AI covenant; empty for any other index.
    std::string FormatRelationCauses(int covenantIndex) const;
    // World news when a monster rarer than the commonest kinds attacks a covenant's planet.
    void AnnounceMonsterAttackingPlanet(const Actor* monster, const Actor* planet);
    // Queries over covenants, players and open world quests (server/game/GameCovenantQueries.cpp).
    bool HaveCovenantsMet(int a, int b) const;
    Covenant* GetSoleAICovenant() const; // none unless exactly one AI covenant lives
    int SumAICovenantPower() const;
    bool IsDefinitionEntryInUse(const DatabaseEntry* entry) const;
    bool IsInteractionTargetOfAnyPlayer(const Entity* entity) const;
    // Some player is dealing with this covenant (its interaction covenant).
    bool IsCovenantInPlayerInteraction(const Covenant* covenant) const;
    bool IsNeededItemQuestGiver(const Entity* sentient) const;
    int CountOpenLeadershipQuests() const;
    bool IsWinPreventedByQuest() const;
    bool IsWinKindPreventedByQuest(int victoryKind) const; // kinds 38 to 42
    int FindQuestIndexOfTarget(const Entity* entity) const;
    bool IsGivenByPlayerCovenant(const Quest* quest) const;
    bool IsQuestMonsterOfPlayers(const Actor* monster) const;
    bool IsPlayerQuestTarget(const Actor* monster) const;
    Quest* PickTauntQuest();
    void SpawnDeathEffect(Entity* entity, bool fancy);
    bool HasDeathEffect(const Sentient* sentient) const;

    // Environment fire. The damage list may be none (fire assumed).
    bool SpreadFireInArea(const DamageList* damage, const WorldPos2& position, float inner, float outer,
                          bool repeating, bool spreading, bool certain);
    bool IsTileBurned(const WorldPos2& position) const;
    // The level state's own mark on the tile under the position: a burned house is no home.
    bool IsTileFlagged(const WorldPos2& position) const { return IsTileBurned(position); }
    void MarkTileBurned(const WorldPos2& position);
    bool IsEnvironmentFireAt(const WorldPos2& position);
    float GetBurnedFraction(int level) const;
    void ClearBurnedBlocks(int level);
    int CountBurnedHouseBlocks(int level) const;
    // The block is part of the level's built layout, and whether its area block holds a house.
    bool IsLayoutBlock(int level, int block) const;
    bool IsHouseBlock(int level, int block) const;
    // A tile of a house block that has not burned down.
    bool IsHouseTile(const WorldPos2& position) const;
    // The burning object a tile's model names ("" for none). Unset, the World's tile models answer.
    std::function<std::string(int level, int column, int row)> tileFireObject;
    std::string GetTileFireObject(int level, int column, int row) const;

    // Earthquakes, noises, faction truces and shared rewards.
    void Earthquake(const WorldPos2& centre, float strength);
    void WeakenGround(Entity* existing, const WorldPos2& point, const WorldPos2& centre, float strength);
    void MakeNoise(Entity* source, Entity* actor, float radius);
    bool EndFactionHostility(const MonsterType* a, const MonsterType* b);
    void GiveReputationToAllPlayers(int amount, int level);
    void AddEconomicPoints(int amount);
    // The hazard entries of the earthquake stages, paired to the shortest list (a mismatch logged once).
    int GetEarthquakeHazardCount() const;
    // Creates the world quest of a quest entry for the actor. A hook: the quest system installs it.
    std::function<void(const std::string& questEntry, Entity* actor)> createWorldQuest;

    // Secrets, explored and cleared levels, houses, avatars.
    void OnSecretFound(Entity* finder, int level, bool secret, bool illusion, bool silent, const DatabaseEntry* entry);
    void OnSuperSecretFound(Entity* finder);
    void OnBlockVisited(const WorldPos2& position, Player* player);
    bool IsLevelFullyExplored(int level) const;
    bool IsLevelCleared(int level);
    bool IsLevelClearedAnnounced(int level) const;
    void MarkLevelClearedAnnounced(int level);
    void AnnounceSpecialLevel(int level);
    bool RebuildHouse(int level, const Sentient* builder);
    Entity* SpawnAvatar(const WorldPos2& position, bool good, float chance, const std::string& typeName,
                        const std::string& messageKey);
    // The next secret level; none past the last, where the cursor stays.
    Level* NextSecretLevel();
    int CountQuestsOfTypeForCovenant(int questType, const Covenant* covenant) const;
    // Makes a monster of the type (an archetype name or a monster type) at the position. A hook: the
    // spawn system installs it; unset, nothing is made.
    std::function<Entity*(const std::string& name, bool monsterType, const WorldPos2& position, int level)> spawnMonster;

    // Town characters: one slot per "NpcType" entry.
    int GetTownNpcSlotCount() const;
    void PopulateTownNpcs();
    // After a new world's slots are filled: town characters sharing a block may marry.
    void PairTownRoommates();
    // The player's covenant is out after the player's final death (and, by the rules, the town's heads).
    void EliminatePlayerCovenant(Player* player);
    Actor* SpawnTownNpcInSlot(int slot, const MonsterType* type);
    Actor* SpawnTownNpc(int npcType, int slot, const MonsterType* type);
    // A vendor outside the town's slots (wandering vendors): the variant-th NPC type of that kind, or null.
    Actor* CreateVendorNpc(int npcType, int variant);
    int CountVendorNpcKinds(int npcType) const;
    bool IsTownNpcSlotUsable(int slot) const;
    int FindTownNpcTypeIndex(int npcType) const;
    int FindFreeTownNpcSlot(int npcType) const;
    bool HasTownNpcSlotOfType(int npcType) const;
    Actor* GetTownNpc(int slot) const;
    Actor* GetTownNpcOfType(int npcType) const;
    int FindTownNpcSlotOf(const Entity* entity) const;
    void ClearTownNpcSlot(const Entity* entity);
    int CountLivingTownNpcs() const;
    Actor* GetRandomLivingTownNpc() const;
    Actor* GetRandomTownNpcOfType(int npcType) const;
    // Where a townsperson's gift chest stands: the town position, on its covenant's home level.
    WorldPos2 GetGiftPosition(const Sentient* sentient);
    // Every level's monsters take the world's mutations when they are next made.
    void FlagLevelsForMutation();
    // The nearest threat to the town centre seen on level 0; cell -1 while none is recorded.
    void NoteTownThreat(const WorldPos2& position);
    WorldPos2 townThreat{-1, 0.0f, 0.0f};
    int FindTownNpcSlotAt(const Sentient* sentient) const;
    void AssignTownNpcSlot(Actor* actor, int slot);
    bool IsNpcTypeDisallowedOnStart(int npcType) const;
    bool IsVendorInUseByPlayer(const Entity* vendor) const;
    // The slot's NpcType value; None outside the paired slot lists.
    int GetTownNpcSlotType(int slot) const;

    // Level hooks, the beginning quest chain and shared player data.
    void OnLevelBuilt(Level* level);
    void OnLevelReleased(Level* level);
    void AddLoadedLevel(Level* level);
    bool IsLevelLoaded(const Level* level) const;
    void GetFirstQuestInChain(Player* player);
    // Creates a world quest of the type at an automatic level. A hook: the quest system installs it.
    std::function<bool(const QuestDefinition* definition)> tryCreateQuest;
    bool noQuestsYet = true; // no world quest was created in this world yet
    void ShareXpWithOtherPlayers(Entity* source, int amount, int kind, float factor);
    void AddScoreToOtherPlayers(const Entity* source, int amount);
    bool IsNpcFreeForQuest(const Entity* npc) const;
    void SyncSharedPlayerData(Player* joining);
    // "shiftPowerupsDown" / "shiftPowerupsUp": the first three powerup slots of Main turn one step.
    void ShiftPowerups(Player* player, bool down);

    float legendPoints = 0.0f;
    float economicPoints = 0.0f;
    float zombieThreat = 0.0f;
    int secretLevelCursor = -1; // -1 until the first secret level is handed out

    // Counters of the debug print.
    int rangeQueryCount = 0;

    // The world shown behind the main menu.
    bool m_isBackgroundGame = false;

    // World creation, population, star systems, start and the world file.
    // The arguments of a new world, as the start request gives them.
    struct NewWorldSettings
    {
        int monsterLevel = 0;
        int covenantStartingLevel = 0;
        int covenantDifficulty = 0;
        int difficulty = 0;
        int covenantCount = 0;
        std::string worldName;
    };
    static constexpr int kWorldFileVersion = kSavedFileVersion;
    // The first world file that keeps the player's clan's kills; an older one starts them at 0.
    static constexpr int kFirstVersionWithClanKills = 205;
    // Planet positions and name re-rolls are redrawn at most this often; the last draw stands after.
    static constexpr int kMaxPlanetRedraws = 100;
    // More covenants than the covenant model holds are refused from a file.
    static constexpr int kMaxSavedCovenants = 32;
    // The size entry a "WorldSize" setting asks for: 1 to 5 by name, anything else drawn from the first
    // four; a fake game always plays "OneSystem".
    static std::string PickWorldSizeName(int setting, bool fake);
    // Makes the new world of the settings once per game life (the world-started flag).
    void CreateWorld(const NewWorldSettings& settings);
    // Levels of the world that are not secret, times the mean planets of "BaseSystem", shared by the
    // covenants and scaled by how settled "WorldTime" asks the world to be; 1 for WorldTime 1.
    int ComputeSettledCount(int worldTime, int covenantCount) const;
    void PlaceWorldGates(bool skipSecretGates);
    void PlaceTownStashes();
    void CreateCovenants(int covenantStartingLevel, int covenantDifficulty, int worldDifficulty, int requestedCount,
                         int settledCount);
    // The number of AI covenants of a request: inside the limits as asked, else drawn above the minimum.
    int PickCovenantCount(int requested) const;
    void CreateGatePair(DatabaseEntry* entryA, const WorldPos2& positionA, int typeA, const WorldPos2& positionB,
                        DatabaseEntry* entryB, int typeB,
                        bool placedByWorld = false);
    void CreateLinkedGates(int type, const WorldPos2& target, const WorldPos2& source,
                           bool placedByWorld = false);
    Actor* FindBestRecruitAt(const WorldPos2& point, const Covenant* covenant);
    // Some AI covenant has settled the actor as a colony.
    bool IsColonized(const Entity* actor) const;
    WorldPos2 PickCovenantStartPosition(bool randomSpot);
    void CreateStarSystems();
    // Starts a saved or a new world; false (logged and shown) when the saved world cannot be read.
    bool StartWorld(bool fake, bool load, const NewWorldSettings& settings, const std::string& ownerName,
                    const std::string& adventureName);
    // A new world around the current players: they and their covenants leave, the world is made
    // again, and they come back at their covenants' homes; one that no longer fits is logged and left out.
    void ReaddPlayers(const NewWorldSettings& settings);
    // One player back into the new world, led to its covenant's home; false (logged, the player
    // deleted) when the table refuses it. A connection parked on parkedId (ReaddPlayers) follows the
    // player into its new slot, or is left without a player.
    static constexpr int kParkedPlayerId = -1000; // below every id a slot or "none" (-1) uses
    bool ReaddPlayer(Player* player, Covenant* covenant, int parkedId = -1);
    // Writes the current world to its saved-world file.
    void SaveWorld(const std::string& ownerName);
    // The world file of the owner: false, with a logged error and the game reset, when it cannot be
    // opened or read.
    bool LoadWorld(const std::string& ownerName);
    static std::string WorldFileName(const std::string& ownerName);
    // The file's bytes at a version (older versions leave out their later fields).
    void WriteWorld(MessageBuffer& buffer, int version) const;
    // Reads a whole world file; false with a logged error (naming the file and byte) when it is bad.
    bool ReadWorld(MessageBuffer& buffer, const std::string& fileName, bool chosenByPlayer);
    // Empties what the world file keeps beyond the lists Reset clears.
    void ResetWorldRecord();
    std::string worldSizeName;   // of the world as generated
    int extraLevels = 0;
    int generationOption = 0;
    int covenantDifficulty = 0;
    bool worldCreated = false;
    SafePointer mainGate; // the "ObjectGateMain" gate; none when it could not be placed
    struct SavedRecord
    {
        uint32_t id = 0;
        bool flag = false;
        int value = 0;
    };
    std::vector<SavedRecord> savedRecords;
    int hardestQuestLevel = 0;
    std::string hardestQuestTitle;
    int strongestMonsterScore = 0;
    std::string strongestMonsterName;
    int questsSolved = 0;
    int questsEnded = 0;
    int questsEndedOther = 0;
    int npcsLost = 0;
    float fearPoints = 0.0f;
    int winKind = 0;
    std::array<const DatabaseEntry*, 6> winBonusCovenants{}; // keep alive, destroy, alliance A/B, war A/B
    bool allianceBonusGiven = false;
    bool warBonusGiven = false;
    int secondArchNemesisQuest = -1;
    // Lowest, average (rounded) and highest character level of the players, leaving one out;
    // all 0 when no player counts.
    void GetPlayerLevelRange(int& minimum, int& average, int& maximum, const Player* leaveOut) const;

    // World modifiers. A query for level -1 sees the world-wide ones, a level's query also that level's.
    float ApplyWorldModifiers(int level, float value, int index) const;
    float ApplyActivityChance(const DatabaseEntry* activity, const Actor* actor, float chance, float extra) const;
    // Draws the new world's modifiers and adds those its settings ask for; ActivateWorldModifiers then
    // activates each that is not active yet, so every modifier acts once.
    void ChooseWorldModifiers(const DatabaseEntry* worldEntry, int minimumLevel);
    void AddSettingWorldModifiers(const WorldModifierSettings& settings);
    void ActivateWorldModifiers();
    void ClearWorldModifiers();
    void WriteWorldModifiers(MessageBuffer& buffer) const;
    bool ReadWorldModifiers(MessageBuffer& buffer);
    // By name: unknown names are ignored; an added modifier is active at once.
    void AddWorldModifierByName(const std::string& name);
    void AddWorldModifier(const std::string& name, int level);
    void RemoveWorldModifier(const std::string& name);
    void RemoveLevelModifier(const std::string& name, int level);
    bool CanAddWorldModifier(const std::string& name) const;
    bool CanAddLevelModifier(const std::string& name, int level) const;
    void AddQuestTypeChance(const std::string& name, float chance);
    void AddEventTypeChance(const std::string& name, float chance);
    void RemoveQuestTypeChance(const std::string& name, float chance);
    void RemoveEventTypeChance(const std::string& name, float chance);
    // The opening lines of a game: a start text and the known world modifiers.
    void SendStartGameMessages();

    // Queries about players and entities.
    static bool IsPlayerControlled(const Entity* entity);
    static Player* GetControllingPlayer(const Entity* entity);
    static bool IsNotableEntity(const Entity* entity);
    WorldPos2 GetHomePosition(const Sentient* sentient) const;
    bool IsAnyPlayerInTown() const;
    bool IsWatchedByEnemy(const Sentient* sentient, float radius);
    Entity* FindNearestBreakableObject(const WorldPos2& position, float radius);
    bool IsLevelExploredByAnyPlayer(int level) const;
    // World quests: look-ups, and counting on kills and pick-ups.
    Quest* FindQuestFor(const Entity* a, const Entity* b) const;
    Quest* FindQuestToHandIn(const Entity* character) const;
    // For a turn-in without an index: the first live quest this NPC takes in from the player, and the
    // first solved one open to the covenant the player deals with.
    Quest* FindQuestToTurnIn(const Entity* npc, const Player* player) const;
    Quest* FindSolvedQuestForCovenant(const Covenant* covenant) const;
    // A planet (of the covenant, when given) within the radius of the position.
    bool IsPlanetWithinRadius(const WorldPos2& position, const Covenant* covenant, float radius);
    // A planet of the level chosen at random; none in an empty or unknown level.
    Actor* PickRandomPlanetInLevel(int level);
    bool IsGivingGuardPlanetQuest(const Entity* entity) const;
    float GetQuestMonsterRarityMult(int level, const DatabaseEntry* monsterEntry) const;
    // Removes the lowest old quest nobody holds once enough active quests wait.
    void DeleteOldQuest();
    // Advances the one quest that wants the item, a held one first; false when none wants it.
    bool OnQuestItemPickedUp(Entity* character, const ItemBase* item);
    void CountQuestKill(const Entity* victim);
    // A kill by a member of a player's running expedition counts for the world quests as the player's own.
    void CountHuntKill(const Entity* victim);
    // A dead townsperson who gave quests in a covenant's home town goes at once (no body lies there).
    void RemoveDeadQuestGiver(Actor* actor);
    // The position's level counts as just visited, so the purge does not take it first.
    void TouchLevelCell(const WorldPos2& position);
    void BeginQuest(Quest* quest);
    // A random world quest still open that passes its time test and its extra condition; none when none.
    Quest* PickRandomOpenQuest(float value) const;
    // Happenings handed to every set-up world quest.
    void NotifyQuestsOfRecruit(Covenant* covenant, Entity* entity);
    void NotifyQuestsOfEntry(Entity* object, const DatabaseEntry* entry);
    // An item or entity of the character changed (an item broke): every set-up world quest hears it.
    // A quest (or none) passes an event on to the others; a quest already passing one hears no other.
    void NotifyQuestsOfEvent(SafeClass* source, Sentient* value, Quest* passing);
    // A sentient moved between two positions (a gate's jump): the quests in use follow it.
    void NotifyQuestsSentientMoved(Sentient* sentient, const WorldPos2& from, const WorldPos2& to);
    // The player moved the item out of its place: quests that fail when their item moves hear it.
    void NotifyQuestsItemRemoved(const ItemBase* item, Player* player);
    // A station was set up beside the planet it belongs to: quests to stop that station are over.
    void NotifyQuestsStarbaseLost(Actor* station);
    // A station finished building: the quests that wait on one (to stop it, or for it) hear of it.
    void NotifyQuestsOfBuilding(Actor* station);
    // When a quest claims the sold item, it leaves the vendor's "Loot" group.
    void NotifyQuestsOfVendorSale(Entity* vendor, int slot);
    void NotifyQuestsOfVendorStock(Entity* vendor, int value);
    // Vendors (server/game/GameVendors.cpp).
    bool IsVendorInUse(const Entity* vendor) const { return IsVendorInUseByPlayer(vendor); }
    void OnVendorStocked(Entity* vendor, int slot) { NotifyQuestsOfVendorStock(vendor, slot); }
    void OnVendorItemSold(Entity* vendor, int slot) { NotifyQuestsOfVendorSale(vendor, slot); }
    // An active quest about this actor wants the item.
    bool IsQuestItemForActor(const Entity* actor, const ItemBase* item) const;
    // An active buy-an-item quest names the item's entry and the item reaches the quest's level.
    bool IsQuestItemReserved(const ItemBase* item) const;
    static constexpr int kBuyItemQuestType = 62;
    // The world quest of an id; none for a free or unknown id.
    Quest* GetQuest(int id) const;
    // The ids of the quests the actor offers the player (its record's list): those it gives, and those the
    // player holds solved to hand in to an NPC of the actor's type.
    void CollectOfferedQuests(const Actor* actor, const Player* player, std::vector<int>& out) const;
    // Cleans the world quest up and frees its place; quests that named it as parent take its own.
    void RemoveQuest(int id);
    // Quest start and target spawning: open quests of the old parent take the new one (the new one
    // itself loses its parent); kind 5 collects the unique types of the band not yet in the world.
    void ReparentQuests(int oldParent, int newParent);
    static constexpr int kQuestMonsterUnique = 5;
    void CollectQuestMonsterTypes(int kind, int minLevel, int maxLevel, std::vector<MonsterType*>& out) const;
    // Removes an ended world quest unless some player still holds it; true when it was removed.
    bool RemoveWorldQuest(int id);
    // The living town character of the type with that name seed and gender; none when there is none.
    Actor* FindTownNpcBySeed(int npcType, uint32_t nameSeed, bool male) const;
    // Open world quests of the type whose giver belongs to the covenant.
    int CountOpenQuestsOfType(int questType, const Covenant* covenant) const;
    // Another quest promises the same town-defence reward, or an entity of that reward exists already.
    bool HasDuplicateReward(const Quest* quest) const;
    // Counts the ending and ends every player's copy of the world quest alike.
    void PropagateQuestEnd(int id);
    bool IsQuestTakenByAnyPlayer(int id) const;
    // A monster just placed: the first of a unique type (after a type that was not) makes the world
    // quest "QuestUniqueMonsterSpottedAnyLevel" about it.
    void OnMonsterPlaced(const MonsterType* previous, Actor* monster, bool flag);
    bool IsQuestSolvedInAnySlot(int id) const;
    // Solves the world quest and its players' copies.
    void SolveQuest(int id);
    // Solves the world quest for the player (or the first player) and hands out its end at once.
    void CompleteWorldQuest(int id, Player* player);
    // Makes a world quest of the entry, with the parent quest or none. A hook: quest creation installs it.
    Quest* TryCreateQuest(const DatabaseEntry* entry, Quest* parent);
    std::function<Quest*(const DatabaseEntry* entry, Quest* parent)> createQuest;
    // Quests' world events: held while suspended, run at once while forced.
    bool questEventsSuspended = false;
    bool forceQuestEvents = false;
    // A solved quest's reactions, as it is turned in.
    void OnQuestSolved(int id, Player* player);
    // The world quest's progress and goal counts into every player's copy.
    void SyncQuestProgress(int id);
    // Goals the world quest gained (or lost) into every player's copy.
    void SyncQuestGoals(int id);
    // Peace between two factions at war; false when they were not.
    bool EndFactionWar(const std::string& factionA, const std::string& factionB);
    // The world quests told of a player rescuing or escorting an NPC.
    void OnRescue(Player* player, Actor* npc);
    void OnEscortStart(Player* player, Actor* npc);
    // Tells every other world quest that the quest's NPC is gone (the reason they end with).
    void NotifyNpcGone(Entity* npc, int reason, Quest* except);
    // Some open world quest makes the candidate a duplicate.
    bool HasDuplicateQuest(const Quest* candidate) const;
    // No open world quest blocks the gate of the level.
    bool IsGateFree(int level) const;
    // Needed-item quests: whether the actor is asked for the entry at the level, is the target of a
    // quest wanting the item, or whether some quest seeks an offered item.
    bool IsItemSearchedFor(const Entity* actor, const DatabaseEntry* itemEntry, int level) const;
    bool IsItemQuestTarget(const Entity* actor, const ItemBase* item) const;
    bool IsSoughtItemOffered(const ItemBase* item) const;
    // The four item-effect lists pair up to the shortest; a mismatch is logged once.
    int GetItemEffectCount() const;
    bool GetItemEffect(int index, int& slot, DatabaseEntry*& modifier, DatabaseEntry*& statusEffect,
                       int& batch) const;

    // Names, time of day, places.
    std::string GetSentientDisplayName(const Sentient* sentient, bool withSuffix, bool colored, bool titles) const;
    // The same for a line sent to players: the names in it (the sentient's own, its covenant's) pass
    // the player-text rule, while the game's own title and type keys stay whole.
    std::string GetSentientTextName(const Sentient* sentient, bool withSuffix, bool colored, bool titles) const;
    bool IsNight() const;
    bool IsGateWithin(const WorldPos2& position, float radius);
    bool IsRecruitWithin(const WorldPos2& position, float radius);
    bool IsCovenantHomeWithin(const WorldPos2& position, float radius) const;
    bool IsOnScreenOfAnyPlayer(const WorldPos2& position) const;
    Actor* FindRecruitNear(const WorldPos2& position);
    static const MonsterType* GetActorBaseMonsterType(const Actor* actor);
    WorldPos2 GetRandomBorderPosition() const;
    WorldPos2 GetRandomEdgePosition(int level, float w1, float w2, float w3, float w4, bool inside) const;
    // Keeps the offered point of level 0 nearest to the town centre.
    void OfferTownPoint(const WorldPos2& position);
    WorldPos2 closestTownPoint;
    void UpdateLevelCovenantPresence(int level);
    std::vector<uint32_t> levelCovenantPresence; // per level, bit i for covenant i
    void CollectActorsInLevel(int level, bool onlyWithCovenant, std::vector<Actor*>& out);
    Actor* PickRandomActorInLevel(int level);
    Entity* GetCovenantPeer(const Sentient* sentient) const;
    // A member of a covenant drawn as PickWeightedRandomCovenant draws, uniformly on stream 0; none
    // when no covenant is drawn or it has no member standing.
    Entity* PickRandomMemberOfWeightedCovenant(bool includePlayerCovenants, const Covenant* excluded) const;
    // "PersonWorthPerLevel" times the Level stat, rounded down, plus the value of what it wears.
    int GetSentientWorth(const Sentient* sentient) const;
    // The guards following one sentient follow the other and guard its place.
    void TransferGuardFollowers(Sentient* from, Sentient* to);
    // The finder discovers the level's gate; with "ShouldShareGates" every other player does too.
    void DiscoverGateForPlayers(int level, Player* finder);
    // The same, each player told "%s $$GateActivated$$" with the level's name and the discovery sound.
    void ActivateGateForPlayers(int level, Player* finder);
    // World news for all players when player 0's covenant knows one of the three; true when it does.
    bool SendMsgToInvolvedPlayers(const Covenant* a, const Covenant* b, const Covenant* c, const std::string& text,
                                  int value);
    // First contact between two covenants, each way.
    void MeetCovenants(Covenant* a, Covenant* b);
    // Planets (server/game/GamePlanets.cpp). A planet without a covenant joins it, announced as
    // "XColonizesYInZ"; false when it has one already.
    bool AnnounceColonization(Actor* planet, Covenant* covenant, bool flag = false);
    // The ship's task-3 followers follow the planet and guard its place.
    void HandEscortsToPlanet(Actor* ship, Actor* planet);
    // One open needed-item quest the sentient gives that a covenant may solve, drawn at random, is
    // solved by the covenant: with the chance, else only when no player holds it.
    void LetCovenantSolveNeededItemQuest(Sentient* sentient, Covenant* covenant, float chance);
    bool IsPlayerOnLevel(int level) const;
    // Seconds to use an object of the monster level by a user of the level; 0: at once.
    float GetUseTimeForLevels(int objectLevel, int userLevel) const;
    // The planet-knowledge quests aimed at the member are solved.
    void OnPlanetExplored(Actor* member, Player* player);

    // Spy actions (server/game/GameSpies.cpp). The acting covenant's spy works against a covenant; a
    // payer (a player) pays in its own gold, else the acting covenant pays from its money stat. An
    // action that cannot be paid takes nothing and runs nothing.
    void StartInfluenceRumor(Covenant* acting, Covenant* target, int planning);
    void StartRumor(int audienceIndex, Covenant* acting, Player* payer, int planning, bool positive,
                    int subjectIndex, bool onTheSpot, bool free);
    void StartPropaganda(Covenant* acting, Player* payer, Entity* npc, int planning, bool onTheSpot);
    DatabaseEntry* StartEspionage(Covenant* acting, Player* payer, Entity* npc, int planning, bool onTheSpot);
    void StartSabotage(Covenant* acting, Player* payer, Entity* npc, int planning, bool onTheSpot);
    // The influence a rumour moves, at most what the covenant holds.
    int TakeInfluenceByRumor(Covenant* covenant, float min, float max);
    int GiveInfluenceByRumor(Covenant* covenant, float min, float max);
    bool ShortenUnrestQuest(const Entity* npc, float seconds);

    // References to entities in saved files: read as persistent ids, filled once loading ends.
    void ClearEntityReferences();
    void ReadEntityReference(SafePointer& place, bool resolveNow, MessageBuffer& buffer);
    void ResolveEntityReferences();

    // NPC gossip: lines stored for players and told when they next talk to the speaker.
    void SendNpcMessage(bool conversation, const std::string& event, const std::string& parameters, int typeFilter,
                        Player* listener, Covenant* covenant, Sentient* speaker, const DatabaseEntry* activity);
    const NpcChat* PickNpcChatLine(Actor* speaker, Player* listener, bool conversation, const std::string& event,
                                   int eventHash, std::string& text);
    void StoreNpcChat(int speakerType, const std::string& text, float seconds, Player* listener,
                      const Covenant* covenant, Sentient* speaker);
    bool HasPendingNpcChat(const Player* listener, const Covenant* covenant, int speakerType,
                           const Sentient* speaker) const;
    void TakePendingNpcChat(const Player* listener, const Covenant* covenant, int speakerType,
                            const Sentient* speaker, std::string& text);
    void CancelNpcChatsOf(const Sentient* speaker);
    std::vector<NpcChatRecord> npcChats;

    std::vector<WorldModifier*> worldModifiers; // owned, in the order added
    std::vector<ExtraTypeChance> extraQuestTypes;
    float extraQuestTypeTotal = 0.0f;
    std::vector<ExtraTypeChance> extraEventTypes;
    float extraEventTypeTotal = 0.0f;

    // Data, in the order of the world's lifecycle.
    int dayOfYear = 0;
    // Shop price multipliers of food, drink and other items, set by the world modifiers.
    float foodSupplyMult = 1.0f;
    float drinkSupplyMult = 1.0f;
    float otherSupplyMult = 1.0f;
    std::vector<EntitySlot> entities;
    std::vector<Player*> players;      // entries owned by the entity table
    std::vector<Covenant*> covenants;  // owned
    float lastStep = 0.0f;
    GameTime elapsed;
    double hourOfDay = 0.0;
    UserVarRef aiNumActive;
    UserVarRef printFindPaths;
    UserVarRef printGetEntitiesInRange;
    std::vector<Level*> loadedLevels; // levels with a built layout; not owned
    bool worldStarted = false;
    PendingPlayerCovenantSettings pendingPlayerCovenant;
    std::list<Event*> events;
    // The queued events by the listener they were posted to, in posting order: the pending-event
    // questions are asked for every actor and skill each tick, and a walk over the whole queue grew
    // with it.
    std::unordered_map<const SafeClass*, std::vector<Event*>> eventsByTarget;
    void UnfileEvent(const Event* event);
    std::vector<LevelState*> levelStates; // owned, by level index
    std::vector<bool> firstLevelBits;  // per level: its bonus chest was opened
    std::vector<bool> secondLevelBits; // per level: its bonus chest was placed
    std::vector<Vec2> covenantPositions;
    std::vector<Vec2> freeCovenantPositions;
    int freeCovenantPositionCount = 0;
    std::vector<Vec2> pedestalOffsets;
    bool playerLeftFirstLevel = false;
    bool gameOver = false;
    bool rewardsGiven = false;
    bool alliedOfferPending = false;
    bool won = false;
    bool lost = false;
    float loseTimeLeft = 0.0f;
    bool lossHeld = false;
    int defeatReason = 0;
    bool winPending = false;
    bool winConfirmed = false;
    float victoryHoldTime = 0.0f;
    std::vector<BehaviorStack*> behaviorStacks; // owned
    bool groupHide = false; // the last monster spawned hid: the next of its group hides more often
    WorldPos2 gatheringPosition{-1, 0.0f, 0.0f}; // what idle town folk face; the town centre while unset

#define LIFESTONE_GAME_MEMBER(kind, key) gamekind::kind key{};
    LIFESTONE_GAME_SYSTEM_KEYS(LIFESTONE_GAME_MEMBER)
#undef LIFESTONE_GAME_MEMBER
    std::vector<int> ItemEffectItemSlot;                  // EquipedLocation values
    std::vector<DatabaseEntry*> ItemEffectModifier;       // none for an unknown name
    std::vector<DatabaseEntry*> ItemEffectStatusEffect;   // none for an unknown name
    LevelDifferenceCurve identifyTime;
    LevelDifferenceCurve chestOpenTime;
    LevelDifferenceCurve planetScanTime; // no key sets its maximum

    std::array<RandomTimer, GameTimer::Count> timers;
    std::vector<Quest*> worldQuests; // owned
    std::vector<SafePointer> townNpcs;
    SafePointer guide;
    Weather* weather = nullptr; // owned
    std::vector<DeltaRecord*> networkBaselines; // owned, one per replicated kind

    // Replication: the game state record (kind 5, server/game/GameServerData.cpp) and the baselines
    // of the 19 replicated kinds (server/game/GameBaselines.cpp), built once at start-up.
    static void WriteServerData(MessageBuffer& buffer, const Game& game, const Player* receiver);
    void BuildNetworkBaselines();
    // Switches target to bit-packed mode and appends the bits of baselines 0 to 18 (17 is empty).
    void WriteBaselines(MessageBuffer& target);
    std::vector<MessageBuffer> networkBaselineBits; // one per kind, as the join response carries them

    // Players joining and leaving a running world (server/game/GameJoin.cpp).
    // The server host's connect, leave and own-record hooks (server/game/GameJoinConnect.cpp).
    static void InstallHostHooks(ServerHost& host);
    void PlayerJoined(Player* player);
    void PlayerLeft(Player* player);
    // "ObjectPlayerStash" and "ObjectSharedStash" for the player, beside the jump gate it is bound to.
    void MakePersonalStashes(Player* player);
    // Every other player standing in the level is moved to its return point.
    void EvacuateLevel(int level, const Player* keep);
    // Every two player covenants allied; an AI covenant that met a player covenant at peace with the
    // player covenants it has not met.
    void UpdatePlayerCovenantRelations();
    void GiveKeyToOtherPlayers(Player* finder, const ItemBase* key);
    void ShareKeysWithPlayer(Player* player);
    void OnResurrected(Sentient* sentient);
    // What a monster's death means for the world: reputation, scores, quests, respawn. Called by the
    // actor's death code; killer may be none.
    void OnActorKilled(Actor* victim, Entity* killer);
    void OnMonsterDied(Actor* victim, Entity* killer) { OnActorKilled(victim, killer); }
    // A covenant member, rescue target or special NPC was lost; killer may be none.
    void OnNpcLost(Actor* npc, Entity* killer);
    // A wandering NPC without a covenant died; killer may be none.
    void OnWanderingNpcDied(Actor* npc, Entity* killer);
    // A sentient killed: quests hear of it and the killer may be promoted. Nothing without both.
    void OnSuccessfulKill(Entity* killer, Entity* victim);
    // A monster comes back at the position after the respawn time (varied by 5 %); nothing for a
    // position without a level. countIt hastens the level's other respawns.
    void ScheduleMonsterRespawn(Entity* killer, const WorldPos2& position, bool countIt);
    // A respawn that does not hasten the level's others.
    void QueueMonsterRespawn(Entity* killer, const WorldPos2& position)
    {
        ScheduleMonsterRespawn(killer, position, false);
    }
    void CancelRespawnAt(const WorldPos2& position);
    // After a level is generated or loaded: players and solid entities out of walls, and its bonus chest.
    void UnstickEntitiesOnLevel(int level);
    void PlaceLevelBonusChest(int level);
    // An opened bonus chest marks its level, so that the level never gets another.
    void OnChestOpened(Entity* opener, Chest* chest);
    void EndTutorial(bool removeTutorQuests);
    // "WarpConfirm level x y": the player's pending warp ends when it lies within 0.5 of the position.
    void OnWarpConfirm(const std::vector<std::string>& arguments, Player* player);
    std::vector<SafePointer> pendingBanishmentChecks;
    // Covenant relations: every change of the state between two covenants goes through
    // SetCovenantRelation, which announces it and runs its consequences (allies honouring treaties,
    // projectiles in flight, bonuses, comments). Silent leaves out the texts, never the consequences.
    void SetCovenantRelation(int a, int b, int state, bool silent, Entity* breaker);
    void SetCovenantTradeRoute(Covenant* a, Covenant* b, int size, bool silent);
    void StartRaid(int raider, int target, bool silent);
    void StopRaid(int raider, int target);
    void AnnounceLifestoneDanger(int covenant, float ratio);
    void ResetRelationsOfDestroyedCovenant(int covenant);
    void ClearTradeRoutesOfDestroyedCovenant(int covenant);
    void OnWarStarted(Covenant* aggressor, Covenant* victim);
    void OnPeaceMade(Covenant* a, Covenant* b, int oldAB, int oldBA);
    void OnNonAggressionPactSigned(Covenant* a, Covenant* b);
    void OnMutualProtectionPactSigned(Covenant* a, Covenant* b);
    void OnAllianceSigned(Covenant* a, Covenant* b);
    void RemoveProjectilesBetween(const Covenant* a, const Covenant* b);
    void AnnounceTreatyStarted(int treaty, Covenant* a, Covenant* b);
    // The name of a covenant as it goes into an announcement: coloured, with nothing in it that could
    // pose as a key, a parameter or the end of the line.
    std::string CovenantNameForText(const Covenant* covenant) const;
    bool diplomacyStarted = false; // AI covenants run their diplomacy only once a player has acted
    // Starts the diplomacy at the first tick, or, when the town is the first level, once a player
    // has left level 0.
    void UpdateDiplomacyStart();
    // Hands the NPC to the banishment vote of the next tick.
    void BanishNpc(Sentient* npc);
    // Every town NPC's record about the NPC takes the status (died, left town); none is made.
    void SetTownRelationStatus(Sentient* npc, int status);
    // Covenant politics (server/game/GamePolitics.cpp): covenants split, are founded in reused slots,
    // overthrown, and planets change hands. Every refusal is silent and changes nothing.
    bool SplitRace(Covenant* covenant);
    Covenant* FoundCovenant(Sentient* founder, const std::string& definitionName, float playerRelationBonus,
                            Covenant* parent);
    bool SplitSubrace(Sentient* founder, const std::string& subraceName, Quest* quest, float joinChance,
                      float playerRelationBonus);
    void TakePlanetForSubrace(Actor* planet, Covenant* covenant, Entity* killer);
    void OverthrowCovenant(Covenant* covenant);
    void PlanetLeavesCovenant(Actor* planet);
    void MoveMemberToCovenant(Sentient* member, Covenant* covenant);
    // An eliminated covenant's slot for a new one, preferring one the players never met; -1 none.
    int FindReusableCovenantSlot() const;
    // Ceasefires, beacons and other covenant operations (server/game/GameCeasefire.cpp,
    // server/game/GameBeacon.cpp).
    void RequestCeasefire(Player* player, Covenant* covenant);
    void RequestBeacon(Player* player, Covenant* covenant);
    void PlaceBeacon(DatabaseEntry* raceEntry, Sentient* user, const WorldPos2& position);
    // A fired beacon trigger of an AI covenant goes a second later and the covenant has no beacon.
    void ReleaseBeacon(Entity* trigger);
    // A beacon object being removed: its covenant no longer has a beacon.
    void OnBeaconRemoved(Entity* trigger);
    bool AreInCeasefire(const Covenant* a, const Covenant* b) const;
    void InitRelationsWithCovenant(Covenant* covenant);
    void GiveQuestsToBulletinBoard(Covenant* covenant);
    void CreateKarmaQuests();
    void CreateLeadershipQuest();
    ActorCovenant* PickCovenantToDestroy();
    ActorCovenant* PickCovenantToKeepAlive();
    void PickCovenantPairForAlliance(Covenant*& first, Covenant*& second);
    void RemoveProjectilesOfEntity(Entity* entity);
    Covenant* FindCovenantHomedAt(int level) const;
    bool IsWeakCovenant(const Covenant* covenant) const;
    WorldPos2 GetJumpGatePosition(int level);
    bool IsGateLevelBoundByAnyPlayer(int level) const;
    float GetAverageCovenantPower() const;
    Covenant* GetCovenantByDefinitionEntry(const DatabaseEntry* entry) const;
    std::vector<SafePointer> npcFights;
    bool fakeGame = false;
    int archNemesisQuest = -1;

    // Jump gates: the covenants present in a level hold its gate and share the toll of every trip.
    int CountGateHolders(int level) const;
    bool IsGateHeldBy(int level, int covenantIndex) const;
    // With other, the toll by other's relation alone; else the sum over the holders, or the empty
    // system's relation when nobody holds it. 0 without a covenant or for an invalid level.
    int GetGateCost(int level, const Covenant* covenant, const Covenant* other) const;
    bool CanUseGate(const Player* player, int level);
    bool PayGateToll(Player* player, int level);
    bool ShareGateToll(int level, int amount);
    void AnnounceJumpGateBinding(int level, const Player* character);
    // The character's record (teleport stone, bound jump gate), made and kept when missing.
    SavedRecord& GetCharacterRecord(const Player* character);
    const SavedRecord* FindCharacterRecord(const Player* character) const;
    int GetBoundJumpGateLevel(const Player* player) const;
    bool IsAnyPlayerBoundToLevel(int level) const;
    void OnTeleportStoneUsed(const Player* character);
    Gate* FindLevelWorldGate(int level);
    WorldPos2 GetCovenantHomePosition(const Covenant* covenant);
    // The "teleportStone" and "bindToJumpGate" commands.
    void UseTeleportStone(Player* player);
    void BindToJumpGate(Player* player);
    // Trade between two players (server/game/GameTrade.cpp): both sides are checked when it executes.
    bool CanPlayersAffordTrade(const TradeOffer& offer, const Player* first, const Player* second) const;
    bool ExecuteTrade(TradeOffer& offer, Player* first, Player* second);
    // Trade between covenants (server/game/GameCovenantTrade.cpp). The player, when given, stands for
    // its own covenant: money and items are its own.
    bool CanCovenantsAffordTrade(const CovenantOffer& offer, const Covenant* first, const Covenant* second,
                                 const Entity* player) const;
    void ExecuteCovenantTrade(CovenantOffer& offer, Covenant* first, Covenant* second, Entity* player);
    void NotifyOtherCovenantsOfTrade(const CovenantOffer& offer, Covenant* first, Covenant* second, Entity* player);
    void AnnouncePeaceRejected(const Covenant* proposer, const Covenant* rejecter, bool silent);
    // Whether the offer's other terms were worth more to the second (first paid) or to the first.
    bool DidFirstPay(const CovenantOffer& offer, const Covenant* first, const Covenant* second, int termIndex) const;
    bool DidSecondPay(const CovenantOffer& offer, const Covenant* first, const Covenant* second, int termIndex) const;
    // The receiver meets the covenant at the index; nothing for a missing or fallen one.
    void IntroduceCovenant(Covenant* receiver, int covenantIndex);
    // The offer of the player's last offer request, rebuilt from each request's own arguments.
    std::shared_ptr<CovenantOffer> currentOffer;
    // The world quests of every gate activated are completed once the player has them all.
    void CheckAllGatesQuests(Player* player);
    const Covenant* FindCovenantByHomeLevel(int level) const;
    // No living monster is left in the world.
    bool AreAllMonstersKilled() const;
    // The unlocks the winners are sent: those collected during play, then the world's own (once).
    std::vector<std::string> unlockNames;
    bool worldUnlocksAdded = false;
    // Item and enemy searches (server/game/GameSearches.cpp); one search is worked on at a time.
    struct ItemSearch
    {
        SafePointer requester;
        DatabaseEntry* entry = nullptr;
        int count = 0;
        int cursor = 0;
        bool found = false;
        WorldPos2 origin{-1, 0.0f, 0.0f};
    };
    std::list<ItemSearch> itemSearches;
    int GetSearchPrice(const Player* player, int level, bool enemy) const;
    void StartItemSearch(Player* player, int questId);
    void StartEnemySearch(Player* player, int questId, bool free);
    // False when the same search is already queued.
    bool QueueItemSearch(DatabaseEntry* entry, Player* player, int count, const Entity* origin);
    void UpdateItemSearches();

    // Deaths and kills in the world news, and the refusals of the "delivery" and "colonize" commands.
    void AnnounceNpcDeath(Actor* npc, Entity* killer, bool silent);
    void LeaveQuestGiverBody(Actor* actor);
    void OnPlayerDied(Player* player, Entity* killer);
    void RefuseDelivery(Player* player, Sentient* target);
    void RefuseColonize(Player* player, Sentient* target);
    void FailQuestsInvolvingNpc(Actor* npc, int reason);
    // Running player orders to covenant members (kind 0: the member acts as ordered). An id or
    // covenant of -1 stands for any; an order runs while it has time left.
    struct PlayerOrder
    {
        int kind = 0;
        int playerId = -1;
        int covenantIndex = -1;
        int actorId = -1;
        float remaining = 0.0f;
    };
    std::vector<PlayerOrder> playerOrders;
    bool HasPlayerOrder(const Player* player, const Covenant* covenant, int kind, const Actor* actor) const;
    void CancelPlayerOrdersFor(int entityId);
    void UpdatePlayerOrders(float dt);
    // Town moods (server/game/GameMoods.cpp): a happiness, morale or insanity change spreads from an
    // NPC to the town and its covenant (family amount, friends multiplier, amount per NPC in view).
    void SpreadHappinessChange(Sentient* npc, float family, float friendsMult, float inView);
    void SpreadMoraleChange(Sentient* npc, float family, float friendsMult, float inView);
    void SpreadInsanityChange(Sentient* npc, float family, float friendsMult, float inView);
    void SpreadMood(Sentient* npc, float family, float friendsMult, float inView,
                    const std::function<void(Sentient* who, float amount)>& apply);
    // The NPC leaves play, banished or of its own will; it is deleted 5 s later.
    void NpcLeavesTown(Sentient* npc, bool banished);
    // Without voteNow the NPC waits for the vote of the next tick.
    void CheckBanishment(Sentient* npc, bool voteNow);
    void CheckPendingBanishments();
    bool TryMakeRenegade(Sentient* npc);
    bool CreateRenegadeQuest(Sentient* npc);
    // A crime by its entry id; the victim may be none.
    void ApplyCrime(int crimeId, Sentient* criminal, Sentient* victim);
    int GetNpcFoodCost(int level) const;
    int GetFoodPrice(int level) const;
    // Each prefers the other's gender; false without both.
    static bool IsMatchingCouple(const Actor* a, const Actor* b);
    float costFactor = 1.0f;
    // The reputation below which a voter wants an NPC out, and a criminal's fine.
    float GetBanishReputationLevel() const;
    void ChargeCriminalFine(Sentient* criminal, float fineMult);
    // A dead-body chest for the actor, and a statue chest for the player at the world's statue
    // position. Hooks: the chests install them; unset, nothing is made (false).
    std::function<bool(Actor* actor)> createDeadBodyChest;
    std::function<bool(Player* player)> createPlayerStatue;

    // Ambient objects: one attempt per tick around a random player.
    void SpawnAmbientObjects();

    // Victory and defeat (server/game/GameVictory.cpp; the condition tests in GameWinConditions.h).
    // allowBeforeOpeningQuests lets the world-quests test count before the opening quests exist.
    bool CheckVictory(bool allowBeforeOpeningQuests);
    // Sets the defeat reason of the first loss test that holds.
    bool CheckDefeat();
    bool CheckAlliedVictory() const;
    // fullWin is false only for an accepted allied victory.
    void WinGame(bool fullWin);
    void LoseGame(int reason);
    bool AllPlayersConfirmedWin() const;
    void AnnounceSectorWon();
    void AnnounceSectorLost();
    // The live covenant of the highest (lowest) power score, ties to the lower index; none when none lives.
    Covenant* GetLeadingCovenant(bool includePlayerCovenants) const;
    Covenant* GetWeakestCovenant(bool includePlayerCovenants) const;
    float GetAverageAiPowerScore() const;
    void EndAllCovenants();
    // The "confirmWin", "alliedVictoryAccept" and "alliedVictoryReject" requests.
    void OnConfirmWin(Player* player);
    void OnAlliedVictoryAccept();
    void OnAlliedVictoryReject(Player* player);
    // The confirmation countdown: the victory-confirmation timer, armed while it runs.
    RandomTimer& WinConfirmTimer() { return timers[GameTimer::VictoryConfirmation]; }
    const RandomTimer& WinConfirmTimer() const { return timers[GameTimer::VictoryConfirmation]; }
    // World quest scheduling (server/game/GameQuestScheduler.cpp): the timers that make quests and
    // events, the creation routines with their retries and variants, the starting batch, completion
    // and removal. A level of -1 asks for an automatic one.
    void UpdateQuests(float dt);
    int PickQuestLevel(int level, bool minimumOnly);
    Quest* TryCreateQuest(const QuestDefinition* definition, Quest* previous, int level, bool minimumOnly,
                          bool waitingForItem);
    Quest* CreateQuest(const QuestDefinition* definition, int level, Entity* giver, Entity* target, Entity* other,
                       bool waitingForItem, bool& eventHappened);
    // The quest entry by name at an automatic level; none for an unknown entry.
    Quest* CreateQuest(const std::string& entryName, Entity* giver, Entity* target);
    Quest* TryCreateQuestRepeated(const QuestDefinition* definition, Entity* giver, Entity* target,
                                  bool waitingForItem, int level, bool& eventHappened);
    // The entry's quest with the giver at an automatic level; refused: the Game turned it down for good.
    Quest* TryCreateQuestFor(const DatabaseEntry* entry, Entity* giver, bool& refused);
    Quest* CreateQuestOfType(int questType, Quest* previous);
    Quest* CreateUniqueMonsterSpottedQuest(Entity* giver);
    void CreateRandomQuestOrEvent(bool excludeQuests, bool excludeEvents);
    void AddQuest(Quest* quest, Quest* previous);
    bool IsAlreadySolved(const Quest* quest) const;
    void BeginQuest(int id);
    void TurnInWorldQuest(int id, Player* player);
    void SolveQuestByCovenant(int id, Covenant* covenant);
    bool RemoveQuestIfUntaken(int id);
    void StartInitialQuests();
    void AddUserVarQuests();
    int MinInitialQuests(int level) const;
    int MaxInitialQuests(int level) const;
    // The chance by the active count from a threshold list and its paired chance list.
    static float ChanceByThreshold(const std::vector<int>& thresholds, const std::vector<float>& chances, int count);
    // A definition drawn from the random quests (RandomQuestChance and the world modifiers' extra types).
    const QuestDefinition* DrawRandomQuestDefinition() const;
    // A variant derived from the definition (by VariantChance), none when none fits.
    const QuestDefinition* DrawQuestVariant(const QuestDefinition* definition, int level, const Quest* previous) const;
    // Look-ups, the players' copies and item quests (server/game/GameQuestCopies.cpp). Every look-up
    // answers none, false, -1 or 0 for an unknown id or an empty slot.
    int FirstFreeQuestIndex() const;
    int CountActiveQuests() const;
    Quest* FindQuestOfType(int questType) const; // ended or not
    bool IsQuestTypeOpen(int questType) const;
    Quest* FindWaitingItemQuest(const DatabaseEntry* entry) const;
    bool IsQuestSolvedByAnyPlayer(int id) const;
    bool AnyQuestTargetsLevel(int level) const;
    bool AnyPlayerQuestTargetsLevel(int level) const;
    void CollectQuestsOpenToCovenant(const Covenant* covenant, std::vector<int>& out) const;
    bool IsDuplicateQuest(const Quest* quest) const { return HasDuplicateQuest(quest); }
    bool IsQuestOrEntityPresent(const Quest* quest) const;
    // The integer mean of the stat over the live covenants (stat 3: total influence).
    int AverageCovenantStat(int stat) const;
    int ScanCovenantStat(int stat) const;
    // Every player's copy with another number of goals takes the world quest's goals.
    void SyncQuestGoalsToPlayers(int id);
    // News quests move influence: a gain goes to the world pool, a loss takes from every pool, never below 0.
    void GainInfluence(Covenant* covenant, int amount);
    void LoseInfluence(Covenant* covenant, int amount);
    int GetAverageCovenantStat(int stat) const { return AverageCovenantStat(stat); }
    int GetHighestCovenantStat(int stat) const;
    // A recruit (planet) of a weighted random covenant other than the excluded one; none when it has none.
    Actor* GetRandomRecruitOfOtherCovenant(bool includePlayerCovenants, const Covenant* excluded) const;
    // Another recruit of the member's covenant, drawn uniformly; none when it stands alone.
    Actor* GetRandomCovenantMateOf(const Entity* member) const;
    // What a covenant draw weighs its candidates by; the first option set decides.
    struct CovenantDraw
    {
        bool includePlayerCovenants = false;
        const Covenant* reference = nullptr; // never drawn itself
        bool byValue = false; // by the persistent world's unrest ratio of the covenant's kind
        bool byPower = false;
        bool requireKnown = false;
        bool excludeHostile = false;
        int byDistanceFromArea = -1; // an area index, -1 for no distance weighting
        bool byPowerDifference = false;
        bool byRelation = false;
        bool useReferenceFactor = false; // the reference's shared-war weight for a covenant it shares a war with
    };
    Covenant* PickWeightedRandomCovenant(const CovenantDraw& draw) const;
    void EndQuestForPlayers(int id);
    void DropQuestFromPlayers(int id);
    void SyncQuestProgressToPlayers(int id);
    // Only a player that holds the quest gives it up or skips it.
    void DeclineWorldQuest(int id, const Player* player);
    void SkipWorldQuest(int id, Player* player);
    // Starts the quest an item names for the player; false when none was made (the item is kept).
    bool StartItemQuest(const ItemBase* item, Entity* sentient);
    // A covenant definition of the world's difficulty, neither rebels nor in the game yet; none when
    // every one is taken.
    const CovenantDefinition* PickUnusedCovenantDefinition() const;
    // A covenant definition of the world's difficulty that no living covenant holds (an eliminated
    // one's may come back); none when every one is held.
    const CovenantDefinition* PickFreeCovenantDefinition() const;
    // Every live AI covenant weighs the help the quest's giver covenant got from the solver.
    void NotifyQuestRewardJealousy(const Quest* quest, Entity* solver);
    // Every AI covenant's own quest record: a copy of the quest, or empty again.
    void CopyQuestToAICovenants(const Quest* quest);
    // A recruit quest is offered to the AI covenants as well: each gets its copy.
    void OfferRecruitQuestToAICovenants(const Quest* quest) { CopyQuestToAICovenants(quest); }
    void ResetAICovenantQuests();
    // The town's characters follow the player's level.
    void LevelUpFollowers(const Player* player);
    // A counted trap went away with its quest over: the trap quests count it.
    void NotifyQuestsCountProgress(Entity* object);
    // The nemesis, the arch-nemesis, zombie outbreaks and avatars' deities (server/game/GameQuestEvents.cpp).
    void PickNemesis(Quest* quest, int minimumLevel);
    bool IsNemesisCandidate(const Quest* quest) const;
    void PickArchNemesis(bool allowCreate);
    Quest* FindArchNemesisQuest() const;
    void UpdateZombieUprisings();
    // The chance of an outbreak at a roll: (threat / maximum)^5; 0 with no maximum.
    static float ZombieOutbreakChance(float threat, float maximum);
    void AvatarRetaliation(Entity* victim, Entity* killer);
    int nemesisQuest = -1;
    bool startingQuestsPending = false; // a new world's starting batch waits for the scheduler
    bool createQuestNow = false;        // the developer asked for a quest at the next tick
    bool spawnMonsterNow = false;       // the developer asked for a monster beside the local player
    int updatingQuestId = -1;           // the world quest whose update runs; -1 between updates
    std::map<const DatabaseEntry*, int> questsAddedByEntry;

    // Victory rewards and win bonuses (server/game/GameRewards.cpp).
    void GiveVictoryRewards();
    void ChooseWinBonuses();
    // A live covenant other than the excluded one, AI covenants weighted by "ActorCovenantQuestWeightMult";
    // none when there is none.
    Covenant* PickWeightedRandomCovenant(bool includePlayerCovenants, const Covenant* excluded) const;
    bool IsCovenantDefinitionAlive(const DatabaseEntry* definitionEntry) const;
    // (lowest + highest world monster level) / 2 + "RewardChestLevelBonus".
    int GetRewardChestLevel() const;
    // A chest of the entry for each player, 25 to 125 away, facing 180 degrees, owned by the player; the
    // key (with the parameters) tells each player whose chest was added. The number of chests added.
    int GiveBonusChestToAllPlayers(const std::string& chestEntry, int level, const std::string& key,
                                   const std::string& parameters);
    // A world quest of the QuestType that involves the entity; none when none does.
    Quest* FindQuest(int questType, const Entity* entity) const;
    // Kills of covenant members and covenant destruction (server/game/GameCovenantDestruction.cpp).
    void AnnounceKill(Entity* victim, Entity* killer);
    void OnCovenantDestroyed(Covenant* covenant, Covenant* conqueror, const WorldPos2& place);
    bool IsTechnologyWantedByQuest(const DatabaseEntry* technology) const;

    // World records: the hardest quest, the strongest monster, quests solved, town characters lost.
    void RecordQuestSolved(QuestBase* quest);
    void RecordKill(const Actor* victim);
    bool ErectStatue(Player* player);
    // A monster's name as the records show it: uniques in the Unique colour, others plain.
    static std::string RecordMonsterName(const Actor* monster);
    static int RecordMonsterScore(const Actor* monster);

private:
    // Steps of the tick.
    void TrackPlayerLevels();
    void UpdateEntities(float dt);
    void PayCovenantUpkeep();
    void UpdateMonsterTaunts();
    void AdvanceTimeOfDay(float dt);
    void DeleteDeferredEntities();
    // Steps that belong to later systems; each does nothing until its system exists.
    void UpdateZombieThreats(float dt)
    {
        (void)dt;
        UpdateZombieUprisings();
    }
    void UpdateEndGame(float dt);
    void UpdateSearches(float dt)
    {
        (void)dt;
        UpdateItemSearches();
    }

    // Lists the range queries borrow, one set per nesting depth: a filter test may query again while
    // an outer list is walked, and steady play allocates nothing.
    struct QueryScratch
    {
        std::vector<int> ids;
        std::vector<Entity*> candidates;
        // The debug build's cross-check of the occupancy against the level index, kept so that its
        // lists reuse their storage.
        std::vector<Entity*> checkFound;
        std::vector<Entity*> checkTree;
    };
    QueryScratch& BorrowQueryScratch();
    void ReturnQueryScratch() { --m_queryDepth; }
    std::vector<std::unique_ptr<QueryScratch>> m_queryScratch;
    int m_queryDepth = 0;

    // While the entity loop runs, entities a forced purge takes out wait here to be deleted after it.
    bool m_updatingEntities = false;
    std::vector<SafePointer> m_deferredDeletes;

    // The slot AddEntity takes: the first at least kSlotReuseSeconds old, else the oldest; -1 when full.
    int FindFreeSlot() const;
    // The free slots FindFreeSlot chooses from without walking the table: those old enough, by bit,
    // and the recently freed in runs of one stamp, which ripen together. They are worked out afresh
    // from the table after DeleteEntities and when the clock went back.
    struct FreedRun
    {
        GameTime freedAt;
        std::vector<int> slots; // may hold slots taken since; the table decides
    };
    void RebuildFreeSlots() const;
    void AddToFreedRun(int id, const GameTime& freedAt) const;
    bool IsRipe(const GameTime& freedAt) const;
    mutable std::vector<uint64_t> m_ripeSlots;
    mutable std::vector<FreedRun> m_freedRuns;
    mutable std::vector<std::vector<int>> m_spareRunSlots; // emptied lists, kept for their capacity
    mutable GameTime m_slotsCheckedAt;
    mutable bool m_freeSlotsKnown = false;
    void DeleteEntities();
    void ReadCovenantPositions(const std::vector<std::string>& texts);
    void AddModifier(const std::string& name, int level);
    mutable bool m_itemEffectMismatchLogged = false;
    mutable bool m_npcSlotMismatchLogged = false;
    mutable bool m_earthquakeMismatchLogged = false;
    // Entity references waiting for the end of loading.
    bool m_referencesResolved = true;
    std::vector<SafePointer*> m_pendingReferencePlaces;
    std::vector<int> m_pendingReferenceIds;
};

extern Game* g_game;

// Creates the Game and FactionSystem, registers the server-side classes and client-request commands;
// nothing when the Game exists.
void StartServerGame();
// Resets the Game and deletes it with its companion singletons, clearing their pointers.
void StopServerGame();
