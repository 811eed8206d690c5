/*
 * Reads a formation's slot offsets from its database entry and turns one of them into a world
 * position relative to a leader's place, facing and speed.
 */
#include "gamedata/Formation.h"

#include "content/DatabaseEntry.h"
#include "core/Tokenizer.h"
#include "core/WorldPos.h"
#include "core/math/Angles.h"
#include "core/math/Matrix3.h"
#include "core/math/Vec3.h"

#include <string>

void Formation::ReadDatabase(DatabaseEntry* entry)
{
    OutOfFormationRange = DatabaseEntry::GetFloat(entry, "OutOfFormationRange");
    // The entry can change on a live object, so old offsets go first; otherwise slots would pile
    // up.
    Offsets.clear();
    std::vector<std::string> texts;
    DatabaseEntry::GetStrings(entry, "FormationOffset", texts);
    for (const std::string& text : texts)
        Offsets.push_back(ParseVec2FromString(text));
}

WorldPos2 Formation::GetPosition(const Formation& formation, const WorldPos2& leaderPosition, float facing,
                                 float speed, float timeAhead, int slot, bool half)
{
    WorldPos2 result = leaderPosition;
    if (slot < 0 || slot >= int(formation.Offsets.size()))
    {
        result.valid = true;
        return result;
    }
    // d is the offset's x axis. With d = (1, 0) the heading below is (0, 1), the y axis.
    Vec2 d = Vec2::FromAngle(NormalizeAngle360(facing - 90.0f));
    d.Normalize();
    if (timeAhead != 0.0f)
    {
        // Where the leader will be: along its heading, which is d turned by +90 degrees.
        const Vec2 heading(-d.y, d.x);
        result.x += heading.x * speed * timeAhead;
        result.y += heading.y * speed * timeAhead;
        result.Normalize();
    }
    const Vec2& offset = formation.Offsets[size_t(slot)];
    Vec3 turned =
        Vec3::Transform(Vec3(offset.x, offset.y, 0.0f), Matrix3::FromDirection(Vec3(d.x, d.y, 0.0f)));
    // Only the turned offset shrinks; the look-ahead is already in result.
    if (half)
        turned *= 0.5f;
    return WorldPos2::Offset(result, Vec2(turned.x, turned.y));
}
