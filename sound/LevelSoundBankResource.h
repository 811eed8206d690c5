// A level sound bank (".lsb"): the ambience of a level. One background loop ("baseSound name") that
// plays while the player stays on levels with the same loop, and random sounds ("randomSound name
// pause interval chance min max") that now and then play somewhere around the player.
#pragma once

#include "content/ResourceManager.h"

#include <string>
#include <vector>

struct LevelSoundTimer
{
    bool active = false;
    float duration = 0.0f;
    float remaining = 0.0f;

    void Start(float seconds)
    {
        active = true;
        duration = remaining = seconds;
    }
};

struct LevelRandomSound
{
    ResourceHandle sound;
    float pauseAfterPlay = 0.0f; // rest after a play
    float checkInterval = 0.0f;  // seconds between chances
    float chance = 0.0f;         // of one chance playing the sound, 0 to 1
    float minDistance = 0.0f;    // from the player
    float maxDistance = 0.0f;
    // Both inactive at first: the first update gives every sound its first chance.
    LevelSoundTimer pauseTimer;
    LevelSoundTimer checkTimer;
};

class LevelSoundBankResource : public Resource
{
public:
    // The fade of a loop that starts or ends with a level change.
    static constexpr float kBaseSoundFadeTime = 5.0f;
    // The sound id of the level's background loop.
    static constexpr int kBaseSoundId = -2;

    ~LevelSoundBankResource() override;

    // A bank read from the file's bytes (which it does not keep); a missing file gives no bank.
    static Resource* Create(const std::string& name, char* data, int size, int userValue);

    // Keys in any case; tokens that are no key are skipped; a missing number reads as 0. Names that
    // are not relative asset names are refused with a log line.
    void Parse(const char* bytes, int size);
    void ClearRandomSounds();

    // The random sounds' timers and chances for a frame of dt seconds.
    void Update(float dt);
    // The loop on a free channel at the listener, owned by the local player, fading in.
    // False when the loop could not start (no sound, or no free channel): the caller tries again later.
    bool StartBaseSound();
    // Every sound of the bank has loaded (and is taken): until then the client leaves the bank alone, so
    // that the frame never waits for a file; those still to load are put ahead of the load queue.
    bool SoundsLoaded() const;

    std::vector<LevelRandomSound*> randomSounds;
    std::string baseSoundName;
    ResourceHandle baseSound;

private:
    void UpdateRandomSound(LevelRandomSound& sound, float dt);

    std::string m_parseName; // the file's name for the reader's log lines
};

// Fades out the level loop that plays (owned by the local player, or by none).
void FadeOutLevelBaseSound();
