// A world size a world entry can be played at: the grid's width and height and the factors that
// scale section depth and size, secret levels, quest times and area choices.
#pragma once

#include <string>

class DatabaseEntry;

struct WorldSize
{
    std::string name; // the entry's "Name", which identifies the size (not the entry's own name)
    int sectionLevelDepth = 0;
    float sectionMinLevelsMult = 0.0f;
    float numSecretLevelsMult = 0.0f;
    int width = 0;
    int height = 0;
    float depthMult = 1.0f; // 0 reads as 1
    int entryId = -1;
    float questTimeMult = 1.0f; // 0 reads as 1
    float extensionChangeMult = 0.0f;
    float areaSizeWeightMult = 0.0f;

    void Read(const DatabaseEntry* entry);
};
