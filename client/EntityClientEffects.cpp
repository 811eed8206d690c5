// The effect events of a mirror's animations, and its lens flare.
#include "client/EntityClient.h"

#include "content/FileSystem.h"
#include "content/ModelAnimation.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "render/EffectsSystem.h"
#include "render/effects/EffectFileReading.h"
#include "render/effects/ParticleSystem.h"

#include <cstdlib>

namespace
{
const std::string& Parameter(const std::vector<std::string>& parameters, size_t index)
{
    static const std::string none;
    return index < parameters.size() ? parameters[index] : none;
}

float ScaleParameter(const std::vector<std::string>& parameters, size_t index)
{
    return index < parameters.size() ? float(std::atof(parameters[index].c_str())) : 1.0f;
}
} // namespace

void EntityClient::SetLensFlare(const std::string& name)
{
    if (name.empty() || !g_resourceManager)
    {
        lensFlare.Release();
        return;
    }
    if (!effectfile::IsSafeAssetName(name))
    {
        PrintError(FormatString("Lens flare %s refused: not a relative asset name\n", name.c_str()));
        lensFlare.Release();
        return;
    }
    g_resourceManager->Request(FileSystem::MakeAssetPath("Effects", name), lensFlare);
}

void EntityClient::OnAnimationEvent(int animation, int kind, int frame)
{
    const ModelAnimation* entry = GetAnimationByIndex(animation);
    if (!entry || !g_effectsSystem)
        return;
    int eventKind = kAnimationEventFrame;
    if (kind == kEventStart)
        eventKind = kAnimationEventEntry;
    else if (kind == kEventEnd)
        eventKind = kAnimationEventExit;
    for (int i = entry->FindNextEvent(-1, eventKind, frame); i >= 0; i = entry->FindNextEvent(i, eventKind, frame))
    {
        const AnimationEvent& event = entry->m_clientEvents[size_t(i)];
        RunEffectEvent(event.name, event.parameters);
    }
}

void EntityClient::RunEffectEvent(const std::string& name, const std::vector<std::string>& p)
{
    EffectsSystem* effects = g_effectsSystem;
    if (!effects)
        return;
    auto is = [&name](const char* text) { return CompareNoCase(name, text) == 0; };
    if (is("startEffect") || is("spawnEffect"))
    {
        const bool burst = is("spawnEffect");
        if (!effects->ShouldShowEntityEffects(this, burst, burst))
            return;
        ParticleSystem* system = effects->AttachEffect(this, Parameter(p, 0), Parameter(p, 1));
        if (!system)
            return;
        system->scale = ScaleParameter(p, 2);
        if (burst)
            system->SpawnBurst();
        else
            system->spawning = true;
    }
    else if (is("stopEffect"))
        effects->StopEffect(this, Parameter(p, 0), Parameter(p, 1));
    else if (is("startBeam"))
        effects->StartBeam(this, Parameter(p, 0), Parameter(p, 1), Parameter(p, 2));
    else if (is("stopBeam"))
        effects->StopBeam(this, Parameter(p, 0), Parameter(p, 1));
    else if (is("startSwipe"))
        effects->StartSwipe(this, Parameter(p, 0), Parameter(p, 1), Parameter(p, 2), std::string());
    else if (is("stopSwipe"))
        effects->StopSwipe(this, Parameter(p, 0), Parameter(p, 1), Parameter(p, 2), std::string());
    else if (is("startClientModelSwipe"))
        effects->StartSwipe(this, Parameter(p, 0), Parameter(p, 2), Parameter(p, 3), Parameter(p, 1));
    else if (is("stopClientModelSwipe"))
        effects->StopSwipe(this, Parameter(p, 0), Parameter(p, 2), Parameter(p, 3), Parameter(p, 1));
    else if (is("startAttachedSwipe"))
        effects->StartAttachedSwipe(this, Parameter(p, 0), Parameter(p, 2), Parameter(p, 3), Parameter(p, 1));
    else if (is("stopAttachedSwipe"))
        effects->StopAttachedSwipe(this, Parameter(p, 0), Parameter(p, 2), Parameter(p, 3), Parameter(p, 1));
}
