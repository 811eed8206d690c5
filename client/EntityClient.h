// The client's mirror of one replicated entity: the record the server sends for it (base part, then the
// part its entry type or replicated kind selects), applied to the shared entity base.
#pragma once

#include "content/ModelRenderCache.h"
#include "content/ResourceManager.h"
#include "core/ColorTable.h"
#include "core/WorldPos.h"
#include "core/math/Matrix3.h"
#include "gamedata/EntityBase.h"
#include "net/EntityRecord.h"
#include "render/GraphicsSystem.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class MessageBuffer;
class MonsterArchetype;
class MonsterType;
class Skin;

// What a click on an entity does (the player client acts on it; the interface picks the cursor).
namespace ActionMode
{
enum Value : int
{
    None = 0,
    PlayerDead = 1,
    Attack = 2,
    Interacting = 3,
    Walk = 4,
    Talk = 5,
    NpcUnavailable = 6,
    NpcSharedAdventure = 7,
    NpcInParty = 8,
    NpcInCovenant = 9,
    Stash = 10,
    Bookshelf = 11,
    NpcList = 12,
    CovenantGate = 13,
    JumpGate = 14,
    NpcEquipment = 15,
    House = 16,
    Crafting = 17,
    HouseEnemy = 18,
    GateWithoutQuestState = 19,
    Use = 20,
    Toggle = 21,
    ToggleAgain = 22,
    Vendor = 23,
    PickUp = 24,
    GetQuest = 25,
    SolveQuest = 26,
    Rescue = 27,
    Deliver = 28,
    Colonize = 29,
    ReceiveDelivery = 30,
    Escort = 31,
    Paused = 32,
};
}

// What one equipment location shows on the entity.
struct AttachmentSlot
{
    int itemEntryId = -1;
    ResourceHandle model;
    float scale = 1.0f;
    std::string tagName;
    int rarityKind = 0; // 0 none, 5 set, 6 unique, 7 artifact, 8 legendary
};

// What a floating text tells: its colour and whether the number settings hide it.
namespace DamageEventKind
{
enum Value : int
{
    Damage = 0,
    Heal = 1,
    Xp = 2,
    ReputationGain = 3,
    ReputationLoss = 4,
    Other = 5,
    RelationGain = 6,
    RelationLoss = 7,
};
}

// A floating text over the entity; kinds 6 and 7 are relation changes.
struct DamageEvent
{
    float age = 0.0f;
    std::string text;
    int kind = 0;
};

class EntityClient;

// A box on the 640 x 480 screen.
struct ScreenBox
{
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool Meets(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// A name label of the frame, before the choice of which are drawn.
struct NameLabelCandidate
{
    const EntityClient* entity = nullptr;
    ScreenBox box;
    const std::string* text = nullptr; // the entity's own label, kept for the frame
    bool first = false;                 // the hovered or targeted entity's
    float distance = 0.0f; // from the local player
};

// The labels of a frame that are drawn, in drawing order (indices into labels): the first ones, then
// the others nearest the player first; a label whose box meets one already chosen, or a blocked box
// (the HUD's), is left out. Names never overlap each other or the HUD.
std::vector<std::size_t> ChooseNameLabels(const std::vector<NameLabelCandidate>& labels,
                                          const std::vector<ScreenBox>& blocked);
// The same into the caller's lists, which a frame reuses: steady frames take nothing from the heap.
void ChooseNameLabels(const std::vector<NameLabelCandidate>& labels, const std::vector<ScreenBox>& blocked,
                      std::vector<std::size_t>& order, std::vector<std::size_t>& chosen);

class CharacterClass;
class QuestClient;
class RecruitBase;
class StatArray;
class StatusEffectClient;

class EntityClient : public EntityBase
{
public:
    // Status effects a record may carry: far above what any entity wears at once.
    static constexpr int kMaxStatusEffects = 256;
    // Surfaces of one model a record may hide or show.
    static constexpr int kMaxSurfaceFlags = 1024;

    // Parent chains from peers are followed this far at most.
    static constexpr int kMaxParentDepth = 16;
    static constexpr int kMaxMeshCaches = 129; // mesh indices 0 to 128
    static constexpr float kShowThroughWallsRange = 150.0f;
    static constexpr int kReplicatedEquipment = 10;
    static const int kReplicatedEquipmentLocations[kReplicatedEquipment];

    EntityClient();
    ~EntityClient() override;

    // Fields 1-32 of the record; false when the data ran out or a count did not fit it.
    bool ReadBaseUpdate(MessageBuffer& buffer);
    // The kind part chosen by the bound entry's type, or by kind when the entry is unknown.
    bool ReadUpdate(MessageBuffer& buffer, int kind);
    EntityRecordPart PartFor(int kind) const;

    // Received position and facing without interpolation from the defaults (a new mirror).
    void SnapToReceived();
    // Stands still at p: the local player's mirror, whose record carries no position, keeps the player's.
    void HoldPosition(const WorldPos2& p);
    // Reseeds stream 3 with the server's seed, so every client draws the same name, size and spin.
    void SetAppearanceSeed(uint32_t seed);
    // What the client needs of a newly bound entry (actors: their archetype and monster type).
    void InitFromDatabase();
    void OnEntryChanged(DatabaseEntry* entry) override;

    // What a click on the entity does: an ActionMode (forClick: the answer decides a click).
    virtual int GetInteractionCursor(bool forClick, bool altHeld) const;
    // A vendor's repair price factor: its covenant's "RepairCostMult", 1 without a covenant.
    float GetRepairCostMult() const;

    bool IsGate() const;
    bool IsPet() const override;
    // Monsters live unless their archetype says "Inanimate"; every other mirror is a thing.
    bool IsInanimate() const override;

    // --- skin, attachments and placement ---
    void SetEquipmentVisual(int itemEntryId, int location, bool onGround);
    // Through the resource manager; none without one.
    void RequestModel(const std::string& path, ResourceHandle& handle) override;
    void CreateSkin();
    ResourceHandle GetSkinSurfaceTexture(int surface) const;
    void SetSkinSurfaceTexture(int surface, const std::string& textureName);
    void ResetSkinSurface(int surface);
    void CopySkinFrom(const Skin* skin);
    Skin* GetDrawSkin() const;
    bool HasItemModel() const;
    void GetItemModelHandle(ResourceHandle& out) const;
    void GetItemTagTransform(WorldPos3& position, Matrix3& orientation) const;
    void GetRenderPosition(WorldPos3& position, Matrix3& orientation) const;
    void GetTagTransform(int tag, WorldPos3& position, Matrix3& orientation) const;
    void SetTransformOverride(const float values[9]);
    Matrix3 GetTransform() const;
    WorldPos3 GetFixedPosition();
    int FindAttachmentTag(int location, const std::string& tagName) const;
    void GetAttachmentTagTransform(int location, int tag, WorldPos3& position, Matrix3& orientation) const;
    // The mirror this one hangs on, none when it hangs on nothing (or on a mirror the client lacks).
    EntityClient* GetParent() const;
    // The last mirror of the parent chain (each counted once, at most kMaxParentDepth up); this one
    // when it hangs on nothing.
    const EntityClient* TopOfChain() const;
    bool IsItemEntityType() const;

    // --- motion, fading and the per-frame update ---
    void Update(float dt) override;
    void SetNetPosition(const WorldPos2& p);
    void SetNetFacing(float yaw);
    void InterpolatePosition(float dt, bool snap);
    void UpdateRotation(float dt, bool snap);
    void UpdateFade(float dt);
    void StartFadeIn();
    float GetOpacity() const override;
    float GetScale() const override;
    bool IsHidden() const;
    virtual float GetTargetRoll() const { return 0.0f; }
    bool IsLocalPlayer() const;
    // The effect events of the model's client event lists (EntityClientEffects.cpp).
    void OnAnimationEvent(int animation, int kind, int frame) override;
    // One client event of an animation: a fresh event of the registered type of that name, its
    // parameters as strings, delivered to the handler of this class; unknown names do nothing.
    void FireClientEvent(const std::string& name, const std::vector<std::string>& parameters);
    void RunEffectEvent(const std::string& name, const std::vector<std::string>& parameters);
    ClassInfo* GetClassInfo() const override;
    // Enters the handlers of the sixteen animation events in the class record (after the types exist).
    static void BindEventHandlers();
    // An item entity's sound named by that key of its entry, once, with the entity as owner.
    void PlayDatabaseSound(const std::string& key);
    // The local player's footstep by the ground under it (the player client only, while "s_footsteps").
    void PlayFootstep();
    // The game sound index of the ground under the entity; -1 for a ground without a footstep.
    int GetFootstepSound() const;
    // A gate's "active" animation plays instead of "idle" (jump gates once the player activated them).
    bool IsGateActive() const;
    void UpdateGateAnimation();

    // --- texts over the entity (EntityClientTexts.cpp) ---
    // A floating text the server sent ("dmg"), kept in arrival order with its kind.
    void AddDamageEvent(const std::string& text);
    static int ClassifyDamageEventText(const std::string& text);
    // A colour-table index for a text of that kind over this entity.
    int GetDamageEventColor(int kind) const;
    // The 2-D pass after the world: texts, bars and the name label, while the player may see it.
    virtual void DrawOverlay();
    void DrawDamageEvents();
    void DrawBars();
    void DrawNameLabel();
    // While set, DrawNameLabel adds the label here instead of drawing it (the frame's choice draws them).
    static std::vector<NameLabelCandidate>* s_nameLabelQueue;
    // Where the overlay of a point over this entity lands on the 640 x 480 screen.
    Vec2 GetOverlayAnchor() const;
    // The top of the model above its feet (a default height before the model loads).
    float GetOverlayHeight() const;
    bool IsOtherPlayerCharacter() const;
    // The colour of the health bar (and of the shields and plating of strangers).
    int GetHealthBarColor() const;
    bool ShowsHealthBar() const;

    // --- tooltip (EntityClientTooltip.cpp) ---
    // The text while the mouse rests on the entity. shortForm leaves out descriptions and click hints;
    // without withName only actors and the local player get one; inspected: the lock and trap are known.
    void GetTooltipText(std::string& out, bool shortForm, bool withName, bool withTitle, bool inspected,
                        bool withCovenant) const;
    // Whether the entity floats its name label while the labels show (items on the ground do).
    virtual bool ShowsLabel(bool showItems) const;
    // The label's scale and opacity factor, 0 to 1 (0 hides it): the entity's own fade.
    virtual float GetLabelFade() const { return GetOpacity(); }
    void AppendLockText(std::string& text, bool inspected) const;
    void AppendTrapText(std::string& text, bool inspected) const;
    // The first of the entity's quests that asks it (or its giver) a question; none otherwise.
    QuestClient* GetQuestionQuest() const;
    std::string GetQuestionText() const;
    std::string GetQuestionAnswerText(int index) const;
    // The name override, prefix and suffix the entity's status effects and enhancements give it.
    void GetEffectNames(std::string& name, std::string& prefix, std::string& suffix) const;
    // A peer's text shown as it stands: colour codes, text keys and key parameters inside it are broken
    // by an invisible character, so they are never read as the local player's codes.
    static std::string EscapeServerText(const std::string& text);

    // --- status effects (EntityClientStatusEffects.cpp) ---
    void ClearStatusEffectMarks();
    StatusEffectClient* FindStatusEffect(int entryId, int level) const;
    void SyncStatusEffect(int entryId, int level, int secondsLeft);
    void RemoveUnmarkedStatusEffects();
    // The local player's lost-effect sound, when the effect is worth one.
    void OnStatusEffectRemoved(const StatusEffectClient& effect) const;
    // Only on the local player's entity, for an effect of a minute or more or one that asks for it, and not
    // while a same effect of a stacking type stays.
    bool WouldPlayLostEffectSound(const StatusEffectClient& effect) const;
    bool HasStatusEffect(const std::string& name) const;
    void CollectShownStatusEffects(std::vector<StatusEffectClient*>& out) const;
    bool HasDamageBreaksEffect() const;
    bool CanAnimate() const;
    void DrawStatusEffectShaders(const WorldPos3& position, const Matrix3& orientation,
                                 const std::vector<std::unique_ptr<StatusEffectClient>>& list, bool fromParent) const;

    // --- recruit and class information (EntityClientRecruit.cpp) ---
    // The stats of the entity's member record in the player's covenant; none without one.
    StatArray* GetStats() const override;
    int GetStat(int index) const override;
    bool CanUseItemRequirement(int requirement) const;
    int GetEffectiveLevel() const override;
    void GetClassInfoText(std::string& out, bool markGathering, bool markOffense, bool markPotions,
                          bool withRelations, bool withOtherRelations) const;

    // --- drawing ---
    void DrawSurfaces();
    void UpdateVisuals(const WorldPos3& position, const Matrix3& orientation);
    int GetColorIndex() const;
    bool GetColor(Color& out) const;
    const ResourceHandle* GetOutlineTexture() const;
    void GetShowThroughWallsShader(ResourceHandle& out) const;
    bool IsShownThroughWalls() const;
    void DrawOverHeadIcon(const ResourceHandle& texture);
    // The graphics system's default texture slot of the icon over the entity; -1 for none.
    int GetOverHeadIconSlot() const;
    // Under "showTags": the axes of every tag of the model (lines of 10, 5 and 2.5 units).
    void DrawTagAxes() const;
    void GetModelBounds(Vec3& low, Vec3& high) const;
    bool IsModelLoaded(const ResourceHandle& handle) const;
    ModelRenderCache* EnsureMeshCache(int mesh);
    ModelRenderCache* GetMeshCache(int mesh) const;
    // The GL context was made again: the caches' buffer names died with the old one and are dropped
    // without deleting, so the next draw uploads fresh buffers.
    void ForgetMeshBuffers();

    // --- interaction and hostility ---
    bool IsHostile(bool withAttackTest) const;
    bool IsFriendly() const;
    bool IsMonsterTypeEntity() const;
    bool IsItemEntity() const;
    bool IsPickable() const;
    float GetPickWeight() const;
    bool IsOwnCovenantMember() const;
    // The client learns membership from the covenant index the server sends: a member of the local
    // player's covenant has the member flag.
    bool HasMemberFlag() const { return IsOwnCovenantMember(); }
    // A fighter of the local player's covenant that is not one of its NPCs.
    bool IsPlayerCovenantGuard() const;
    bool IsBulletinBoard() const;
    bool IsAtWarWithPlayer() const;
    bool IsPartyMemberEntity() const { return GetPartyMemberIndex() >= 0; }
    int GetPartyMemberIndex() const;
    bool IsOwnDeathItem() const;
    bool CanBeHurt() const;
    bool HasQuestMarker() const;
    bool HasNewQuestForPlayer() const;
    bool CanBeRescuedNow() const;
    bool CanReceiveDeliveryNow() const;
    bool CanBeColonizedNow() const;
    bool CanGiveDeliveryNow() const;
    bool CanBeEscortedNow() const;
    bool IsShownOnMap(bool worldMap) const;
    bool IsHighlightable(bool labelsShown) const;
    // A ground item not worth its label beside what the player wears and carries.
    bool IsCrappyItem() const;
    bool IsVisibleToPlayer() const;

    int replicatedKind = 19; // none until a record names it
    EntityRecordFields record; // the values as last received
    WorldPos2 destination;
    WorldPos2 netPosition;
    float netFacing = 0.0f;
    int animationCounter = 0;
    bool gateDestinationValid = false;
    // Told of every gate record read (the world map remembers where gates were seen); none by default.
    static void (*onGateRecord)(EntityClient* entity, const WorldPos2& destination);
    WorldPos2 gateDestination;
    uint32_t appearanceSeed = 0;
    int quantity = 0; // an item's stack, a money entity's amount
    const MonsterArchetype* archetype = nullptr;
    const MonsterType* monsterType = nullptr;
    std::string randomNameFile;
    std::string displayName;
    // The name label as last made, and what it was made from: labels are drawn every frame, and the
    // text is made again only when one of these changes.
    struct NameLabel
    {
        std::string text, fromName;
        const DatabaseEntry* fromEntry = nullptr;
        int fromLevel = -1, fromRarity = -1, fromNpcType = -1;
        bool made = false;
    } nameLabel;
    float randomScale = 1.0f;
    float yawSpeed = 0.0f;

    // Read from the entry (and the archetype) when it changes.
    bool isNpc = false, isStash = false, isBookshelf = false, isPedestal = false, isCraftingStation = false;
    bool isUsable = false, isToggleUsable = false, useOnlyWhenSolid = false, canAlwaysUseFromHelp = false;
    bool isLifeStone = false, isNpcList = false, canAttack = false, noDirectAttack = false, isTorch = false;
    bool isVendor = false, isGambler = false, isPetFlag = false, isSecret = false, canHighlight = true;
    bool hideWhenOutOfSight = false, hideFromMiniMap = false, hideFromWorldMap = false, showAltHelp = false;
    bool givesQuests = false, canBeRescued = false, canReceiveDelivery = false, canGiveDelivery = false;
    bool canBeEscorted = false, canBeSelected = true, canBeRecruited = false;
    bool castsShadow = true, hasBlip = true, drawsIcons = true, fakeAttach = false, dontFade = false;
    bool usePlanetOutline = false, useStarbaseOutline = false, dontShowThroughWalls = false;
    bool itemsChangeSkin = true, isMale = true;
    bool isGateFlag = false, isTownGate = false;
    // From the archetype and the monster type of an actor.
    int npcType = 0;
    bool npcGhost = false, npcRenegade = false, npcPrisoner = false, npcCursed = false, npcThief = false;
    bool canRepairItems = false, isInanimate = false, canMove = false, storeInWorldMap = false;
    bool isGuardVendor = false, talks = false;
    std::string npcTitle;
    float selectRadius = 0.0f;
    // Selection and presentation keys of every entry.
    float selectSize[2] = {0.0f, 0.0f};
    float selectSizeMult = 1.0f;
    bool alwaysShowOnRadar = false, isPlayerStash = false, isSharedStash = false;
    bool useMapShaderWhenSolid = false, alwaysUseMapShader = false, useDefaultMapShader = false;
    ResourceHandle mapShader;
    // The class of a player character or of an actor's archetype; none outside the class list.
    int classIndex = -1;
    CharacterClass* characterClass = nullptr;
    void SetCharacterClass(int index);
    CharacterClass* GetCharacterClass() const override { return characterClass; }
    int GetNpcType() const override { return npcType; }
    // Resources the entity's sounds, skills and projectiles need, held while the mirror lives.
    void PrecacheResource(const std::string& name);
    void PrecacheResources(const std::vector<std::string>& names);
    void PrecacheSkill(const std::string& name);
    void PrecacheSkills(const std::vector<std::string>& names);
    std::vector<ResourceHandle> precached;
    // A married member of the player's covenant: its spouse and their shared last name.
    EntityClient* GetFamilyMember() const;
    bool HasFamilyRelation() const { return GetFamilyMember() != nullptr; }
    std::string GetFamilyLastName() const;
    std::string descriptionFile; // the monster type's "TextFile", else the archetype's
    int gateType = 0; // a GateType; 10 a jump gate
    float iconHeight = 0.0f;
    float turnSpeed = 0.0f, pitchSpeed = 0.0f, rollSpeed = 0.0f;
    ResourceHandle skinHandle;
    ResourceHandle lensFlare; // the entry's "Lensflare", drawn by the flare pass while the entity is lit
    // A beam entity's ends: the source's tag, the target's tag, and where to end without a target.
    int beamSource = -1, beamSourceTag = -1, beamTarget = -1, beamTargetTag = -1;
    WorldPos2 beamFallback;
    // A projectile's beam, from its owner's tag to its target's tag or to its target position.
    static constexpr const char* kProjectileBeam = "projectile.bem";
    void ApplyProjectileBeam();
    ResourceHandle showThroughWallsShader;
    // The maps' icon of the entry ("BlipTexture", "BlipTextureSize"); priority icons are drawn on top.
    ResourceHandle mapIcon;
    float mapIconSize = 0.0f;
    bool mapPriority = false;

    // Skin and attachments.
    std::unique_ptr<Skin> ownSkin;
    AttachmentSlot attachments[kEquipmentSlots];
    // Placement.
    bool useFixedPosition = false;
    WorldPos3 fixedPosition;
    bool transformOverrideSet = false;
    Matrix3 transformOverride;
    float elevation = 0.0f;
    // Motion and fading.
    WorldPos2 moveStart;
    bool hasNetPosition = false;
    WorldPos2 moveTarget;
    bool moving = false;
    float moveRate = 0.0f;
    float turnRate = 0.0f;
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    bool fading = true;
    float fadedOpacity = 0.0f;
    bool outOfSight = false; // a hide-when-out-of-sight entity hidden by the last fade step
    float spawnFade = 0.0f;
    std::deque<DamageEvent> damageEvents;
    float tempStateElapsed = 0.0f, tempStateDuration = 0.0f;
    int tempStateKind = 0;
    // Drawing.
    bool superseded = false;
    bool uiModel = false;
    bool drawUnlit = false; // the model preview without lights of its own
    bool meshCachesEnabled = true;
    bool allowsCachedBuffers = true;
    std::vector<std::unique_ptr<ModelRenderCache>> meshCaches;
    // The record's status effects as client effects, one per entry of record.statusEffects in order.
    std::vector<std::unique_ptr<StatusEffectClient>> statusEffectMirrors;
    // Follows record.statusEffects: a slot keeps its effect's binding while its entry stays.
    void SyncStatusEffects();

private:
    int OwnHighlightColor() const;
    // The shadow, show-through, outline and glow passes of a model already submitted.
    void AddExtraPasses(const GraphicsSystem::ModelInstanceRequest& request, bool shadow, const WorldPos3& lightAt,
                        bool outline, bool throughWalls, const ResourceHandle* glow) const;
    void ReadEntryFlags();
    // The model the entry names (an empty name drops a model an earlier entry gave).
    void SetEntryModel(const std::string& name);
    // The entry's flare file under "Effects" (none for an empty or unsafe name).
    void SetLensFlare(const std::string& name);
    bool IsParentHidden() const;
    void AppendGateText(std::string& out, bool shortForm) const;
    void AppendOtherEntityText(std::string& out, bool shortForm, bool withName, bool withTitle,
                               bool withCovenant) const;
};
