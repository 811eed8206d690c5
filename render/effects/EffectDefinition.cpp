/*
 * Turns the text of a particle effect file into an EffectDefinition. Most keys come from the
 * LIFESTONE_EFFECT_KEYS list, which declares the members in the header and generates their reading
 * branches here, so the two can't drift apart. Keys with a shape of their own are handled by hand
 * before the generated ones. Once all keys are read, the model or texture is requested and missing
 * sizes are filled in, because those depend on several keys.
 */
#include "render/effects/EffectDefinition.h"

#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "render/effects/EffectFileReading.h"

const char* const EffectDefinition::kDefaultText = "spawnRate 10.0\n"
                                                   "texture Textures/white.tga\n"
                                                   "size 10.0\n"
                                                   "maxAge 1.0\n"
                                                   "velocity crand 15.0 crand 15.0 75.0\n";

namespace
{
using namespace effectfile;

// One reading function per value kind of the key list.
void ReadNumber(Tokenizer& t, float& out) { out = Number(t); }
void ReadInt(Tokenizer& t, int& out) { out = Integer(t); }
void ReadBool(Tokenizer& t, bool& out) { out = Bool(t); }
// Takes no token: the key's presence is the value, so a later line can't switch a flag off again.
void ReadFlag(Tokenizer&, bool& out) { out = true; }
void ReadName(Tokenizer& t, std::string& out) { out = Name(t); }
void ReadRandom(Tokenizer& t, RandomValue& out) { out = ReadRandomValue(t); }
// Filled through a reference, as an array can't be assigned like the other kinds.
void ReadRandom3(Tokenizer& t, RandomValue (&out)[3]) { Random3(t, out); }
void ReadNumbers3(Tokenizer& t, Vec3& out) { out = Numbers3(t); }
// Turns to degrees: 0.5 becomes 180.
void ReadTurns(Tokenizer& t, float& out) { out = Number(t) * 360.0f; }

// "sphere" and "circle": a radius, then on surface when an integer follows on the line.
void ReadShape(Tokenizer& t, float& radius, bool& onSurface)
{
    radius = Number(t);
    int surface = 0;
    // "sphere 20" gives true and "sphere 20 0" false. Both shapes share onSurface, so the later
    // line decides for both.
    onSurface = t.ReadInt(surface, false) ? surface != 0 : true;
}
} // namespace

EffectDefinition::~EffectDefinition() = default; // the handles release themselves

Resource* EffectDefinition::Create(const std::string& name, char* data, int size, int userValue)
{
    (void)userValue;
    return effectfile::CreateDefinition<EffectDefinition>(name, data, size);
}

Resource* EffectDefinition::CreateDefault(const std::string& name)
{
    return effectfile::CreateDefaultDefinition<EffectDefinition>(name);
}

void EffectDefinition::Read(const std::string& name, Tokenizer& t)
{
    std::string key;
    while (NextKey(t, key))
    {
        if (Is(key, "spawnRate"))
        {
            float rate = 0.0f;
            // A rate of 10 gives an interval of 0.1; a missing, zero or negative one gives 0
            // rather than a division by zero.
            spawnInterval = t.ReadFloat(rate, false) && rate > 0.0f ? 1.0f / rate : 0.0f;
        }
        else if (Is(key, "fade"))
            fadeIn = fadeOut = true;
        else if (Is(key, "direction"))
        {
            Random3(t, direction);
            hasDirection = true;
        }
        else if (Is(key, "sphere"))
            ReadShape(t, sphere, onSurface);
        else if (Is(key, "circle"))
            ReadShape(t, circle, onSurface);
        else if (Is(key, "bounceSound"))
        {
            const std::string sound = Name(t);
            // An unsuitable sound name is dropped without a message, unlike a model's.
            if (g_resourceManager && !sound.empty() && IsSafeAssetName(sound))
                g_resourceManager->Request(FileSystem::MakeAssetPath("Sounds", sound), bounceSound);
        }
        else if (Is(key, "line"))
        {
            line = true;
            lineTag = Name(t);
        }
        else if (Is(key, "decal"))
            orientation = kDecal;
        else if (Is(key, "tagDecal"))
            orientation = kTagDecal;
        else if (Is(key, "noTilt"))
            orientation = kNoTilt;
// Each entry continues the else-if chain: the one for "size" becomes a test of the key and
// ReadNumber(t, size). A new kind needs a Read function here and a type in effectkey. The default
// is unused here.
#define LIFESTONE_EFFECT_READ(kind, member, text, value)                                                       \
    else if (Is(key, text)) Read##kind(t, member);
        LIFESTONE_EFFECT_KEYS(LIFESTONE_EFFECT_READ)
#undef LIFESTONE_EFFECT_READ
        else ReportUnknown("effects", key, name);
    }

    // A refused model name doesn't fall back to the texture, so the effect is then left with
    // neither.
    if (!modelName.empty())
    {
        // A model wins over a texture.
        if (!IsSafeAssetName(modelName))
            PrintError(FormatString("Effect model %s in %s refused: not a relative asset name\n", modelName.c_str(),
                                    name.c_str()));
        else if (g_resourceManager)
        {
            std::string path = FileSystem::MakeAssetPath("Models", modelName);
            EnsureExtension(path, "mdl");
            g_resourceManager->Request(path, modelHandle);
        }
    }
    else
        SetTextureShader(textureName, additive, textureShader);
    // 0 stands for not given, even if written out: "size 10" with "sizeX 4" makes particles 4 by
    // 10.
    if (sizeX == 0.0f)
        sizeX = size;
    if (sizeY == 0.0f)
        sizeY = size;
}
