// A monster or non-player character. It is made from a monster type and a level (stats, skills,
// name, model, behaviour stack), wakes while players are near and sleeps far from them, senses its
// enemies into a hate list, runs the first behaviour of its list that can start and walks grid paths.
// Members of a covenant also eat, keep a mood, do their covenant's duties and rise again at its
// lifestone.
#pragma once

#include "core/GameTime.h"
#include "gamedata/constants/DifficultyConstants.h"
#include "server/creatures/HateList.h"
#include "server/entities/Sentient.h"
#include "world/PathFinder.h"

#include <array>
#include <list>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

class Activity;
class BehaviorBase;
class Covenant;
class DatabaseEntry;
class DamageList;
class Formation;
class Listener;
class MonsterArchetype;
class MonsterAttributes;
class MonsterType;
class NpcChat;
class Personality;
class PlanetType;
class SkillBase;
class SkillList;
class SkillDefinition;

class Actor : public Sentient
{
public:
    static constexpr const char* kClassName = "Actor";
    static constexpr int kGuardTask = 3;                   // the covenant task of a guard
    static constexpr int kDamageTypes = 7;                 // DamageType
    static constexpr int kGuardFocus = 2;                  // focus while standing guard
    static constexpr float kNoPlayerDistance = 10000.0f;   // the activation distance without players
    static constexpr float kNearPlayerDistance = 1000.0f;  // closer: activation checked at full rate
    static constexpr float kTimerVariation = 0.25f;        // re-armed actor timers vary by up to 25 %
    static constexpr float kSamePositionTolerance = 0.01f; // a move below it is no move
    static constexpr int kWalkPriority = 5;                // of the walk animations

    Actor();
    ~Actor() override;

    // While one lives, the actors made share the first stat reckoning of a bare actor: the first
    // one works it out, the next ones copy it and draw their own starting happiness, so the random
    // streams advance as they did. A world's load makes thousands of actors alike. Content and the
    // world's difficulty must not change while it lives; scopes do not nest.
    class SharedBareReckoning
    {
    public:
        SharedBareReckoning();
        ~SharedBareReckoning();
        SharedBareReckoning(const SharedBareReckoning&) = delete;
        SharedBareReckoning& operator=(const SharedBareReckoning&) = delete;
        // How many actors copied the kept reckoning.
        int Copies() const { return m_copies; }

    private:
        friend class Actor;
        struct Kept;
        std::unique_ptr<Kept> m_kept;
        int m_copies = 0;
    };

    ClassInfo* GetClassInfo() const override;
    // Stores the handlers of "EnemyHealed", "EnemyBuffed", "PassToBehavior", "HeardSound" and
    // "SuccessfulKill" in the "Actor" record (its post-init).
    static void BindEventHandlers();
    bool IsActor() const override { return true; }
    // Actors are creatures: their skills are filtered by item requirements.
    bool ChecksSkillItemRequirements() const override { return true; }
    int GetReplicatedKind() const override;
    // An actor loads its model where the server knows models: the animations it plays, and the record
    // the clients replay them from, need it.
    void RequestModel(const std::string& path, ResourceHandle& handle) override;
    // The sentient part, then the actor part the client reads for monsters and characters; values
    // the creature system does not keep yet go as their defaults.
    void WriteNet(MessageBuffer& buffer, Player* receiver) override;
    // An NPC by its archetype's "Npc".
    bool IsNpc() const override;
    // Alive unless its archetype is a thing (a statue, a trap).
    bool IsInanimate() const override;
    int GetNpcType() const override { return npcType; }
    // The archetype's or the monster type's "SecretMonster".
    bool IsSecretMonster() const;
    // False while a quest holds the actor (flagged, possessed or petrified).
    bool IsFreeOfQuestControl() const;
    // Held for a rescue: it stays where the quest put it (no walk nor teleport home) and stands
    // passive until rescued.
    static constexpr uint32_t kFlagCaptive = 0x200u;
    bool IsCaptive() const { return (flags & kFlagCaptive) != 0; }
    // The flag and the passive flag together, set by the quest that holds it and cleared on rescue.
    void SetCaptive(bool held);
    // Levels up quietly one step at a time until the level is reached; nothing when it is reached
    // already. The share of health it had is kept.
    void LevelUpTo(int level);
    // The chat lines of its monster type, archetype and personalities, in that order.
    void CollectChatLines();
    // A planet, or a character that can be recruited.
    bool HasRecruitData() const override { return hasRecruitData || planetType; }
    // Persistence (server/creatures/ActorSave.cpp). Saved as every entity is (Entity::ShouldSave).
    void Save(MessageBuffer& buffer) override;
    // Refuses the record (loadFailed, the error logged) when its monster type is unknown or a value
    // does not fit: the rest of the file would be out of step.
    void Load(int version, MessageBuffer& buffer) override;
    // The record as a file of that version holds it (Save writes the current one).
    void WriteRecord(MessageBuffer& buffer, int version);
    // Happiness, hunger, the whole inventory, the donation chance and insanity of a character (a
    // vendor adds its stock); a load that does not fit refuses the record.
    virtual void SaveRecruitState(MessageBuffer& buffer);
    virtual bool LoadRecruitState(MessageBuffer& buffer, int version);
    // The skills of the equipped items, back in the skill list.
    void RestoreItemSkills();
    // Refused for none, a full list (maximum above 0), one it has or one incompatible with its own.
    bool AddPersonality(const Personality* personality, bool allowAdditional, int maximum);

    // Morale, happiness and personalities (server/creatures/ActorMood.cpp).
    // Within the archetype's bounds: a minimum of 0 or more and a maximum of 0 or less bound nothing.
    void SetMorale(float value);
    // Gains grow with happiness, losses with unhappiness and the actor's loss modifiers.
    void ChangeMorale(float delta);
    void ChangeMorale(int amount) override { ChangeMorale(float(amount)); }
    void AdjustMorale(float amount) { ChangeMorale(amount); }
    float GetMorale() const override { return morale; }
    // Once per tick: morale drifts toward its target; about once a second the target is rebuilt.
    void UpdateMorale(float dt);
    void RecomputeMoraleTarget();
    // The friends and hazards around add to the target, by the archetype's morale sources.
    void AddMoraleSources();
    bool StealGold(Sentient* victim, int amount);
    void OnNearbyLightningStrike() override;
    // A kill seen near: the covenant may be grateful to the killer.
    void OnKillNearby(Entity* victim, Entity* killer) override;
    int GetHappiness() const;
    // Characters only; scaled, rounded at random and shown to the players near.
    void ChangeHappiness(float amount, int a, int b) override;
    // showText false: the change is made without its text to the players near.
    void ChangeHappinessFor(float amount, const DatabaseEntry* cause, const Sentient* other, bool showText = true);
    // Characters only: within -"MaxHappiness" and "MaxHappiness"; crossing "LocalHeroMinHappiness"
    // makes or ends a local hero.
    void SetHappiness(int value);
    // The happiness that makes a local hero, as the network sample sets it.
    void SetLocalHeroValue(int value) { SetHappiness(value); }
    void RemovePersonalityAt(int index);
    // The named personalities of its type, archetype and skills, then random ones up to its count.
    void AssignPersonalities();
    float GetAttractiveness() const;
    bool IsGay() const;
    float GetPersonalityStatMult(int stat) const;
    // The personalities' share of the dynamic stats.
    float GetDynamicStatPercent(int kind) const override { return GetPersonalityStatMult(kind); }
    void GetDialogChanceMult(float& value) const;
    void ApplyPersonalityOpinionModifiers(const Sentient* holderOther, const Sentient* other, bool ownOpinion,
                                          float& value, const DatabaseEntry* activity) const;

    // Talk, fears, hates and insanity (server/creatures/ActorMinds.cpp).
    void SayRandomDynamicDialog();
    // The (text key, argument) lines it could say now.
    void CollectDynamicDialog(std::vector<std::pair<std::string, std::string>>& lines);
    // Fears and hates change only for a member of a player's covenant that has a personality.
    bool HasMindOfPlayerCovenant() const;
    void AnnouncePersonalityChange(const char* key, const Personality* personality) const;
    // damage: what the blow took; the health seen is the one after it.
    void TryGainFearAfterHit(int damage, Entity* attacker);
    void TryLoseFearAfterKill(Entity* victim);
    void TryLoseHateAfterKill(Entity* victim);
    void TryGainHateAfterDeath(Entity* deadMember, Entity* killer);
    void AddInsanity(float amount) override;
    void GoInsane();
    // Out of the covenant's members and slots, with no hate left either way.
    void LeaveCovenant(Covenant& covenant);
    Sentient* GetSpouse() const;
    // A spouse at once, else the matching friend it likes best.
    Sentient* GetRomanticInterest() const;

    // Hunger, money and the member economy (server/creatures/ActorHunger.cpp).
    struct Meal
    {
        enum Source : int
        {
            None,
            Store,  // the covenant's food
            Bought, // paid for at the food price
            Own     // its own "Food"
        };
        int source = None;
        bool full = true;
    };
    bool CanGetHungry() const;
    void UpdateHunger(float dt);
    // What it would eat now; None when nothing.
    Meal ChooseMeal() const;
    bool TryEat(bool& full);
    // Eats the meal TryEat chose.
    void ConsumeFood(bool full);
    void OnAte(bool full);
    void Starve();
    void AnnounceHunger(const char* key);
    // "Money" moves by delta, shown to the players near.
    void AddMoney(int delta) override;
    void GiveLevelScaledMoney(Sentient* sentient, float factor);
    float GetPopulation() const;
    // Within 0 and the capacity; returns the stored thousandths.
    int SetPopulation(float value, bool refreshHealth);
    float GetPlanetHealthFactor() const;
    int HealthFromPopulation(float population) const;
    float PopulationFromHealth(int health) const;
    void RefreshHealthFromPopulation();
    const Actor* FinishedStation() const;
    float GetFoodIncome(float population, const Sentient* sentient) const;
    float GetFoodNeeded(float population) const;
    float GetMineralsIncome(float population, const Sentient* sentient, bool levelScaled) const;
    float ComputeTechnologyIncome(float population, const Sentient* sentient, bool levelScaled) const;
    float ComputeMoneyIncome(float population, const Sentient* sentient, bool levelScaled) const;
    float ComputeIncome(float perPop, float base, float perLevel, int modifierKind, int multiplierKind,
                        float behindBonus, float population, const Sentient* sentient, bool levelScaled) const;
    void GrowPopulation();
    void OnColonized(Covenant* covenant, bool home);

    // Member planets as places (server/creatures/ActorPlanets.cpp): explored by a player's use, their
    // knowledge reported, destroyed rather than killed, changed to another planet type.
    static constexpr uint32_t kUnexploredFlag = 0x800;
    void TryUse(Entity* user) override;
    void Use(Entity* user) override;
    void Use(Entity* user, Player* player);
    void UpdateKnowledge();
    void DestroyMember();
    // False when nothing changed.
    bool ChangePlanetType(const std::string& typeName, bool notBetter, bool notWorse, const std::string& key,
                          bool silent);
    void OnKilledOther(Entity* victim);
    bool IsHomePlanet() const;
    // An AI covenant counts the delivery of this ship by its task.
    void CountDelivery();
    void StartGuardPlanetQuest();

    // Level-ups, fights and favours (server/creatures/ActorSocial.cpp).
    // quiet: no notice to the covenant's leader.
    bool LevelUp(bool quiet) override;
    // Under "UseSkillPoints": every point the level gives, from nothing, cheapest rank first.
    void SpendSkillPoints();
    // A skill of its list stands above level 0.
    bool HasSpentSkillPoints() const;
    void TakeIdentityFrom(Sentient* source, Actor* actor, bool clearEquipment);
    bool IsFightingNpc(const Entity* other) const;
    bool IsPersonalEnemy(const Entity* other) const;
    // What the personal-enemy test reads of the actor itself: taken once for a scan of many others
    // (the sight scan), and again after the scan changes the actor.
    struct FightWill
    {
        bool able = false;  // may start a personal fight with anyone at all
        bool member = false; // a covenant member (not a pet nor a guard)
        const Covenant* covenant = nullptr;
        bool toDeath = false;
        float mood = 0.0f; // the happiness share of the will
        bool drunk = false;
        ValueModifierChain modifiers; // the will's value modifiers
        float threshold = 0.0f;
    };
    FightWill GetFightWill() const;
    bool IsPersonalEnemy(const Entity* other, const FightWill& will) const;
    bool ShouldStopFight(const Entity* other) const;
    void OnHelpedByPlayer(Player* donor);
    bool AcceptsItemSwap(Sentient* giver, int a, int b, int c, int d, bool tell) const;
    float AdjustActivityWeight(const DatabaseEntry* activity, float weight, const Activity* definition) const;
    // The game's entities within the length of the half-extents around the actor.
    void CollectNearby(PathObstacleSink& grid, float halfWidth, float halfHeight, int solidTypeMask) override;

    // Set-up (server/creatures/Actor.cpp).
    // Everything a monster type, its archetype and a level give. keepStored: rebuilt from stored data
    // that already holds its skills, items and random choices, so those steps are skipped.
    void SetArchetype(MonsterType* type, int level, bool keepStored = false);
    // The archetype's required skills and its random ones.
    void AddArchetypeSkills();
    // The named skill at the next free slot number (the current count + 1); none without a definition.
    SkillBase* AddSkillInSlot(const std::string& skillName);
    // A new seed empties the cached name, so that it is generated again.
    void SetNameSeed(uint32_t seed);
    // Its name (generated from the name file and cached, else the monster type's), with the title
    // when asked; a unique monster with the colour asked for is framed by the unique colour codes.
    // With playerText the name itself passes the player-text rule (the title is the game's own).
    std::string GetDisplayName(bool withRarityColour, bool withTitle, bool playerText = false) const;
    // The name spouses share, from the family name list and both name seeds; empty when unmarried.
    void GetFamilyName(std::string& out) const;
    // How much of its loot a victim of this killer leaves on the ground (0 to 1).
    float GetLootFactor() const;
    // The nine monster stat formulas.
    int GetArmor() const;
    int GetDefense() const;
    int GetAttack() const;
    int GetMaxHealthValue() const;
    int GetMinDamage() const;
    int GetMaxDamage() const;
    int GetResistance(int stat) const;
    int GetEcm() const;
    int GetEccm() const;
    // The stat calculation reads the monster formulas.
    int CalculateArmor() const override { return GetArmor(); }
    int CalculateDefense() const override { return GetDefense(); }
    int CalculateAttack() const override { return GetAttack(); }
    int CalculateMaxHealth() const override { return GetMaxHealthValue(); }
    int CalculateMinDamage() const override { return GetMinDamage(); }
    int CalculateMaxDamage() const override { return GetMaxDamage(); }
    int CalculateResistance(int stat) const override { return GetResistance(stat); }
    // The monster's own damage range (the equipped weapon adds its own with the equipment).
    void AddBaseDamage(DamageList& list) override;

    // The tick (server/creatures/ActorTick.cpp).
    void Update(float dt) override;
    void UpdateBehaviors(float dt);
    // Hooks of the tick for the covenant jobs and the member economy.
    virtual void UpdateBuildStages(float dt);
    // The economy step on its own timer (server/creatures/ActorHunger.cpp).
    virtual void UpdateResources();
    // Weather, place and the drift (server/creatures/ActorMinds.cpp).
    virtual void UpdateDailyHappiness();
    void ChooseBehavior();
    void TickBehaviorTimers(float dt);
    // The sentient's handling, then every behaviour: the current one's OnEvent, the others' OnEventInactive.
    void SendBehaviorEvent(int code, int argument) override;
    void UpdateActivation();
    bool UpdateSenses();
    void SenseEnemies();
    void GatherFollowers();
    // With no target after a scan and an enemy out of reach: the nearest breakable object of another
    // covenant goes on the hate list.
    void AttackObjectInWay();
    // The quest giver's look at its talker, a defender's at its covenant's lifestone, a town NPC's at
    // the gathering point.
    void UpdateFacing();
    float GetAggressionRange(const Entity* enemy) const;
    // The same with the actor's own aggression multiplier (its value modifiers of that kind) given:
    // the sight scan works it out once for all the enemies it weighs.
    float GetAggressionRange(const Entity* enemy, float ownMultiplier) const;
    float GetOwnAggressionMultiplier() const;
    float GetBaseAggressionRange() const;
    void UpdateOpacity();
    void SetPosition(const WorldPos2& p) override;
    void SetGuardPosition(const WorldPos2& p);
    // The nearest player exists and stands at most distance away (planar).
    bool IsPlayerWithin(float distance) const;
    // Planar distance to the nearest player; kNoPlayerDistance without one.
    float DistanceToClosestPlayer() const;
    bool ApplyEffectAtOwnLevel(DatabaseEntry* entry);
    // The entity dump, then the current behaviour, the focus and the resistances.
    void DumpInfo() const override { DumpDebugInfo(); }
    void DumpDebugInfo() const;
    // Re-arms an actor timer with seconds varied by up to 25 %.
    static void RearmTimer(RandomTimer& timer, float seconds);

    // Movement (server/creatures/ActorMovement.cpp).
    void SetMoveDestination(const WorldPos2& p);
    void MoveToEntity(Entity* entity);
    void SetFollowTarget(Entity* entity);
    void StopMoving(bool resetWalk);
    bool IsPositionFree(const WorldPos2& p);
    WorldPos2 PopWaypoint();
    void UpdateMovement();
    float GetCurrentSpeed() const { return currentSpeed; }

    // Hate list and target (server/creatures/ActorHate.cpp). Hate never decays; the target is chosen
    // again every tick: the valid, reachable entry with the most hate, the nearer one on a tie.
    Entity* GetTarget() const override
    {
        // Asked many times a tick, and most targets are plain actors: their exact type answers the cast.
        SafeClass* object = target.Get();
        if (object && typeid(*object) == typeid(Actor))
            return static_cast<Actor*>(object);
        return target.GetAs<Entity>();
    }
    void AddToHateList(Entity* entity);
    // kind: 0 plain, 1 damage, 2 healing, 3 skill hit, 4 buff, 5 a skill's own hate.
    void AddHate(Entity* entity, float amount, int kind);
    void ApplyHateModifiers(const Entity* entity, float& amount) const;
    // Every entry of the entity leaves the list; the target is cleared when it was the one.
    virtual void RemoveFromHateList(Entity* entity);
    void RemoveCovenantFromHateList(const Covenant* covenant);
    void ClearHateList() override;
    // Whom it holds most against: its killer, else the living actor it hates most; none without either.
    Actor* GetMainEnemy() const;
    void SelectTarget(float dt);
    void SetTarget(Entity* entity);
    void TrySwitchTarget(Entity* entity);
    // A taunt: a little more hate than the target has, and the taunter becomes the target.
    void ForceTarget(Entity* entity, int kind);
    void CopyHateFrom(Actor* other);
    void ScaleAllHate(float fraction);
    bool HateListHasPlayer() const;
    // The monster chat of the event to every player on the hate list, in list order.
    void ChatToHatedPlayers(const std::string& event);
    bool HasUnreachableEnemy() const;
    // The enemy cannot be reached now: marked so, and no longer the target.
    void DropUnreachableTarget(Entity* entity);
    bool IsEnemyOf(const EntityBase* other) const override;
    // Dead and facing an enemy, or the entity is on the hate list.
    bool IsHostile(const Entity* entity) const;
    int CountEnemiesTargeting(bool targetingOnly, bool targetInGroup, bool sight, float range) const;
    bool CanStayInvisible() const;
    HateEntry* FindHateEntry(const Entity* entity);
    const HateEntry* FindHateEntry(const Entity* entity) const;
    // The actor whose reputation counts for this one: its leader under "UseLeaderFaction".
    const Sentient* GetReputationOwner() const;
    // The entity's side stands hated or disliked (relation level 0 or 1) toward the reputation owner;
    // without a faction system monsters and the players' side are each other's enemies.
    bool IsOfHatedFaction(const Entity* entity) const;

    // Damage, kill credit and kill reactions (server/creatures/ActorDamage.cpp).
    // The blow scaled down by the number of active players, then the sentient's damage.
    int TakeDamage(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                   int extra4, bool damageEquipment, bool ignoreShields) override;
    // kind set: damage of a status effect; hitKind set: a quiet blow.
    void OnTakeHit(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                   int extra4) override;
    void OnDealHit(int damage, Entity* victim, bool hit, bool critical, bool crushing, bool deepWounds, bool quiet,
                   bool extra) override;
    // Runs before the blow takes health: the health seen is the one before it.
    void OnDamaged(Entity* attacker, int amount, int kind) override;
    // "SuccessfulKill" (killer, victim), delivered to the killer's leader when it has one.
    static void HandleSuccessfulKill(Listener* listener, Event* event);
    void OnSuccessfulKill(Entity* killerEntity, Entity* victim);
    // A member of a player's covenant tells of a monster it killed (and of hating or fearing its kind).
    void BragAboutKill(Entity* victim);
    void RecordDamage(Entity* attacker, int damage);
    void ClearDamageRecord();
    // The covenant that dealt the most damage (first of equal totals) gets the kill through its leader;
    // summons credit their owner, followers their leader; never the actor itself.
    Entity* ChooseKillCredit(Entity* attacker);
    Entity* GetKillCredit() const override { return killer.GetAs<Entity>(); }
    // Out of play at once: the credit is chosen, the losses told and the actor deleted.
    void Suicide();
    float GetKillUpgradeChance() const override;
    // A bow (item requirement WeaponBow) in the primary hand.
    bool HasWeaponKind17() const;
    // How the game hears of this actor's death: rescue targets, specials and covenant members are
    // lost NPCs (once, also when they are both), other NPCs wandering ones; monsters neither.
    enum class Loss
    {
        None,
        NpcLost,
        WanderingNpcDied
    };
    Loss GetLossKind() const;
    void ReportLoss(Entity* credit);

    // Death, corpse, loot and revival (server/creatures/ActorDeath.cpp).
    static constexpr int kDyingPriority = 13;
    static constexpr int kDeadPriority = 12;
    static constexpr int kRevivedPriority = 2;
    static constexpr int kMoneyPiles = 5;      // a monster's purse above kSinglePileMoney falls in five
    static constexpr int kSinglePileMoney = 50;
    static constexpr uint32_t kFlagRisesAsZombie = 0x10000u;
    // The dead branch of the tick: the death sequence, one step a tick.
    void UpdateDeath();
    void OnDied();
    void DropLoot(bool useKillerBonus, bool force, int extraItemsChance);
    void DropMoney();
    void StartCorpseTimer();
    bool WillRise() const;
    // Risen by the undead's own raising: it carries "EnhancementNewUndead".
    bool IsNewUndead() const;
    // Uniques and archetypes with "UseFancyExplosion" die with a "FancyDeathEffect".
    bool HasFancyDeath() const override;
    void PrepareRise();
    bool CanBeRaised(bool anyState) const;
    void Revive();
    // A corpse its covenant would not revive is deleted.
    void RemoveCorpse();
    void Kill();
    float GetCovenantReviveTime() const;
    virtual bool IsVendor() const { return false; }
    bool IsSpecial() const;
    // Uses one of the actor's own skills; false when it has none or the use was refused.
    bool UseOwnSkill(SkillBase* skill, Entity* skillTarget);

    // Hiding and gargoyle forms (server/creatures/ActorHiding.cpp).
    // "idleHiding" while hidden, else "idle"; a gentle pick never raises a priority.
    void PickIdleAnimation(bool gentle);
    // A stone form: a permanent statue with "GargoyleStatueChance", else a temporary one.
    void BecomeGargoyle();
    bool IsGargoyle() const;
    // False, changing nothing, without "EnhancementGargoyle".
    bool RemoveGargoyleForms();
    void LeaveGargoyleForm();
    // Ends hiding and the gargoyle forms; a solid mover without collision mask may roam.
    void Reveal(bool value);
    bool CanLifeBeStolen() const;
    float GetHitDurabilityMult() const override;
    // How hard the actor's blows wear what they strike: its effects' product times its archetype's.
    float GetHitSomeoneElseDurabilityMult() const;
    float GetHitOtherDurabilityMult() const override { return GetHitSomeoneElseDurabilityMult(); }

    // Undead and zombie transformations (server/creatures/ActorUndead.cpp).
    // A character rises as a new monster of the form's archetype where it fell; true when it did.
    bool TryTurnIntoGhost();
    bool TryTurnIntoDeathKnight();
    bool TryTurnIntoLich();
    bool TryTurnIntoDemon();
    // The four forms in their order, up to the first that rises.
    bool TryRiseAsUndead();
    // Leaves the world for its archetype's "ZombieVersion"; the zombie threat grows, once.
    void TurnIntoZombie() override;
    // A blow of a third of its health that leaves it below a third may make it the raiser's follower.
    void TryConvertToFollower(Entity* attacker, int damage);
    void AnnounceToOwner(const std::string& key);
    void ApplyZombieMutations();
    bool CanBeInfected() const override;
    bool CanTurnIntoZombie() const override { return CanBeInfected(); }
    float GetZombieInfectionChance() const override;
    // 5 and one for each enhancement it carries, at most 15.
    int GetUndeadRarity() const;
    static int UndeadRarityFor(int enhancements);
    // The form's chance for this character: renegades, unhappiness and the world modifiers.
    float GetUndeadChance(float chance, float unhappinessMult) const;
    // The risen monster stands in its place, facing its way, out of hiding, and the effect shows.
    void SetUpRisen(Actor* risen, const std::string& effectModel) const;

    // Replication and reactions (server/creatures/ActorNet.cpp).
    static constexpr float kInCombatRange = 300.0f; // an enemy this near that hates it: in combat
    // A target, or a hater nearer than kInCombatRange.
    bool IsInCombatForNet() const;
    // Movement is the sprint speed while sprinting (when faster), else the base speed.
    void StatModifierHook(int stat, int& value, int pass) override;
    void OnAttackedBy(Entity* attacker) override;
    // An attack on another seen nearby: the attacker is hated (unless passive and deaf).
    void OnAttackWitnessed(Entity* attacker, Entity* victim);
    // Joins its group's fight against a sentient, or a door or chest its leader attacks.
    void JoinAttackOn(Entity* entity);
    // A member of its group was attacked: it joins the attack on the chosen target.
    void OnGroupTargetChosen(Entity* chosen, Entity* attacker) override;

    // Small answers (server/creatures/ActorQueries.cpp).
    bool CanMove() const override;
    bool CanTurn() const override;
    // Not a building still going up through its monster type's "BuildingModelName" stages.
    bool IsBuildingFinished() const;
    float GetAttackTime() const override;
    float GetMoveSpeed() const override;
    // The archetype's sound for the impact kind; without one, the weapon's or the game's default.
    void GetHitSoundName(int impactKind, std::string& out) const override;
    void GetSoundName(int soundKind, std::string& out) const { GetHitSoundName(soundKind, out); }
    bool WalksSlowly() const;
    bool MayGoIdle() const;
    bool IsActive() const { return active; }
    bool IsGuard() const override { return isGuard; }
    bool IsPassive() const { return passive; }
    bool CanPerceive() const { return !IsBlinded(); }
    bool IsOnCovenantDuty() const;
    bool IsLedByPlayer() const;
    bool IsHidden() const { return (flags & kFlagHidden) != 0; }
    // An attack or skill begins: the actor halts where it stands.
    void HaltForAction();
    void OnActionStarted() override { HaltForAction(); }
    void ClearRelationships();
    // A guard, or a covenant's NPC that follows nobody.
    bool DefendsCovenant() const;
    // May roam the world on its own (the argument is not used).
    virtual bool CanAdventure(int unused) const;
    // The nearest player when it is talking to this actor near enough to be looked at; else none.
    Player* FindTalkingPlayer() const;
    // A projectile of its own hit: it steps off its spot (cleared by the next walk step).
    void RaiseAlarm() override { alarmed = true; }
    // A move to another level leaves the hate list behind; unless keepMoving, a walk under way fails.
    void Relocate(const WorldPos2& p, bool keepMoving) override;
    void ModifyDamageList(DamageList& list) override { ApplyDamagePercents(list); }
    bool IsIdleOrAsleep() const;
    bool IsOnErrandTask() const { return covenantTask >= 5 && covenantTask <= 9; }
    bool IsUsingBehavior(const Entity* object) const;
    // Its current behaviour and the others hear a world event, each with the event rewound.
    void NoticeObject(Event* event);
    // The sentients of a liked side within radius, when the list comes empty.
    void CollectTargetsInRadius(std::vector<Sentient*>& list, float radius);
    // The behaviours notice the event first (a hit they landed, a call), then the sentient's own.
    void BroadcastEvent(Event* event, bool queueAfterwards) override;
    static constexpr float kOnSightSoundRange = 500.0f;
    void PlayOnSightSound() const;
    float GetXpMult() const;
    int GetKillScore() const;
    // Recruits weaker than their covenant's owner learn faster.
    float GetXpBonusFactor() const;
    float GetXpValue() const override { return GetXpMult(); }
    int GetScoreValue() const override { return GetKillScore(); }
    float GetXpMultiplier() const override { return GetXpBonusFactor(); }
    // The trigger its type names makes it hate whoever set it off.
    void OnTriggered(Entity* entity, const std::string& triggerName);
    void OnTrigger(Entity* activator, const std::string& triggerName) override { OnTriggered(activator, triggerName); }
    // Takes its own faction again when its side is the named faction.
    void ResetFaction(const std::string& factionName);
    // Appends the status effects of the entry's "Immunity" list.
    void ReadImmunities(DatabaseEntry* entry);
    bool IsImmuneToEffect(const DatabaseEntry* definition) const override;
    // "EnemyKilled": the dead enemy leaves the hate list.
    static void HandleEnemyKilled(Listener* listener, Event* event);
    void OnEnemyKilled(Entity* dead);
    // The archetype's and the monster type's damage percentages on the physical range.
    void ApplyDamagePercents(DamageList& list) const;
    // The learned-skills block of the save: the skill definitions, by name (read from version 159),
    // each with its slot and the level its points bought (from version 203).
    void WriteLearnedSkills(MessageBuffer& buffer, int version) const;
    bool ReadLearnedSkills(int version, MessageBuffer& buffer);
    static constexpr int kLearnedSkillsVersion = 159;
    static constexpr int kFirstVersionWithSkillLevels = 203; // older records name the skills only
    // Its covenant's level for a recruit, else its own.
    int GetEffectiveLevel() const override;
    bool IsCovenantMember() const;
    float GetHealthToShieldsMult() const;
    float GetHealthToArmorPlatingMult() const;
    static constexpr float kDeletedEffectSeconds = 5.0f;
    void ShowDeletedEffect() const;
    bool CanBeHurt() const override;
    // An idle or sleeping actor turns to face who comes to it.
    void TurnToVisitor(Entity* other);
    bool HasRightHandWeapon() const;
    // Its target uses a live object of its enemies, and the roll says it goes for the object.
    bool ShouldAttackObjectUser(const Entity* user) const;
    // A fighter's leader still carries a bay that launches its kind, with room for it.
    bool HasFighterBay() const;
    // The title of its first active naming effects: a prefix for rarities 1 to 4, a suffix above 2
    // (above 0 without a prefix).
    void GetTitleParts(std::string& prefix, std::string& suffix) const;
    // Entering the world: its attachments (type's, then archetype's) unless it is being loaded, and
    // under "NameSeedFromLevel" the name of the level it stands on.
    void OnAdded(int loading) override;
    static constexpr int kAttachmentStream = 5; // the random stream attachment variants draw from
    // Where it looks: its target's position, else its own; the target, or none.
    Entity* GetAttentionPosition(WorldPos2& out) const;
    void GetCombatEffect(int combatEvent, std::string& out) const;
    // Its leader under "UseLeaderFaction", else itself.
    const Sentient* GetFactionSource() const;
    static constexpr int kReputationModifierKind = 24; // the world modifiers of kill reputation
    int GetReputationChangeForKill() const;
    bool IsHittable() const;
    bool IsNpcOrMember() const;
    bool IsSimpleDefenseOnly() const;
    bool NeedsLevelObject() const;
    // The record quests keep of the NPCs they rely on.
    void WriteQuestRecord(MessageBuffer& buffer) const;

    // Covenant jobs, build stages and member duties (server/creatures/ActorJobs.cpp).
    static constexpr float kConstructionRebuildChance = 0.075f; // a house a step under construction focus
    static constexpr int kJobItemMinRarity = 2;
    static constexpr int kConstructionFocus = 4;
    // One job step over every skill with a job: food, items, houses and insanity care for the covenant.
    void DoJob();
    void CreateJobItem(const SkillDefinition* definition);
    // Every further active member adds three quarters of the one before: the share of each.
    float GetJobShareFactor() const;
    void ApplyFinalModel();
    float GetBuildProgress() const;
    // A starbase goes up from its first stage.
    void StartBuilding();
    void SetFocus(int value, bool store);
    void SetEquipmentLock(bool value);
    bool IsOnExpedition() const;
    // The expedition duties: what lies near the member is taken up for its covenant's player.
    void DoExpeditionDuties();
    void DoAdventureDuties();
    void DoHuntingDuties();
    void DoForagingDuties();
    // A monster's choice of a better piece of equipment lying on the ground.
    bool ShouldPickUpItem(Entity* ground) const;
    void PickUpItem(Entity* ground);
    float stageTimer = 0.0f; // seconds into the current build stage

    // Followers (server/creatures/ActorFollowers.cpp).
    // The "Formation" of the top of its chain of leaders; none when that has none.
    const Formation* GetLeaderFormation() const;
    // Its slot of the leader's formation, or its own position without one.
    WorldPos2 GetFormationPosition() const;
    bool IsOutOfFormation() const;
    bool FollowsRecruitChain() const;
    bool HasGuardingFollower() const;
    Actor* FindStarbaseFollower() const;
    bool HasFollowerWithEntry(const DatabaseEntry* entry, bool builtOnly) const;
    bool FindCovenantFollower() const;
    bool IsStarbase() const;
    bool CanRecruitMonsters() const;
    bool TryRecruitMonster(Actor* monster);
    void RecruitNearbyMonster();

    // Fields, in declaration order.
    MonsterType* monsterType = nullptr;             // not owned
    MonsterArchetype* archetype = nullptr;          // not owned
    MonsterAttributes* monsterAttributes = nullptr; // not owned; by the archetype's "Class"
    PlanetType* planetType = nullptr;               // not owned
    bool hasGuardPost = false;
    WorldPos2 guardPosition; // where it stands guard (cell -1: none)
    HateList hateList;
    SafePointer target;
    int playersOnlyFight = 2; // 2 undecided, 1 the first fight involved only players, 0 otherwise
    int targetMode = 2;
    WorldPos2 destination;
    bool moving = false;
    bool pathRequested = false;
    bool atWaypoint = true;
    WorldPos2 waypoint;
    WorldPos2 nextPoint;
    float waypointHeading = 0.0f; // degrees
    bool walking = false;
    SafePointer followTarget;
    float currentSpeed = 0.0f; // steering model only
    WaypointPath path;
    RandomTimer deathTimer;
    std::array<int, kDamageTypes> baseResistance{};
    float idleDistance = 0.0f;
    BehaviorBase* currentBehavior = nullptr; // one of behaviors, or none
    std::vector<BehaviorBase*> behaviors;    // owned, in priority order
    bool passive = false;
    bool deaf = false;
    int sprintSpeed = 0;
    bool sprinting = false;
    SkillBase* deathSkill = nullptr; // in skills
    bool isNpc = false;
    bool active = false; // thinking this tick
    RandomTimer activationTimer;
    bool usesAllItemTypes = false;
    int rarity = 0; // MonsterRarity
    SafePointer killer;
    RandomTimer sensesTimer;
    RandomTimer hearingTimer;
    RandomTimer knowledgeTimer;
    RandomTimer resourcesTimer;
    bool isGuard = false;
    uint32_t nameListIndex = 0;
    uint32_t nameSeed = 0;
    mutable std::string name; // the generated name, cached; empty: generated again
    SafePointer lastAttacker;
    int lastDamageType = 0;
    bool questSpecial = false;
    bool heldByQuest = false;
    bool mayGoIdle = true;
    bool respawns = true;
    bool freeToRoam = false;
    bool lootDropped = false;
    std::vector<int> damageByCovenant; // covenant indices, in order of first damage
    std::vector<int> damageAmounts;    // the damage each dealt
    float moraleTarget = 0.0f;
    float morale = 0.0f;
    RandomTimer moraleTimer;
    bool gargoyle = false;
    bool statue = false;
    bool pet = false;
    std::vector<const NpcChat*> chatNames;         // not owned
    std::vector<const Personality*> personalities; // not owned
    std::vector<std::string> immunities;
    float donationChance = 0.0f;
    int covenantTask = 0; // what its covenant has it do (3: guard)
    WorldPos2 taskTarget{-1, 0.0f, 0.0f}; // where its task sends it; level -1 for none
    float growth = 0.0f;
    int memberDeaths = 0;
    int buildStage = -1;
    bool hungerStarted = false;
    bool orderedByPlayer = false;
    float insanity = 0.0f;
    bool movedThisTick = false;
    int questIndex = -1;
    GameTime lastPathTime;
    int focus = 0;   // 0 normal, 2 guard
    int npcType = 0; // NpcType, None for monsters
    bool questControlled = false;
    bool permanentStatue = false;      // turned into a gargoyle statue for good
    bool equipmentLocked = false;      // "NpcEquipmentLock": its gear is not swapped for gifts
    bool hasRecruitData = false;       // a character that can be recruited
    bool spawnedByInfection = false;   // a zombie parasite
    bool alarmed = false;              // a projectile of its own hit (RaiseAlarm)
    bool raisedBody = false;           // its body was raised from the dead once
    bool turnedToZombie = false;       // it left the world for its zombie
    bool restoringFromSave = false;    // set up again from its type while its record is read
    int chosenMeal = Meal::None;       // what TryEat chose, for ConsumeFood
    // The daily happiness step's reasons: rain, snow, the area, the decay.
    static constexpr int kHappinessReasons = 4;
    static constexpr int kReasonRain = 0, kReasonSnow = 1, kReasonArea = 2, kReasonDecay = 3;
    // The hour of the day clock (day x 24 + hour) each reason last showed its text; -1 never.
    std::array<int, kHappinessReasons> happinessTextHour{-1, -1, -1, -1};

private:
    // A loaded actor without health: a corpse, its timer armed as its death would have armed it.
    void LieAsCorpse();
    using DifficultyTable = std::array<float, DifficultyConstants::kWorldLevels>;
    // value x the archetype's multiplier x the difficulty's (1 for NPCs proper), rounded.
    int ScaleByArchetype(int value, float archetypeMult, const DifficultyTable& table) const;
    // Set-up steps.
    enum class BareReckoning
    {
        Alone,  // made as ever
        Kept,   // made as ever, and kept for the next actors
        Copied, // copied from the kept one
    };
    BareReckoning RecalculateBareStats();
    void AddBareEffects(BareReckoning reckoning);
    void ApplyEnhancement(const std::string& name, bool resetHealth);
    SkillBase* AddSkillByName(const std::string& skillName, int slot);
    void SetUpLook(bool keepStored);
    void SetUpResources(bool keepStored);
    // One tick of the path model, resp. of the steering model; false ends the tick's movement.
    bool RequestPath();
    bool UpdatePathMovement(WorldPos2& newPos);
    void UpdateSteeringMovement(WorldPos2& newPos, bool& braking);
    void UpdateWalkAnimation(bool braking);
};

// The database entry of an actor's archetype: the monster kind fears and hates are of. None for others.
const DatabaseEntry* ArchetypeEntryOf(const Entity* entity);
