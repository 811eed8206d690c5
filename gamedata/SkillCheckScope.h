// While a scope lives on a thread, the answers a skill's use check asks of an owner and a target (the
// distance between them less their radii, whether they touch, and whether the target is the owner's
// enemy) are worked out once for the pair last asked about. A skill list rating its skills asks them of the same pair for
// every skill, and nothing moves or changes sides while it does; outside a scope each is asked anew.
#pragma once

#include "gamedata/EntityBase.h"

class SkillCheckScope
{
public:
    SkillCheckScope() : m_outer(s_innermost)
    {
        s_innermost = this;
    }
    ~SkillCheckScope() { s_innermost = m_outer; }
    SkillCheckScope(const SkillCheckScope&) = delete;
    SkillCheckScope& operator=(const SkillCheckScope&) = delete;

    // EntityBase::DistanceTo(a, b, true).
    static float DistanceLessRadii(const EntityBase* a, const EntityBase* b)
    {
        SkillCheckScope* scope = s_innermost;
        if (!scope)
            return EntityBase::DistanceTo(a, b, true);
        Pair<float>& memo = scope->m_distance;
        if (!memo.known || memo.a != a || memo.b != b)
            memo = {a, b, true, EntityBase::DistanceTo(a, b, true)};
        return memo.value;
    }
    // Whether the two stand closer than their radii together; neither is null.
    static bool Touch(const EntityBase* a, const EntityBase* b)
    {
        SkillCheckScope* scope = s_innermost;
        if (!scope)
            return Touching(a, b);
        Pair<bool>& memo = scope->m_touch;
        if (!memo.known || memo.a != a || memo.b != b)
            memo = {a, b, true, Touching(a, b)};
        return memo.value;
    }
    // owner->IsEnemyOf(target); owner is not null.
    static bool IsEnemy(const EntityBase* owner, const EntityBase* target)
    {
        SkillCheckScope* scope = s_innermost;
        if (!scope)
            return owner->IsEnemyOf(target);
        Pair<bool>& memo = scope->m_enemy;
        if (!memo.known || memo.a != owner || memo.b != target)
            memo = {owner, target, true, owner->IsEnemyOf(target)};
        return memo.value;
    }

private:
    static bool Touching(const EntityBase* a, const EntityBase* b)
    {
        return WorldPos2::Distance(a->position, b->position) <= a->radius + b->radius;
    }
    template <class T> struct Pair
    {
        const EntityBase* a = nullptr;
        const EntityBase* b = nullptr;
        bool known = false;
        T value{};
    };
    static inline thread_local SkillCheckScope* s_innermost = nullptr;
    SkillCheckScope* m_outer;
    Pair<float> m_distance;
    Pair<bool> m_touch;
    Pair<bool> m_enemy;
};
