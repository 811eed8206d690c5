// One element of a level's background, placed by the level code from a BackgroundDefinition.
#pragma once

#include "content/ResourceManager.h"

class BackgroundDefinition;

class BackgroundElement
{
public:
    // Keeps the definition, requests its shader and places the element: size, distance, rotation
    // and position are drawn from random stream 2, in that order, then the definition's offset.
    static void Init(BackgroundElement& element, const BackgroundDefinition* definition);

    static constexpr int kShaderKind = 5; // the request value of background shaders

    const BackgroundDefinition* definition = nullptr; // not owned
    ResourceHandle shader;
    float size = 0.0f;
    float distance = 0.0f;
    float rotation = 0.0f; // degrees
    float x = 0.0f;        // on the background plane
    float y = 0.0f;
    bool flat = false; // a square of the base background, drawn as a ground tile (else a sprite)
};
