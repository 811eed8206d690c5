/*
 * Turns the text of an effect definition into values: a key is looked for across line breaks,
 * while the values behind it come from the key's own line. A missing or non-numeric value becomes
 * 0 instead of an error, so a reader can take its values in a fixed order without checking each
 * one. Random values are kept as two ends and drawn later by Evaluate.
 */
#include "render/effects/EffectFileReading.h"

#include "content/FileSystem.h"
#include "content/ShaderHandles.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "render/Shader.h"

#include <cstdlib>

namespace
{
float LeadingNumber(const std::string& text)
{
    return text.empty() ? 0.0f : std::strtof(text.c_str(), nullptr);
}
} // namespace

float RandomValue::Evaluate() const
{
    if (kind == 0)
        return first;
    // The draw moves linearly from first to second: ends -5 and 5 with a draw of 0.25 give -5 +
    // 0.25 * 10 = -2.5. Without g_random the result is first.
    if (kind == 1)
        return first + (g_random ? g_random->Float(0) : 0.0f) * (second - first);
    return 0.0f;
}

RandomValue ReadRandomValue(Tokenizer& t)
{
    RandomValue value;
    std::string token;
    if (!t.ReadToken(token, false))
        return value;
    if (CompareNoCase(token, "rand") == 0)
    {
        value.kind = 1;
        value.second = effectfile::Number(t);
    }
    else if (CompareNoCase(token, "crand") == 0)
    {
        value.kind = 1;
        value.second = effectfile::Number(t);
        // The range is centred on zero: "crand 5" draws between -5 and 5.
        value.first = -value.second;
    }
    else if (CompareNoCase(token, "randRange") == 0)
    {
        value.kind = 1;
        value.first = effectfile::Number(t);
        value.second = effectfile::Number(t);
    }
    else
        value.first = value.second = LeadingNumber(token);
    return value;
}

namespace effectfile
{
float Number(Tokenizer& t)
{
    std::string token;
    return t.ReadToken(token, false) ? LeadingNumber(token) : 0.0f;
}

int Integer(Tokenizer& t)
{
    std::string token;
    return t.ReadToken(token, false) ? std::atoi(token.c_str()) : 0;
}

bool Bool(Tokenizer& t)
{
    return Integer(t) != 0;
}

std::string Name(Tokenizer& t)
{
    return t.ReadString(false);
}

Vec3 Numbers3(Tokenizer& t)
{
    Vec3 v;
    // Separate statements keep the reads in file order; as constructor arguments their order would
    // be unspecified.
    v.x = Number(t);
    v.y = Number(t);
    v.z = Number(t);
    return v;
}

void Random3(Tokenizer& t, RandomValue out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = ReadRandomValue(t);
}

bool NextKey(Tokenizer& t, std::string& key)
{
    return t.ReadToken(key, true);
}

bool Is(const std::string& key, const char* name)
{
    return CompareNoCase(key, name) == 0;
}

void ReportUnknown(const char* what, const std::string& key, const std::string& definition)
{
    PrintError(FormatString("Unknown %s parm %s in %s\n", what, key.c_str(), definition.c_str()));
}

bool IsSafeAssetName(const std::string& name)
{
    if (name.find("..") != std::string::npos || name.find(':') != std::string::npos)
        return false;
    // An empty name passes, so a caller that needs a texture has to test for empty itself.
    return name.empty() || (name.front() != '/' && name.front() != '\\');
}

void SetTextureShader(const std::string& texture, bool additive, ResourceHandle& shader)
{
    if (texture.empty() || !g_shaderHandles)
        return;
    if (!IsSafeAssetName(texture))
    {
        PrintError(FormatString("Effect texture %s refused: not a relative asset name\n", texture.c_str()));
        return;
    }
    g_shaderHandles->SetShaderHandle(FileSystem::MakeAssetPath("Textures", texture), shader,
                                     additive ? ShaderKind::Additive : ShaderKind::Transparent);
}
} // namespace effectfile
