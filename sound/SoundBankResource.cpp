/*
 * Reads a text list of sounds and settings into a bank, then hands out a random sound with a
 * varied volume and pitch. Create parses the text at once and requests each listed sound; the Pick
 * methods only read the result, drawing from g_random at each call.
 */
#include "sound/SoundBankResource.h"

#include "core/Random.h"
#include "core/Tokenizer.h"

#include <strings.h>

namespace
{
// Spreads the value evenly to both sides: 1.0 with a variation of 0.2 and a draw of 0.75 gives
// 1.1. Without a generator the draw is 0.5, which returns the value unchanged.
float Vary(float value, float variation)
{
    if (variation == 0.0f)
        return value;
    const float r = g_random ? g_random->Float(0) : 0.5f;
    return value + (-variation + r * 2.0f * variation);
}

// A missing number reads as 0 (or false).
void ReadValue(Tokenizer& tokens, float& out)
{
    out = 0.0f;
    tokens.ReadFloat(out, true);
}
void ReadValue(Tokenizer& tokens, int32_t& out)
{
    int n = 0;
    tokens.ReadInt(n, true);
    out = n;
}
void ReadValue(Tokenizer& tokens, bool& out)
{
    int n = 0;
    tokens.ReadInt(n, true);
    out = n != 0;
}
} // namespace

SoundBankResource::~SoundBankResource()
{
    m_sounds.clear();
}

Resource* SoundBankResource::Create(const std::string& name, char* data, int size, int userValue)
{
    (void)name;
    (void)userValue;
    auto* bank = new SoundBankResource;
    bank->m_keepsData = false;
    bank->Parse(data, size);
    return bank;
}

Resource* SoundBankResource::CreateEmpty(const std::string& name)
{
    (void)name;
    auto* bank = new SoundBankResource;
    // Such a bank has no sounds, so PickSound returns null.
    bank->m_failed = true;
    return bank;
}

void SoundBankResource::Parse(const char* bytes, int size)
{
    if (!bytes || size <= 0)
        return;
    Tokenizer tokens;
    tokens.SetText8Bit(bytes, size);
    std::string key;
    while (tokens.ReadToken(key, true))
    {
        if (strcasecmp(key.c_str(), "Sound") == 0)
        {
            std::string name;
            if (!tokens.ReadToken(name, true))
                break;
            // The entry is added first so that the request fills the stored handle. Repeated Sound
            // keys add further choices.
            m_sounds.emplace_back();
            if (g_resourceManager)
                g_resourceManager->Request(name, m_sounds.back());
            continue;
        }
// Each key, matched without regard to case, fills the member of the same name: Volume goes to
// m_Volume.
#define LIFESTONE_SOUND_BANK_READ(kind, name, value)                                                   \
    if (strcasecmp(key.c_str(), #name) == 0)                                                       \
    {                                                                                              \
        ReadValue(tokens, m_##name);                                                               \
        continue;                                                                                  \
    }
        LIFESTONE_SOUND_BANK_KEYS(LIFESTONE_SOUND_BANK_READ)
#undef LIFESTONE_SOUND_BANK_READ
        // Anything else is skipped.
    }
}

const ResourceHandle* SoundBankResource::PickSound() const
{
    if (m_sounds.empty())
        return nullptr;
    const size_t n = m_sounds.size();
    // With four sounds a draw of 0.7 gives 2.8, so index 2. The check below covers a draw of
    // exactly 1, which would point past the end.
    size_t i = size_t((g_random ? g_random->Float(0) : 0.0f) * float(n));
    if (i >= n)
        i = n - 1;
    return &m_sounds[i];
}

float SoundBankResource::PickVolume() const
{
    return Vary(m_Volume, m_VolumeVariation);
}

float SoundBankResource::PickPitch() const
{
    return Vary(m_Pitch, m_PitchVariation);
}
