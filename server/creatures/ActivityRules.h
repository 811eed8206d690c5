// The small town-life rules the activity behaviour and the covenant jobs share: activity weights,
// couples, attractiveness, level-scaled money and town slots.
#pragma once

class Activity;
class Actor;
class Covenant;
class Entity;
class Sentient;

namespace activityrules
{
// 1 + x for x >= 0, else 1 / (1 - x): a signed multiplier as a factor.
inline float Curve(float x)
{
    return x >= 0.0f ? 1.0f + x : 1.0f / (1.0f - x);
}
// The covenant's home level index; -1 without one.
int HomeLevelOf(const Covenant* covenant);
// The actor has a covenant and stands on its home level.
bool IsOnHomeLevel(const Actor* actor);
// Standing guard: the guard focus as its covenant's guard, on a guard task or by its player's order.
// (Every actor's first post gives it the guard focus; that alone is no duty.)
bool IsOnGuardDuty(const Actor* actor);
// The actor holds one of the game's town slots.
bool IsTownNpc(const Actor* actor);
bool IsLowOnFood(const Covenant* covenant);
int CountWars(const Covenant* covenant);
// "UseWeight" through the world modifiers and personalities, then the owner's focus.
float GetActivityWeight(const Activity* activity, const Actor* actor);
bool IsMale(const Sentient* sentient);
// Each one's gender is the one the other prefers.
bool IsMatchingCouple(const Sentient* a, const Sentient* b);
// The product of the personalities' "AttractivenessMult" (1 with none).
float GetAttractiveness(const Sentient* sentient);
// The spouse, else the best-liked matching friend; none.
Sentient* GetRomanticInterest(const Sentient* sentient);
// The money a character of its level is expected to carry, times factor, rounded by chance.
void GiveLevelScaledMoney(Sentient* sentient, float factor);
// The town slot moves to the actor (guard post and all); nothing for a slot outside the town's.
void MoveNpcToTownSlot(Actor* actor, int slot);
// The entity the actor's covenant names as its home (its leader); none without a covenant.
Entity* GetCovenantHomeEntity(const Actor* actor);
// The level width in world units (0 without game data).
float LevelWidth();
} // namespace activityrules
