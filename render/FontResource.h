// One bitmap font as a shared resource: its metrics and the shader of its page image
// ("Textures/Fonts/<name>.tga", interface kind).
#pragma once

#include "content/ResourceManager.h"
#include "render/FontFile.h"

#include <string>

class FontResource : public Resource
{
public:
    ~FontResource() override;

    // The create function of "fnt", and its fallback (the built-in metrics with the same page).
    static Resource* Create(const std::string& name, char* data, int size, int kind);
    static Resource* CreateDefault(const std::string& name);

    std::string name; // the file name without folder and extension
    FontMetrics metrics;
    ResourceHandle page;

private:
    void RequestPage(const std::string& resourceName);
};
