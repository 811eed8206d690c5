/*
 * Parses shader text into definitions and supplies the wave and colour mode calculations that go
 * with them. ParseShaderFile reads a name and hands the block after it to ParseShader, which reads
 * shader keys and passes each inner block to ParseStage. All three advance one shared tokenizer,
 * so each must consume exactly its own block for the next to start in the right place. Words
 * become enum or OpenGL values through tables that ignore case and fall back to a default when a
 * name is unknown. After the last stage, ParseShader fills in the blend group and marks stages
 * that can reuse an earlier colour.
 */
#include "render/ShaderDefinition.h"

#include "core/ColorTable.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "render/GraphicsSystem.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace
{
constexpr float kPi = 3.1415927f;

// Expands each enum list into strings, so a name's position in its table follows the order of the
// list. FindName returns that position as the enum value.
#define LIFESTONE_SHADER_ENUM_NAME(name) #name,
const char* const kColorGenNames[] = {LIFESTONE_SHADER_ENUM_ColorGen(LIFESTONE_SHADER_ENUM_NAME)};
const char* const kAlphaGenNames[] = {LIFESTONE_SHADER_ENUM_AlphaGen(LIFESTONE_SHADER_ENUM_NAME)};
const char* const kUVModNames[] = {LIFESTONE_SHADER_ENUM_UVMod(LIFESTONE_SHADER_ENUM_NAME)};
const char* const kDeformNames[] = {LIFESTONE_SHADER_ENUM_DeformVertsType(LIFESTONE_SHADER_ENUM_NAME)};
const char* const kSortNames[] = {LIFESTONE_SHADER_ENUM_SortType(LIFESTONE_SHADER_ENUM_NAME)};
const char* const kGroundNames[] = {LIFESTONE_SHADER_ENUM_GroundType(LIFESTONE_SHADER_ENUM_NAME)};
#undef LIFESTONE_SHADER_ENUM_NAME

// Compares without regard to case. An unknown name is reported and becomes 0, the first entry of
// the table, so parsing carries on; callers cannot tell this from a real match on that entry.
template <size_t N> int FindName(const char* const (&names)[N], const char* table, const std::string& name)
{
    for (size_t i = 0; i < N; ++i)
        if (strcasecmp(names[i], name.c_str()) == 0)
            return int(i);
    PrintError(FormatString("Unknown %s name %s\n", table, name.c_str()));
    return 0;
}

// OpenGL constants are not consecutive, so these tables pair each word with its value instead of
// relying on position.
struct NamedValue
{
    const char* name;
    GLenum value;
};

// The message must hold exactly one %s, which receives the unknown name. The array size is
// deduced, so a table can grow without touching this function.
template <size_t N>
GLenum FindValue(const NamedValue (&values)[N], const char* message, GLenum fallback, const std::string& name)
{
    for (const NamedValue& v : values)
        if (strcasecmp(v.name, name.c_str()) == 0)
            return v.value;
    LogDeveloper(FormatString(message, name.c_str()));
    return fallback;
}

const NamedValue kSourceBlends[] = {{"Zero", GL_ZERO},
                                    {"One", GL_ONE},
                                    {"SrcAlpha", GL_SRC_ALPHA},
                                    {"OneMinusSrcAlpha", GL_ONE_MINUS_SRC_ALPHA},
                                    {"DstAlpha", GL_DST_ALPHA},
                                    {"OneMinusDstAlpha", GL_ONE_MINUS_DST_ALPHA},
                                    {"DstColor", GL_DST_COLOR},
                                    {"OneMinusDstColor", GL_ONE_MINUS_DST_COLOR},
                                    {"SrcAlphaSaturate", GL_SRC_ALPHA_SATURATE}};
// The two blend tables differ: DstColor is accepted only for the source and SrcColor only for the
// destination. A word used on the wrong side counts as unknown.
const NamedValue kDestinationBlends[] = {{"Zero", GL_ZERO},
                                         {"One", GL_ONE},
                                         {"SrcColor", GL_SRC_COLOR},
                                         {"OneMinusSrcColor", GL_ONE_MINUS_SRC_COLOR},
                                         {"SrcAlpha", GL_SRC_ALPHA},
                                         {"OneMinusSrcAlpha", GL_ONE_MINUS_SRC_ALPHA},
                                         {"DstAlpha", GL_DST_ALPHA},
                                         {"OneMinusDstAlpha", GL_ONE_MINUS_DST_ALPHA}};
const NamedValue kComparisons[] = {{"Never", GL_NEVER},     {"Less", GL_LESS},         {"Equal", GL_EQUAL},
                                   {"LEqual", GL_LEQUAL},   {"Greater", GL_GREATER},   {"NotEqual", GL_NOTEQUAL},
                                   {"GEqual", GL_GEQUAL},   {"Always", GL_ALWAYS}};
const NamedValue kStencilOperations[] = {{"Keep", GL_KEEP}, {"Zero", GL_ZERO}, {"Replace", GL_REPLACE},
                                         {"Incr", GL_INCR}, {"Decr", GL_DECR}, {"Invert", GL_INVERT}};
const NamedValue kWrapModes[] = {{"Clamp", GL_CLAMP}, {"Repeat", GL_REPEAT}, {"ClampToEdge", GL_CLAMP_TO_EDGE}};

// Every value is read from its key's line: a missing one reads as 0 or "" and leaves the next line alone.
std::string Value(Tokenizer& tokens)
{
    return tokens.ReadString(false);
}
float FloatValue(Tokenizer& tokens)
{
    // Text that does not start with a number reads as 0, just as a missing value does.
    return float(std::atof(Value(tokens).c_str()));
}
int IntValue(Tokenizer& tokens)
{
    return std::atoi(Value(tokens).c_str());
}
// An integer: 0 false, anything else true (so a word such as "true" reads as false).
bool BoolValue(Tokenizer& tokens)
{
    return IntValue(tokens) != 0;
}
bool Is(const std::string& key, const char* word)
{
    return strcasecmp(key.c_str(), word) == 0;
}

// Tells ParseStage whether a colour name follows the generator on the line. A generator that takes
// a colour has to be listed here, or its colour word would be left over and read as the next key.
bool ReadsConstantColor(int colorGen)
{
    return colorGen == ColorGen::VertexAndConstant || colorGen == ColorGen::Constant ||
           colorGen == ColorGen::OriginAndConstant || colorGen == ColorGen::SavedAndConstant ||
           colorGen == ColorGen::SphereAndConstant || colorGen == ColorGen::PlanetAndConstant;
}
// Exact comparison is enough because the values are parsed, not calculated: the same text gives
// the same floats.
bool SameWave(const ShaderWave& a, const ShaderWave& b)
{
    return a.base == b.base && a.amplitude == b.amplitude && a.frequency == b.frequency && a.phase == b.phase;
}

// Checks both the constant colour and the wave whatever the generator is. A difference in the set
// the generator does not use only costs a missed reuse, never a wrong colour.
bool SameColorParameters(const ShaderStage& a, const ShaderStage& b)
{
    return a.color[0] == b.color[0] && a.color[1] == b.color[1] && a.color[2] == b.color[2] &&
           SameWave(a.colorWave, b.colorWave);
}

} // namespace

float ClockSecondsOfMinute()
{
    // Without a timer system time stands at 0, so waves and animations hold still.
    return g_timerSystem ? g_timerSystem->Uptime().seconds : 0.0f;
}

// This and the five lookups after it return 0 for an unknown name, as FindName does.
int ColorGenByName(const std::string& name)
{
    return FindName(kColorGenNames, "ColorGen", name);
}
int AlphaGenByName(const std::string& name)
{
    return FindName(kAlphaGenNames, "AlphaGen", name);
}
int UVModByName(const std::string& name)
{
    return FindName(kUVModNames, "UVMod", name);
}
int DeformVertsTypeByName(const std::string& name)
{
    return FindName(kDeformNames, "DeformVertsType", name);
}
int SortTypeByName(const std::string& name)
{
    return FindName(kSortNames, "SortType", name);
}
int GroundTypeByName(const std::string& name)
{
    return FindName(kGroundNames, "GroundType", name);
}

// A missing second word also reaches the fallback: "blendFunc SrcAlpha" gives GL_SRC_ALPHA with
// GL_ONE, a glow scaled by alpha.
GLenum ParseSourceBlend(const std::string& name)
{
    return FindValue(kSourceBlends, "Unknown source blend %s", GL_ONE, name);
}
GLenum ParseDestinationBlend(const std::string& name)
{
    return FindValue(kDestinationBlends, "Unknown dest blend %s", GL_ONE, name);
}
// Serves the alpha test, the depth test and the stencil test alike, so all three fall back to
// GL_LEQUAL.
GLenum ParseComparison(const std::string& name)
{
    return FindValue(kComparisons, "Unknown comparison func %s", GL_LEQUAL, name);
}
GLenum ParseStencilOperation(const std::string& name)
{
    return FindValue(kStencilOperations, "Unknown stencil action %s", GL_KEEP, name);
}
GLenum ParseWrapMode(const std::string& name)
{
    return FindValue(kWrapModes, "Unknown Clamp Mode %s", GL_CLAMP, name);
}

void ShaderWave::Parse(Tokenizer& tokens, ShaderWave& wave)
{
    // The order of these reads is the order of the numbers on the line, so they stay separate
    // statements. A line that stops early leaves the remaining values at 0.
    wave.base = FloatValue(tokens);
    wave.amplitude = FloatValue(tokens);
    wave.frequency = FloatValue(tokens);
    wave.phase = FloatValue(tokens);
}

float ShaderWave::EvaluateAt(const ShaderWave& wave, float offset, float seconds)
{
    // Frequency counts cycles per minute, while phase and offset count whole turns. With base 0.5,
    // amplitude 0.25 and frequency 30, half a second is 0.5 / 60 * 30 = 0.25 of a turn, where the
    // sine is 1, so the result is 0.75. A whole-number frequency gives the same value at 0 and 60
    // seconds, so a clock that restarts each minute causes no jump.
    return wave.base + wave.amplitude * std::sin(((seconds / 60.0f) * wave.frequency + wave.phase + offset) * 2.0f * kPi);
}

float ShaderWave::Evaluate(const ShaderWave& wave, float offset)
{
    return EvaluateAt(wave, offset, ClockSecondsOfMinute());
}

// Packs two answers into one number: 0 is per-vertex colour, 1 per-vertex colour with alpha, 2 one
// colour for the stage, 3 one colour with alpha. Vertex colour with Identity alpha gives 0, while
// Constant colour with Constant alpha gives 3.
int ComputeStageColorMode(int colorGen, int alphaGen, bool extraAlpha)
{
    bool perVertex = false;
    switch (colorGen)
    {
    case ColorGen::Vertex:
    case ColorGen::VertexAndConstant:
    case ColorGen::CodeGenerated:
    case ColorGen::Saved:
    case ColorGen::SavedAndConstant:
    case ColorGen::VertexAndNormal:
    case ColorGen::Planet:
    case ColorGen::PlanetAndConstant:
        perVertex = true;
        break;
    case ColorGen::Sphere:
    case ColorGen::SphereAndConstant:
    case ColorGen::SphereAndEntityLight:
        // Reads the lighting setting at the time of the call, so a stored mode goes stale if that
        // setting changes afterwards.
        perVertex = BetterLightingOn();
        break;
    default:
        break;
    }
    // These alphas vary by vertex, so they force a per-vertex mode even under a single colour:
    // Constant colour with Specular alpha gives 1, not 3.
    if (alphaGen == AlphaGen::CodeGenerated || alphaGen == AlphaGen::StageGenerated || alphaGen == AlphaGen::Specular)
        perVertex = true;
    bool needsAlpha = extraAlpha || alphaGen != AlphaGen::Identity;
    return needsAlpha ? (perVertex ? 1 : 3) : (perVertex ? 0 : 2);
}

// Expects the opening brace to have been read already and stops after the closing one, or at the
// end of the text. Keys match in any case. An unknown word is skipped, and so are its values, one
// by one, unless one of them happens to be a key.
void ParseStage(ShaderStage& stage, Tokenizer& tokens)
{
    std::string key;
    while (tokens.ReadToken(key, true))
    {
        if (key == "}")
            break;
        if (Is(key, "texture"))
            stage.texture = Value(tokens);
        else if (Is(key, "bumpTexture") || Is(key, "normalTexture"))
            stage.normalTexture = Value(tokens);
        else if (Is(key, "specularTexture"))
            stage.specularTexture = Value(tokens);
        else if (Is(key, "anim"))
        {
            // The rate comes first and the rest of the line is frames: "anim 10 a b c" is three
            // frames at 10 per second. A second anim line replaces the rate but adds to the
            // frames.
            stage.animFps = FloatValue(tokens);
            std::string frame;
            while (tokens.ReadToken(frame, false))
                stage.animFrames.push_back(frame);
        }
        else if (Is(key, "clamp"))
            stage.clampU = stage.clampV = ParseWrapMode(Value(tokens));
        else if (Is(key, "clampU"))
            stage.clampU = ParseWrapMode(Value(tokens));
        else if (Is(key, "clampV"))
            stage.clampV = ParseWrapMode(Value(tokens));
        else if (Is(key, "blendFunc"))
        {
            // Naming a blend function is what turns blending on; no separate key does it.
            stage.blendEnabled = true;
            stage.srcBlend = ParseSourceBlend(Value(tokens));
            stage.dstBlend = ParseDestinationBlend(Value(tokens));
        }
        else if (Is(key, "colorGen"))
        {
            stage.colorGen = ColorGenByName(Value(tokens));
            // What else is read depends on the generator: a colour name, four wave numbers or
            // nothing.
            if (ReadsConstantColor(stage.colorGen))
            {
                Color color;
                FindColor(color, Value(tokens));
                stage.color[0] = color.r;
                stage.color[1] = color.g;
                stage.color[2] = color.b;
            }
            else if (stage.colorGen == ColorGen::Wave || stage.colorGen == ColorGen::WaveAndLineOfSight)
                ShaderWave::Parse(tokens, stage.colorWave);
            // These flags are only ever switched on, and ParseShader gathers them into the
            // definition.
            if (stage.colorGen == ColorGen::Sphere || stage.colorGen == ColorGen::SphereAndConstant ||
                stage.colorGen == ColorGen::SphereAndEntityLight)
                stage.needsSphereNormals = true;
            if (stage.colorGen == ColorGen::VertexAndNormal || stage.colorGen == ColorGen::Planet ||
                stage.colorGen == ColorGen::PlanetAndConstant)
                stage.needsNormals = true;
        }
        else if (Is(key, "alphaGen"))
        {
            stage.alphaGen = AlphaGenByName(Value(tokens));
            if (stage.alphaGen == AlphaGen::Constant)
                stage.alphaConstant = FloatValue(tokens);
            else if (stage.alphaGen == AlphaGen::Wave)
                ShaderWave::Parse(tokens, stage.alphaWave);
            else if (stage.alphaGen == AlphaGen::Specular)
            {
                // The specular power is read from the same line, and the highlight needs normals
                // whatever the colour generator asks for.
                stage.specularPower = FloatValue(tokens);
                stage.needsNormals = true;
            }
            else if (stage.alphaGen == AlphaGen::Random)
                stage.alphaRandom = FloatValue(tokens);
        }
        else if (Is(key, "uvMod"))
        {
            UVModifier mod;
            // The type decides how many numbers follow, from two down to none.
            mod.type = UVModByName(Value(tokens));
            switch (mod.type)
            {
            case UVMod::Scroll:
                mod.scrollU = FloatValue(tokens);
                mod.scrollV = FloatValue(tokens);
                break;
            case UVMod::Scale:
                mod.scaleU = FloatValue(tokens);
                mod.scaleV = FloatValue(tokens);
                break;
            case UVMod::Offset:
                mod.offsetU = FloatValue(tokens);
                mod.offsetV = FloatValue(tokens);
                break;
            case UVMod::Rotate:
                mod.rotation = FloatValue(tokens);
                break;
            case UVMod::Flip:
                mod.flipU = BoolValue(tokens);
                mod.flipV = BoolValue(tokens);
                break;
            default:
                break;
            }
            // Each uvMod line adds an entry, so modifiers stay in the order they were written.
            stage.uvMods.push_back(mod);
        }
        else if (Is(key, "alphaTest"))
        {
            // The key itself enables the test; the comparison and reference value follow it.
            stage.alphaTestEnabled = true;
            stage.alphaFunc = ParseComparison(Value(tokens));
            stage.alphaRef = FloatValue(tokens);
        }
    }
    // Waits for the end of the block because colorGen and alphaGen may come in either order.
    stage.colorMode = ComputeStageColorMode(stage.colorGen, stage.alphaGen, false);
}

// Relies on the definition's name being set beforehand, both for the error about extra stages and
// for the default blend group.
void ParseShader(ShaderDefinition& definition, Tokenizer& tokens)
{
    std::string token;
    tokens.ReadToken(token, true); // the "{", whatever it is
    while (tokens.ReadToken(token, true))
    {
        if (token == "}")
            break;
        if (token == "{")
        {
            if (definition.stages.size() >= kMaxShaderStages)
            {
                // The draw batch keeps one alpha array per stage; a further stage is read and dropped.
                PrintError(FormatString("Shader %s has more than %d stages; stage dropped\n",
                                        definition.name.c_str(), int(kMaxShaderStages)));
                // The extra stage is still parsed, into a throwaway, so that its keys and closing
                // brace are consumed. Otherwise that brace would end the shader early.
                ShaderStage dropped;
                ParseStage(dropped, tokens);
                continue;
            }
            definition.stages.emplace_back();
            ParseStage(definition.stages.back(), tokens);
            // One stage needing normals is enough for the whole shader, and a later stage cannot
            // clear the flag.
            definition.needsNormals = definition.needsNormals || definition.stages.back().needsNormals;
            definition.needsSphereNormals =
                definition.needsSphereNormals || definition.stages.back().needsSphereNormals;
        }
        else if (Is(token, "cull"))
        {
            std::string name = Value(tokens);
            // Only None switches culling off. The other words choose a face and leave the enabled
            // flag as it was, as does an unknown word.
            if (Is(name, "None"))
                definition.cullEnabled = false;
            else if (Is(name, "Back"))
                definition.cullFace = GL_BACK;
            else if (Is(name, "Front"))
                definition.cullFace = GL_FRONT;
            else if (Is(name, "Both"))
                definition.cullFace = GL_FRONT_AND_BACK;
            else
                LogDeveloper(FormatString("Unknown cull type %s", name.c_str()));
        }
        else if (Is(token, "deformVerts"))
        {
            DeformVerts deform;
            deform.type = DeformVertsTypeByName(Value(tokens));
            // Each type reads only its own numbers; Wave and Wind take an amount followed by the
            // four wave values.
            if (deform.type == DeformVertsType::Offset)
                deform.offset = FloatValue(tokens);
            else if (deform.type == DeformVertsType::Wave || deform.type == DeformVertsType::Wind)
            {
                deform.amount = FloatValue(tokens);
                ShaderWave::Parse(tokens, deform.wave);
            }
            else if (deform.type == DeformVertsType::MinZ)
                deform.minZ = FloatValue(tokens);
            definition.deforms.push_back(deform);
            // Set for every deform, whatever its type.
            definition.needsNormals = true;
        }
        else if (Is(token, "sort"))
            definition.sort = SortTypeByName(Value(tokens));
        else if (Is(token, "groundType"))
            definition.groundType = GroundTypeByName(Value(tokens));
        else if (Is(token, "burnedShader"))
            definition.burnedShader = Value(tokens);
        else if (Is(token, "testDepth"))
            definition.testDepth = BoolValue(tokens);
        else if (Is(token, "writeDepth"))
            definition.writeDepth = BoolValue(tokens);
        else if (Is(token, "depthFunc"))
            definition.depthFunc = ParseComparison(Value(tokens));
        else if (Is(token, "depthRange"))
        {
            definition.depthNear = FloatValue(tokens);
            definition.depthFar = FloatValue(tokens);
        }
        else if (Is(token, "writeColor"))
            definition.writeColor = BoolValue(tokens);
        else if (Is(token, "blendGroup"))
            definition.blendGroup = Value(tokens);
        else if (Is(token, "dontBlend"))
            definition.blendingAllowed = false;
        else if (Is(token, "stencilFunc"))
        {
            // Only stencilFunc enables the stencil test; a stencilOp line by itself sets the
            // operations without turning it on.
            definition.stencilEnabled = true;
            definition.stencilFunc = ParseComparison(Value(tokens));
            definition.stencilRef = IntValue(tokens);
        }
        else if (Is(token, "stencilOp"))
        {
            // The order is stencil failure, depth failure, then pass, matching the arguments of
            // glStencilOp. Left-out words become Keep.
            definition.stencilFail = ParseStencilOperation(Value(tokens));
            definition.stencilDepthFail = ParseStencilOperation(Value(tokens));
            definition.stencilPass = ParseStencilOperation(Value(tokens));
        }
        else if (Is(token, "useMipMaps"))
            definition.useMipMaps = BoolValue(tokens);
        else if (Is(token, "useFiltering"))
            definition.useFiltering = BoolValue(tokens);
        else if (Is(token, "BlocksCollision"))
            definition.blocksCollision = true;
        else if (Is(token, "BlocksSight"))
            definition.blocksSight = true;
        else if (Is(token, "useShaderTime"))
            definition.useShaderTime = BoolValue(tokens);
        else if (Is(token, "highlightsSurface"))
            definition.highlightsSurface = BoolValue(tokens);
        else if (Is(token, "polygonOffset"))
        {
            // The first number is the switch, so "polygonOffset 1 -1 -2" enables an offset with
            // factor -1 and units -2.
            definition.polygonOffsetEnabled = BoolValue(tokens);
            definition.polygonOffsetFactor = FloatValue(tokens);
            definition.polygonOffsetUnits = FloatValue(tokens);
        }
    }
    // Without an explicit group a shader forms one under its own name, so "Foo" gets "Foo.sdr". A
    // shader with neither group nor stages keeps an empty group and hash 0.
    if (definition.blendGroup.empty() && !definition.stages.empty())
        definition.blendGroup = definition.name + ".sdr";
    definition.blendGroupHash = definition.blendGroup.empty() ? 0 : StringHash(definition.blendGroup);
    if (definition.stages.empty())
        return;
    // A stage repeats the previous colour only when its generator and that generator's values match:
    // two Constant stages of different colours must keep their own.
    const ShaderStage* last = &definition.stages[0];
    // The pointer stays on the latest stage with a colour of its own. For Constant red, red, blue
    // the second becomes SameAsPreviousStage and the third is compared with the first, differs,
    // and takes over. The vector must not grow during this loop, or the pointer would dangle.
    // Colour modes were already set in ParseStage, so a changed stage keeps the mode of its
    // original generator.
    for (size_t i = 1; i < definition.stages.size(); ++i)
    {
        ShaderStage& stage = definition.stages[i];
        if (stage.colorGen == last->colorGen && SameColorParameters(stage, *last))
            stage.colorGen = ColorGen::SameAsPreviousStage;
        else if (stage.colorGen != ColorGen::SameAsPreviousStage)
            last = &stage;
    }
}

// Appends to the list without clearing it, so several texts can be collected in one. Ids run
// upward from firstId in text order: starting at 100, three shaders get 100, 101 and 102. Repeated
// names are not merged; each gets its own entry and id.
void ParseShaderFile(const char* text, int size, int firstId, std::vector<std::unique_ptr<ShaderDefinition>>& out)
{
    Tokenizer tokens;
    tokens.SetText8Bit(text, size);
    std::string name;
    int id = firstId;
    while (tokens.ReadToken(name, true))
    {
        auto definition = std::make_unique<ShaderDefinition>();
        definition->id = id++;
        // The name has to be stored before ParseShader runs, because the default blend group is
        // built from it.
        definition->name = name;
        ParseShader(*definition, tokens);
        out.push_back(std::move(definition));
    }
}
