/*
 * Turns a requested name and kind into a drawable shader: a stored definition is copied when one
 * exists, and otherwise stages are generated. Load is the entry point. It sends blended tiles to
 * BuildBlendedTile, which layers shaders the resource manager already holds, and gets other
 * textures through Request, which passes names to that manager. Stage 0 is the base layer, and
 * later stages draw over it. The query methods at the end only read the settings and stages, so
 * they describe the shader properly only after loading.
 */
#include "render/Shader.h"

#include "core/Strings.h"
#include "render/GraphicsSystem.h"
#include "render/ShaderSystem.h"

#include <cmath>
#include <sstream>

namespace
{
constexpr const char* kFlatNormalMap = kFlatNormalMapName;

void Request(const std::string& name, ResourceHandle& handle, int kind)
{
    // Without a resource manager the request is dropped and the handle keeps the value it had.
    if (g_resourceManager)
        g_resourceManager->Request(name, handle, kind);
}

// BuildBlendedTile uses this to find source layers whose constant colour has to be carried into
// the tile.
bool IsConstantColorGen(int colorGen)
{
    return colorGen == ColorGen::VertexAndConstant || colorGen == ColorGen::Constant;
}
} // namespace

std::string TextureRequestExtension()
{
    return g_graphicsSystem && g_graphicsSystem->UsesCompressedTextures() ? "ctx" : "rtx";
}

std::string TextureRequestName(const std::string& name)
{
    std::string out = name;
    // The old extension goes first, so "Textures/flatNormalMap_n.tga" becomes
    // "Textures/flatNormalMap_n.rtx" rather than gaining a second extension.
    RemoveExtension(out);
    return out + "." + TextureRequestExtension();
}

void ShaderStageInstance::Init(const ShaderStage& stage)
{
    // Frames take precedence: an animated stage does not request its plain texture, and
    // GetAnimatedTexture likewise looks at the frames first.
    if (!stage.animFrames.empty())
    {
        animFps = stage.animFps;
        for (const std::string& frame : stage.animFrames)
        {
            animFrames.emplace_back();
            Request(TextureRequestName(frame), animFrames.back(), ShaderKind::Plain);
        }
    }
    else
        // An empty name becomes the extension alone, which is never found: the stage shows the default texture.
        Request(TextureRequestName(stage.texture), texture, ShaderKind::Plain);
    if (!stage.normalTexture.empty())
        Request(TextureRequestName(stage.normalTexture), normalTexture, ShaderKind::Plain);
    if (!stage.specularTexture.empty())
        Request(TextureRequestName(stage.specularTexture), specularTexture, ShaderKind::Plain);
    // Only the settings base is assigned, which leaves the handles requested above untouched.
    static_cast<ShaderStageSettings&>(*this) = stage;
}

const ResourceHandle* ShaderStageInstance::GetAnimatedTexture(const ShaderStageInstance& stage, bool useTime,
                                                              float time)
{
    if (stage.animFrames.empty())
        return &stage.texture;
    int n = int(stage.animFrames.size());
    if (n == 1)
        return &stage.animFrames[0];
    float t = useTime ? time : ClockSecondsOfMinute();
    int f = int(std::floor(stage.animFps * t));
    // Wraps the frame number into 0 to n - 1, for negative times too. With 4 frames, 9 becomes 9 -
    // 4 * 2 = 1, and -1 becomes -1 - 4 * -1 = 3; a plain % would leave -1 negative and index
    // outside the vector.
    if (f < 0 || f > n - 1)
        f = f - n * int(std::floor(float(f) / float(n)));
    return &stage.animFrames[size_t(f)];
}

Shader::Shader()
{
    m_keepsData = true;
    m_handleIndex = -1;
}

bool Shader::Load(int kind, Shader& shader, const std::string& resourceName)
{
    std::string name = resourceName;
    RemoveExtension(name);
    // A blended tile's name is a list of resource indices, so it is handled before any definition
    // lookup.
    if (kind == ShaderKind::BlendedTile)
    {
        BuildBlendedTile(name, shader);
        return true;
    }
    const ShaderDefinition* definition = g_shaderSystem ? g_shaderSystem->FindDefinition(name) : nullptr;
    if (definition)
    {
        // Copies the settings part only. The stages are built one by one because an instance
        // cannot be copied and must request its own textures.
        static_cast<ShaderSettings&>(shader) = *definition;
        for (const ShaderStage& stage : definition->stages)
        {
            shader.stages.push_back(std::make_unique<ShaderStageInstance>());
            shader.stages.back()->Init(stage);
        }
        return false;
    }

    // No definition: one stage around the texture of the same name, set up for what the kind draws.
    std::string textureName =
        name + "." + (kind == ShaderKind::Cursor ? std::string("tga") : TextureRequestExtension());
    shader.stages.push_back(std::make_unique<ShaderStageInstance>());
    ShaderStageInstance& stage = *shader.stages.back();
    Request(textureName, stage.texture, kind);
    std::string normalName;
    switch (kind)
    {
    case ShaderKind::Tile:
        stage.colorGen = ColorGen::Vertex;
        stage.clampU = stage.clampV = GL_REPEAT;
        shader.cullEnabled = false;
        shader.sort = SortType::Tiles;
        // Naming a normal map here also makes the shader ask for normals, further down.
        normalName = kFlatNormalMap;
        break;
    case ShaderKind::Model:
        stage.colorGen = ColorGen::Sphere;
        stage.clampU = stage.clampV = GL_REPEAT;
        shader.needsSphereNormals = true;
        normalName = kFlatNormalMap;
        break;
    case ShaderKind::Additive:
    case ShaderKind::Transparent:
        shader.cullEnabled = false;
        shader.writeDepth = false;
        stage.blendEnabled = true;
        stage.clampU = stage.clampV = GL_CLAMP;
        stage.colorGen = ColorGen::CodeGenerated;
        stage.alphaGen = AlphaGen::CodeGenerated;
        // Additive sums the source and what is already drawn. Transparent mixes them by alpha: at
        // alpha 0.25 the result is a quarter source and three quarters background.
        if (kind == ShaderKind::Additive)
        {
            shader.sort = SortType::Additive;
            stage.srcBlend = GL_ONE;
            stage.dstBlend = GL_ONE;
        }
        else
        {
            shader.sort = SortType::Transparent;
            stage.srcBlend = GL_SRC_ALPHA;
            stage.dstBlend = GL_ONE_MINUS_SRC_ALPHA;
        }
        break;
    case ShaderKind::Interface:
    case ShaderKind::InterfaceTiled:
    case ShaderKind::Cursor:
        shader.cullEnabled = false;
        shader.writeDepth = false;
        shader.testDepth = false;
        shader.useMipMaps = false;
        // Tiled interface art repeats past its edges; the other two kinds clamp to the edge texel,
        // so filtering does not bring in the opposite side.
        stage.clampU = stage.clampV = kind == ShaderKind::InterfaceTiled ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        stage.colorGen = ColorGen::CodeGenerated;
        stage.alphaGen = AlphaGen::CodeGenerated;
        shader.sort = SortType::Transparent;
        stage.blendEnabled = true;
        stage.srcBlend = GL_SRC_ALPHA;
        stage.dstBlend = GL_ONE_MINUS_SRC_ALPHA;
        break;
    default:
        break;
    }
    if (!normalName.empty())
    {
        Request(TextureRequestName(normalName), stage.normalTexture, ShaderKind::Plain);
        shader.needsNormals = true;
    }
    // Must follow the switch, since the mode depends on the generators chosen there. An interface
    // shader, with its alpha from code, gets mode 1.
    stage.colorMode = ComputeStageColorMode(stage.colorGen, stage.alphaGen, false);
    // The group is the full texture name with its extension, and the hash is taken from the same
    // string, so the two must change together.
    shader.blendGroup = textureName;
    shader.blendGroupHash = StringHash(textureName);
    return true;
}

void Shader::BuildBlendedTile(const std::string& name, Shader& shader)
{
    // The name reads like "BT 12 7": resource 12 gives the base layer and resource 7 is blended
    // over it. Reading stops at the first word that is not an integer.
    std::istringstream numbers(name);
    std::string first;
    numbers >> first; // "BT"
    bool constants = false;
    int index = 0;
    while (numbers >> index)
    {
        ResourceHandle component;
        component.m_index = -1;
        if (!g_resourceManager || index < 0 || index >= g_resourceManager->Count())
            continue;
        // The index is written into the handle by hand rather than through a request, so the
        // reference is counted explicitly.
        g_resourceManager->AddRef(index);
        component.m_index = index;
        auto* source = dynamic_cast<Shader*>(g_resourceManager->Get(component));
        if (!source || source->stages.empty())
            continue;
        const ShaderStageInstance& from = *source->stages[0];
        // Tested before the new stage is added. Skipped indices add no stage, so the first usable
        // source becomes the base even if it is not first in the name.
        bool firstStage = shader.stages.empty();
        shader.stages.push_back(std::make_unique<ShaderStageInstance>());
        ShaderStageInstance& stage = *shader.stages.back();
        // An animated source gives the one frame showing when the tile is built. The new stage has
        // no frames of its own, so it keeps that texture.
        stage.texture = *ShaderStageInstance::GetAnimatedTexture(from, false, 0.0f);
        stage.normalTexture = from.normalTexture;
        stage.specularTexture = from.specularTexture.IsValid() ? from.specularTexture : source->GetSpecularTexture();
        stage.specularPower = source->GetSpecularPower();
        // Sphere normals count only while better lighting is on, and that setting is read at build
        // time.
        if (source->needsNormals ||
            (source->needsSphereNormals && BetterLightingOn()))
            shader.needsNormals = true;
        stage.colorGen = ColorGen::Vertex;
        stage.clampU = stage.clampV = GL_REPEAT;
        // Layers above the base fade in by a per-stage alpha and reuse the colour below them.
        if (!firstStage)
        {
            stage.alphaGen = AlphaGen::StageGenerated;
            stage.blendEnabled = true;
            stage.srcBlend = GL_SRC_ALPHA;
            stage.dstBlend = GL_ONE_MINUS_SRC_ALPHA;
            stage.colorGen = ColorGen::SameAsPreviousStage;
        }
        // Overrides the colour generator picked above. The base adds its constant to the vertex
        // colour; a higher layer adds it to the colours saved by stage 0.
        if (IsConstantColorGen(from.colorGen))
        {
            constants = true;
            stage.colorGen = shader.stages.size() == 1 ? ColorGen::VertexAndConstant : ColorGen::SavedAndConstant;
            for (int i = 0; i < 3; ++i)
                stage.color[i] = from.color[i];
        }
        stage.colorMode = ComputeStageColorMode(stage.colorGen, stage.alphaGen, false);
    }
    // Once one layer has a constant, repeating the previous colour would pass that constant on.
    // With Vertex, SavedAndConstant and SameAsPreviousStage, the third layer becomes Saved and so
    // starts again from stage 0's colours. Mode 0 is per-vertex colour without alpha, mode 1 the
    // same with alpha.
    if (constants && !shader.stages.empty())
    {
        shader.stages[0]->saveColors = true;
        shader.stages[0]->colorMode = 0;
        for (size_t i = 1; i < shader.stages.size(); ++i)
        {
            if (shader.stages[i]->colorGen == ColorGen::SameAsPreviousStage)
                shader.stages[i]->colorGen = ColorGen::Saved;
            shader.stages[i]->colorMode = 1;
        }
    }
    shader.cullEnabled = false;
    shader.blendedTile = true;
    shader.sort = SortType::Tiles;
}

// Picks the first stage with Specular alpha, the same one GetSpecularPower reads, so texture and
// power belong together. Without such a stage the handle is a default one.
ResourceHandle Shader::GetSpecularTexture() const
{
    for (const auto& stage : stages)
        if (stage->alphaGen == AlphaGen::Specular)
            return *ShaderStageInstance::GetAnimatedTexture(*stage, false, 0.0f);
    return ResourceHandle();
}

float Shader::GetSpecularPower() const
{
    for (const auto& stage : stages)
        if (stage->alphaGen == AlphaGen::Specular)
            return stage->specularPower;
    return 1.0f;
}

bool Shader::HasUVMods() const
{
    for (const auto& stage : stages)
        if (!stage->uvMods.empty())
            return true;
    return false;
}

// One stage that neither blends nor alpha tests is enough; a shader without stages is not opaque.
bool Shader::HasOpaqueStage() const
{
    for (const auto& stage : stages)
        if (!stage->blendEnabled && !stage->alphaTestEnabled)
            return true;
    return false;
}

bool Shader::CanBatch() const
{
    if (stages.empty())
        return true;
    // A shader without a normal map on stage 0 is refused unless its sort is one of the shadow
    // types.
    if (!stages[0]->normalTexture.IsValid() && sort != SortType::ShadowSetup && sort != SortType::Shadow &&
        sort != SortType::ShadowLowAlpha)
        return false;
    if (!deforms.empty())
    {
        // A lone Wind deform is accepted while detail model movement is off or no graphics system
        // exists; any other deform rules batching out.
        bool wind = deforms.size() == 1 && deforms[0].type == DeformVertsType::Wind;
        if (!wind || (g_graphicsSystem && g_graphicsSystem->DetailModelMovement()))
            return false;
    }
    if (HasUVMods())
        return false;
    // Only the base stage's generator is checked, whereas texture coordinate modifiers on any
    // stage have already refused the shader.
    int colorGen = stages[0]->colorGen;
    return !(colorGen == ColorGen::VertexAndConstant || colorGen == ColorGen::Constant ||
             colorGen == ColorGen::OriginAndConstant || colorGen == ColorGen::SavedAndConstant ||
             colorGen == ColorGen::SphereAndConstant);
}
