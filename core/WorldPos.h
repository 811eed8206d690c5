// World positions: a level index ("cell") and coordinates local to that level. Whenever two positions
// lie in different levels, one is re-expressed relative to the other's level through the world's level
// neighbours and grid, so differences, ranges and boxes work across level borders.
#pragma once

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

class MessageBuffer;
struct WorldPos3;

// A level's width and height in world units, the same for every level. The shell copies them from the
// game data once at start-up (with the grid values); while they are 0 no position changes level.
struct WorldLevelSize
{
    float width = 0.0f;
    float height = 0.0f;
};
extern WorldLevelSize g_worldLevelSize;

struct WorldPos2
{
    int cell = -1; // level index, -1 for none
    float x = 0.0f;
    float y = 0.0f;
    bool valid = true;

    WorldPos2() = default;
    WorldPos2(int cell_, float x_, float y_) : cell(cell_), x(x_), y(y_) {}

    void Copy(const WorldPos2& other) { *this = other; }
    // Copies cell, x and y and marks the position valid.
    void SetValid(const WorldPos2& other);
    static WorldPos2 FromPos3(const WorldPos3& p);

    // One step into the neighbouring level when the position left its own (valid positions only);
    // unchanged where there is no neighbour. Local coordinates end in 0 <= x < W, 0 <= y < H.
    void Normalize();
    // The same place expressed in the target level; unrelated levels are placed far away so that
    // range tests fail.
    void ChangeCell(int target);
    // x into 0 to W - 1, y into 0 to H - 1.
    void Clamp();
    // In place: adds the vector and normalises.
    void AddVector(const Vec2& v);

    // The vector from a to b.
    static Vec2 Difference(const WorldPos2& a, const WorldPos2& b);
    static float Distance(const WorldPos2& a, const WorldPos2& b);
    // Same cell and exactly the same x and y; valid is not compared.
    static bool Equals(const WorldPos2& a, const WorldPos2& b);
    // The difference lies within r on both axes (a square, borders included).
    static bool InRange(const WorldPos2& a, const WorldPos2& b, float r);
    static bool InBox(const WorldPos2& centre, const WorldPos2& p, float hx, float hy);
    // Distance of point from the segment start-end.
    static float SegmentDistance(const WorldPos2& start, const WorldPos2& end, const WorldPos2& point);
    // A copy moved by the vector and normalised.
    static WorldPos2 Offset(const WorldPos2& p, const Vec2& v);

    // Stream form: cell as a 32-bit int, then x and y as floats; valid is not written.
    void Write(MessageBuffer& buffer) const;
    static WorldPos2 Read(MessageBuffer& buffer);
};

struct WorldPos3
{
    int cell = -1;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool valid = true;

    WorldPos3() = default;
    WorldPos3(int cell_, const Vec3& v) : cell(cell_), x(v.x), y(v.y), z(v.z) {}

    void Copy(const WorldPos3& other) { *this = other; }
    // Cell, x and y of the position, height 0, valid.
    static WorldPos3 FromWorldPos2(const WorldPos2& p);

    // As WorldPos2::Normalize, but local coordinates end in 0 <= x <= W, 0 <= y <= H; z never changes.
    void Normalize();
    void ChangeCell(int target);
    void AddVector(const Vec3& v);

    // position + vector, normalised.
    static WorldPos3 Add(const WorldPos3& p, const Vec3& v);
    static Vec3 Difference(const WorldPos3& a, const WorldPos3& b);
};
