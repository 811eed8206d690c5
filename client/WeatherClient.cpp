#include "client/WeatherClient.h"

#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/SafeClass.h"
#include "render/EffectsSystem.h"
#include "render/GraphicsSystem.h"
#include "render/effects/ParticleSystem.h"

namespace
{
// The player object the weather effects were last attached to, so they are attached once.
SafePointer& WeatherTarget()
{
    static SafePointer target;
    return target;
}
} // namespace

float WeatherClient::GetLevelIntensity()
{
    return g_gameClient && g_gameClient->GetLocalPlayer() ? g_gameClient->GetWeatherIntensity() : 0.0f;
}

float WeatherClient::GetIntensity()
{
    return GetLevelIntensity();
}

Vec2 WeatherClient::GetWind()
{
    return g_gameClient ? Vec2(g_gameClient->m_state.windX, g_gameClient->m_state.windY) : Vec2();
}

void WeatherClient::GetFog(bool& on, Vec3& colour, float& end)
{
    const GraphicsSystem* graphics = g_graphicsSystem;
    on = graphics && graphics->fogEnabled && SettingOn(graphics->r_fog);
    colour = graphics ? graphics->fogColour : Vec3();
    end = graphics ? graphics->fogEnd : 0.0f;
}

float WeatherClient::GetFogFactor()
{
    bool on = false;
    Vec3 colour;
    float end = 0.0f;
    GetFog(on, colour, end);
    if (!on)
        return 0.0f;
    const float factor = 1.0f - end / kFogFactorDistance;
    return factor >= 0.0f ? factor : 0.0f;
}

void WeatherClient::UpdateEffects(EntityClient* player)
{
    EffectsSystem* effects = g_effectsSystem;
    if (!player || !effects || WeatherTarget().Get() == player)
        return;
    WeatherTarget() = player;
    if (!effects->ShouldShowEntityEffects(player, false, false))
        return;
    const DatabaseEntry* weather = g_database ? g_database->FindEntry("Weather") : nullptr;
    auto attach = [&](const char* name)
    {
        if (ParticleSystem* system = effects->AttachEffect(player, name, ""))
        {
            system->spawning = true;
            system->scale = 1.0f;
        }
    };
    if (DatabaseEntry::GetInt(weather, "MaxFronts") > 0)
    {
        attach("rain.eff");
        attach("snow.eff");
    }
    if (DatabaseEntry::GetFloat(weather, "FogChance") > 0.0f)
        attach("fogFull.eff");
}
