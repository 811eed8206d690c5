// A shader resource: a loaded definition (or one generated around a texture of the same name) with
// its stages holding their textures.
#pragma once

#include "content/ResourceManager.h"
#include "content/ShaderHandles.h"
#include "render/ShaderDefinition.h"

#include <memory>
#include <string>
#include <vector>

// The request value of every shader or texture request.
namespace ShaderKind
{
enum Value : int
{
    Plain = 0,
    Tile = 1,
    BlendedTile = 2,
    Model = 3,
    Additive = 4,
    Transparent = 5,
    Interface = 6,
    InterfaceTiled = 7,
    Cursor = 8,
};
}
static_assert(ShaderKind::BlendedTile == ShaderHandles::kBlendedTileKind,
              "the level code requests blended tiles");

class ShaderStageInstance : public ShaderStageSettings
{
public:
    ShaderStageInstance() = default;
    ShaderStageInstance(const ShaderStageInstance&) = delete;
    ShaderStageInstance& operator=(const ShaderStageInstance&) = delete;

    // Copies the stage and requests its textures.
    void Init(const ShaderStage& stage);
    // The handle to bind: the texture, or the animation frame at the time (useTime) or the clock.
    static const ResourceHandle* GetAnimatedTexture(const ShaderStageInstance& stage, bool useTime, float time);
    void SetTexture(const ResourceHandle& handle) { texture = handle; }
    void SetNormalTexture(const ResourceHandle& handle) { normalTexture = handle; }

    bool saveColors = false;
    ResourceHandle texture, normalTexture, specularTexture;
    std::vector<ResourceHandle> animFrames;
    float animFps = 0.0f;
};

class Shader : public Resource, public ShaderSettings
{
public:
    Shader();
    virtual int IsBlendedTile() const { return blendedTile ? 1 : 0; }
    int GetSubtype() const override { return IsBlendedTile(); }

    // Fills the shader from its definition, or generates it by kind; true when it took no definition's id.
    static bool Load(int kind, Shader& shader, const std::string& name);
    static void BuildBlendedTile(const std::string& name, Shader& shader);

    ResourceHandle GetSpecularTexture() const;
    float GetSpecularPower() const;
    bool IsShadow() const { return sort == SortType::Shadow || sort == SortType::ShadowLowAlpha; }
    bool HasUVMods() const;
    bool HasOpaqueStage() const;
    bool CanBatch() const;

    std::vector<std::unique_ptr<ShaderStageInstance>> stages;
    bool blendedTile = false;
};

// The normal map of generated tile and model shaders: every normal straight up.
inline constexpr const char* kFlatNormalMapName = "Textures/flatNormalMap_n.tga";

// The texture extension requests use: "ctx" with compressed textures on and supported, else "rtx".
std::string TextureRequestExtension();
// name with its extension replaced by the request extension.
std::string TextureRequestName(const std::string& name);
