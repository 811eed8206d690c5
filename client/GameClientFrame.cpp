// The game client's per-frame update: the timers, the sun light, the mirrors, the covenant rankings, the
// town-attack warning, the screen shake and the sounds at the player. Apart from the reading of updates so that the readers build
// without the renderer.
#include "client/GameClient.h"
#include "client/Client.h"
#include "client/player/PlayerClient.h"
#include "world/World.h"

#include "client/CovenantClient.h"
#include "client/EntityClient.h"
#include "client/LocalPlayerAccess.h"
#include "client/QuestClient.h"
#include "gamedata/QuestDefinition.h"
#include "core/ColorTable.h"
#include "core/Random.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "core/WorldPos.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"
#include "sound/SoundSystem.h"
#include "world/World.h"

#include <algorithm>

void GameClient::Update(float step, float frameTime)
{
    m_playSeconds += step * m_gameTimeStep;
    m_leaderTimer.Tick(step);
    m_townAttackTimer.Tick(step);
    UpdateSunLight(frameTime);
    if (g_lightingSystem)
        g_lightingSystem->SetWorldLightMultiplier(m_state.dynamicLightFactor);
    for (EntityClient* entity : m_entities)
        if (entity)
            entity->Update(step);
    RebuildRankings();
    UpdateLevelSoundBank(step);
    UpdateTownAttackWarning();
    UpdateScreenShake(step);
    CheckUnlocks(false);
    UpdateAutoSave(step);
}

void GameClient::PlaySoundAtPlayer(const ResourceHandle& sound) const
{
    const EntityClient* entity = m_localPlayer ? m_localPlayer->GetPlayerEntity() : nullptr;
    if (!g_soundSystem || !sound.IsValid() || !entity)
        return;
    WorldPos3 nowhere;
    nowhere.cell = -1;
    g_soundSystem->PlaySound(sound, entity->entityId, 0, false, nowhere);
}

void GameClient::RebuildRankings()
{
    m_influenceRanking.clear();
    m_powerRanking.clear();
    for (int i = 0; i < m_covenantCount && i < int(m_covenants.size()); ++i)
    {
        m_influenceRanking.emplace_back(i, m_covenants[std::size_t(i)]->GetInfluence());
        m_powerRanking.emplace_back(i, m_covenants[std::size_t(i)]->ComputePowerScore());
    }
    // Highest first, ties the later covenant first (a stable rise, reversed); a plain sort gives the
    // same order without the stable sort's buffer from the heap.
    for (auto* ranking : {&m_influenceRanking, &m_powerRanking})
        std::sort(ranking->begin(), ranking->end(), [](const auto& a, const auto& b)
                  { return a.second != b.second ? a.second > b.second : a.first > b.first; });
}

namespace
{
int RankOf(const std::vector<std::pair<int, int>>& ranking, int covenantIndex)
{
    for (std::size_t i = 0; i < ranking.size(); ++i)
        if (ranking[i].first == covenantIndex)
            return int(i);
    return -1;
}
} // namespace

int GameClient::GetInfluenceRank(int covenantIndex) const
{
    return RankOf(m_influenceRanking, covenantIndex);
}

int GameClient::GetPowerRank(int covenantIndex) const
{
    return RankOf(m_powerRanking, covenantIndex);
}

namespace
{
std::string ColoredName(const GameClient& game, int index, bool shortName)
{
    const CovenantBase* covenant = game.GetCovenant(index);
    if (!covenant)
        return std::string();
    const std::string name = shortName ? covenant->GetShortName() : covenant->GetName();
    const std::vector<int>& colours = game.m_state.covenantColors;
    if (index >= int(colours.size()))
        return name;
    return ColorCodeForIndex(colours[std::size_t(index)]) + name + ColorCodeForIndex(ColorTable::kPop);
}
} // namespace

std::string GameClient::GetCovenantColoredName(int index) const
{
    return ColoredName(*this, index, false);
}

std::string GameClient::GetCovenantColoredShortName(int index) const
{
    return ColoredName(*this, index, true);
}

bool GameClient::HasQuestInLevel(int level) const
{
    for (const std::unique_ptr<QuestClient>& quest : m_quests)
        if (quest && quest->IsActive() && !quest->ended && !quest->solved && !quest->definition->StayHidden &&
            quest->TargetsLevel(level) && IsQuestVisibleToPlayer(quest.get()))
            return true;
    return false;
}

bool GameClient::HasQuestBelowLevel(int level) const
{
    for (const std::unique_ptr<QuestClient>& quest : m_quests)
        if (quest && quest->IsActive() && !quest->ended && !quest->solved && !quest->definition->StayHidden &&
            quest->TargetsSubLevel(level) && IsQuestVisibleToPlayer(quest.get()))
            return true;
    return false;
}

CovenantBase* GameClient::GetRankedCovenant(int rank) const
{
    if (rank < 0 || rank >= int(m_powerRanking.size()))
        return nullptr;
    return GetCovenant(m_powerRanking[std::size_t(rank)].first);
}

void GameClient::UpdateTownAttackWarning()
{
    if (!m_localPlayer || !m_localPlayer->IsCovenantUnderAttack())
    {
        m_townAttackWarned = false;
        return;
    }
    if (m_townAttackTimer.armed && m_townAttackTimer.remaining > 0.0f)
        return;
    PlaySoundAtPlayer(GetGameSound(m_townAttackWarned ? kTownAttackQuietSound : kTownAttackSound));
    m_townAttackWarned = true;
    m_townAttackTimer.armed = true;
    m_townAttackTimer.duration = m_townAttackTimer.remaining = kTownAttackRepeat;
}

void GameClient::UpdateScreenShake(float step)
{
    if (m_screenShake <= 0.0f)
    {
        if (g_graphicsSystem)
            g_graphicsSystem->cameraShake = Vec3(0.0f, 0.0f, 0.0f);
        return;
    }
    UserVar* canShake = g_userVarSystem ? g_userVarSystem->Find("ui_canShakeScreen") : nullptr;
    if (g_graphicsSystem && (!canShake || canShake->GetBool()))
    {
        auto draw = [&] { return g_random ? (g_random->Float(0) * 2.0f - 1.0f) * m_screenShake : 0.0f; };
        const float x = draw(), y = draw(), z = draw();
        g_graphicsSystem->cameraShake = Vec3(x, y, z);
    }
    m_screenShake -= m_screenShakeDecay * step;
}

void GameClient::UpdateSunLight(float frameTime)
{
    // The sun stands over the local player (level 0 without one), in the colour of the level's sun at
    // the hour (its area's day and night colours), dimmed by the world's lighting factor; white while
    // the level has no layout. The sun's direction and the weather's darkening are not mirrored yet.
    const EntityClient* player = m_localPlayer ? m_localPlayer->GetPlayerEntity() : nullptr;
    const WorldPos2 at = player && player->position.cell >= 0 ? player->position : WorldPos2(0, 0.0f, 0.0f);
    Vec3 sun(1.0f, 1.0f, 1.0f);
    if (g_world && g_world->IsLevelGenerated(at.cell))
    {
        Vec3 sunPosition;
        float ambient = 0.0f;
        g_world->GetLightAt(at, m_state.timeOfDay, sun, sunPosition, ambient);
    }
    const float target[3] = {sun.x * m_state.sunLightFactor, sun.y * m_state.sunLightFactor,
                             sun.z * m_state.sunLightFactor};
    const float transition = 0.0f; // the level's sun transition time, 0 without a level mirror
    if (target[0] != m_sunColor[0] || target[1] != m_sunColor[1] || target[2] != m_sunColor[2])
    {
        for (int i = 0; i < 3; ++i)
        {
            if (transition > 0.0f && m_sunTransitionTime > 0.0f)
            {
                const float move = frameTime / transition;
                m_sunColor[i] = m_sunColor[i] < target[i] ? std::min(target[i], m_sunColor[i] + move)
                                                          : std::max(target[i], m_sunColor[i] - move);
            }
            else
                m_sunColor[i] = target[i];
        }
        m_sunTransitionTime = transition;
    }
    if (!g_lightingSystem)
        return;
    const float distance = g_gameData ? g_gameData->SunDistance : 0.0f;
    WorldPos3 position = WorldPos3::FromWorldPos2(at);
    position.z = distance; // overhead: the light is directional
    g_lightingSystem->AddLightOfType(DynamicLight::Star, position, Vec3(m_sunColor[0], m_sunColor[1], m_sunColor[2]),
                                     distance, false, 0.0f); // not while paused
}

bool GameClient::CanJumpTo(int level) const
{
    const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    if (!player || !player->knownGates || !g_world || level < 0 || level >= g_world->LevelCount() ||
        level == player->position.cell)
        return false;
    const KnownGateRecord* gate = player->knownGates->Find(level, g_world->difficulty);
    return gate && gate->known;
}
