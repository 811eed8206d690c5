/*
 * Turns a background definition into one placed element, drawing each property from a shared
 * random stream, so the order of the draws decides the resulting layout.
 */
#include "gamedata/BackgroundElement.h"

#include "core/Random.h"
#include "gamedata/BackgroundDefinition.h"
#include "gamedata/GameData.h"
#include "content/ShaderHandles.h"

namespace
{
constexpr int kBackgroundStream = 2;

float Draw()
{
    return g_random ? g_random->Float(kBackgroundStream) : 0.0f;
}
} // namespace

void BackgroundElement::Init(BackgroundElement& element, const BackgroundDefinition* definition)
{
    element.definition = definition;
    if (!definition)
        return;
    if (g_shaderHandles)
        g_shaderHandles->SetShaderHandle(definition->Texture, element.shader, kShaderKind);

    element.size = definition->MinSize + Draw() * (definition->MaxSize - definition->MinSize);
    element.distance = definition->MinDist + Draw() * (definition->MaxDist - definition->MinDist);
    // A fixed rotation takes no draw, so this flag also shifts which random numbers the position
    // gets.
    element.rotation = definition->RotationRandom ? Draw() * 360.0f : definition->Rotation;

    // Anywhere from half a level before to half a level beyond it.
    const float w = g_gameData ? g_gameData->LevelWidth : 0.0f;
    const float h = g_gameData ? g_gameData->LevelHeight : 0.0f;
    // A level 1000 wide gives x from -500 to 1500 before the division by distance.
    element.x = -0.5f * w + Draw() * (1.5f * w - (-0.5f * w));
    element.y = -0.5f * h + Draw() * (1.5f * h - (-0.5f * h));
    if (element.distance > 0.0f)
    {
        element.x /= element.distance;
        element.y /= element.distance;
    }

    // Added after the division, so the offset is not reduced by distance.
    float ox = 0.0f;
    float oy = 0.0f;
    definition->RandomOffset(ox, oy);
    element.x += ox;
    element.y += oy;
}
