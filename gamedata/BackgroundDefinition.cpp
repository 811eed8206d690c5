/*
 * Loads the ranges for scattered background elements from a database entry and draws the random
 * offset that is added to an element's position.
 */
#include "gamedata/BackgroundDefinition.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/Tokenizer.h"

namespace
{
constexpr int kBackgroundStream = 2;

float Draw()
{
    return g_random ? g_random->Float(kBackgroundStream) : 0.0f;
}
} // namespace

void BackgroundDefinition::ReadDatabase(DatabaseEntry* entry)
{
    Texture = DatabaseEntry::GetString(entry, "Texture");
    MinSize = DatabaseEntry::GetFloat(entry, "MinSize");
    MaxSize = DatabaseEntry::GetFloat(entry, "MaxSize");
    MaxUses = DatabaseEntry::GetInt(entry, "MaxUses");
    Weight = DatabaseEntry::GetFloat(entry, "Weight");
    MinDist = DatabaseEntry::GetFloat(entry, "MinDist");
    MaxDist = DatabaseEntry::GetFloat(entry, "MaxDist");
    RotationRandom = DatabaseEntry::GetInt(entry, "RotationRandom") != 0;
    Rotation = DatabaseEntry::GetFloat(entry, "Rotation");
    // Zeroed before parsing so that an offset from an earlier entry cannot survive a text that
    // sets nothing.
    MaxOffsetX = MaxOffsetY = 0.0f;
    ParseVec2FromString(DatabaseEntry::GetString(entry, "MaxOffset"), MaxOffsetX, MaxOffsetY);
    ZoomFactor = DatabaseEntry::GetFloat(entry, "ZoomFactor");
}

void BackgroundDefinition::RandomOffset(float& x, float& y) const
{
    // Maps a 0 to 1 draw onto the symmetric range: with MaxOffsetX 10, a draw of 0.75 gives -10 +
    // 0.75 * 20 = 5.
    x = -MaxOffsetX + Draw() * (MaxOffsetX - (-MaxOffsetX));
    y = -MaxOffsetY + Draw() * (MaxOffsetY - (-MaxOffsetY));
}
