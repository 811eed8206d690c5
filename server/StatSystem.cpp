/*
 * Turns each reported kill into changes to the players' statistics. OnKill first filters out kills
 * that do not count, then treats the two sides separately, so either, both or neither may be a
 * player with a record to update. Create must run before g_statSystem is used; Destroy sets it
 * back to null, so a later Create builds a fresh instance.
 */
#include "server/StatSystem.h"

#include "core/EnumNames.h"
#include "gamedata/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"

StatSystem* g_statSystem = nullptr;

void StatSystem::Create()
{
    if (!g_statSystem)
        g_statSystem = new StatSystem;
}

void StatSystem::Destroy()
{
    delete g_statSystem;
    g_statSystem = nullptr;
}

namespace
{
// A monster counts only when its type says "CountAsKill"; every other sentient counts.
bool CountsAsKill(const Sentient* dead)
{
    if (const auto* actor = dynamic_cast<const Actor*>(dead))
        return actor->monsterType && actor->monsterType->CountAsKill;
    return dead->CountsAsKill();
}
} // namespace

void StatSystem::OnKill(Entity* killer, Entity* victim, bool noCredit)
{
    auto* dead = SentientCast<Sentient>(victim);
    if (!dead || noCredit || !CountsAsKill(dead))
        return;
    if (auto* player = PlayerCast<Player>(killer))
    {
        const auto bump = [player](int stat) { player->SetFunStat(stat, player->GetFunStat(stat) + 1); };
        bump(CharacterFunStat::Kills);
        // The counters add up: a zombie with recruit data raises three of them.
        if (dead->HasRecruitData())
            bump(CharacterFunStat::PlanetsDestroyed);
        if (dead->IsZombie())
            bump(CharacterFunStat::ZombieKills);
    }
    // Outside the killer's branch, so a player killed by a monster still gets the death.
    if (auto* player = PlayerCast<Player>(dead))
        player->SetFunStat(CharacterFunStat::Deaths, player->GetFunStat(CharacterFunStat::Deaths) + 1);
}
