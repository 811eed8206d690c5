// The part of a covenant's tick that AI covenants and the player's clan share: the lifestone heals
// and warns, the influence stat follows the pools, fallen guards and broken doors are noticed once.
#include "server/covenants/Covenant.h"

#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterArchetype.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"

namespace
{
constexpr int kNewsType = 4;
constexpr float kGlowRadiusPerRatio = 40.0f;
constexpr float kGlowBaseRadius = 10.0f;
constexpr const char* kDoorDirections[Covenant::kDoorSlots] = {"$$DirectionNorth$$", "$$DirectionWest$$",
                                                               "$$DirectionEast$$", "$$DirectionSouth$$"};

// The guard or door object is gone: it never stood, or it has health and none left.
bool IsFallen(const Entity* e)
{
    return !e || (e->maxHealth > 0 && e->health <= 0);
}

// The item's health follows its object; its cached value and upkeep are worked out again.
void StoreHealth(ItemBase& item, int health)
{
    if (item.StackCount == health)
        return;
    item.StackCount = health;
    item.CachedValue = -1;
    item.CachedGuardTax = -1;
}
} // namespace

float Covenant::GetLifestoneRatio() const
{
    const int maximum = GetLifestoneMaxHealth();
    return maximum < 1 ? 0.0f : float(GetLifestoneHealth()) / float(maximum);
}

void Covenant::SetLifestoneGlow(float ratio)
{
    Entity* stone = lifestone.GetAs<Entity>();
    if (!stone)
        return;
    const float c = ratio > 0.0f ? ratio : 0.0f;
    const float colour[3] = {c, c, c};
    stone->SetLight(colour, ratio > 0.0f ? ratio * kGlowRadiusPerRatio + kGlowBaseRadius : 0.0f);
}

void Covenant::Update(float dt)
{
    if (eliminated)
        return;
    awayMemberCount = CountPresentNonRecruits();
    if (statsDirty)
        RecalculateStats();
    if (IsRefreshDue())
        Refresh();

    if (Entity* stone = lifestone.GetAs<Entity>())
    {
        float regen = float(lifestoneRegenPerMinute) * dt / 60.0f;
        if (GetLifestoneRatio() < kLifestoneThreatRatio)
            regen *= 0.5f;
        const int gain = g_random ? g_random->RoundProbabilistic(regen) : int(regen);
        if (stone->health < stone->maxHealth)
            stone->health = std::min(stone->maxHealth, stone->health + gain);
        const float r = GetLifestoneRatio();
        // A lifestone without a pool yet (a new covenant before its members count) reads as 0 but is in
        // no danger: it neither warns nor lowers the stored ratio its first real fall is measured from.
        const bool pooled = GetLifestoneMaxHealth() >= 1;
        if (pooled && !(stone->flags & Entity::kFlagCantBeFullyKilled) && g_game)
        {
            if ((r < kLifestoneDangerRatio && lastLifestoneRatio >= kLifestoneDangerRatio) ||
                (r < kLifestoneThreatRatio && lastLifestoneRatio >= kLifestoneThreatRatio))
                g_game->AnnounceLifestoneDanger(index, r);
        }
        // A rise counts only past the rearm points, so a lifestone hovering at a threshold warns once.
        if (pooled && (r <= lastLifestoneRatio ||
                       (lastLifestoneRatio < kLifestoneDangerRatio && r > kLifestoneDangerRearm) ||
                       (lastLifestoneRatio < kLifestoneThreatRatio && r > kLifestoneThreatRearm)))
            lastLifestoneRatio = r;
        SetLifestoneGlow(r);
    }

    stats.Set(CovenantStat::AbsoluteInfluence, GetInfluence());

    Player* head = PlayerCast<Player>(GetLeader());
    const auto tell = [&](const std::string& text) {
        if (head && g_game && !(g_gameData && g_gameData->SendOnlyChatMessages))
            g_game->SendMsgToPlayer(text, kNewsType, head, true);
    };

    bool guardDied = false;
    for (int slot = 0; slot < kGuardSlots; ++slot)
    {
        ItemBase* item = GetSlotItem(kHouseGroup, slot);
        if (!item || item->IsBroken())
            continue;
        // A guard that never stood (bought, stored or loaded since) is made now; only one that cannot be is lost.
        if (!GetGuard(slot))
            SpawnHouseObject(slot);
        const auto* guard = slot < int(guards.size()) ? guards[std::size_t(slot)].GetAs<Actor>() : nullptr;
        if (IsFallen(guard))
        {
            item->Destroyed = true;
            if (guard)
            {
                const std::string kind =
                    Game::SanitizePlayerText(guard->archetype ? guard->archetype->ArchetypeName : std::string());
                tell(LIFESTONE_TEXT_KEY(guard->IsInanimate() ? "GuardDiedInanimate" : "GuardDied", "%s", kind.c_str()));
            }
            guardDied = true;
        }
        else
            StoreHealth(*item, guard->health);
    }
    if (guardDied)
        RecalculateStats();

    for (int d = 0; d < kDoorSlots; ++d)
    {
        ItemBase* item = GetSlotItem(kHouseGroup, kDoorSlotFirst + d);
        if (!item || item->IsBroken())
            continue;
        if (d >= int(doors.size()) || !doors[std::size_t(d)].GetAs<Entity>())
            SpawnHouseObject(kDoorSlotFirst + d);
        const Entity* door = d < int(doors.size()) ? doors[std::size_t(d)].GetAs<Entity>() : nullptr;
        if (IsFallen(door))
        {
            item->Destroyed = true;
            StoreHealth(*item, 0);
            const std::string name = Game::SanitizePlayerText(item->Name);
            tell(LIFESTONE_TEXT_KEY("DoorDestroyed", "%s %s", name.c_str(), kDoorDirections[d]));
        }
        else
            StoreHealth(*item, door->health);
    }
}
