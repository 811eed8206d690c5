// Small decisions the world passes and the client mirrors ask: the shadow mode the settings allow,
// the built-in outline, glow and show-through shaders, scenery in the way of the player, the
// density of repeated scenery and where a shadow reaches the ground.
#include "render/GraphicsSystem.h"

#include "content/AnimationResource.h"
#include "content/ModelResource.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// InWayAlphaType values.
constexpr int kInWaySouth = 2, kInWayEast = 3, kInWayBelow = 4;
// Positions of the outline slots in the built-in table (slots 36 to 50).
constexpr int kOutlineCyan = 29, kOutlineGreen = 30, kOutlineDarkGreen = 31, kOutlineWhite = 32,
              kOutlineOrange = 33, kOutlineBlue = 34, kOutlineRed = 35;
// These positions follow the outline slots in the built-in table: position 36 is slot 43, because
// a position is its slot less 7. Moving a table row means changing the constant here as well.
constexpr int kPlanetCyan = 36, kPlanetGreen = 37, kPlanetWhite = 38, kPlanetOrange = 39, kPlanetBlue = 40,
              kPlanetRed = 41;
constexpr int kStarbaseOrange = 42, kStarbaseRed = 43;
// Show-through-walls handles: cyan, green, white, orange, blue, red.
constexpr int kThroughCyan = 0, kThroughGreen = 1, kThroughWhite = 2, kThroughOrange = 3, kThroughBlue = 4,
              kThroughRed = 5;

// ColorTable indices that select an outline.
constexpr int kColourRed = 1, kColourGreen = 2, kColourBlue = 3, kColourOrange = 6, kColourCyan = 8,
              kColourDarkGreen = 34;

// The position of colour's entry in a table of the six colours (red, green, blue, orange, cyan, dark
// green) or the last for any other.
int PickByColour(int colour, const int (&positions)[7])
{
    // The colour numbers have gaps (1, 2, 3, 6, 8, 34), so they can't index a table directly. A
    // caller's seven entries must keep the order red, green, blue, orange, cyan, dark green,
    // fallback.
    switch (colour)
    {
    case kColourRed: return positions[0];
    case kColourGreen: return positions[1];
    case kColourBlue: return positions[2];
    case kColourOrange: return positions[3];
    case kColourCyan: return positions[4];
    case kColourDarkGreen: return positions[5];
    default: return positions[6];
    }
}

// Decides from the place alone whether a piece of repeated scenery is shown, so the answer is the
// same each frame without being stored. Positions within one unit square of a level share one
// answer.
bool DensityAccepts(WorldPos3 position, const UserVarRef& density)
{
    // Works on this function's own copy, before the cell and coordinates are read for the seed.
    position.Normalize();
    int32_t levelSeed = 0;
    if (g_world && position.cell >= 0 && position.cell < g_world->LevelCount())
        levelSeed = g_world->GetStoredLevelSeed(position.cell);
    // 32-bit products with wrap-around, the same on every machine.
    const uint32_t seed = uint32_t(levelSeed) * uint32_t(int32_t(std::floor(position.y))) *
                          uint32_t(int32_t(std::floor(position.x)));
    // Reseeding just before the draw makes the result independent of earlier draws. It also
    // restarts this generator for whoever else draws from number 3.
    if (g_random)
        g_random->Seed(3, seed);
    const float value = density.IsValid(false) ? density.GetFloat() : 0.0f;
    if (value <= 0.0f)
        return false;
    // The draw for a place does not depend on the density, so raising the setting only adds
    // scenery: a draw of 0.4 is refused at 0.3 and accepted at 0.5.
    return g_random && g_random->Float(3) < value;
}
} // namespace

void GraphicsSystem::UpdateShadowMode()
{
    // An unusable setting counts as 0, and a number outside 0 to 6 is pulled to the nearer end, so
    // 9 becomes 6.
    m_shadowMode = std::clamp(r_shadows.IsValid(false) ? r_shadows.GetInt() : 0, 0, 6);
}

int GraphicsSystem::GetShadowMode() const
{
    // The editor hides the mode without changing the stored one, which is back as soon as the
    // editor closes.
    return modelEditorActive ? 0 : m_shadowMode;
}

bool GraphicsSystem::HasProjectedShadows() const
{
    return !modelEditorActive && m_shadowMode >= 2 && m_shadowMode <= 6;
}

bool GraphicsSystem::HasAdvancedShadows() const
{
    // Modes 4 to 6 are a subset of the projected modes 2 to 6, so a true answer here implies one
    // from HasProjectedShadows.
    return !modelEditorActive && m_shadowMode >= 4 && m_shadowMode <= 6;
}

// Picks an entry of the built-in table; planet is tested first and wins when both flags are set.
// The pointer is never null, but the handle behind it may still be unset.
const ResourceHandle* GraphicsSystem::GetOutlineShader(int colour, bool planet, bool starbase) const
{
    if (planet)
        return GetPlanetOutlineShader(colour);
    // Starbases have two outlines: red for red, orange for every other colour.
    if (starbase)
        return &m_builtInShaders[colour == kColourRed ? kStarbaseRed : kStarbaseOrange];
    // Listed in PickByColour's order, not in the table's; the last entry, white, serves colours
    // without an outline of their own.
    static const int plain[7] = {kOutlineRed,  kOutlineGreen, kOutlineBlue,     kOutlineOrange,
                                 kOutlineCyan, kOutlineDarkGreen, kOutlineWhite};
    return &m_builtInShaders[PickByColour(colour, plain)];
}

const ResourceHandle* GraphicsSystem::GetPlanetOutlineShader(int colour) const
{
    // No dark green planet outline: white stands in.
    static const int planet[7] = {kPlanetRed, kPlanetGreen, kPlanetBlue, kPlanetOrange,
                                  kPlanetCyan, kPlanetWhite, kPlanetWhite};
    return &m_builtInShaders[PickByColour(colour, planet)];
}

const ResourceHandle* GraphicsSystem::GetShowThroughWallsShader(int colour) const
{
    // Dark green has no handle of its own here and shares white with unknown colours.
    static const int through[7] = {kThroughRed,  kThroughGreen, kThroughBlue, kThroughOrange,
                                   kThroughCyan, kThroughWhite, kThroughWhite};
    return &m_showThroughWalls[PickByColour(colour, through)];
}

const ResourceHandle* GraphicsSystem::GetItemGlowShader(unsigned rarity) const
{
    // The list is empty until RequestBuiltInResources sizes it, so its size is tested as well as
    // the rarity count. A negative rarity arrives as a huge unsigned number and also takes the
    // white outline.
    if (rarity < unsigned(kItemRarities) && rarity < m_glowShaders.size())
        return &m_glowShaders[rarity];
    return &m_builtInShaders[kOutlineWhite];
}

// Tells whether a model should fade. The "below" type tests the reference point against the
// model's footprint; the others compare the player's place with the model's, and only cases that
// stay open are settled by rectangles on the screen.
bool GraphicsSystem::IsModelInTheWay(const WorldPos2& reference, const ResourceHandle& modelHandle,
                                     const WorldPos2& position, int direction, float scale,
                                     const ScreenRect& playerRect) const
{
    if (!g_gameData || !g_gameData->FadeOutObjectsInWay || !playerPositionSource)
        return false;
    WorldPos2 player;
    if (!playerPositionSource(player))
        return false;
    auto* model = modelHandle.IsValid() ? dynamic_cast<ModelResource*>(modelHandle.Get()) : nullptr;
    if (!model || model->m_inWayAlphaType == 0)
        return false;
    if (model->m_inWayAlphaType == kInWayBelow)
    {
        // The footprint turns with the model in quarter turns, and the corners are re-paired so
        // that a stays the lower one. With lo (-10, -20) and hi (30, 40), direction 2 gives a
        // (-20, -30) and b (40, 10). Odd directions keep the unturned box.
        const Vec2 lo = model->m_inWayMinOffset, hi = model->m_inWayMaxOffset;
        Vec2 a = lo, b = hi;
        switch (direction)
        {
        case 2: a = Vec2(lo.y, -hi.x); b = Vec2(hi.y, -lo.x); break;
        case 4: a = Vec2(-hi.x, -hi.y); b = Vec2(-lo.x, -lo.y); break;
        case 6: a = Vec2(-hi.y, lo.x); b = Vec2(-lo.y, hi.x); break;
        default: break;
        }
        // Compared in the model's cell: a footprint is far smaller than a level.
        return reference.cell == position.cell && reference.x >= position.x + a.x &&
               reference.x <= position.x + b.x && reference.y >= position.y + a.y && reference.y <= position.y + b.y;
    }
    if (g_gameData->OnlyFadeOutObjectsAbove)
        return false;
    const Vec2 d = WorldPos2::Difference(player, position);
    if (d.x <= 0.0f && d.y >= 0.0f)
        return false;
    const int type = model->m_inWayAlphaType;
    const bool straight = direction == 0 || direction == 4;
    const bool turned = direction == 2 || direction == 6;
    // A quarter turn swaps the axis that matters: south tests d.y when straight and d.x when
    // turned, and east does the reverse. Odd directions fall through to the general test.
    if (type == kInWaySouth && (straight || turned))
        return straight ? d.y < 0.0f : d.x > 0.0f;
    if (type == kInWayEast && (straight || turned))
        return straight ? d.x > 0.0f : d.y < 0.0f;
    // Together with the quadrant refused earlier this leaves only d.y < d.x: (5, 3) goes on to the
    // screen test, (3, 5) and (-5, -3) do not.
    if ((d.x >= 0.0f && d.y >= 0.0f && d.y >= d.x) || (d.x <= 0.0f && d.y <= 0.0f && d.y >= d.x))
        return false;
    ScreenRect rect;
    if (!GetModelScreenRect(modelHandle, rect, WorldPos3::FromWorldPos2(position), 0.0f, scale))
        return false;
    // Two rectangles are apart only if one ends strictly before the other begins, so touching
    // edges count as overlap.
    return !(rect.x1 < playerRect.x0 || rect.x0 > playerRect.x1 || rect.y1 < playerRect.y0 ||
             rect.y0 > playerRect.y1);
}

// Projects the eight corners of the bounds of the model's first animation and returns the
// rectangle around them. On failure rect is left as the caller had it.
bool GraphicsSystem::GetModelScreenRect(const ResourceHandle& modelHandle, ScreenRect& rect,
                                        const WorldPos3& position, float frame, float scale) const
{
    auto* model = modelHandle.IsValid() ? dynamic_cast<ModelResource*>(modelHandle.Get()) : nullptr;
    const ModelAnimation* entry = model ? model->GetAnimationByIndex(0) : nullptr;
    const AnimationResource* animation = entry ? entry->GetAnimationResource() : nullptr;
    if (!animation || !worldToScreen)
        return false;
    // A frame past the end falls back to 0, not to the last one: with 10 frames, 9.7 gives 9 and
    // 10.0 gives 0.
    const int index = frame > 0.0f && frame < float(animation->GetFrameCount()) ? int(frame) : 0;
    Vec3 lo = animation->GetBoundsMin(index) * scale, hi = animation->GetBoundsMax(index) * scale;
    const Vec2 s = model->m_inWayScale;
    // The first scale factor serves both ground axes and the second the height.
    lo = Vec3(lo.x * s.x, lo.y * s.x, lo.z * s.y);
    hi = Vec3(hi.x * s.x, hi.y * s.x, hi.z * s.y);
    for (int corner = 0; corner < 8; ++corner)
    {
        // Each bit of the counter picks one axis: corner 5 (binary 101) is hi.x, lo.y, hi.z.
        const Vec3 c((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        const Vec2 p = worldToScreen(WorldPos3::Add(position, c));
        if (corner == 0)
        {
            rect.x0 = rect.x1 = p.x;
            rect.y0 = rect.y1 = p.y;
            continue;
        }
        rect.x0 = std::min(rect.x0, p.x);
        rect.x1 = std::max(rect.x1, p.x);
        rect.y0 = std::min(rect.y0, p.y);
        rect.y1 = std::max(rect.y1, p.y);
    }
    return true;
}

bool GraphicsSystem::IsDetailModelShown(const WorldPos3& position) const
{
    return DensityAccepts(position, r_detailModels);
}

bool GraphicsSystem::IsLightModelShown(const WorldPos3& position) const
{
    const float value = r_lightModels.IsValid(false) ? r_lightModels.GetFloat() : 0.0f;
    // Near full density the draw is skipped, so nothing is left out and generator 3 is not
    // reseeded.
    if (value >= 0.99f)
        return true;
    return DensityAccepts(position, r_lightModels);
}

// Follows direction d from the point (x, y, z) to the plane z = 0. The zero vector stands for "no
// hit", so a caller can't tell it from a hit at the origin.
Vec3 ProjectOntoGround(const Vec3& d, float x, float y, float z)
{
    // A ray that never comes down never meets the ground.
    if (!(d.z < 0.0f))
        return Vec3();
    // The number of steps of d down to the ground: from z 10 with d (1, 0, -2) it is 5, so the hit
    // lies 5 further along x.
    const float t = -z / d.z;
    const Vec3 out(x + d.x * t, y + d.y * t, 0.0f);
    // An almost level ray can overflow to infinity, which would ruin a box extended by it.
    if (!std::isfinite(out.x) || !std::isfinite(out.y))
        return Vec3();
    return out;
}

// Grows box by the ground points of the eight corners. Corners and box must share one origin, with
// the ground at its z = 0.
void ExtendBoxByShadow(Vec3 direction, const Vec3& maxCorner, const Vec3& minCorner, BoundingBox& box)
{
    direction.Normalize();
    for (int corner = 0; corner < 8; ++corner)
    {
        const float x = (corner & 2) ? maxCorner.x : minCorner.x;
        const float y = (corner & 1) ? maxCorner.y : minCorner.y;
        const float z = (corner & 4) ? maxCorner.z : minCorner.z;
        ExtendBox(box, ProjectOntoGround(direction, x, y, z));
    }
}
