// A sound bank (".snd"): one or more sounds with how far they carry, how loud and at what pitch (each
// with a random spread), whether they play on while paused and how many may run at once. Each play
// picks a member and draws its volume and pitch.
#pragma once

#include "sound/SoundResource.h"

#include <vector>

// The bank keys, their members and defaults: one list for the fields and the reader.
#define LIFESTONE_SOUND_BANK_KEYS(K)                                                                   \
    K(Float, MinDist, 64.0f)                                                                       \
    K(Float, MaxDist, 10000.0f)                                                                    \
    K(Float, Volume, 1.0f)                                                                         \
    K(Float, VolumeVariation, 0.0f)                                                                \
    K(Float, Pitch, 1.0f)                                                                          \
    K(Float, PitchVariation, 0.0f)                                                                 \
    K(Bool, PlayDuringPause, false)                                                                \
    K(Int, MaxCount, 0)                                                                            \
    K(Int, MaxCountStartedAtOnce, 3)

class SoundBankResource : public BaseSoundResource
{
public:
    ~SoundBankResource() override;

    static Resource* Create(const std::string& name, char* data, int size, int userValue);
    static Resource* CreateEmpty(const std::string& name);

    // Reads the keys in any order and any case; a later key overrides an earlier one, "Sound" appends.
    void Parse(const char* bytes, int size);

    // One member, each equally likely; null for an empty bank.
    const ResourceHandle* PickSound() const;
    // Uniform in [Volume - VolumeVariation, Volume + VolumeVariation).
    float PickVolume() const;
    float PickPitch() const;

#define LIFESTONE_SOUND_BANK_TYPE_Float float
#define LIFESTONE_SOUND_BANK_TYPE_Bool bool
#define LIFESTONE_SOUND_BANK_TYPE_Int int32_t
#define LIFESTONE_SOUND_BANK_MEMBER(kind, key, value) LIFESTONE_SOUND_BANK_TYPE_##kind m_##key = value;
    LIFESTONE_SOUND_BANK_KEYS(LIFESTONE_SOUND_BANK_MEMBER)
#undef LIFESTONE_SOUND_BANK_MEMBER
    std::vector<ResourceHandle> m_sounds;
};
