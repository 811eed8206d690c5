// Lens flares ("flr" files under "Effects"): discs along the line from a light through the middle of
// the view. An entity whose entry names a flare holds it; the flare pass draws it after the world.
#pragma once

#include "content/ResourceManager.h"
#include "core/math/Vec3.h"

#include <memory>
#include <string>
#include <vector>

class Tokenizer;

struct FlareElement
{
    ResourceHandle shader;
    float position = 0.0f; // 0 at the light, 1 on the view axis at the light's distance
    float size = 0.0f;
    float alpha = 0.0f;
    Vec3 colour;
};

class Flare : public Resource
{
public:
    static Resource* Create(const std::string& name, char* data, int size, int userValue);
    static Resource* CreateDefault(const std::string& name);
    static const char* const kDefaultText;

    void Read(const std::string& name, Tokenizer& t);

    std::vector<std::unique_ptr<FlareElement>> elements; // in file order
};
