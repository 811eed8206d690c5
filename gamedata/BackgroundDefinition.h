// A background definition ("Background" entry): one kind of flat textured element that a level
// scatters over its background. Levels choose definitions by Weight and cap each at MaxUses.
#pragma once

#include "core/SimpleData.h"

#include <string>

class BackgroundDefinition : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);

    // A random offset within +-MaxOffset on each axis, x drawn before y (random stream 2).
    void RandomOffset(float& x, float& y) const;

    std::string Texture;  // "Texture": loaded as a shader
    float MinSize = 0.0f; // "MinSize", "MaxSize"
    float MaxSize = 0.0f;
    int MaxUses = 0;      // "MaxUses": most elements in one level, 0 for no limit
    float Weight = 0.0f;  // "Weight"
    float MinDist = 0.0f; // "MinDist", "MaxDist": the parallax divisor's range
    float MaxDist = 0.0f;
    bool RotationRandom = false; // "RotationRandom"
    float Rotation = 0.0f;       // "Rotation", degrees, used when RotationRandom is off
    float MaxOffsetX = 0.0f;     // "MaxOffset": "x y"
    float MaxOffsetY = 0.0f;
    float ZoomFactor = 0.0f; // "ZoomFactor", for the renderer
};
