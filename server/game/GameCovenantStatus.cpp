// What players learn about covenants on request or as news: why a covenant feels as it does about
// them, diplomacy statements, and monsters attacking a covenant's planet.
#include "server/Game.h"

#include "core/Random.h"
#include "core/ScratchVector.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "world/World.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int kAttackNewsSpecificType = 1;
constexpr int kAnnouncedAttackerRarity = 4; // monsters of this rarity or below attack unannounced
} // namespace

// Sends to each entry of players, without picking out who is involved; the attack news below goes
// out through SendMsgToInvolvedPlayers instead.
void Game::BroadcastDiplomacyStatement(const Covenant* covenant, const std::string& name,
                                       const std::string& statement)
{
    for (const Player* player : players)
        SendDiplomacyStatement(nullptr, nullptr, player, covenant, name, statement);
}

// Builds one line of text: the word RelationCauses, then a space and a value for each cause.
// Causes of 1.5 and -2 give "RelationCauses 1.500000 -2.000000". An index out of range gives an
// empty string.
std::string Game::FormatRelationCauses(int covenantIndex) const
{
    if (covenantIndex < 0 || covenantIndex >= int(covenants.size()))
        return std::string();
    // The cast also yields null for an empty slot, so one test covers both that and a covenant of
    // another kind.
    const auto* actor = dynamic_cast<const ActorCovenant*>(covenants[std::size_t(covenantIndex)]);
    if (!actor)
        return std::string();
    std::string line = "RelationCauses";
    for (float cause : actor->relationCauses)
        line += FormatString(" %f", double(cause));
    return line;
}

void Game::AnnounceMonsterAttackingPlanet(const Actor* monster, const Actor* planet)
{
    if (!monster || !planet || !planet->HasRecruitData())
        return;
    // A planet without a covenant has nobody to tell. With the limit at 4, a monster of rarity 4
    // stays silent and one of rarity 5 is announced.
    const Covenant* covenant = planet->GetCovenant();
    if (!covenant || monster->rarity <= kAnnouncedAttackerRarity)
        return;
    const std::string level = g_world ? g_world->GetLevelName(planet->position.cell, this) : std::string();
    std::string text;
    MakeTextKey(text, "XMonsterAttackingPlanetYInZ", "%s %s %s",
                GetSentientDisplayName(monster, true, true, true).c_str(),
                GetSentientDisplayName(planet, true, false, true).c_str(), level.c_str());
    SendMsgToInvolvedPlayers(covenant, nullptr, nullptr, text, kAttackNewsSpecificType);
}

// A null covenant matches planets of any owner, including planets that have none.
bool Game::IsPlanetWithinRadius(const WorldPos2& position, const Covenant* covenant, float radius)
{
    bool found = false;
    // The callback has no way here to end the visit, so it keeps a hit in found and skips the
    // tests for the entities that follow.
    VisitEntitiesInRadius(position, radius, [&](Entity* e) {
        const auto* s = SentientCast<const Sentient>(e);
        found = found || (s && s->HasRecruitData() && (!covenant || s->GetCovenant() == covenant));
    });
    return found;
}

Actor* Game::PickRandomPlanetInLevel(int level)
{
    ScratchVector<int> ids;
    CollectLevelEntityIds(level, ids.Items());
    std::vector<Actor*> planets;
    for (int id : ids)
        if (auto* a = dynamic_cast<Actor*>(GetEntity(id)); a && a->HasRecruitData())
            planets.push_back(a);
    if (planets.empty())
        return nullptr;
    const int n = int(planets.size());
    // Scales the draw to the list and cuts off the fraction: with 3 planets a draw of 0.5 gives
    // index 1. Without a random source the first planet is taken.
    const int i = g_random ? int(g_random->Float(0) * float(n)) : 0;
    // The clamp keeps the index inside the list even if rounding brings the product up to n. It
    // needs n of at least 1, which the empty check above ensures.
    return planets[std::size_t(std::clamp(i, 0, n - 1))];
}
