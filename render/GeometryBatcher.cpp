// The appenders of the draw batch: the standard quad, screen quads and triangles, and the geometry
// of tiles, blended tiles, particles, beams and swipes. Positions are in the camera's cell, screen
// geometry in GL's -1..1.
#include "render/GraphicsSystem.h"

#include "core/math/Angles.h"
#include "core/Random.h"
#include "render/Shader.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kBeamRandomStream = 3; // reseeded per beam, so a beam jitters the same way every frame
const Vec3 kUp(0.0f, 0.0f, 1.0f);
// The tangent lies along x; its fourth component is the sign used to derive the third axis.
const Vec4 kTangent(1.0f, 0.0f, 0.0f, 1.0f);

uint32_t Packed(const Color& colour, float alpha)
{
    return PackColour(colour.r, colour.g, colour.b, alpha);
}

uint32_t Packed(const Vec3& colour, float alpha)
{
    return PackColour(colour.x, colour.y, colour.z, alpha);
}

// Gives count vertices from base the same upward frame. The normal and tangent arrays must already
// reach that far, so callers do this only when they passed normals as true while growing the
// batch.
void FlatNormals(DrawBatch& batch, uint32_t base, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        batch.normals[base + i] = kUp;
        batch.tangents[base + i] = kTangent;
    }
}
} // namespace

// Mind the parameter order: v0 and v3 are one edge, v1 and v2 the opposite one, while the batch
// stores them as 0, 1, 2, 3 around the quad. Nothing is grown here: the caller reserves 4 vertices
// and 6 indices first, which lets DrawBeam reserve all its segments at once.
void GraphicsSystem::AddQuad(const Vec3& v0, const Vec3& v3, const Vec3& v1, const Vec3& v2, const Color& colour,
                             float alpha, uint32_t base, size_t indexBase)
{
    DrawBatch& b = m_batch;
    b.positions[base + 0] = v0;
    b.positions[base + 1] = v1;
    b.positions[base + 2] = v2;
    b.positions[base + 3] = v3;
    b.StandardQuad(base, indexBase);
    const uint32_t packed = Packed(colour, alpha);
    for (uint32_t i = 0; i < 4; ++i)
        b.codeColors[base + i] = packed;
}

void GraphicsSystem::AddQuadVertices(const QuadVertex& v3, const QuadVertex& v0, const QuadVertex& v1,
                                     const QuadVertex& v2)
{
    DrawBatch& b = m_batch;
    // Must be read before Grow, which extends the index list; afterwards the size would point past
    // this quad's six indices.
    const size_t indexBase = b.indices.size();
    const uint32_t base = b.Grow(4, 6, false);
    const QuadVertex* vertices[4] = {&v0, &v1, &v2, &v3};
    b.StandardQuad(base, indexBase);
    for (uint32_t i = 0; i < 4; ++i)
    {
        b.positions[base + i] = vertices[i]->position;
        b.texCoords[base + i] = Vec2(vertices[i]->u, vertices[i]->v);
        b.codeColors[base + i] = Packed(vertices[i]->colour, vertices[i]->alpha);
    }
}

void GraphicsSystem::AddScreenQuadUV(float x0, float y0, const Color& colour, float x1, float y1, float alpha,
                                     float uLow, float vLow, float uHigh, float vHigh)
{
    float ax, ay, bx, by;
    ScreenToGL(x0, y0, false, ax, ay);
    ScreenToGL(x1, y1, false, bx, by);
    const DrawBatch::QuadSlots quad = m_batch.GrowQuad(false);
    const Vec3 corners[4] = {Vec3(ax, ay, 0.0f), Vec3(bx, ay, 0.0f), Vec3(bx, by, 0.0f), Vec3(ax, by, 0.0f)};
    // The corners at y0 get vHigh and those at y1 get vLow, because screen y runs down while
    // texture v runs up.
    const Vec2 uvs[4] = {Vec2(uLow, vHigh), Vec2(uHigh, vHigh), Vec2(uHigh, vLow), Vec2(uLow, vLow)};
    const uint32_t packed = Packed(colour, alpha);
    for (uint32_t i = 0; i < 4; ++i)
    {
        quad.positions[i] = corners[i];
        m_batch.texCoords[quad.base + i] = uvs[i];
        quad.codeColors[i] = packed;
    }
}

void GraphicsSystem::AddScreenQuad(float x0, float y0, float x1, float y1, const Color& colour, float alpha,
                                   bool normals)
{
    float ax, ay, bx, by;
    ScreenToGL(x0, y0, false, ax, ay);
    ScreenToGL(x1, y1, false, bx, by);
    DrawBatch& b = m_batch;
    const size_t indexBase = b.indices.size();
    const uint32_t base = b.Grow(4, 6, normals);
    AddQuad(Vec3(ax, ay, 0.0f), Vec3(ax, by, 0.0f), Vec3(bx, ay, 0.0f), Vec3(bx, by, 0.0f), colour, alpha, base,
            indexBase);
    if (normals)
        FlatNormals(b, base, 4);
}

void GraphicsSystem::AddScreenTriangle(const float a[2], const float aUV[2], const float b[2], const float bUV[2],
                                       const float c[2], const float cUV[2], const Color& colour, float alpha)
{
    DrawBatch& batch = m_batch;
    const size_t indexBase = batch.indices.size();
    const uint32_t base = batch.Grow(3, 3, false);
    const float* points[3] = {a, b, c};
    const float* uvs[3] = {aUV, bUV, cUV};
    const uint32_t packed = Packed(colour, alpha);
    for (uint32_t i = 0; i < 3; ++i)
    {
        float x, y;
        ScreenToGL(points[i][0], points[i][1], false, x, y);
        batch.positions[base + i] = Vec3(x, y, 0.0f);
        batch.texCoords[base + i] = Vec2(uvs[i][0], 1.0f - uvs[i][1]); // screen v runs down, texture v up
        batch.codeColors[base + i] = packed;
    }
    // The last two corners are swapped, so the triangle winds the other way round from the order
    // of the arguments.
    batch.indices[indexBase + 0] = base + 0;
    batch.indices[indexBase + 1] = base + 2;
    batch.indices[indexBase + 2] = base + 1;
}

// Only two opposite corners are stored; the other two mix their x and y. With corner1 (0, 0) and
// corner2 (64, 64) the vertices run (0, 64), (64, 64), (64, 0), (0, 0).
void GraphicsSystem::DrawTile(const TileRenderSurface& tile, bool normals)
{
    DrawBatch& b = m_batch;
    const DrawBatch::QuadSlots quad = b.GrowQuad(normals);
    const Vec3& p = tile.corner1;
    const Vec3& q = tile.corner2;
    quad.positions[0] = Vec3(p.x, q.y, q.z);
    quad.positions[1] = q;
    quad.positions[2] = Vec3(q.x, p.y, p.z);
    quad.positions[3] = p;
    if (normals)
        FlatNormals(b, quad.base, 4);
    // A tile without a colour leaves the vertex colours as GrowQuad set them.
    if (tile.hasColour)
    {
        const uint32_t packed = Packed(tile.colour, tile.colourAlpha);
        for (uint32_t i = 0; i < 4; ++i)
            quad.codeColors[i] = packed;
    }
}

// Each corner carries one alpha byte per shader stage, which weighs that stage's texture there.
// The bytes are looked up by vertex number, so the corner order c, d, b, a has to match the order
// in which the blend data was built.
void GraphicsSystem::DrawBlendedTile(const BlendedTileRenderSurface& tile, bool normals, const Shader& shader)
{
    DrawBatch& b = m_batch;
    const DrawBatch::QuadSlots quad = b.GrowQuad(normals);
    const uint32_t base = quad.base;
    quad.positions[0] = tile.c;
    quad.positions[1] = tile.d;
    quad.positions[2] = tile.b;
    quad.positions[3] = tile.a;
    if (normals)
        FlatNormals(b, base, 4);
    // There are two sets of blend bytes; set 1 is taken only when normal mapping is on and the
    // programs are loaded.
    const int set = programsLoaded && SettingOn(r_normalMapping) ? 1 : 0;
    const size_t stages = std::min(shader.stages.size(), kMaxShaderStages);
    for (size_t stage = 0; stage < stages; ++stage)
    {
        GrowArray<uint8_t>& alpha = b.stageAlpha[stage];
        // Vertices appended earlier without a value for this stage are filled with 0, which keeps
        // the array in step with the positions.
        alpha.resize(size_t(base) + 4, 0);
        for (int k = 0; k < TileBlendData::kVertices; ++k)
        {
            const std::vector<uint8_t>& bytes = tile.blend->vertexBytes[set][k];
            alpha[size_t(base) + size_t(k)] = stage < bytes.size() ? bytes[stage] : 0;
        }
    }
}

// Builds a rotation whose rows 1 and 2 span the quad. Orientation 1 takes a fixed pitch, 2 the
// particle's own axes, 3 the flattened view rotation, and other values the full view rotation, so
// that the quad faces the camera.
void GraphicsSystem::DrawParticle(const ParticleRenderSurface& particle, bool normals)
{
    const Vec3 centre = ToRenderSpace(particle.position);
    Matrix3 basis;
    switch (particle.orientation)
    {
    case 1:
        basis = Matrix3::FromEuler(0.0f, -90.0f, particle.rotation);
        break;
    case 2:
        basis = particle.axes;
        break;
    default:
    {
        // Turn times camera: the particle first spins about its own facing axis and is then
        // carried into the view. The reverse order would spin it about a world axis.
        const Matrix3 turn = Matrix3::FromEuler(0.0f, 0.0f, particle.rotation);
        const Matrix3& camera = particle.orientation == 3 ? m_flatViewRotation : m_viewRotation;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                float sum = 0.0f;
                for (int k = 0; k < 3; ++k)
                    sum += turn.m[r][k] * camera.m[k][c];
                basis.m[r][c] = sum;
            }
        break;
    }
    }
    // Half extents, since the corners go both ways from the centre: a width of 8 reaches 4 to each
    // side.
    const Vec3 u = basis.Row(1) * (particle.width * 0.5f);
    const Vec3 v = basis.Row(2) * (particle.height * 0.5f);
    DrawBatch& b = m_batch;
    const size_t indexBase = b.indices.size();
    const uint32_t base = b.Grow(4, 6, normals);
    AddQuad(centre + u + v, centre + u - v, centre - u + v, centre - u - v,
            Color(particle.colour.x, particle.colour.y, particle.colour.z), particle.particleAlpha, base, indexBase);
    if (normals)
        FlatNormals(b, base, 4);
    // The batch has a single shader time, so the particle appended last decides it.
    b.shaderTime = particle.shaderTime;
}

// Draws the beam as a strip of n quads turned to the eye, each starting on the two corners where
// the one before ended, so jitter bends the strip without tearing it.
void GraphicsSystem::DrawBeam(const BeamRenderSurface& beam, bool normals)
{
    const int n = beam.segments;
    if (n < 1)
        return;
    DrawBatch& b = m_batch;
    size_t indexBase = b.indices.size();
    uint32_t base = b.Grow(size_t(4 * n), size_t(6 * n), normals);
    Random* random = g_random;
    if (random)
        random->Seed(kBeamRandomStream, beam.seed);
    const Vec3 s = ToRenderSpace(beam.start), e = ToRenderSpace(beam.end);
    const Vec3 eye = CameraEyeLocal();
    const Color colour(beam.colour.x, beam.colour.y, beam.colour.z);
    Vec3 previousPlus, previousMinus;
    for (int i = 0; i < n; ++i)
    {
        const Vec3 start = s + (e - s) * (float(i) / float(n));
        Vec3 end = i == n - 1 ? e : s + (e - s) * (float(i + 1) / float(n));
        // The last segment is left out, so the beam still ends exactly at its target. With jitter
        // from 2 to 6 and r = 0.5 a joint moves by 4. Direction and length are drawn in separate
        // statements, which fixes the order in which the stream is used.
        if (i != n - 1 && beam.maxJitter > 0.0f && random)
        {
            Vec3 direction = random->Direction3(kBeamRandomStream);
            float r = random->Float(kBeamRandomStream);
            end += direction * (beam.minJitter + r * (beam.maxJitter - beam.minJitter));
        }
        // Perpendicular to both sight lines, so the quad shows its full width to the eye.
        Vec3 side = Vec3::Cross(start - eye, end - eye);
        side.Normalize();
        // These widths are added on both sides, so the strip is twice as wide as the value. In a
        // single-segment beam it tapers from startWidth straight to endWidth.
        const float w = i == 0 ? beam.startWidth : beam.width;
        const float w2 = i == n - 1 ? beam.endWidth : beam.width;
        const Vec3 v0 = i == 0 ? start + side * w : previousPlus;
        const Vec3 v3 = i == 0 ? start - side * w : previousMinus;
        const Vec3 v1 = end + side * w2;
        const Vec3 v2 = end - side * w2;
        AddQuad(v0, v3, v1, v2, colour, beam.beamAlpha, base, indexBase);
        if (normals)
            FlatNormals(b, base, 4);
        previousPlus = v1;
        previousMinus = v2;
        base += 4;
        indexBase += 6;
    }
}

// Joins neighbouring samples with one quad each, so fewer than two samples draw nothing. The
// condition j + 1 < size also avoids the unsigned wrap that size - 1 would give on an empty list.
void GraphicsSystem::DrawSwipe(const SwipeRenderSurface& swipe, bool normals)
{
    (void)normals;
    if (!swipe.swipe)
        return;
    const std::vector<SwipeSample>& samples = swipe.swipe->samples;
    const float count = float(samples.size());
    for (size_t j = 0; j + 1 < samples.size(); ++j)
    {
        const SwipeSample& a = samples[j];
        const SwipeSample& b = samples[j + 1];
        // With 4 samples u runs 1, 0.75, 0.5, 0.25 from the first to the last; it does not reach
        // 0.
        const float u0 = 1.0f - float(j) / count, u1 = 1.0f - float(j + 1) / count;
        auto vertex = [&](const WorldPos3& p, float u, float v, float alpha) {
            QuadVertex q;
            q.position = ToRenderSpace(p);
            q.u = u;
            q.v = v;
            q.alpha = alpha;
            // The colour is scaled by alpha as well, so a fading sample also goes dark under a
            // blend that ignores alpha.
            q.colour = swipe.colour * alpha;
            return q;
        };
        AddQuadVertices(vertex(a.second, u0, 0.0f, a.alpha), vertex(a.first, u0, 1.0f, a.alpha),
                        vertex(b.first, u1, 1.0f, b.alpha), vertex(b.second, u1, 0.0f, b.alpha));
    }
}
