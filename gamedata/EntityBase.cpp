/*
 * Holds the shared state of a world object and gives neutral answers to the virtual queries, so
 * callers can ask an entity without knowing its kind. The calculations below, such as death,
 * healing, damage, armour and friend multipliers, read their input through those virtual getters,
 * so an override in a derived class changes their results too. Update is the periodic entry point:
 * it ticks the timers, then drives the animation state. An entity has two places, the exact
 * position and the snapped grid position, each with its own setter, and the obstacle test measures
 * from one to the other.
 */
#include "gamedata/EntityBase.h"
#include "core/math/Angles.h"

#include "core/EnumNames.h"
#include "core/math/Grid.h"
#include "core/math/Scalars.h"
#include "core/math/Vec3.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameBase.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/GridPositionListener.h"
#include "gamedata/ItemBase.h"
#include "gamedata/RandomTimer.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/StatArray.h"

#include <algorithm>
#include <cmath>

// One hook shared by all entities, null until something is installed; SetGridPosition tests it
// before calling.
GridPositionListener g_gridPositionListener = nullptr;

EntityBase::EntityBase() = default;

EntityBase::~EntityBase()
{
    // This call is not virtual, so it works the same here, where the derived part is already gone.
    // The timers are left alone because the derived object owns them.
    ReleaseModelHandle();
}

void EntityBase::OnEntryChanged(DatabaseEntry* entry)
{
    (void)entry;
}

void EntityBase::SetPosition(const WorldPos2& p)
{
    // Moves only the exact position. The grid position stays behind until SetGridPosition is
    // called as well.
    position = p;
}

void EntityBase::SetGridPosition(const WorldPos2& p)
{
    // The whole value is copied first so that whatever it holds besides x and y is kept; only
    // those two are then replaced by the snapped ones.
    gridPosition = p;
    const Vec2 snapped = WorldToCell(Vec2(p.x, p.y), true, true);
    gridPosition.x = snapped.x;
    gridPosition.y = snapped.y;
    // Normalised after snapping and before the listener runs, so the listener reads the final
    // value from the entity.
    gridPosition.Normalize();
    // Called on every set, even when the entity stays in the same cell; a listener that cares
    // about changes must compare for itself.
    if (g_gridPositionListener)
        g_gridPositionListener(*this);
}

int EntityBase::GetHealth() const
{
    return health;
}

int EntityBase::GetMaxHealth() const
{
    return maxHealth;
}

void EntityBase::SetHealth(int value)
{
    // Stored as given, with no limit at 0 or at max health. Callers that need a limit apply it
    // first, as HealUpToMax does.
    health = value;
}

int EntityBase::GetPower(bool flag) const
{
    (void)flag;
    return 0;
}

void EntityBase::ChangePower(int amount, bool flag)
{
    (void)amount;
    (void)flag;
}

void EntityBase::SetCovenantIndex(int index)
{
    covenantIndex = index;
}

int EntityBase::GetCovenantIndex() const
{
    return covenantIndex;
}

Vec2 EntityBase::GetFacingVector() const
{
    // The field is in degrees, the trigonometric functions want radians. Facing 0 gives (1, 0) and
    // facing 90 gives (0, 1).
    const float radians = facing * kDegreesToRadians;
    return Vec2(std::cos(radians), std::sin(radians));
}

float EntityBase::GetScale() const
{
    return scale;
}

void EntityBase::ReleaseModel() {}

// The handle stays as the caller passed it, so SetModel gets a model only from a class that
// overrides this.
void EntityBase::RequestModel(const std::string& path, ResourceHandle& handle)
{
    (void)path;
    (void)handle;
}

bool EntityBase::ShouldUpdate() const
{
    return true;
}

void EntityBase::Update(float elapsed)
{
    // Timers go first. The idle check comes before the advance, so an idle animation begun in this
    // call already moves on by elapsed.
    RandomTimer::TickAll(timers, elapsed);
    // A model still loading leaves the entity without an animation; nothing waits for it here.
    if (currentAnimation == -1 && model.IsValid() && g_resourceManager &&
        g_resourceManager->IsLoaded(model.Index()))
        PlayIdleAnimation(false);
    AdvanceAnimation(elapsed);
}

void EntityBase::CollectNearby(PathObstacleSink& grid, float halfWidth, float halfHeight, int solidTypeMask)
{
    (void)grid;
    (void)halfWidth;
    (void)halfHeight;
    (void)solidTypeMask;
}

void EntityBase::ConsiderObstacle(PathObstacleSink& grid, EntityBase* other, float halfWidth,
                                  float halfHeight, int solidTypeMask) const
{
    if (!other || other == this || !other->solid)
        return;
    // The range test must come before the shift, since shifting a 32-bit value by a negative count
    // or by 32 and more is undefined. Type 3, for example, tests the mask bit worth 8.
    if (other->solidType < 0 || other->solidType > 31 || (solidTypeMask & int(1u << other->solidType)) == 0)
        return;
    // Measures from this mover's exact position to the other's snapped one, so an obstacle counts
    // by the cell it occupies.
    if (WorldPos2::InBox(position, other->gridPosition, halfWidth, halfHeight))
        grid.AddObstacle(other);
}

bool EntityBase::AllowsItemRequirement(int requirement) const
{
    (void)requirement;
    return true;
}

bool EntityBase::CanUseEquipSlot(int group, int slot, const ItemBase* item) const
{
    (void)group;
    (void)slot;
    (void)item;
    return true;
}

bool EntityBase::CanUseItemType(int itemType) const
{
    (void)itemType;
    return true;
}

// Null means no stats, which makes GetDamagePerSecond return 0.
StatArray* EntityBase::GetStats() const
{
    return nullptr;
}

int EntityBase::GetStat(int stat) const
{
    (void)stat;
    return 0;
}

InventoryBase* EntityBase::GetInventory() const
{
    return nullptr;
}

// With null for every slot, GetEquipmentArmor adds up to 0 and IsTargetInAttackRange treats the
// attacker as unarmed.
ItemBase* EntityBase::GetItem(int group, int slot) const
{
    (void)group;
    (void)slot;
    return nullptr;
}

bool EntityBase::HasFreeSlot(int group) const
{
    (void)group;
    return false;
}

void EntityBase::OnItemAdded(int group, int slot, ItemBase* item, bool flag)
{
    (void)group;
    (void)slot;
    (void)item;
    (void)flag;
}

void EntityBase::OnItemRemoved(int group, int slot, ItemBase* item)
{
    (void)group;
    (void)slot;
    (void)item;
}

// An override that returns false freezes the animation time, while AdvanceAnimation still fires
// the events of an animation that changed.
bool EntityBase::CanAdvanceAnimation() const
{
    return true;
}

void EntityBase::OnAnimationEvent(int animation, int kind, int frame)
{
    (void)animation;
    (void)kind;
    (void)frame;
}

float EntityBase::GetOpacity() const
{
    return opacity;
}

bool EntityBase::IsEnemyOf(const EntityBase* other) const
{
    (void)other;
    return true;
}

bool EntityBase::IsBreakable() const
{
    return true;
}

bool EntityBase::IsInteractingWithOwnNpc() const
{
    return false;
}

bool EntityBase::CanTurn() const
{
    return true;
}

bool EntityBase::CanMove() const
{
    return false;
}

bool EntityBase::CanFly() const
{
    return false;
}

int EntityBase::GetNpcType() const
{
    return 0;
}

// At 0 AdvanceAnimation does not match the animation to movement and plays it at its own frame
// rate.
float EntityBase::GetMoveSpeed() const
{
    return 0.0f;
}

void EntityBase::RejectTwoHandedAndShield(EntityBase* sentient, ItemBase* item, bool keep)
{
    (void)sentient;
    (void)item;
    (void)keep;
}

void EntityBase::OnCantEquipTwoHandedAndShield(ItemBase* item, ItemBase* displaced, bool moved)
{
    (void)item;
    (void)displaced;
    (void)moved;
}

bool EntityBase::TakeItemWithoutRoom(ItemBase* item)
{
    (void)item;
    return false;
}

bool EntityBase::EditsLootEquipment() const
{
    return false;
}

bool EntityBase::HasPlayerFlag(int flag) const
{
    (void)flag;
    return false;
}

bool EntityBase::PermitsBagsInLoot() const
{
    return false;
}

void EntityBase::RunSkillHits(SkillUse* use)
{
    (void)use;
}

float EntityBase::GetSkillStatBonus(int stat, int kind) const
{
    (void)stat;
    (void)kind;
    return 0.0f;
}

bool EntityBase::IsChestOrDoor() const
{
    return false;
}

// True here, so IsDeadBody stays false until a derived class overrides it.
bool EntityBase::IsInanimate() const
{
    return true;
}

bool EntityBase::IsPet() const
{
    return false;
}

bool EntityBase::IsCursedMode() const
{
    return false;
}

bool EntityBase::IsUnluckyMode() const
{
    return false;
}

bool EntityBase::IsPovertyMode() const
{
    return false;
}

bool EntityBase::IsBareBonesMode() const
{
    return false;
}

bool EntityBase::IsNoLifeMode() const
{
    return false;
}

bool EntityBase::IsFragileMode() const
{
    return false;
}

bool EntityBase::IsClumsyMode() const
{
    return false;
}

bool EntityBase::IsPrimaDonnaMode() const
{
    return false;
}

bool EntityBase::CanBeStunned() const
{
    return true;
}

CharacterClass* EntityBase::GetCharacterClass() const
{
    return nullptr;
}

bool EntityBase::IsActor() const
{
    return false;
}

bool EntityBase::IsSentient() const
{
    return false;
}

bool EntityBase::IsServerPlayer() const
{
    return false;
}

float EntityBase::GetAttackTime() const
{
    return kDefaultAttackTime;
}

bool EntityBase::IsPlanet() const
{
    return false;
}

bool EntityBase::IsStar() const
{
    return false;
}

int EntityBase::GetEquipLocationFor(const ItemBase* item) const
{
    (void)item;
    return EquipedLocation::None;
}

bool EntityBase::IsAwake() const
{
    return true;
}

bool EntityBase::IsSharedStash() const
{
    return false;
}

bool EntityBase::IsHardcoreMode() const
{
    return false;
}

bool EntityBase::IsNpc() const
{
    return false;
}

// Without a game the friend multipliers are 1 and the allies' magic chance is 0.
GameBase* EntityBase::GetGame() const
{
    return nullptr;
}

int EntityBase::GetEffectiveLevel() const
{
    return 0;
}

// 0 stands for no seed: UpdateAnimationSpeed then uses the unvaried speed.
int EntityBase::GetAnimationSeed() const
{
    return 0;
}

bool EntityBase::ChecksSkillItemRequirements() const
{
    return false;
}

bool EntityBase::IsCovenantLeader() const
{
    return false;
}

bool EntityBase::IsLockable() const
{
    return false;
}

void EntityBase::ClearEntityStates(int state)
{
    (void)state;
}

void EntityBase::SetLight(const float color[3], float falloff)
{
    // The caller must pass at least three floats; the array parameter is only a pointer and its
    // length is not checked.
    std::copy(color, color + 3, lightColor);
    lightFalloff = falloff;
}

void EntityBase::GetLight(float color[3], float& falloff) const
{
    std::copy(lightColor, lightColor + 3, color);
    falloff = lightFalloff;
}

bool EntityBase::IsDead() const
{
    // Asks the virtual getters and not the fields, so a class that works out its health elsewhere
    // is judged by its own values.
    return GetMaxHealth() > 0 && GetHealth() <= 0;
}

bool EntityBase::IsAlive() const
{
    return GetMaxHealth() > 0 && GetHealth() > 0;
}

bool EntityBase::IsDeadBody() const
{
    return IsDead() && !IsInanimate() && !IsPet();
}

float EntityBase::GetHealthFraction() const
{
    const int most = GetMaxHealth();
    // Converted to float before dividing, or the integer division would drop the fraction. The
    // result is not limited: 150 of 100 gives 1.5, and health below 0 gives a negative fraction.
    return most <= 0 ? 1.0f : float(GetHealth()) / float(most);
}

void EntityBase::HealUpToMax(int amount)
{
    const int most = GetMaxHealth();
    const int now = GetHealth();
    // Added in 64 bits so that a huge amount cannot overflow before the limit applies. With 90 of
    // 100 and an amount of 25 the sum 115 becomes 100. Health already at or above the maximum is
    // not touched.
    if (now < most)
        SetHealth(int(std::min<int64_t>(int64_t(now) + amount, most)));
}

bool EntityBase::HasFlag(int bit) const
{
    // Wraps any bit number into 0 to 31, because % keeps the sign of a negative number: 35 becomes
    // 3, and -1 becomes 31.
    const int shift = ((bit % 32) + 32) % 32;
    return (flags >> shift) & 1u;
}

void EntityBase::FaceTowards(const WorldPos2& target, bool turnAround)
{
    const Vec2 d = WorldPos2::Difference(position, target);
    float heading = Vec3::ToAngles(Vec3(d.x, d.y, 0.0f)).x;
    if (turnAround)
        heading += 180.0f;
    // Brings the sum back into the range the field keeps: a heading of 170 turned around is 350,
    // stored as -10.
    facing = NormalizeAngle180(heading);
}

void EntityBase::TurnTowardsEntity(const EntityBase* other, EntityBase* entity, bool turnAround)
{
    // An entity has no direction towards itself, so that case is left out along with the missing
    // ones.
    if (!other || !entity || other == entity)
        return;
    // With the option off, or before the game data exists, the facing stays as it is.
    if (g_gameData && g_gameData->CanEverChangeDirectionInstantly)
        entity->FaceTowards(other->position, turnAround);
}

bool EntityBase::IsFacing(const EntityBase* other) const
{
    if (!other)
        return false;
    const Vec2 d = WorldPos2::Difference(position, other->position);
    // The comparison is strict: a difference of exactly 60 degrees does not count as facing.
    return AngleDifference(d.Angle(), facing) < kFacingConeDegrees;
}

float EntityBase::DistanceTo(const EntityBase* a, const EntityBase* b, bool subtractRadii)
{
    // The value is so large that a missing entity fails ordinary range checks without a test of
    // its own.
    if (!a || !b)
        return kNoDistance;
    float distance = WorldPos2::Difference(a->position, b->position).Length();
    // Turns the distance between centres into the gap between edges: centres 10 apart with radii 2
    // and 3 leave 5.
    if (subtractRadii)
        distance -= a->radius + b->radius;
    return distance;
}

float EntityBase::GetDamagePerSecond() const
{
    const StatArray* stats = GetStats();
    if (!stats)
        return 0.0f;
    const float least = float(stats->Get(CharacterStat::MinDamage));
    const float most = float(stats->Get(CharacterStat::MaxDamage));
    // The stat is in milliseconds.
    const float attackSeconds = float(stats->Get(CharacterStat::AttackSpeed)) / 1000.0f;
    // Average damage over the attack's duration: 10 to 30 damage every 2000 ms gives 40 / 4 = 10.
    // Requiring all three above 0 also keeps the division from meeting 0.
    if (least > 0.0f && most > 0.0f && attackSeconds > 0.0f)
        return (least + most) / (2.0f * attackSeconds);
    return 0.0f;
}

bool EntityBase::IsTargetInAttackRange(const SkillDefinition* skill, const EntityBase* attacker,
                                       const EntityBase* target)
{
    if (!target)
        return false;
    // A skill decides alone; neither the weapon nor the grid distance below is looked at.
    if (skill)
        return skill->IsTargetInReach(attacker, nullptr, target, 0);
    const ItemBase* weapon =
        attacker ? attacker->GetItem(kEquipmentGroup, EquipedLocation::HandPrimary) : nullptr;
    // A bow in the primary hand reaches the target at any distance as far as this check goes.
    if (weapon && weapon->ItemRequirement == ItemRequirement::WeaponBow)
        return true;
    const float gridSize = g_gameData ? g_gameData->GridSize : 0.0f;
    // Edge to edge, less than two grid cells. A missing attacker yields kNoDistance and fails.
    // Without game data the limit is 0, so only overlapping radii pass.
    return DistanceTo(target, attacker, true) < 2.0f * gridSize;
}

bool EntityBase::HasRaceSpecificEquipSlot(int group, int slot) const
{
    const CharacterClass* characterClass = GetCharacterClass();
    // Only slots of the equipment group can be race specific, and only a character with a class
    // can have them.
    if (!characterClass || group != kEquipmentGroup)
        return false;
    return characterClass->HasRaceSpecificEquipSlot(slot);
}

int EntityBase::GetEquipmentArmor() const
{
    int total = 0;
    for (int slot = 0; slot < kEquipmentSlots; ++slot)
        if (const ItemBase* item = GetItem(kEquipmentGroup, slot))
            total += SaturateToInt(double((1.0f + item->ArmorMult) * float(item->Armor)));
    return total;
}

float EntityBase::SumFriendValue(float (*value)(const CovenantBase&)) const
{
    const GameBase* game = GetGame();
    // No game or no covenants gives the neutral multiplier 1.
    const int count = game ? game->GetCovenantCount() : 0;
    if (count <= 0)
        return 1.0f;
    const int own = GetCovenantIndex();
    float sum = 0.0f;
    // Without a covenant of its own an entity has no friends to count.
    for (int i = 0; own >= 0 && i < count; ++i)
    {
        const CovenantBase* covenant = game->GetCovenant(i);
        // Eliminated covenants no longer contribute, and our own is not its own friend.
        if (!covenant || covenant->eliminated || i == own)
            continue;
        // The other covenant is asked about ours, not the reverse, and it is also the one whose
        // value is added.
        if (covenant->IsGoodFriendOf(own))
            sum += value(*covenant);
    }
    // Keeps the multiplier above 0 however negative the sum is: 0.5 gives 1.5, while -1 gives 1 /
    // 2 = 0.5 where 1 + sum would be 0. Both forms meet at 1 for a sum of 0.
    return sum >= 0.0f ? 1.0f + sum : 1.0f / (1.0f - sum);
}

float EntityBase::GetFriendsSabotageMult() const
{
    // The lambda must capture nothing, here and in the methods below, since SumFriendValue takes a
    // plain function pointer.
    return SumFriendValue([](const CovenantBase& c) { return c.GetSabotageMultForGoodFriends(); });
}

float EntityBase::GetFriendsGoodRumorMult() const
{
    return SumFriendValue([](const CovenantBase& c) { return c.GetGoodRumorMultForGoodFriends(); });
}

float EntityBase::GetFriendsBadRumorMult() const
{
    return SumFriendValue([](const CovenantBase& c) { return c.GetBadRumorMultForGoodFriends(); });
}

float EntityBase::GetFriendsPurificationMult() const
{
    return SumFriendValue([](const CovenantBase& c) { return c.GetPurificationMultForGoodFriends(); });
}

float EntityBase::GetFriendsRepairWeaponMult() const
{
    return SumFriendValue([](const CovenantBase& c) { return c.GetRepairWeaponMultForGoodFriends(); });
}

float EntityBase::GetFriendsRepairArmorMult() const
{
    return SumFriendValue([](const CovenantBase& c) { return c.GetRepairArmorMultForGoodFriends(); });
}

// Counts allies, not good friends, and returns the plain sum without the folding of
// SumFriendValue: two allies with 5 and 10 give 15.
int EntityBase::GetAlliesMagicChance() const
{
    const GameBase* game = GetGame();
    const int own = GetCovenantIndex();
    if (!game || own < 0)
        return 0;
    int sum = 0;
    const int count = game->GetCovenantCount();
    for (int i = 0; i < count; ++i)
    {
        const CovenantBase* covenant = game->GetCovenant(i);
        if (!covenant || covenant->eliminated || i == own)
            continue;
        if (covenant->IsAlliedWith(own))
            sum += covenant->GetMagicChanceForAllies();
    }
    return sum;
}

int EntityBase::SolidTypeFromName(const std::string& name)
{
    if (name.empty())
        return SolidType::Normal;
    // The leading :: selects the free function; without it the call would find this method again
    // and recurse without end.
    return ::SolidTypeFromName(name);
}
