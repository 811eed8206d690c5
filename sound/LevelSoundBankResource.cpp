#include "sound/LevelSoundBankResource.h"

#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/math/Vec2.h"
#include "sound/AssetName.h"
#include "sound/SoundHost.h"
#include "sound/SoundSystem.h"

#include <algorithm>
#include <strings.h>

namespace
{
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// The handle of a name read from the bank, or none for a name outside the asset folders.
void RequestSound(const std::string& bank, const std::string& name, ResourceHandle& out)
{
    out.Release();
    if (!IsRelativeAssetName(name))
    {
        PrintWarning(FormatString("Level sound bank %s: refused sound name \"%s\"\n", bank.c_str(), name.c_str()));
        return;
    }
    if (g_resourceManager)
        g_resourceManager->Request(name, out);
}
} // namespace

LevelSoundBankResource::~LevelSoundBankResource()
{
    ClearRandomSounds();
    baseSound.Release();
}

Resource* LevelSoundBankResource::Create(const std::string& name, char* data, int size, int userValue)
{
    (void)userValue;
    auto* bank = new LevelSoundBankResource;
    bank->m_keepsData = false;
    // The slot's name is not known to the object while it is being made: kept for the log lines.
    bank->m_parseName = name;
    bank->Parse(data, size);
    return bank;
}

void LevelSoundBankResource::ClearRandomSounds()
{
    for (LevelRandomSound* sound : randomSounds)
        delete sound;
    randomSounds.clear();
}

void LevelSoundBankResource::Parse(const char* bytes, int size)
{
    if (!bytes || size <= 0)
        return;
    const std::string bank = m_parseName.empty() ? GetName() : m_parseName;
    Tokenizer tokens;
    tokens.SetText8Bit(bytes, size);
    std::string key;
    while (tokens.ReadToken(key, true))
    {
        if (strcasecmp(key.c_str(), "randomSound") == 0)
        {
            auto* sound = new LevelRandomSound;
            std::string name;
            if (tokens.ReadToken(name, false))
                RequestSound(bank, name, sound->sound);
            // The numbers belong to the key's line: a missing one reads as 0.
            sound->pauseAfterPlay = tokens.ReadFloatOrZero(false);
            sound->checkInterval = tokens.ReadFloatOrZero(false);
            sound->chance = tokens.ReadFloatOrZero(false);
            sound->minDistance = tokens.ReadFloatOrZero(false);
            sound->maxDistance = tokens.ReadFloatOrZero(false);
            randomSounds.push_back(sound);
        }
        else if (strcasecmp(key.c_str(), "baseSound") == 0)
        {
            std::string name;
            tokens.ReadToken(name, false);
            baseSoundName = name;
            RequestSound(bank, name, baseSound);
        }
    }
}

void LevelSoundBankResource::Update(float dt)
{
    for (LevelRandomSound* sound : randomSounds)
        UpdateRandomSound(*sound, dt);
}

void LevelSoundBankResource::UpdateRandomSound(LevelRandomSound& s, float dt)
{
    for (LevelSoundTimer* timer : {&s.pauseTimer, &s.checkTimer})
    {
        if (timer->active)
            timer->remaining = std::max(0.0f, timer->remaining - dt);
    }
    if ((s.pauseTimer.active && s.pauseTimer.remaining > 0.0f) ||
        (s.checkTimer.active && s.checkTimer.remaining > 0.0f))
        return;
    s.checkTimer.Start(s.checkInterval);
    if (s.chance <= 0.0f || Draw() >= s.chance)
        return;

    // Around the player while in a game (the host answers no position while an editor is open).
    WorldPos3 reference;
    if (!GetSoundHost().GetPlayerPosition(reference))
        reference = WorldPos3();
    // The draws come in this order: the chance, the distance, the direction's x and y.
    const float distance = s.minDistance + Draw() * (s.maxDistance - s.minDistance);
    Vec2 direction(2.0f * Draw() - 1.0f, 2.0f * Draw() - 1.0f);
    direction.Normalize();
    WorldPos3 position = reference;
    position.x += direction.x * distance;
    position.y += direction.y * distance;
    position.z = 0.0f;
    position.Normalize();

    if (g_soundSystem && g_soundSystem->IsRunning() && s.sound.IsValid())
    {
        // No free channel: this chance plays nothing, and the rest starts all the same.
        if (SoundChannel* channel = g_soundSystem->GetFreeChannel())
            g_soundSystem->StartChannel(position, channel, s.sound, -1, 0, false, 0.0f, 0.0f);
    }
    s.pauseTimer.Start(s.pauseAfterPlay);
}

bool LevelSoundBankResource::SoundsLoaded() const
{
    if (!g_resourceManager)
        return false;
    // One still to load goes ahead of the queue: behind a level's textures on a slow machine it came
    // in long after the player had arrived.
    const auto loaded = [](const ResourceHandle& h) {
        if (!h.IsValid() || g_resourceManager->IsLoaded(h.Index()))
            return true;
        g_resourceManager->LoadSoon(h.Index());
        return false;
    };
    bool all = loaded(baseSound);
    for (const LevelRandomSound* sound : randomSounds)
        all = loaded(sound->sound) && all;
    if (!all)
        return false;
    // Taken once now, so that a later play finds them at once (the first look-up of a resource sets up
    // its entry in the manager's cache).
    baseSound.Get();
    for (const LevelRandomSound* sound : randomSounds)
        sound->sound.Get();
    return true;
}

bool LevelSoundBankResource::StartBaseSound()
{
    if (!g_soundSystem || !g_soundSystem->IsRunning() || !baseSound.IsValid())
        return false;
    // Without a free channel the loop does not start.
    SoundChannel* channel = g_soundSystem->GetFreeChannel();
    if (!channel)
        return false;
    g_soundSystem->StartChannel(WorldPos3(), channel, baseSound, GetSoundHost().LocalPlayerId(), kBaseSoundId, true,
                                0.0f, kBaseSoundFadeTime);
    return true;
}

void FadeOutLevelBaseSound()
{
    if (!g_soundSystem || !g_soundSystem->IsRunning())
        return;
    if (SoundChannel* channel =
            g_soundSystem->FindPlayingChannel(GetSoundHost().LocalPlayerId(), LevelSoundBankResource::kBaseSoundId))
        channel->FadeOut(LevelSoundBankResource::kBaseSoundFadeTime);
}
