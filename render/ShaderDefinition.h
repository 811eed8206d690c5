// Shader files (".sdr" under "Shaders"): the parsed definitions with their stages, animated values
// (waves), vertex deformations and texture-coordinate modifiers, the enumeration names of the files
// and the named GL values. ShaderSystem turns definitions into Shader resources.
#pragma once

#include <GL/gl.h>

#include <memory>
#include <string>
#include <vector>

class Tokenizer;

// One list per enumeration gives the values and the names the files use.
#define LIFESTONE_SHADER_ENUM_ColorGen(X)                                                                     \
    X(Identity) X(Vertex) X(VertexAndConstant) X(Constant) X(Origin) X(OriginAndConstant) X(Wave)              \
    X(WaveAndLineOfSight) X(CodeGenerated) X(SameAsPreviousStage) X(EntityLight) X(Saved) X(SavedAndConstant) \
    X(Sphere) X(SphereAndConstant) X(SphereAndEntityLight) X(VertexAndNormal) X(Planet) X(PlanetAndConstant)
#define LIFESTONE_SHADER_ENUM_AlphaGen(X)                                                                     \
    X(Identity) X(Constant) X(Wave) X(Random) X(CodeGenerated) X(StageGenerated) X(Specular) X(ModelShadowAlpha)
#define LIFESTONE_SHADER_ENUM_UVMod(X) X(None) X(Scroll) X(Scale) X(Offset) X(Rotate) X(Flip)
#define LIFESTONE_SHADER_ENUM_DeformVertsType(X) X(None) X(Offset) X(Wave) X(Wind) X(MinZ)
#define LIFESTONE_SHADER_ENUM_SortType(X)                                                                     \
    X(First) X(OpaqueBackground) X(TransparentBackground) X(OpaqueBackground2) X(TransparentBackground2)       \
    X(Tiles) X(ShadowSetup) X(Shadow) X(ShadowLowAlpha) X(OpaqueWorld) X(ShowThroughWalls) X(Opaque)          \
    X(Transparent) X(AdvancedTransparent) X(Additive)
#define LIFESTONE_SHADER_ENUM_GroundType(X) X(Grass) X(Dirt) X(Wood) X(Stone)

#define LIFESTONE_SHADER_ENUM_VALUE(name) name,
#define LIFESTONE_SHADER_ENUM(Type)                                                                           \
    namespace Type                                                                                            \
    {                                                                                                         \
    enum Value : int                                                                                          \
    {                                                                                                         \
        LIFESTONE_SHADER_ENUM_##Type(LIFESTONE_SHADER_ENUM_VALUE) Count                                       \
    };                                                                                                        \
    }
LIFESTONE_SHADER_ENUM(ColorGen)
LIFESTONE_SHADER_ENUM(AlphaGen)
LIFESTONE_SHADER_ENUM(UVMod)
LIFESTONE_SHADER_ENUM(DeformVertsType)
LIFESTONE_SHADER_ENUM(SortType)
LIFESTONE_SHADER_ENUM(GroundType)
#undef LIFESTONE_SHADER_ENUM

// The value of a name of one of the tables above (any case); an unknown name logs
// "Unknown <table> name <name>" as an error and gives 0.
int ColorGenByName(const std::string& name);
int AlphaGenByName(const std::string& name);
int UVModByName(const std::string& name);
int DeformVertsTypeByName(const std::string& name);
int SortTypeByName(const std::string& name);
int GroundTypeByName(const std::string& name);

// Named GL values; an unknown name logs a developer line and gives the default.
GLenum ParseSourceBlend(const std::string& name);      // default GL_ONE
GLenum ParseDestinationBlend(const std::string& name); // default GL_ONE
GLenum ParseComparison(const std::string& name);       // default GL_LEQUAL
GLenum ParseStencilOperation(const std::string& name); // default GL_KEEP
GLenum ParseWrapMode(const std::string& name);         // default GL_CLAMP

// The seconds part (0 to below 60) of the engine's running time: the clock of waves and animations.
float ClockSecondsOfMinute();

// An animated value: base + amplitude * sin(((T / 60) * frequency + phase + offset) * 2 pi), T the
// seconds part of the engine clock, so frequency counts cycles per minute.
struct ShaderWave
{
    float base = 0.0f;
    float amplitude = 1.0f;
    float frequency = 1.0f;
    float phase = 0.0f;

    // Four numbers of the key's line, each 0 when missing.
    static void Parse(Tokenizer& tokens, ShaderWave& wave);
    static float Evaluate(const ShaderWave& wave, float offset);
    // The formula at a given clock time (seconds within the minute).
    static float EvaluateAt(const ShaderWave& wave, float offset, float seconds);
};

struct DeformVerts
{
    int type = DeformVertsType::None;
    float offset = 0.0f;
    float amount = 0.0f;
    ShaderWave wave;
    float minZ = 0.0f;
};

struct UVModifier
{
    int type = UVMod::None;
    float scrollU = 0.0f, scrollV = 0.0f;
    float scaleU = 0.0f, scaleV = 0.0f;
    float offsetU = 0.0f, offsetV = 0.0f;
    float rotation = 0.0f;
    bool flipU = false, flipV = false;
};

// What a stage of a file and a stage of a loaded shader share.
struct ShaderStageSettings
{
    bool blendEnabled = false;
    GLenum srcBlend = 0, dstBlend = 0;
    GLenum clampU = GL_CLAMP, clampV = GL_CLAMP;
    int colorGen = ColorGen::Identity;
    float color[3] = {0.0f, 0.0f, 0.0f};
    ShaderWave colorWave;
    int alphaGen = AlphaGen::Identity;
    float alphaConstant = 0.0f;
    float specularPower = 0.0f;
    float alphaRandom = 0.0f;
    ShaderWave alphaWave;
    std::vector<UVModifier> uvMods;
    int colorMode = 2;
    bool alphaTestEnabled = false;
    GLenum alphaFunc = 0;
    float alphaRef = 0.0f;
};

struct ShaderStage : ShaderStageSettings
{
    std::string texture;
    std::string normalTexture;
    std::string specularTexture;
    std::vector<std::string> animFrames;
    float animFps = 0.0f;
    bool needsNormals = false;
    bool needsSphereNormals = false;
};

// The draw batch keeps one alpha array per stage.
constexpr size_t kMaxShaderStages = 10;

// What a definition and a loaded shader share.
struct ShaderSettings
{
    bool cullEnabled = true;
    GLenum cullFace = GL_BACK;
    bool testDepth = true;
    bool writeDepth = true;
    GLenum depthFunc = GL_LEQUAL;
    float depthNear = 0.0f, depthFar = 1.0f;
    bool writeColor = true;
    bool needsNormals = false;
    bool needsSphereNormals = false;
    int sort = SortType::Opaque;
    int groundType = GroundType::Grass;
    std::string burnedShader;
    int id = -1;
    std::string blendGroup;
    int blendGroupHash = 0;
    bool blendingAllowed = true;
    std::vector<DeformVerts> deforms;
    bool stencilEnabled = false;
    GLenum stencilFunc = GL_ALWAYS;
    int stencilRef = 0;
    GLenum stencilFail = GL_KEEP, stencilDepthFail = GL_KEEP, stencilPass = GL_KEEP;
    bool useMipMaps = true;
    bool useFiltering = true;
    bool blocksCollision = false;
    bool blocksSight = false;
    bool useShaderTime = false;
    bool highlightsSurface = false;
    bool polygonOffsetEnabled = false;
    float polygonOffsetFactor = 0.0f, polygonOffsetUnits = 0.0f;
};

struct ShaderDefinition : ShaderSettings
{
    std::string name;
    std::vector<ShaderStage> stages;
};

// Reads one definition block (the name was read and stored by the caller); never stops on bad input.
void ParseShader(ShaderDefinition& definition, Tokenizer& tokens);
// Reads one stage block after its "{".
void ParseStage(ShaderStage& stage, Tokenizer& tokens);
// Reads every definition of a file's text in order, numbering them from firstId.
void ParseShaderFile(const char* text, int size, int firstId, std::vector<std::unique_ptr<ShaderDefinition>>& out);

// 0 to 3: whether the stage needs per-vertex colour and an alpha channel (1 both, 3 alpha only,
// 0 colour only, 2 neither).
int ComputeStageColorMode(int colorGen, int alphaGen, bool extraAlpha);
