// The game client's per-frame update: the sun light, the mirrors and the screen shake. Apart from
// the reading of updates so that the readers build without the renderer.
#include "client/GameClient.h"

#include "client/EntityClient.h"
#include "core/Random.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "core/WorldPos.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"

#include <algorithm>

void GameClient::Update(float step, float frameTime)
{
    UpdateSunLight(frameTime);
    if (g_lightingSystem)
        g_lightingSystem->SetWorldLightMultiplier(m_state.dynamicLightFactor);
    for (EntityClient* entity : m_entities)
        if (entity)
            entity->Update(step);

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
    // Without a local player mirror the sun stands over level 0; the world's own sun colour and
    // direction per level and time of day, and the weather's darkening, are not mirrored yet.
    const WorldPos2 at(0, 0.0f, 0.0f);
    const float target[3] = {m_state.sunLightFactor, m_state.sunLightFactor, m_state.sunLightFactor};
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
