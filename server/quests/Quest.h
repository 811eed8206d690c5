// A world quest: the shared quest state (QuestBase) the clients mirror, so a quest set up here travels
// with its definition, level and seed and every side rolls the same counts, rewards and end time from
// them. Its set-up, scheduling and hooks are in the other files of server/quests; the game owns the
// world's quests and tells them of the events they listen to.
#pragma once

#include "core/SafeClass.h"
#include "core/WorldPos.h"
#include "gamedata/QuestBase.h"
#include "gamedata/RandomTimer.h"

#include <string>
#include <vector>

class Actor;
class Covenant;
class DatabaseEntry;
class MessageBuffer;
class Entity;
class Actor;
class Item;
class ItemBase;
class MonsterArchetype;
class MonsterType;
class PersistentWorld;
class Player;
class QuestDefinition;
class Sentient;

// One sentient a quest afflicts: resolved by covenant and member slot, or by entity id without a
// covenant, or the host's player (member slot -1).
struct QuestVictim
{
    SafePointer sentient; // null until resolved
    int covenantIndex = -1;
    int id = -1;
};

// The minimum level of a quest entry, following "GetMinLevelFrom" and "startQuestOnAllPlanets".
int QuestEntryMinLevel(const DatabaseEntry* entry);
int QuestMinLevelByName(const std::string& name);

class Quest : public QuestBase
{
public:
    // Why a quest ended (endReason); the hooks pass the rest through.
    static constexpr int kEndPoisonedGiverDied = 2;
    static constexpr int kEndLate = 3;
    static constexpr int kEndForced = 8;
    static constexpr int kEndObjectArrived = 11;
    static constexpr int kEndWrongPlanetType = 12;
    static constexpr int kEndGiverCovenantGone = 15;
    static constexpr int kEndSolvedByCovenant = 6;
    static constexpr int kEndSolvedByCovenantKill = 7;
    static constexpr int kLeadershipLoss = 43; // the loss reason of a failed leadership quest
    // Saved-file versions that change the quest record.
    static constexpr int kGiverCovenantVersion = 154;
    static constexpr int kTargetCovenantVersion = 178;
    static constexpr int kParentIndexFirstVersion = 180; // 180 and 181 carry the parent index twice
    static constexpr int kParentIndexLastVersion = 181;
    static constexpr int kRecruitVictimsVersion = 183;
    static constexpr int kMaxSpawnedRead = 4096; // far above what a quest spawns; bounds a damaged count

    Quest();
    ~Quest() override;

    // The instance fields back to their start (the shared state stays).
    void Reset();
    // Fits a quest made from a definition, level and seed to the world; restoring only re-creates
    // what a loaded quest needs. Failure sets setupFailed.
    virtual void Setup(bool restoring, Quest* parent);
    // The tick of a world quest (player null) or of a player's slot copy.
    void Tick(float dt, Player* player);
    // Goals reached: solved, and the world effects of success.
    virtual void Solve();
    // Ends the quest once: obsolete when it lost its point; quiet skips the OnFail list.
    virtual void End(bool obsoleteEnd, bool quiet);
    void End(bool obsoleteEnd) override { End(obsoleteEnd, false); }
    bool CanProgress() const override;

    void AddSpawned(Entity* entity);
    float GetGiverHealthFraction() const;
    void Save(MessageBuffer& buffer) const;
    // False for a damaged or cut record.
    bool Load(MessageBuffer& buffer, int version);
    // A giver or target that led a covenant is that covenant's leader, bound once the covenants' members
    // exist again (the world file makes them after its quests, under new ids).
    void BindCovenantLeaders();
    int pendingGiverCovenant = -1;  // the covenant definition's entry id; -1: none waits
    int pendingTargetCovenant = -1;
    bool IsSolvedBitSet(const Player* player) const;
    // The quest's solved bit in the player's flag set; -1 for none.
    int GetSolvedBit() const;
    bool SkipIfSolved(Player* player);
    void RewardSolvingCovenant(Covenant* solver);
    // A loaded Recruit quest's candidate back on the recruit's town place; dropped when the game is full.
    void PlaceRecruitCandidate();
    // An AI covenant (or the sentient's, when every covenant of the kill is an AI's) solves and ends
    // the quest; the list of the kill's covenants may be null. False when it may not.
    static bool SolveByCovenant(Sentient* sentient, Quest* quest, const std::vector<Covenant*>* covenants,
                                Covenant* covenant);
    static bool SolveByCovenantOf(Sentient* sentient, Quest* quest, const std::vector<Covenant*>* covenants);
    // The covenant's notice of solving the quest.
    std::string GetCovenantSolvedText(const Covenant* solver);

    // NPCs and bookkeeping.
    Entity* GetGiver() const;
    Sentient* GetTarget() const;
    Entity* TakeGiver();
    Sentient* TakeTarget();
    void RemoveQuestNpcs(bool force);
    void RemoveQuestMonsters();
    // What the quest placed in the world goes, before the game deletes it.
    void Cleanup();
    bool IsNemesis() const;
    int IndexOfSpawned(const Entity* entity) const;
    bool RemoveSpawned(const Entity* entity);
    int CountSpawned();
    bool IsVictim(const Sentient* sentient) const;
    void AddVictim(const QuestVictim& victim);
    int CountLivingVictims() const;
    void RelinkVictims();
    QuestVictim GetFirstVictim() const;
    bool CopySeedFromParent(const Quest* other);
    void SyncNpcName1(const Entity* npc);
    void SyncNpcName2(const Entity* npc);
    void SyncNpcName3(const Entity* npc);
    void SyncGiverName() { SyncNpcName1(GetGiver()); }
    bool CanTurnInTo(const Entity* sentient, const Player* player) const;
    bool IsTurnInNpc(int npcType, const Entity* sentient, const Player* player) const;
    // Whether candidate c must not be made because this open quest e exists.
    static bool IsDuplicateOf(const Quest* e, const Quest* c, const std::vector<const DatabaseEntry*>& entries);
    bool MeetsRequirements() const;
    bool IsTimedOut() const;
    // Adds success to the quest and its ancestors, each once.
    void AddSuccess(int amount);

    int GetGiverCovenantIndex() const;
    bool IsGiverHostileToTarget() const;
    bool IsGiverAtWarWithPlayer() const;
    // The definition's rule on whether the candidate's covenant must (or must not) be the leading one.
    bool PassesLeaderRule(const Entity* candidate) const;
    // The level within reach of the giver's covenant; a sentient that does not lead it lends its own.
    void ClampLevelToCovenant(const Sentient* sentient);
    // Whether a follow-up may go to another covenant than its parent's giver's.
    bool RollCrossRace(const Quest* parent) const;
    bool PickGiverByRule(const Quest* parent);
    bool PickCovenantPlanetGiver(const Quest* parent, Entity*& chosen);
    // A sentient the quest may afflict (the wanted one only, when given); an empty record for none.
    QuestVictim PickVictim(const Sentient* wanted);
    // Re-rolls the seed until the target level is the wanted one, as often as the definition allows.
    bool RollForTargetLevel(int wanted);
    static Quest* FindStrongestUniqueMonsterQuest();

    // Follow-ups, and the ends that propagate.
    static bool StartFollowUpQuests(const std::vector<std::string>& names, Quest* quest,
                                    const std::vector<float>& chances, bool onlyOne, bool alwaysOne);
    static bool TryStartChild(Quest* quest, const DatabaseEntry* entry, float chance);
    static Quest* StartNextQuest(Quest* quest);
    static void StopQuestsNamed(Quest* quest, const std::vector<std::string>& names);
    static void ShowDialog(Quest* quest, const std::string& dialogKey);
    static bool ForceFail(Quest* quest);
    static void OnNpcLost(Entity* npc, Quest* quest, int reason);
    static void OnNpcGone(Entity* npc, Quest* quest, int reason);
    bool TickType(float dt, Player* player);
    bool TickInvasion(float dt);
    void MoveIncomingObject();
    void FollowPlayerUsingGates();
    bool TickMeeting();
    // End, reason, copies and removal: the way every hook finishes a quest.
    void Finish(bool obsoleteEnd, bool quiet, int reason);
    // A quest notice: type 4 to every player, by the giver covenant's visibility.
    virtual void SendNotice(const std::string& text) const;
    // The quest's world events; true when they ended or replaced the quest.
    virtual bool StartEvents(float dt);
    // The next invasion wave (first: the quest's opening wave, which sets the wave count).
    virtual void StartInvasionWave(bool first);

    // The server's game and its town characters (the slots the texts name).
    GameBase* GetGame() const override;
    int GetTownNpcCount() const override;
    std::string GetTownNpcName(int slot) const override;
    int GetTownNpcType(int slot) const override;

    // Neither ended nor solved nor failed (the shared state's IsActive asks whether it is set up).
    bool IsActive() const { return !ended && !solved && !failed; }
    // A trigger fired in the world (trigger quests).
    virtual void OnTriggerFired(SafeClass* source);
    // The quest's monster says its chat line of the event to a random player.
    virtual void Taunt(const std::string& eventName);
    bool TargetsLevel(int levelIndex) const
    {
        return IsActive() && levelIndex >= 0 && targetLevel == levelIndex;
    }
    // Set up: a quest level and a definition.
    bool IsValid() const { return level != -1 && definition; }

    // Back to an empty quest (a free player slot keeps its copy flag).
    void Init()
    {
        QuestBase::Init();
        failed = false;
        giver = nullptr;
        target = nullptr;
        targetEntry = nullptr;
        takenByPlayer = false;
        chest = nullptr;
        index = -1;
        Reset();
    }
    // The holder gives the quest up.
    virtual void Decline();
    // A slot copy's tick for its player, a world quest's with none.
    virtual void Update(float dt, Player* player) { Tick(dt, player); }

    // What the game asks of a quest; the quest system answers each for its kinds of quest.
    // Whether the quest is about these two characters.
    virtual bool Matches(const Entity* a, const Entity* b) const
    {
        (void)a;
        (void)b;
        return false;
    }
    // Whether the covenant (its head) may take the quest.
    virtual bool IsOpenTo(const Entity* character) const;
    virtual bool WantsItem(const ItemBase* item) const { return IsQuestItemOf(item); }
    // Counts the kill when the quest asks for it (by the victim's monster type and the level it died
    // on); true when it did.
    virtual bool CountKill(const Entity* victim);
    // A quest that must not be removed for its age.
    // An NPC or monster left play (the killer may be none): the quest solves, fails or advances.
    virtual void OnKill(Entity* killer, Entity* victim);
    virtual void OnCovenantMemberDied(Entity* member, Entity* killer);
    virtual bool KeepsFromAge() const { return false; }
    // Brings the players' copies up to date.
    virtual void UpdatePlayerCopies() {}
    // Happenings the quest is told of.
    // The state between two covenants changed.
    virtual void OnRelationChanged(int a, int b, int state);
    virtual void OnCovenantDestroyed(Covenant* covenant);
    // Whether the quest asks for the technology.
    virtual bool WantsTechnology(const DatabaseEntry* technology) const
    {
        (void)technology;
        return false;
    }
    virtual void OnRecruit(Covenant* covenant, Entity* entity)
    {
        (void)covenant;
        (void)entity;
    }
    virtual void OnEntry(Entity* object, const DatabaseEntry* entry)
    {
        (void)object;
        (void)entry;
    }
    // Something happened to an item or entity of a character (an item broke); the quest kinds that
    // wait for it answer.
    virtual void OnNotify(SafeClass* subject, Sentient* character);
    // True when the quest takes the item a vendor sold from the slot.
    virtual bool ClaimsVendorSale(Entity* vendor, int slot) { return OnVendorGetsItem(slot, vendor); }
    // The character's stock received an item at the slot.
    virtual void OnVendorStock(Entity* vendor, int value);
    // Whether the quest may be picked now, by the elapsed game time and a value of the asker.
    virtual bool PassesTimeTest(float elapsedSeconds, float value) const
    {
        (void)elapsedSeconds;
        (void)value;
        return true;
    }
    // The definition's extra condition, met when it asks for none.
    virtual bool MeetsExtraCondition() const { return true; }
    // Hands the quest in or starts its next step, as its definition asks: a world quest is completed as
    // the Game completes one, its players' copies with it.
    virtual void Begin();
    // Whether the quest keeps the user from passing the gate (a world gate leads to the surface).
    virtual bool BlocksGate(const Entity* gate, const Entity* user) const;
    // Whether the player holds the quest.
    virtual bool IsHeldBy(const Entity* player) const
    {
        (void)player;
        return false;
    }
    // A player hands a package to the target, or settles it as a colony; true when this quest takes it.
    virtual bool AcceptDelivery(Entity* player, Entity* target);
    virtual bool AcceptColonization(Entity* player, Entity* target);
    // Fails the quest at once; only a quest some player holds and has not solved.
    virtual void ForceFail() { ForceFail(this); }
    // The level the quest's target stands on, worked out when not yet known.
    virtual int WorkOutTargetLevel() { return targetLevel; }

    // Events, rewards, kills and the player's actions on the quest.
    static float GetTacticChance(const std::string& name, const Quest* quest, float chance);
    float GetEventTimeMult() const;
    float GetEventChanceMult() const;
    float GetTauntChance() const;
    void ChangeSupply(float oldMult, float newMult);
    // A quest of the first definition of the type, with this one as parent; null when none is made.
    Quest* CreateChild(int childType);
    void GiveRewards(Player* player);
    Item* RollRewardItem(Player* player, float classSkewChance);
    bool GiveRewardItem(Player* player, float classSkewChance);
    void OnMeetingMemberAttacked(Entity* attacked, Entity* attacker);
    // A player met a party of an open meeting: that party's goal is done.
    void OnActorMet(Entity* actor, Entity* other);
    bool IsRescueSubject(const Entity* entity) const;
    bool IsEscortTarget(const Entity* entity) const;
    void OnRescue(Actor* npc, Player* player, bool force, bool testOnly);
    bool OnDelivery(Player* player, Entity* npc);
    bool OnColonize(Player* player, Entity* npc);
    void OnEscortStart(Entity* npc, Player* player);
    void CountProgress(Entity* trap);
    void AnnounceAccepted(Player* player, bool force);
    // The items a LevelQuestItem or PoisonedSupply quest leaves on its level, once a player holds it;
    // pending again while fewer than needed could be placed.
    void PlacePendingItems();
    // A player joined or left: a held quest's pending items are placed.
    void OnPlayersChanged();
    // A player passed a gate: a held escort close to it comes along.
    void FollowPlayerThroughGate(Player* player, const WorldPos2& from, const WorldPos2& to);
    // A player used (opened) an entity: treasure, evidence and trigger quests answer.
    void OnObjectUsed(Player* player, Entity* object);
    static void NotifyObjectUsed(Player* player, Entity* object);
    void ReleaseKeptCell();
    void OnSolved(Player* player);
    void PlaySolveEffects();
    void OnRecruitedElsewhere(Covenant* covenant);
    bool CanAccept(Player* player, bool fromItem) const;
    bool TakeBet(Player* player);
    void Answer(Player* player, Actor* npc, int answerIndex);
    void SearchForEnemy(Player* player);
    void SetSolvedBit(Player* player) const;
    // Start and announcement: the parent hand-over, the start actions and the players' notice; force
    // announces a quest whose definition does not.
    static void AnnounceStart(Quest* parent, Quest* quest, bool force);
    std::string MakeAnnouncement(const std::string& key, Quest* parent);
    void PlayAnnounceSound() const;
    void CountChildOfParent();
    Covenant* FindCovenantOfDefinition() const;
    static bool IsVisibleToPlayer(const Covenant* covenant, const Quest* quest);
    bool StartOnEnemyMembers(const std::string& name);
    bool StartOnAllMembers(const std::string& name);
    // The quest's monster: a rare type of the level band when none is named, placed in the target level.
    void PickTargetMonsterType();
    void SpawnTargetMonster();
    // A Recruit quest's candidate, made for the recruit level and put on the town's recruit spot.
    void CreatePotentialRecruit();
    // What the quest is about, chosen once when it is new; rejection sets setupFailed.
    void ChooseTarget(Quest* parent);
    // The quest's monsters, NPCs and objects in the world; restoring re-creates a loaded quest's.
    void CreateWorldObjects(bool restoring, Quest* parent);
    // The target level's extra spawns of the quest's monster, owned by the quest.
    MonsterType* SpawnChanceType() const;
    void AddSpawnChanceRecord();
    void ForgetSpawnChanceRecord();
    // Monster types for the choice: uniform among the types of the quest's level, the definition's
    // named type, a type of one of its archetypes, the uniques of the level band, a type near another.
    MonsterType* RandomEligibleType() const;
    MonsterType* DefaultMonsterType() const;
    MonsterType* ArchetypeDefaultType() const;
    std::vector<MonsterType*> UniqueTypesOfBand() const;
    MonsterType* PickRelatedMonsterType(const MonsterType* source, bool sameSide, bool fallback) const;
    bool ChooseUniqueMonster(Quest* parent);
    bool ChooseGroup(Quest* parent);
    bool ChooseWar(Quest* parent);
    bool ChooseMonsterQuest(Quest* parent);
    bool ChooseMeeting();
    // The covenant and knowledge quests' choice; false rejects the quest.
    bool ChooseCovenantTarget(Quest* parent);
    void SpawnUprising();
    // The fallen hero's chest beside the quest's monster, holding some of the gear the hero kept.
    bool PlaceFallenHeroChest();
    // The NPC quests' part of the world objects; false rejects the quest.
    bool CreateNpcWorldObjects(bool restoring, Quest* parent);
    bool CreateWanderingVendor(bool restoring, Quest* parent);
    // An NPC whose identity a new one took leaves the world and its quests.
    void RetireReplacedNpc(Actor* source, Quest* parent);
    bool CreateNeededItemNpcs(bool restoring, Quest* parent);
    bool ChooseCovenantOpponent(Quest* parent);
    bool CreateAmbush(Quest* parent);
    bool PlaceQuestChest(DatabaseEntry* entry, const WorldPos2& place);
    bool CreateTreasureChest();
    bool CreateEvidenceChest();
    bool CreateSiegeEngines();
    bool CreateSummonedMonster(Quest* parent);
    bool CreateGift(Quest* parent);
    // A set-up that placed nothing its type needs: the quest is rejected, with the reason in the log.
    void RejectSetup(const char* why);
    // Where a town attack comes from: the town centre, a covenant's house or the edge of the level.
    void SetAttackPosition(bool announce);
    // The world's stored arch-nemesis, built for the look and deleted again, is this quest's target.
    bool MatchesPersistentMonster(PersistentWorld& world);
    std::string NpcEntryName(const std::string& base, int column) const;
    Actor* SpawnQuestNpc(const std::string& base, int column, int monsterLevel, int& tile);
    Actor* FindOrSpawnGoalMonster(int levelIndex);
    bool SpawnGroup(bool restoring, Quest* parent);

    // News quests: the one-off change to the world when the quest is made. False when nothing more of
    // the world objects' common end may run.
    bool ApplyCreationEvent(Quest* parent);

    // A hurt quest monster's tactics (server/quests/QuestTactics.cpp).
    void ApplyTactic(Actor* monster, Entity* attacker, int damage);
    float ApplyFavoriteQuestMult(const DatabaseEntry* entry, float chance) const;
    int PickNeighbourLevel() const;
    // Mode 0: a child monster quest to call as reinforcement; mode 1: a monster quest to take as ally.
    Quest* PickRelatedMonsterQuest(int mode) const;
    std::string GetMonsterName() const;
    void SyncToPlayerCopies();

    // The quest monster's record: successes, allies, nemesis, taunts (server/quests/QuestMonsters.cpp).
    void OnMonsterKill(Entity* killer, Entity* victim);
    void FindMonsterAlly(bool silent);
    bool IsAllyCandidate() const;
    bool CanBecomeNemesis() const;
    // The name the nemesis news gives: the renegade's for renegade quests, else the target's.
    std::string GetNemesisName();
    void MonsterTaunt(const std::string& eventName, Player* player);
    WorldPos2 GetTauntSpeaker() const;
    bool HasRevengeQuest() const;
    bool IsQuestMonster(const Entity* entity) const;
    const MonsterArchetype* GetMonsterType() const;
    bool IsAncestor(const Quest* other) const;

    // Thieves, sieges and thefts (server/quests/QuestThief.cpp).
    static bool IsRobbableVendor(int townNpcIndex);
    // True when the thief won (the quest is over).
    bool MoveThief(bool mayWin);
    void ThiefSteals();
    void ThiefDisappears();
    void ThiefWins();
    void SiegeBombard();
    void StealMoneyNearby();
    void StealFood();
    bool PickTownNpcGiver();
    bool PickAfflictedNpc();
    bool IsThreatPresent() const;
    bool ThreatensCovenant(const Covenant* covenant) const;

    std::string subjectName; // the name the announcement gives the quest's subject

    bool failed = false;
    SafePointer giver;                      // who hands it out
    SafePointer target;                     // the character it is about
    const DatabaseEntry* targetEntry = nullptr; // the monster type or item it is about
    bool takenByPlayer = false;             // some player holds it
    SafePointer chest;                      // the chest the quest keeps its reward in
    int index = -1;                         // the quest's id in the game's world quest list; -1 for none
    bool isPlayerCopy = false;              // held in a player's slot for the player's whole life
    bool waitingForItem = false;            // made in advance: starts when a player uses the item naming it
    bool waitingForGiver = false;           // the player's covenant's bulletin board hands it out once it exists

    SafePointer thirdNpc;      // the separate giver of third-party quests
    SafePointer questObject;   // an object the quest placed
    SafePointer triggerObject; // a trigger quest's object
    RandomTimer eventTimer;
    int success = 0;
    float supplyMult = 1.0f;
    std::vector<QuestVictim> victims;
    bool victimsNeedRelink = false;
    WorldPos2 attackPosition;
    float savedHealthFraction = 1.0f;
    std::vector<SafePointer> spawned; // null slots are reused
    int spawnedCount = 0;
    bool monstersAway = false;
    bool monstersPending = false;
    int keptCell = -1;
    bool hasParent = false;
    const DatabaseEntry* stealthEffect = nullptr;
    bool meetingDisturbed = false;
    bool questionPending = false;
    int answer = 0;
    bool hidden = false;
    bool closed = false;
    int wavesLeft = 0;
    float waveTimer = 0.0f;
    int fallenHeroIndex = -1;
    bool replacingNpc = false;
    bool killedByPlayer = false;
    bool giverEffectApplied = false;
    bool giverIsPlayerLeader = false;
    bool announced = false;
    bool ambushUsed = false;
    bool waveMonstersGone = false;
    bool passingEvent = false; // it passes an event on to the other quests
    int lastReputationChange = 0; // the reputation the last end gave, before each player's own scaling

    // Covenants and quests (server/quests/QuestCovenant.cpp).
    // The killer's covenant takes the quest with a chance of one in needed.
    bool RollCovenantKill(Entity* killer);
    // How every AI covenant takes the solver's deed, by how it regards the giver's covenant.
    void ApplyRelationChanges(Entity* solver);
    void OnCovenantMemberKilled(Entity* victim);
    void OnStarbaseBuilt(Entity* entity);
    void OnLevelKnown(Entity* entity, Covenant* covenant);
    void OnColonized(Sentient* sentient);
    void OnTechnologyKnown(const DatabaseEntry* entry, Covenant* covenant);
    void OnTechnologyItem(const DatabaseEntry* usedEntry);
    // True when the vendor's new ware solved the quest.
    bool OnVendorGetsItem(int slot, Entity* vendor);
    void OnGiverGetsItem(int slot, Sentient* sentient);
    void OnCovenantSplit(Covenant* covenant);
    void OnMemberLeaves(Sentient* sentient);
    bool IsSubraceEntity(const Entity* entity) const;
    bool IsOfSubrace(const Sentient* sentient) const;
    // A knowledge quest about a place its covenant no longer cares for fails (or is refused in setup).
    void DropIfUnwanted(bool duringSetup);
    bool IsTargetFactionDisliked() const;
    // 0: the giver's covenant, 1: the target's; none otherwise.
    Covenant* GetCovenantOf(int which) const;
    // The set-up checks that follow the shared roll (not on a load).
    void RollValues(bool restoring);

    // Groups, uprisings, wars, invasions and gates (server/quests/QuestGroups.cpp).
    void SplitGroup();
    void AddGroupMember();
    void RecruitRenegade();
    void WinWar();
    // False when the quest blocks a passage between the two levels; text (when given) says why.
    bool BlocksGate(std::string* text, int fromLevel, int destination) const;
    std::string GetGateBlockedText() const; // what a traveller is told while the quest holds a gate
    WorldPos2 PickAttackPosition() const;
    WorldPos2 GetSubjectPosition() const;
    WorldPos2 GetSpawnPoint() const;
    WorldPos2 PlaceVictim(Actor* npc, bool nearTarget);
    void ApplyStatusEffectTo(Sentient* npc) const;
    void KillRandomFollower(Sentient* leader);
    void AdoptSummon(Entity* newEntity, Entity* origin);
    void CountInfestation(Entity* source, Entity* entity);
    void StartWarAfterMeeting();
    void AbandonMeeting();
    // A monster the quest put into the world: flagged, shown, no stone form.
    static void PrepareQuestMonster(Actor* monster);
    // A monster the quest brought: woken as a quest monster and kept with its spawns.
    void AddQuestMonster(Entity* monster);

    // Gatherers, debts and new town characters (server/quests/QuestGathering.cpp).
    void OnNpcGathered(Actor* npc, float successWeight, float failureWeight, float nothingWeight);
    // True when the gatherer solved the quest.
    bool GatherSuccess(Actor* npc);
    void GatherFailure(Actor* npc);
    void OnGiverFed(Entity* giverEntity, const ItemBase* item, Entity* user);
    static Actor* AddNewTownNpc(Sentient* sentient);
    static Entity* CloneNpc(Sentient* model, Player* player);
    // What a debt collector pays: the giver's debt or its food, the smaller when both are owed.
    int GetDebtAmount() const;

    // Triggers, quest items and small hooks (server/quests/QuestTriggers.cpp).
    bool IsQuestItemOf(const ItemBase* item) const;
    // A failed trigger quest: its objects let their failure spawns loose, then go.
    void ReleaseTriggerFailures();
    void RemoveTriggerObjects();
    void OnItemBroken(const ItemBase* item, Entity* owner);
    void OnItemMoved(const ItemBase* item, Entity* player);
    // The needed item of an open NeededItem quest; none and 0 otherwise.
    void GetNeededItem(const DatabaseEntry*& entry, int& itemLevel) const;
    bool ReplaceLostNpc(Entity* npc);
    void SyncParticipant(int column);
    static void SyncFromWorldQuest(Quest* copy, const Quest* world);
    static void CopyNewGoals(Quest* copy, const Quest* world);
    void ReduceEventTimer(float seconds);
    void EscalateOthers();
    int GetQuestLevelIndex() const;
    void CheckZombieThreat();
    bool HasReturnNpc() const;
    // The parent's definition, and the name and covenant of the one it was about, for the texts.
    void CopyTargetFromParent(const Quest* parent);
    // Mode 0: the sentient gives the quest, 1: it is the quest's target; or it is the quest's monster type.
    bool Involves(int mode, const Entity* sentient) const;

private:
    bool EventsGate(float dt);
    void ArmEventTimer();
    bool EndAfterEvent(bool obsoleteEnd, int reason);
    // The covenant politics of an event: rumour, split, founding, subrace, overthrow, desertion; true when
    // one of them ends the event's pass.
    bool RunPoliticsEvents();
    bool EscortLeftBehind() const;
    bool PlayerNearQuestNpcs() const;
    void SendKillNotice(const std::string& text, int kind) const;
    void SendKillMessage(const std::string& event, const std::string& parameters, Entity* killer) const;
    void FailForKill(int reason);
    void OnTownAttackKill(Entity* victim, Entity* killer, int kind);
    void OnSiegeKill(Entity* victim, Entity* killer, int kind);
    void OnDependentKill(Actor* victim, Entity* killer, int kind);
    void GiveChestReward(Player* player);
    std::string TownLevelName() const;
};
