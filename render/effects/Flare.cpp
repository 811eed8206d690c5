/*
 * Reads a flare definition as a list of elements, one for each "flare" key, appended in file
 * order. Create and CreateDefault both end in Read, so the default text goes through the same
 * parser as a file.
 */
#include "render/effects/Flare.h"

#include "core/ColorTable.h"
#include "core/Tokenizer.h"
#include "content/ShaderHandles.h"
#include "render/Shader.h"
#include "render/effects/EffectFileReading.h"

// The glow texture of the starter content: a white square would show the flare as a box.
const char* const Flare::kDefaultText = "flare Textures/Effects/flare.tga 0.50 128.0 0.8 \"1.0 1.0 1.0\"\n";

Resource* Flare::Create(const std::string& name, char* data, int size, int userValue)
{
    (void)userValue;
    return effectfile::CreateDefinition<Flare>(name, data, size);
}

Resource* Flare::CreateDefault(const std::string& name)
{
    return effectfile::CreateDefaultDefinition<Flare>(name);
}

void Flare::Read(const std::string& name, Tokenizer& t)
{
    using namespace effectfile;
    std::string key;
    while (NextKey(t, key))
    {
        if (!Is(key, "flare"))
        {
            ReportUnknown("lensflare", key, name);
            continue;
        }
        auto element = std::make_unique<FlareElement>();
        // The texture name is taken as written, not placed under a folder.
        const std::string texture = Name(t);
        // An element whose texture is empty or refused still joins the list, only without a shader
        // being set.
        if (g_shaderHandles && !texture.empty() && IsSafeAssetName(texture))
            g_shaderHandles->SetShaderHandle(texture, element->shader, ShaderKind::Transparent);
        // The order of these reads is the file format: the default text gives position 0.5, size
        // 128, alpha 0.8 and then the colour as one quoted string.
        element->position = Number(t);
        element->size = Number(t);
        element->alpha = Number(t);
        const std::string colour = Name(t);
        const Color c = g_colorTable ? g_colorTable->FindByName(colour) : Color(1.0f, 1.0f, 1.0f);
        element->colour = Vec3(c.r, c.g, c.b);
        elements.push_back(std::move(element));
    }
}
