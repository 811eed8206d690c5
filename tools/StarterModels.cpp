#include "tools/StarterModels.h"

#include "content/ModelWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace
{
constexpr float kPi = 3.1415927f;
constexpr int kTextureSize = 32;  // starter textures are tiny: a colour and a pattern
constexpr float kWalkStep = 3.0f; // forward distance of one walk frame: 60 units a second at 20 fps

// ---- small helpers -------------------------------------------------------------------------------

Quaternion AxisAngle(const Vec3& axis, float degrees)
{
    const float half = degrees * 0.5f * kPi / 180.0f;
    const float s = std::sin(half);
    return Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

// Turns about x, then y, then z (degrees).
Quaternion Turn(float aboutX, float aboutY, float aboutZ)
{
    Quaternion q = AxisAngle(Vec3(1, 0, 0), aboutX);
    q = Quaternion::Multiply(q, AxisAngle(Vec3(0, 1, 0), aboutY));
    return Quaternion::Multiply(q, AxisAngle(Vec3(0, 0, 1), aboutZ));
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

// The value at frame f of keys (frame, value) joined by straight lines.
float Keyed(const std::vector<std::pair<float, float>>& keys, float f)
{
    if (f <= keys.front().first)
        return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i)
        if (f <= keys[i].first)
        {
            const float t = (f - keys[i - 1].first) / (keys[i].first - keys[i - 1].first);
            return Lerp(keys[i - 1].second, keys[i].second, Smooth(t));
        }
    return keys.back().second;
}

std::vector<char> Text(const std::string& text)
{
    return std::vector<char>(text.begin(), text.end());
}

struct Rgba
{
    uint8_t r, g, b, a;
};

// An uncompressed 32-bit TGA.
std::vector<char> Tga(int width, int height, const std::function<Rgba(int x, int y)>& pixel)
{
    std::vector<char> out(18, 0);
    out[2] = 2; // true colour, uncompressed
    out[12] = char(width & 0xFF);
    out[13] = char(width >> 8);
    out[14] = char(height & 0xFF);
    out[15] = char(height >> 8);
    out[16] = 32;
    // Rows bottom first, as textures are read (the first row stored is the picture's bottom, v = 0);
    // pixel's y counts from the top.
    out[17] = 0x08; // 8 alpha bits, bottom-left origin
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
        {
            const Rgba c = pixel(x, y);
            out.push_back(char(c.b));
            out.push_back(char(c.g));
            out.push_back(char(c.r));
            out.push_back(char(c.a));
        }
    return out;
}

uint8_t Byte(float v)
{
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A picture drawn added: its blend (one, one) ignores alpha, so its colour must fade with the shape
// too or the whole square lights up. Alpha stays for a fading surface, which blends by it.
std::vector<char> AddedTga(int width, int height, const std::function<Rgba(int x, int y)>& pixel)
{
    return Tga(width, height,
               [&](int x, int y)
               {
                   const Rgba c = pixel(x, y);
                   auto scaled = [&c](uint8_t v) { return uint8_t((v * c.a + 127) / 255); };
                   return Rgba{scaled(c.r), scaled(c.g), scaled(c.b), c.a};
               });
}

// ---- the humanoid --------------------------------------------------------------------------------

enum Bone
{
    Pelvis,
    Spine,
    Chest,
    Neck,
    Head,
    LeftUpperArm,
    LeftForearm,
    LeftHand,
    RightUpperArm,
    RightForearm,
    RightHand,
    LeftThigh,
    LeftShin,
    LeftFoot,
    RightThigh,
    RightShin,
    RightFoot,
    BoneCount
};

struct BoneSpec
{
    const char* name;
    int parent;
    Vec3 rest;   // from the parent, in the unturned pose
    Vec3 boxMin; // the bone's block, from the bone
    Vec3 boxMax;
    int surface; // 0 body, 1 head
};

// x forward, y left, z up; about 57 units tall, feet on z = 0.
const BoneSpec kBones[BoneCount] = {
    {"Pelvis", -1, Vec3(0, 0, 30), Vec3(-3, -5, -2), Vec3(3, 5, 3), 0},
    {"Spine", Pelvis, Vec3(0, 0, 3), Vec3(-2.5f, -4.5f, 0), Vec3(2.5f, 4.5f, 7), 0},
    {"Chest", Spine, Vec3(0, 0, 7), Vec3(-3, -6, 0), Vec3(3, 6, 8), 0},
    {"Neck", Chest, Vec3(0, 0, 8), Vec3(-1, -1, 0), Vec3(1, 1, 2), 0},
    {"Head", Neck, Vec3(0, 0, 2), Vec3(-3, -3, 0), Vec3(3.5f, 3, 7), 1},
    {"LeftUpperArm", Chest, Vec3(0, 7.5f, 7), Vec3(-1.5f, -1.5f, -9), Vec3(1.5f, 1.5f, 1), 0},
    {"LeftForearm", LeftUpperArm, Vec3(0, 0, -9), Vec3(-1.2f, -1.2f, -8), Vec3(1.2f, 1.2f, 0), 0},
    {"LeftHand", LeftForearm, Vec3(0, 0, -8), Vec3(-1, -1, -3), Vec3(1.5f, 1, 0), 0},
    {"RightUpperArm", Chest, Vec3(0, -7.5f, 7), Vec3(-1.5f, -1.5f, -9), Vec3(1.5f, 1.5f, 1), 0},
    {"RightForearm", RightUpperArm, Vec3(0, 0, -9), Vec3(-1.2f, -1.2f, -8), Vec3(1.2f, 1.2f, 0), 0},
    {"RightHand", RightForearm, Vec3(0, 0, -8), Vec3(-1, -1, -3), Vec3(1.5f, 1, 0), 0},
    {"LeftThigh", Pelvis, Vec3(0, 3, -2), Vec3(-2, -2, -13), Vec3(2, 2, 0), 0},
    {"LeftShin", LeftThigh, Vec3(0, 0, -13), Vec3(-1.6f, -1.6f, -13), Vec3(1.6f, 1.6f, 0), 0},
    {"LeftFoot", LeftShin, Vec3(0, 0, -13), Vec3(-1.5f, -1.5f, -2), Vec3(5, 1.5f, 0), 0},
    {"RightThigh", Pelvis, Vec3(0, -3, -2), Vec3(-2, -2, -13), Vec3(2, 2, 0), 0},
    {"RightShin", RightThigh, Vec3(0, 0, -13), Vec3(-1.6f, -1.6f, -13), Vec3(1.6f, 1.6f, 0), 0},
    {"RightFoot", RightShin, Vec3(0, 0, -13), Vec3(-1.5f, -1.5f, -2), Vec3(5, 1.5f, 0), 0},
};

std::vector<ModelWriterBone> HumanoidBones()
{
    std::vector<ModelWriterBone> bones;
    for (const BoneSpec& spec : kBones)
        bones.push_back({spec.name, spec.parent});
    return bones;
}

// Six faces of four corners each, so every face keeps its own normal; counter-clockwise seen from
// outside. The bones are unturned in the bind pose, so a corner's offset from its bone is its weight
// position.
void AddBox(ModelWriterSurface& surface, int bone, const Vec3& lo, const Vec3& hi)
{
    struct Face
    {
        Vec3 normal, u, v;
    };
    const Face faces[] = {
        {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}, {Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
        {Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0)}, {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
        {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)}, {Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(1, 0, 0)},
    };
    const Vec3 middle = (lo + hi) * 0.5f;
    const Vec3 half = (hi - lo) * 0.5f;
    auto scaled = [&half](const Vec3& axis)
    { return Vec3(axis.x * half.x, axis.y * half.y, axis.z * half.z); };
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Face& face : faces)
    {
        const int first = int(surface.vertices.size());
        for (const auto& corner : corners)
        {
            ModelWriterVertex vertex;
            const Vec3 position =
                middle + scaled(face.normal) + scaled(face.u) * corner[0] + scaled(face.v) * corner[1];
            vertex.u = (corner[0] + 1.0f) * 0.5f;
            vertex.v = (corner[1] + 1.0f) * 0.5f;
            vertex.normal = face.normal;
            vertex.tangent[0] = face.u.x;
            vertex.tangent[1] = face.u.y;
            vertex.tangent[2] = face.u.z;
            vertex.tangent[3] = 1.0f;
            vertex.weights = {{bone, position, 1.0f}};
            surface.vertices.push_back(vertex);
        }
        surface.triangles.push_back({first, first + 1, first + 2});
        surface.triangles.push_back({first, first + 2, first + 3});
    }
}

ModelWriterMesh HumanoidMesh()
{
    ModelWriterMesh mesh;
    mesh.surfaces.resize(2);
    mesh.surfaces[0].id = 0;
    mesh.surfaces[1].id = 1;
    for (int b = 0; b < BoneCount; ++b)
        AddBox(mesh.surfaces[size_t(kBones[b].surface)], b, kBones[b].boxMin, kBones[b].boxMax);
    return mesh;
}

// One pose: every bone at rest unless the animation turns or moves it.
struct Pose
{
    Quaternion turn[BoneCount];
    Vec3 pelvisShift;

    std::vector<ModelWriterPose> Records() const
    {
        std::vector<ModelWriterPose> out(BoneCount);
        for (int b = 0; b < BoneCount; ++b)
        {
            out[size_t(b)].rotation = turn[b];
            out[size_t(b)].position = kBones[b].rest + (b == Pelvis ? pelvisShift : Vec3());
        }
        return out;
    }
};

// Turns about y swing a hanging limb forward (+x) for positive angles; turns about x swing a left
// limb outward for negative ones.
Pose IdlePose(float f)
{
    const float breath = std::sin(2.0f * kPi * f / 20.0f);
    Pose pose;
    pose.turn[Spine] = Turn(0, 1.5f * breath, 0);
    pose.turn[Head] = Turn(0, -1.0f * breath, 2.0f * breath);
    pose.turn[LeftUpperArm] = Turn(-6.0f - breath, 2.0f * breath, 0);
    pose.turn[RightUpperArm] = Turn(6.0f + breath, 2.0f * breath, 0);
    pose.turn[LeftForearm] = Turn(0, 8, 0);
    pose.turn[RightForearm] = Turn(0, 8, 0);
    pose.pelvisShift = Vec3(0, 0, 0.2f * breath);
    return pose;
}

Pose WalkPose(float f)
{
    const float phase = 2.0f * kPi * f / 16.0f;
    const float swing = std::sin(phase);
    Pose pose;
    pose.turn[LeftThigh] = Turn(0, 28.0f * swing, 0);
    pose.turn[RightThigh] = Turn(0, -28.0f * swing, 0);
    pose.turn[LeftShin] = Turn(0, -30.0f * std::max(0.0f, -std::cos(phase)), 0);
    pose.turn[RightShin] = Turn(0, -30.0f * std::max(0.0f, std::cos(phase)), 0);
    pose.turn[LeftUpperArm] = Turn(-5, -22.0f * swing, 0);
    pose.turn[RightUpperArm] = Turn(5, 22.0f * swing, 0);
    pose.turn[LeftForearm] = Turn(0, 15, 0);
    pose.turn[RightForearm] = Turn(0, 15, 0);
    pose.turn[Chest] = Turn(0, 3, -6.0f * swing);
    pose.pelvisShift = Vec3(0, 0, 0.8f * std::fabs(std::cos(phase)) - 0.8f);
    return pose;
}

Pose AttackPose(float f)
{
    const float arm = Keyed({{0, 0}, {5, -70}, {7, 85}, {9, 60}, {11, 0}}, f);
    const float twist = Keyed({{0, 0}, {5, 20}, {7, -25}, {11, 0}}, f);
    Pose pose;
    pose.turn[RightUpperArm] = Turn(10, arm, 0);
    pose.turn[RightForearm] = Turn(0, Keyed({{0, 10}, {5, 60}, {7, 5}, {11, 10}}, f), 0);
    pose.turn[Chest] = Turn(0, Keyed({{0, 0}, {7, 12}, {11, 0}}, f), twist);
    pose.turn[LeftUpperArm] = Turn(-10, 15, 0);
    pose.turn[LeftThigh] = Turn(0, 15, 0);
    pose.turn[RightThigh] = Turn(0, -10, 0);
    return pose;
}

// Both hands on the hilt: a slower overhead chop, struck at frame 8 of 14.
Pose TwoHandPose(float f)
{
    const float arm = Keyed({{0, 0}, {6, -120}, {8, 70}, {10, 55}, {13, 0}}, f);
    Pose pose;
    pose.turn[RightUpperArm] = Turn(-15, arm, 0);
    pose.turn[LeftUpperArm] = Turn(15, arm, 0);
    pose.turn[RightForearm] = Turn(0, Keyed({{0, 10}, {6, 50}, {8, 5}, {13, 10}}, f), 0);
    pose.turn[LeftForearm] = Turn(0, Keyed({{0, 10}, {6, 50}, {8, 5}, {13, 10}}, f), 0);
    pose.turn[Spine] = Turn(0, Keyed({{0, 0}, {6, -12}, {8, 20}, {13, 0}}, f), 0);
    pose.turn[LeftThigh] = Turn(0, 20, 0);
    pose.turn[RightThigh] = Turn(0, -12, 0);
    return pose;
}

// The one-handed swing with the shield arm held up before the chest.
Pose ShieldAttackPose(float f)
{
    Pose pose = AttackPose(f);
    pose.turn[LeftUpperArm] = Turn(-25, 70, 0);
    pose.turn[LeftForearm] = Turn(0, 80, 0);
    return pose;
}

// Draw and loose: the bow arm points ahead, the string hand pulls back and lets go at frame 9.
Pose BowPose(float f)
{
    const float draw = Keyed({{0, 0}, {4, 1}, {8, 1}, {9, 0.2f}, {13, 0}}, f);
    Pose pose;
    pose.turn[LeftUpperArm] = Turn(-10, 85.0f * std::min(1.0f, f / 3.0f), 0);
    pose.turn[RightUpperArm] = Turn(10, 85.0f * draw, -40.0f * draw);
    pose.turn[RightForearm] = Turn(0, 120.0f * draw, 0);
    pose.turn[Chest] = Turn(0, 0, 30.0f * draw);
    return pose;
}

Pose ThrowPose(float f)
{
    Pose pose;
    pose.turn[RightUpperArm] = Turn(15, Keyed({{0, 0}, {5, -140}, {7, 40}, {9, 55}, {11, 0}}, f), 0);
    pose.turn[RightForearm] = Turn(0, Keyed({{0, 10}, {5, 70}, {7, 0}, {11, 10}}, f), 0);
    pose.turn[Chest] = Turn(0, Keyed({{0, 0}, {5, -10}, {7, 15}, {11, 0}}, f),
                            Keyed({{0, 0}, {5, 25}, {7, -20}, {11, 0}}, f));
    pose.turn[LeftUpperArm] = Turn(-20, Keyed({{0, 0}, {5, 40}, {7, -20}, {11, 0}}, f), 0);
    return pose;
}

Pose JumpPose(float f)
{
    // Crouch (0-3), in the air (4-12), land (12-15).
    const float height = f < 4.0f ? Keyed({{0, 0}, {3, -2.5f}}, f)
                         : f <= 12.0f
                             ? -2.5f + 16.0f * std::sin(kPi * (f - 4.0f) / 8.0f) + 2.5f * (f - 4.0f) / 8.0f
                             : Keyed({{12, 0}, {13, -2.5f}, {15, 0}}, f);
    const float tuck = Keyed({{0, 0}, {3, 35}, {5, 10}, {8, 45}, {11, 10}, {13, 35}, {15, 0}}, f);
    Pose pose;
    pose.pelvisShift = Vec3(0, 0, height);
    pose.turn[LeftThigh] = Turn(0, tuck, 0);
    pose.turn[RightThigh] = Turn(0, tuck, 0);
    pose.turn[LeftShin] = Turn(0, -1.6f * tuck, 0);
    pose.turn[RightShin] = Turn(0, -1.6f * tuck, 0);
    pose.turn[Spine] = Turn(0, 0.4f * tuck, 0);
    const float arms = Keyed({{0, 0}, {3, -30}, {6, 70}, {12, 40}, {15, 0}}, f);
    pose.turn[LeftUpperArm] = Turn(-10, arms, 0);
    pose.turn[RightUpperArm] = Turn(10, arms, 0);
    return pose;
}

// Falls on its back: the pelvis turns a quarter about y and sinks to the ground.
Pose DyingPose(float f)
{
    const float t = Smooth(std::clamp(f / 15.0f, 0.0f, 1.0f));
    Pose pose;
    pose.turn[Pelvis] = Turn(0, 88.0f * t, 0);
    pose.pelvisShift = Vec3(-4.0f * t, 0, -26.0f * t);
    pose.turn[Spine] = Turn(0, Keyed({{0, 0}, {6, -20}, {15, 0}}, f), 0);
    pose.turn[Head] = Turn(0, Keyed({{0, 0}, {8, -25}, {15, -10}}, f), 20.0f * t);
    pose.turn[LeftUpperArm] = Turn(-70.0f * t, 15.0f * t, 0);
    pose.turn[RightUpperArm] = Turn(65.0f * t, 10.0f * t, 0);
    pose.turn[LeftThigh] = Turn(-8.0f * t, Keyed({{0, 0}, {5, 40}, {15, 12}}, f), 0);
    pose.turn[RightThigh] = Turn(8.0f * t, Keyed({{0, 0}, {7, 30}, {15, 5}}, f), 0);
    pose.turn[LeftShin] = Turn(0, Keyed({{0, 0}, {5, -50}, {15, -15}}, f), 0);
    pose.turn[RightShin] = Turn(0, Keyed({{0, 0}, {7, -40}, {15, -5}}, f), 0);
    return pose;
}

struct AnimationSpec
{
    const char* name;
    int frames;
    std::function<Pose(float)> pose;
    float step;               // forward motion of each frame
    const char* modifiers;    // words after the file name in the definition
    const char* serverEvents; // lines of the server block
    const char* clientEvents = ""; // lines of the client block
};

// A swing trails the sword held in the primary hand from guard to tip, the blade gleams, and sparks
// fly from the weapon hand on the frame the blow lands.
#define LIFESTONE_SWING_EFFECTS(strikeFrame)                                                                     \
    "entry startClientModelSwipe swordTrail.swp HandPrimary bladeBase bladeTop\n\t\t\t"                       \
    "exit stopClientModelSwipe swordTrail.swp HandPrimary bladeBase bladeTop\n\t\t\t"                         \
    "entry startBeam swordGleam.bem HandPrimary\n\t\t\t"                                                     \
    "exit stopBeam swordGleam.bem HandPrimary\n\t\t\t" strikeFrame " spawnEffect hit.eff HandPrimary"

std::vector<AnimationSpec> HumanoidAnimations()
{
    return {
        {"idle", 20, IdlePose, 0.0f, "", ""},
        // Each foot comes down once a cycle: the local player's footsteps sound there.
        {"walk", 16, WalkPose, kWalkStep, " matchMoveSpeed", "", "4 footstep\n\t\t\t12 footstep"},
        // The blow lands on both markers: a plain attack waits for "attackMarker", a skill that uses
        // the animation for "skillMarker".
        {"attack", 12, AttackPose, 0.0f, " matchAttackSpeed", "6 attackMarker\n\t\t\t6 skillMarker",
         LIFESTONE_SWING_EFFECTS("6")},
        {"attackOneHand", 12, AttackPose, 0.0f, " matchAttackSpeed", "6 attackMarker\n\t\t\t6 skillMarker",
         LIFESTONE_SWING_EFFECTS("6")},
        {"attackTwoHand", 14, TwoHandPose, 0.0f, " matchAttackSpeed", "8 attackMarker\n\t\t\t8 skillMarker",
         LIFESTONE_SWING_EFFECTS("8")},
        {"attackOneHandWithShield", 12, ShieldAttackPose, 0.0f, " matchAttackSpeed",
         "6 attackMarker\n\t\t\t6 skillMarker", LIFESTONE_SWING_EFFECTS("6")},
        {"attackBow", 14, BowPose, 0.0f, " matchAttackSpeed", "9 attackMarker\n\t\t\t9 skillMarker"},
        {"throwItem", 12, ThrowPose, 0.0f, " matchSkillSpeed", "7 attackMarker\n\t\t\t7 skillMarker"},
        {"jump", 16, JumpPose, 0.0f, "", "4 startMarker\n\t\t\t12 endMarker"},
        {"dying", 16, DyingPose, 0.0f, "", ""},
        {"dead", 2, [](float) { return DyingPose(15.0f); }, 0.0f, "", ""},
        // A bow is carried in both hands: the same motions, kept apart so that a model may hold it.
        {"walkBow", 16, WalkPose, kWalkStep, " matchMoveSpeed", "", "4 footstep\n\t\t\t12 footstep"},
        {"idleBow", 20, IdlePose, 0.0f, "", ""},
        {"dyingBow", 16, DyingPose, 0.0f, "", ""},
    };
}

std::string HumanoidDefinition(const std::vector<AnimationSpec>& animations)
{
    std::string text =
        "// The starter humanoid, made by tools/StarterModels.cpp (make_starter_models): regenerate\n"
        "// rather than edit.\n"
        "dir Models/Humanoid\n"
        "type 3d\n"
        "skeleton humanoid.mds\n"
        "mesh humanoid.mdm\n"
        "tags humanoid.tag\n"
        "skin humanoid.skn\n"
        "animations\n{\n";
    for (const AnimationSpec& a : animations)
    {
        text += std::string("\t") + a.name + " " + a.name + ".mda" + a.modifiers + "\n\t{\n";
        if (*a.serverEvents)
            text += std::string("\t\tserver\n\t\t{\n\t\t\t") + a.serverEvents + "\n\t\t}\n";
        if (a.clientEvents && *a.clientEvents)
            text += std::string("\t\tclient\n\t\t{\n\t\t\t") + a.clientEvents + "\n\t\t}\n";
        text += "\t}\n";
    }
    return text + "}\n";
}

// One look of the humanoid: the cloth of the body surface and the face of the head surface. Each kind
// of creature a player meets wears its own, so a foe is told from a friend at a glance.
struct HumanoidLook
{
    const char* name;   // skin file "<name>.skn"; "humanoid" is the model's own skin
    const char* what;   // who wears it
    float cloth[3];     // the body's main colour
    float band[3];      // the belt and sleeve band
    float face[3];      // the head's skin
    float eyes[3];
    bool mask;          // a dark cloth across the eyes
    bool bones;         // ribs on the body, hollow sockets for eyes
};

const HumanoidLook kLooks[] = {
    {"humanoid", "the adventurer", {0.35f, 0.42f, 0.62f}, {0.26f, 0.31f, 0.47f}, {0.86f, 0.68f, 0.54f},
     {0.12f, 0.12f, 0.16f}, false, false},
    {"warrior", "the warrior", {0.30f, 0.50f, 0.85f}, {0.85f, 0.70f, 0.20f}, {0.86f, 0.68f, 0.54f},
     {0.12f, 0.12f, 0.16f}, false, false},
    {"ranger", "the ranger", {0.20f, 0.55f, 0.30f}, {0.45f, 0.32f, 0.18f}, {0.86f, 0.68f, 0.54f},
     {0.12f, 0.12f, 0.16f}, false, false},
    {"mage", "the mage", {0.50f, 0.28f, 0.72f}, {0.90f, 0.85f, 0.55f}, {0.86f, 0.68f, 0.54f},
     {0.12f, 0.12f, 0.16f}, false, false},
    {"outlaw", "outlaws", {0.55f, 0.12f, 0.10f}, {0.10f, 0.08f, 0.08f}, {0.72f, 0.55f, 0.42f},
     {0.95f, 0.85f, 0.30f}, true, false},
    {"townsfolk", "townsfolk", {0.66f, 0.52f, 0.30f}, {0.36f, 0.50f, 0.26f}, {0.90f, 0.72f, 0.58f},
     {0.12f, 0.12f, 0.16f}, false, false},
    {"guard", "the town's guards", {0.62f, 0.64f, 0.68f}, {0.70f, 0.16f, 0.14f}, {0.86f, 0.68f, 0.54f},
     {0.12f, 0.12f, 0.16f}, false, false},
    {"undead", "the undead", {0.55f, 0.60f, 0.48f}, {0.22f, 0.24f, 0.20f}, {0.86f, 0.86f, 0.78f},
     {0.05f, 0.05f, 0.05f}, false, true},
    {"elder", "the town's elders, healers and teachers", {0.86f, 0.84f, 0.78f}, {0.30f, 0.40f, 0.70f},
     {0.84f, 0.70f, 0.60f}, {0.12f, 0.12f, 0.16f}, false, false},
    {"merchant", "traders", {0.18f, 0.42f, 0.36f}, {0.90f, 0.74f, 0.22f}, {0.88f, 0.70f, 0.56f},
     {0.12f, 0.12f, 0.16f}, false, false},
    {"smith", "smiths", {0.36f, 0.26f, 0.18f}, {0.12f, 0.12f, 0.12f}, {0.80f, 0.60f, 0.46f},
     {0.12f, 0.12f, 0.16f}, false, false},
    {"hunter", "bowmen of the wilds", {0.34f, 0.38f, 0.16f}, {0.46f, 0.30f, 0.16f}, {0.78f, 0.60f, 0.46f},
     {0.12f, 0.12f, 0.16f}, true, false},
    {"warlord", "warlords", {0.12f, 0.10f, 0.10f}, {0.86f, 0.62f, 0.16f}, {0.70f, 0.52f, 0.40f},
     {0.95f, 0.25f, 0.15f}, false, false},
    {"beast", "wolves and leapers", {0.44f, 0.42f, 0.40f}, {0.30f, 0.28f, 0.26f}, {0.52f, 0.50f, 0.48f},
     {0.95f, 0.75f, 0.20f}, false, false},
    {"drake", "drakes", {0.24f, 0.46f, 0.20f}, {0.90f, 0.46f, 0.12f}, {0.30f, 0.52f, 0.24f},
     {0.98f, 0.80f, 0.10f}, false, false},
    {"imp", "imps", {0.78f, 0.26f, 0.10f}, {0.36f, 0.08f, 0.06f}, {0.86f, 0.34f, 0.16f},
     {1.00f, 0.90f, 0.20f}, false, false},
    {"cultist", "casters and cultists", {0.16f, 0.14f, 0.20f}, {0.62f, 0.12f, 0.52f}, {0.76f, 0.66f, 0.60f},
     {0.80f, 0.20f, 0.90f}, false, false},
};

Rgba Colour(const float (&c)[3], float shade)
{
    return {Byte(c[0] * shade), Byte(c[1] * shade), Byte(c[2] * shade), 255};
}

Rgba BodyTexel(const HumanoidLook& look, int x, int y)
{
    // Cloth with a band and stitched edges; the undead show their ribs through it.
    const bool edge = x == 0 || y == 0 || x == kTextureSize - 1 || y == kTextureSize - 1;
    if (look.bones && !edge && y % 6 < 2 && x > 4 && x < kTextureSize - 5)
        return Colour(look.face, 0.95f);
    if ((y / 4) % 4 == 1)
        return Colour(look.band, edge ? 0.7f : 1.0f);
    return Colour(look.cloth, edge ? 0.55f : 1.0f);
}

Rgba HeadTexel(const HumanoidLook& look, int x, int y)
{
    const bool eye = y >= 12 && y <= 15 && ((x >= 9 && x <= 12) || (x >= 19 && x <= 22));
    if (eye || (look.bones && y >= 11 && y <= 16 && ((x >= 8 && x <= 13) || (x >= 18 && x <= 23))))
        return Colour(look.eyes, 1.0f);
    if (look.mask && y >= 10 && y <= 17)
        return {24, 20, 20, 255};
    if (look.bones && y >= 22 && y <= 24 && x >= 10 && x <= 21)
        return (x % 3 == 0) ? Colour(look.face, 1.0f) : Rgba{30, 28, 26, 255};
    const float shade = 0.9f + 0.1f * std::sin(float(x + y) * 0.4f);
    return Colour(look.face, shade);
}

void AddHumanoid(std::vector<StarterFile>& files)
{
    const std::string folder = "Models/Humanoid/";
    const std::vector<ModelWriterBone> bones = HumanoidBones();
    const ModelWriterMesh mesh = HumanoidMesh();
    const std::vector<AnimationSpec> animations = HumanoidAnimations();

    files.push_back({folder + "humanoid.mdl", Text(HumanoidDefinition(animations))});
    files.push_back({folder + "humanoid.mds", ModelWriter::WriteSkeleton(bones)});
    files.push_back({folder + "humanoid.mdm", ModelWriter::WriteMesh(mesh)});
    for (const AnimationSpec& spec : animations)
    {
        ModelWriterAnimation animation;
        animation.boneCount = BoneCount;
        for (int f = 0; f < spec.frames; ++f)
        {
            animation.frames.push_back(spec.pose(float(f)).Records());
            animation.motion.push_back(Vec3(spec.step, 0, 0));
        }
        ModelWriter::ComputeBounds(bones, mesh, animation);
        files.push_back({folder + spec.name + ".mda", ModelWriter::WriteAnimation(animation)});
    }
    // "origin" stands on the ground under the pelvis; the hands hold what the equipment slots carry.
    files.push_back(
        {folder + "humanoid.tag", Text("origin Pelvis 0.000000 0.000000 -30.000000 1.000000 0.000000 "
                                       "0.000000 0.000000\n"
                                       "HandPrimary RightHand 0.500000 0.000000 -2.000000 1.000000 "
                                       "0.000000 0.000000 0.000000\n"
                                       "HandSecondary LeftHand 0.500000 0.000000 -2.000000 1.000000 "
                                       "0.000000 0.000000 0.000000\n"
                                       "Ranged Chest -3.500000 0.000000 5.000000 1.000000 0.000000 "
                                       "0.000000 0.000000\n"
                                       "Overhead Head 0.000000 0.000000 12.000000 1.000000 0.000000 "
                                       "0.000000 0.000000\n")});
    // The model's own skin keeps its texture names; every other look is "<name>Body" and "<name>Head".
    for (const HumanoidLook& look : kLooks)
    {
        const bool own = std::string(look.name) == "humanoid";
        const std::string body = own ? "body.tga" : std::string(look.name) + "Body.tga";
        const std::string head = own ? "head.tga" : std::string(look.name) + "Head.tga";
        files.push_back({folder + look.name + ".skn",
                         Text("dir Models/Humanoid\nsurface 0 " + body + "\nsurface 1 " + head + "\n")});
        files.push_back({folder + body, Tga(kTextureSize, kTextureSize,
                                            [&look](int x, int y) { return BodyTexel(look, x, y); })});
        files.push_back({folder + head, Tga(kTextureSize, kTextureSize,
                                            [&look](int x, int y) { return HeadTexel(look, x, y); })});
    }
}

// ---- the sword and the shadow ----------------------------------------------------------------------

// A one-bone sword held at a hand tag: the grip on the bone, the blade along +x.
// A held weapon: boxes on one grip bone along +x from the hand, one texture, and the two ends of its
// striking part as tags (the swing's trail and the weapon-length effects).
struct WeaponShape
{
    const char* name;
    std::vector<std::pair<Vec3, Vec3>> boxes;
    float strikeBase, strikeTop;
    Rgba (*texel)(int x, int y);
};

Rgba SteelTexel(int x, int y)
{
    // Bright steel with a darker edge line.
    const float shade = (y == 0 || y == kTextureSize - 1) ? 0.55f : 0.78f + 0.12f * float(x) / kTextureSize;
    return Rgba{Byte(shade), Byte(shade), Byte(shade * 1.05f), 255};
}

Rgba WoodTexel(int x, int y)
{
    // Brown wood with a darker grain every few texels.
    const float grain = (x + y / 4) % 5 == 0 ? 0.8f : 1.0f;
    return Rgba{Byte(0.52f * grain), Byte(0.33f * grain), Byte(0.16f * grain), 255};
}

Rgba AxeTexel(int x, int y)
{
    // The haft's wood below the middle of the texture, the head's steel above.
    return y < kTextureSize / 2 ? WoodTexel(x, y) : SteelTexel(x, y);
}

// Each weapon's idle pose carries its own bounds; the sword's keeps the file name it always had.
std::string WeaponIdleFile(const std::string& name) { return name == "sword" ? "idle.mda" : name + "Idle.mda"; }

void AddWeapon(std::vector<StarterFile>& files, const WeaponShape& shape)
{
    const std::string folder = "Models/Weapons/";
    const std::string name = shape.name;
    const std::vector<ModelWriterBone> bones = {{"Grip", -1}};
    ModelWriterMesh mesh;
    mesh.surfaces.resize(1);
    for (const auto& [lo, hi] : shape.boxes)
        AddBox(mesh.surfaces[0], 0, lo, hi);
    ModelWriterAnimation idle;
    idle.boneCount = 1;
    idle.frames.push_back({ModelWriterPose()});
    ModelWriter::ComputeBounds(bones, mesh, idle);
    files.push_back({folder + name + ".mdl",
                     Text("// A starter weapon, made by tools/StarterModels.cpp (make_starter_models): regenerate\n"
                          "// rather than edit.\n"
                          "dir Models/Weapons\ntype 3d\nskeleton " + name + ".mds\nmesh " + name + ".mdm\ntags " + name +
                          ".tag\nskin " + name + ".skn\nanimations\n{\n\tidle " + WeaponIdleFile(name) +
                          "\n\t{\n\t}\n}\n")});
    files.push_back({folder + name + ".mds", ModelWriter::WriteSkeleton(bones)});
    files.push_back({folder + WeaponIdleFile(name), ModelWriter::WriteAnimation(idle)});
    files.push_back({folder + name + ".mdm", ModelWriter::WriteMesh(mesh)});
    files.push_back({folder + name + ".skn", Text("dir Models/Weapons\nsurface 0 " + name + ".tga\n")});
    char tags[160];
    std::snprintf(tags, sizeof tags,
                  "bladeBase Grip %f 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000\n"
                  "bladeTop Grip %f 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000\n",
                  double(shape.strikeBase), double(shape.strikeTop));
    files.push_back({folder + name + ".tag", Text(tags)});
    files.push_back({folder + name + ".tga", Tga(kTextureSize, kTextureSize, shape.texel)});
}

void AddSword(std::vector<StarterFile>& files)
{
    // Each held weapon has its own outline, so that a foe's arms can be told at a glance.
    const WeaponShape shapes[] = {
        {"sword",
         {{Vec3(-2.0f, -0.6f, -0.6f), Vec3(2.0f, 0.6f, 0.6f)},     // grip
          {Vec3(2.0f, -2.5f, -0.7f), Vec3(2.8f, 2.5f, 0.7f)},      // guard
          {Vec3(2.8f, -0.9f, -0.25f), Vec3(24.0f, 0.9f, 0.25f)}},  // blade
         3.0f, 24.0f, SteelTexel},
        {"dagger",
         {{Vec3(-1.5f, -0.5f, -0.5f), Vec3(1.5f, 0.5f, 0.5f)},     // grip
          {Vec3(1.5f, -1.5f, -0.5f), Vec3(2.1f, 1.5f, 0.5f)},      // guard
          {Vec3(2.1f, -0.7f, -0.2f), Vec3(11.0f, 0.7f, 0.2f)}},    // short blade
         2.1f, 11.0f, SteelTexel},
        {"axe",
         {{Vec3(-3.0f, -0.6f, -0.6f), Vec3(20.0f, 0.6f, 0.6f)},    // haft
          {Vec3(15.0f, 0.6f, -0.3f), Vec3(21.0f, 6.0f, 0.3f)}},    // head on one side
         15.0f, 21.0f, AxeTexel},
        {"mace",
         {{Vec3(-2.5f, -0.6f, -0.6f), Vec3(16.0f, 0.6f, 0.6f)},    // haft
          {Vec3(15.0f, -2.6f, -2.6f), Vec3(20.0f, 2.6f, 2.6f)}},   // head
         15.0f, 20.0f, SteelTexel},
        {"staff",
         {{Vec3(-14.0f, -0.7f, -0.7f), Vec3(30.0f, 0.7f, 0.7f)},   // pole held at a third of its length
          {Vec3(29.0f, -1.4f, -1.4f), Vec3(32.0f, 1.4f, 1.4f)}},   // knob
         20.0f, 32.0f, WoodTexel},
        {"bow",
         {{Vec3(-1.0f, -0.7f, -1.5f), Vec3(1.0f, 0.7f, 1.5f)},     // grip, the stave across the hand
          {Vec3(-0.6f, -0.5f, 1.5f), Vec3(0.6f, 0.5f, 9.0f)},      // upper limb
          {Vec3(-2.2f, -0.5f, 8.5f), Vec3(0.0f, 0.5f, 14.0f)},     // its tip, bent back
          {Vec3(-0.6f, -0.5f, -9.0f), Vec3(0.6f, 0.5f, -1.5f)},    // lower limb
          {Vec3(-2.2f, -0.5f, -14.0f), Vec3(0.0f, 0.5f, -8.5f)}},  // its tip
         0.0f, 2.0f, WoodTexel},
    };
    for (const WeaponShape& shape : shapes)
        AddWeapon(files, shape);
}

// The simple shadow: a black disc whose alpha falls off toward its rim.
void AddShadowTexture(std::vector<StarterFile>& files)
{
    files.push_back({"Textures/shadow.tga", Tga(kTextureSize, kTextureSize,
                                                [](int x, int y)
                                                {
                                                    const float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
                                                    const float d = std::sqrt(dx * dx + dy * dy) / 15.5f;
                                                    return Rgba{0, 0, 0, Byte(1.0f - Smooth(std::clamp(d, 0.0f, 1.0f)))};
                                                })});
}

// ---- the sprite ----------------------------------------------------------------------------------

struct SpriteSpec
{
    const char* name;
    int frames;
    float fps;
};

const SpriteSpec kSpriteAnimations[] = {
    {"idle", 4, 8.0f}, {"walk", 4, 10.0f}, {"dying", 4, 8.0f}, {"dead", 1, 8.0f}};
const char* const kDirectionParts[8] = {"_u_", "_ur_", "_r_", "_dr_", "_d_", "_dl_", "_l_", "_ul_"};

// A glowing wisp: a soft orb with an eye on the side it faces; it pulses while alive and fades
// while dying. Direction 0 faces up the screen, the others follow clockwise.
Rgba WispTexel(const std::string& animation, int frame, int direction, int x, int y)
{
    const float phase = 2.0f * kPi * float(frame) / 4.0f;
    float radius = 10.0f + 1.0f * std::sin(phase);
    float brightness = 1.0f;
    float bob = 0.0f;
    if (animation == "walk")
        bob = 1.5f * std::sin(phase);
    if (animation == "dying")
    {
        radius = 10.0f - 1.8f * float(frame);
        brightness = 1.0f - 0.2f * float(frame);
    }
    if (animation == "dead")
    {
        radius = 4.0f;
        brightness = 0.3f;
    }
    const float cx = 15.5f;
    const float cy = 15.5f + bob;
    const float dx = float(x) - cx;
    const float dy = float(y) - cy;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float angle = float(direction) * 45.0f * kPi / 180.0f;
    const float eyeX = cx + std::sin(angle) * radius * 0.55f;
    const float eyeY = cy - std::cos(angle) * radius * 0.55f;
    const float eyeDistance =
        std::sqrt((float(x) - eyeX) * (float(x) - eyeX) + (float(y) - eyeY) * (float(y) - eyeY));
    if (animation != "dead" && eyeDistance < 2.0f)
        return {20, 20, 60, 255};
    const float glow = std::clamp(1.0f - distance / (radius + 2.0f), 0.0f, 1.0f);
    return {Byte((0.6f + 0.4f * glow) * brightness), Byte((0.8f + 0.2f * glow) * brightness),
            Byte(brightness), Byte(glow * glow * 1.6f * brightness)};
}

void AddWisp(std::vector<StarterFile>& files)
{
    std::string definition =
        "// The starter sprite, made by tools/StarterModels.cpp (make_starter_models): regenerate\n"
        "// rather than edit.\n"
        "type 2d\n"
        "animations\n{\n";
    for (const SpriteSpec& a : kSpriteAnimations)
        definition += std::string("\t") + a.name + "\n\t{\n\t\tbaseTexture Sprites/wisp_" + a.name +
                      ".tga\n\t\tframes " + std::to_string(a.frames) + "\n\t\tfps " +
                      std::to_string(int(a.fps)) + "\n\t\tdirections 8\n\t\tadditive\n\t}\n";
    files.push_back({"Models/Wisp/wisp.mdl", Text(definition + "}\n")});

    // One texture per direction and frame: the base name, the direction part and the frame number.
    for (const SpriteSpec& a : kSpriteAnimations)
        for (int d = 0; d < 8; ++d)
            for (int f = 0; f < a.frames; ++f)
            {
                const std::string animation = a.name;
                files.push_back({"Textures/Sprites/wisp_" + animation + kDirectionParts[d] +
                                     std::to_string(f + 1) + ".tga",
                                 AddedTga(kTextureSize, kTextureSize,
                                          [&](int x, int y) { return WispTexel(animation, f, d, x, y); })});
            }
}

// The level-up effect: a golden ring that rises and widens while sparks climb around it, one
// direction, played once over its two seconds.
constexpr int kLevelUpFrames = 8;
constexpr float kLevelUpFps = 4.0f;

Rgba LevelUpTexel(int frame, int x, int y)
{
    const float t = float(frame) / float(kLevelUpFrames - 1); // 0 at the start, 1 at the end
    const float fade = 1.0f - 0.7f * t;
    const float cx = 15.5f;
    const float cy = 24.0f - 14.0f * t; // the ring climbs up the texture
    const float ringRadius = 5.0f + 6.0f * t;
    const float dx = float(x) - cx;
    const float dy = (float(y) - cy) * 2.5f; // seen from the side: a flat ellipse
    const float ring = std::clamp(1.0f - std::fabs(std::sqrt(dx * dx + dy * dy) - ringRadius) / 1.5f, 0.0f, 1.0f);
    float spark = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const float angle = float(i) * kPi * 0.5f + t * kPi;
        const float sx = cx + std::cos(angle) * ringRadius;
        const float sy = cy - 4.0f - 6.0f * t + std::sin(angle) * 1.5f;
        const float d = std::sqrt((float(x) - sx) * (float(x) - sx) + (float(y) - sy) * (float(y) - sy));
        spark = std::max(spark, std::clamp(1.0f - d / 1.6f, 0.0f, 1.0f));
    }
    const float glow = std::max(ring, spark) * fade;
    return {Byte(1.0f), Byte(0.75f + 0.25f * spark), Byte(0.25f + 0.5f * spark), Byte(glow)};
}

void AddLevelUp(std::vector<StarterFile>& files)
{
    files.push_back({"Models/LevelUp/levelup.mdl",
                     Text("// The level-up effect, made by tools/StarterModels.cpp (make_starter_models): regenerate\n"
                          "// rather than edit.\n"
                          "type 2d\n"
                          "animations\n{\n\tidle\n\t{\n\t\tbaseTexture Sprites/levelup.tga\n\t\tframes " +
                          std::to_string(kLevelUpFrames) + "\n\t\tfps " + std::to_string(int(kLevelUpFps)) +
                          "\n\t\tdirections 1\n\t\tadditive\n\t}\n}\n")});
    for (int f = 0; f < kLevelUpFrames; ++f)
        files.push_back(
            {"Textures/Sprites/levelup" + std::to_string(f + 1) + ".tga",
             AddedTga(kTextureSize, kTextureSize, [&](int x, int y) { return LevelUpTexel(f, x, y); })});
}
// The loose item on the ground: a tied pouch, one direction. "fall" drops it in and lets it bounce
// once (played once when it is dropped); "idle" lets a glint run over it.
constexpr int kLootFallFrames = 6;
constexpr int kLootIdleFrames = 4;
constexpr int kLootFps = 12;

Rgba LootTexel(bool falling, int frame, int x, int y)
{
    // The pouch's lift above its resting place, in texels, for each frame of the fall.
    constexpr float kFallLift[kLootFallFrames] = {14.0f, 8.0f, 2.0f, 0.0f, 2.5f, 0.0f};
    const float lift = falling ? kFallLift[frame] : 0.0f;
    const float cx = 15.5f;
    const float cy = 20.0f - lift;
    const float dx = (float(x) - cx) / 8.0f;
    const float dy = (float(y) - cy) / 7.0f;
    const float body = dx * dx + dy * dy;
    const bool neck = std::fabs(float(x) - cx) < 2.5f && float(y) > cy - 10.0f && float(y) < cy - 5.0f;
    if (body > 1.0f && !neck)
    {
        // The shadow stays on the ground and shrinks while the pouch is up.
        const float sx = (float(x) - cx) / (7.0f - 0.2f * lift);
        const float sy = (float(y) - 27.0f) / 1.5f;
        return sx * sx + sy * sy <= 1.0f ? Rgba{0, 0, 0, 90} : Rgba{0, 0, 0, 0};
    }
    const float shade = neck ? 0.55f : 0.85f - 0.35f * std::max(dx + dy, 0.0f);
    float glint = 0.0f;
    if (!falling)
    {
        const float along = float(x) + float(y) - 18.0f - 8.0f * float(frame);
        glint = std::clamp(1.0f - std::fabs(along) / 2.0f, 0.0f, 1.0f) * (neck ? 0.0f : 0.6f);
    }
    return {Byte(0.55f * shade + glint), Byte(0.36f * shade + glint), Byte(0.18f * shade + glint), 255};
}

void AddLoot(std::vector<StarterFile>& files)
{
    std::string definition = "// The loose item, made by tools/StarterModels.cpp (make_starter_models): regenerate\n"
                             "// rather than edit.\n"
                             "type 2d\n"
                             "animations\n{\n";
    for (const auto& [name, frames] : {std::pair<const char*, int>{"idle", kLootIdleFrames}, {"fall", kLootFallFrames}})
    {
        definition += std::string("\t") + name + "\n\t{\n\t\tbaseTexture Sprites/loot_" + name + ".tga\n\t\tframes " +
                      std::to_string(frames) + "\n\t\tfps " + std::to_string(kLootFps) + "\n\t\tdirections 1\n\t}\n";
        for (int f = 0; f < frames; ++f)
        {
            const bool falling = std::string(name) == "fall";
            files.push_back({std::string("Textures/Sprites/loot_") + name + std::to_string(f + 1) + ".tga",
                             Tga(kTextureSize, kTextureSize, [&](int x, int y) { return LootTexel(falling, f, x, y); })});
        }
    }
    files.push_back({"Models/Items/loot.mdl", Text(definition + "}\n")});
}

// Each kind of item lies on the ground as its own picture, so a blade is told from a potion or a coin
// pile before the pointer names it. The kinds share the pouch's fall and glint.
enum class ItemShape
{
    Blade,
    Axe,
    Bow,
    Shield,
    Armor,
    Helm,
    Boots,
    Ring,
    Amulet,
    Flask,
    Coins,
    Bundle,
    Relic,
    Cog,
    Kit,
    Key,
    Gem,
    Bag
};

struct GroundItemSpec
{
    const char* name; // the model Items/<name>.mdl and its sprites loot_<name>_*.tga
    ItemShape shape;
    float colour[3]; // the main colour: metal, wood, liquid or cloth
};

const GroundItemSpec kGroundItems[] = {
    {"blade", ItemShape::Blade, {0.78f, 0.8f, 0.86f}},  {"axe", ItemShape::Axe, {0.7f, 0.72f, 0.76f}},
    {"bow", ItemShape::Bow, {0.55f, 0.34f, 0.16f}},     {"shield", ItemShape::Shield, {0.5f, 0.32f, 0.16f}},
    {"armor", ItemShape::Armor, {0.6f, 0.64f, 0.7f}},   {"helm", ItemShape::Helm, {0.62f, 0.64f, 0.68f}},
    {"boots", ItemShape::Boots, {0.42f, 0.26f, 0.14f}}, {"ring", ItemShape::Ring, {0.95f, 0.78f, 0.2f}},
    {"amulet", ItemShape::Amulet, {0.2f, 0.5f, 0.95f}}, {"potionRed", ItemShape::Flask, {0.9f, 0.1f, 0.12f}},
    {"potionBlue", ItemShape::Flask, {0.15f, 0.3f, 0.95f}}, {"potionGreen", ItemShape::Flask, {0.2f, 0.85f, 0.25f}},
    {"flask", ItemShape::Flask, {0.75f, 0.85f, 0.9f}},  {"coins", ItemShape::Coins, {0.95f, 0.78f, 0.15f}},
    {"bundle", ItemShape::Bundle, {0.78f, 0.7f, 0.5f}}, {"relic", ItemShape::Relic, {0.7f, 0.4f, 0.95f}},
    {"component", ItemShape::Cog, {0.55f, 0.6f, 0.62f}}, {"kit", ItemShape::Kit, {0.75f, 0.18f, 0.12f}},
    {"key", ItemShape::Key, {0.9f, 0.75f, 0.25f}},      {"gem", ItemShape::Gem, {0.95f, 0.12f, 0.3f}},
    {"bag", ItemShape::Bag, {0.35f, 0.45f, 0.25f}}};

// The distance of (x, y) from the segment (ax, ay) - (bx, by), and how far along it the nearest point lies.
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by, float* along = nullptr)
{
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    if (along)
        *along = t;
    return std::hypot(x - ax - t * vx, y - ay - t * vy);
}

// The item's picture at (dx, dy) from its middle (y down), with the alpha 0 outside it.
Rgba GroundItemShapeTexel(const GroundItemSpec& spec, float dx, float dy)
{
    const float* c = spec.colour;
    const auto tone = [](const float* rgb, float shade) -> Rgba
    { return {Byte(rgb[0] * shade), Byte(rgb[1] * shade), Byte(rgb[2] * shade), 255}; };
    const float wood[3] = {0.45f, 0.28f, 0.12f};
    const float gold[3] = {0.95f, 0.78f, 0.2f};
    const float dark[3] = {0.25f, 0.25f, 0.28f};
    const float r = std::hypot(dx, dy);
    float t = 0.0f;
    switch (spec.shape)
    {
    case ItemShape::Blade: // lying across, the point up to the right
        if (SegmentDistance(dx, dy, -4.0f, 4.0f, 11.0f, -9.0f, &t) < 1.6f - 0.8f * t)
            return tone(c, dx - dy > 6.0f ? 1.0f : 0.8f);
        if (SegmentDistance(dx, dy, -8.0f, 0.0f, 0.0f, 8.0f) < 1.3f)
            return tone(gold, 0.9f);
        if (SegmentDistance(dx, dy, -11.0f, 11.0f, -5.0f, 5.0f) < 1.4f)
            return tone(wood, 1.0f);
        break;
    case ItemShape::Axe:
        if (SegmentDistance(dx, dy, -10.0f, 9.0f, 8.0f, -8.0f) < 1.4f)
            return tone(wood, 1.0f);
        if (dx > 1.0f && dy < 2.0f && std::hypot(dx - 7.0f, dy + 3.0f) < 6.5f && dx + dy > -1.0f)
            return tone(c, 0.7f + 0.3f * std::clamp((dx - 2.0f) / 8.0f, 0.0f, 1.0f));
        break;
    case ItemShape::Bow:
        if (std::fabs(std::hypot(dx + 6.0f, dy) - 12.0f) < 1.5f && dx > -2.0f)
            return tone(c, 1.0f);
        if (std::fabs(dx - 0.5f) < 0.6f && std::fabs(dy) < 9.5f)
            return {220, 220, 200, 255};
        break;
    case ItemShape::Shield:
        if (r < 2.5f)
            return tone(dark, 1.6f);
        if (r < 8.5f)
            return tone(c, (int(dx + 20.0f) % 4 == 0) ? 0.75f : 1.0f);
        if (r < 10.0f)
            return tone(dark, 1.4f);
        break;
    case ItemShape::Armor: // a breastplate with its shoulders
    {
        const float halfWidth = dy < -5.0f ? 10.0f : 8.0f - 0.25f * (dy + 5.0f);
        if (dy > -9.0f && dy < 9.0f && std::fabs(dx) < halfWidth && !(dy < -5.0f && std::fabs(dx) < 3.5f))
            return tone(c, std::fabs(dx) < 1.0f ? 1.15f : 0.85f + 0.02f * float(int(dy + 9.0f) % 5));
        break;
    }
    case ItemShape::Helm:
        if (dy < 3.0f && dy > -9.0f && std::hypot(dx, dy - 3.0f) < 9.0f)
            return tone(c, std::fabs(dx) < 1.0f ? 1.2f : 0.9f);
        if (dy >= 3.0f && dy < 5.0f && std::fabs(dx) < 10.0f)
            return tone(dark, 1.5f);
        break;
    case ItemShape::Boots:
        for (const float x0 : {-6.0f, 4.0f})
            if ((std::fabs(dx - x0) < 2.5f && dy > -8.0f && dy < 5.0f) || (dx > x0 - 2.5f && dx < x0 + 5.5f && dy >= 5.0f && dy < 8.0f))
                return tone(c, dy < -6.0f ? 0.7f : 1.0f);
        break;
    case ItemShape::Ring:
        if (std::hypot(dx, dy + 5.0f) < 2.5f)
            return {230, 40, 50, 255};
        if (std::fabs(std::hypot(dx, dy * 1.3f) - 6.5f) < 1.6f)
            return tone(c, dy < 0.0f ? 1.05f : 0.8f);
        break;
    case ItemShape::Amulet:
        if (std::hypot(dx, dy - 4.0f) < 4.5f)
            return tone(c, 1.0f - 0.05f * std::hypot(dx + 1.0f, dy - 3.0f));
        if (dy < 1.0f && std::fabs(std::hypot(dx, dy + 2.0f) - 8.0f) < 0.9f)
            return tone(gold, 1.0f);
        break;
    case ItemShape::Flask:
        if (std::hypot(dx, dy - 3.0f) < 7.0f)
        {
            if (dy - 3.0f < -3.0f && spec.colour[0] > 0.7f && spec.colour[2] > 0.85f)
                return {200, 220, 230, 200}; // the empty flask shows its glass only
            const bool shine = std::hypot(dx + 2.5f, dy) < 1.6f;
            return shine ? Rgba{255, 255, 255, 255} : tone(c, 1.0f - 0.04f * std::max(dx + dy - 3.0f, 0.0f));
        }
        if (std::fabs(dx) < 2.2f && dy > -9.0f && dy <= -3.0f)
            return dy < -7.0f ? tone(wood, 1.1f) : Rgba{190, 210, 220, 255};
        break;
    case ItemShape::Coins:
        for (const auto& [x0, y0] : {std::pair{-4.0f, 4.0f}, {4.0f, 4.0f}, {0.0f, 1.0f}, {-1.0f, -3.0f}})
        {
            const float e = std::hypot((dx - x0) / 4.5f, (dy - y0) / 2.5f);
            if (e < 1.0f)
                return tone(c, e > 0.75f ? 0.7f : 1.0f);
        }
        break;
    case ItemShape::Bundle:
        if (std::hypot(dx / 10.0f, dy / 7.0f) < 1.0f)
            return std::fabs(dx - 1.0f) < 1.0f || std::fabs(dy + 1.0f) < 0.8f ? tone(wood, 1.0f)
                                                                            : tone(c, 1.0f - 0.02f * (dx + dy));
        break;
    case ItemShape::Relic:
        if (std::fabs(dx) < 6.0f && dy > -9.0f && dy < 8.0f && std::hypot(dx, dy + 3.0f) < 9.0f)
        {
            const bool rune = SegmentDistance(dx, dy, 0.0f, -5.0f, 0.0f, 4.0f) < 0.8f ||
                              SegmentDistance(dx, dy, -3.0f, -1.0f, 3.0f, -1.0f) < 0.8f;
            return rune ? tone(c, 1.1f) : Rgba{Byte(0.45f), Byte(0.42f), Byte(0.4f), 255};
        }
        break;
    case ItemShape::Cog:
    {
        const float angle = std::atan2(dy, dx);
        const float rim = 6.5f + (std::sin(angle * 8.0f) > 0.0f ? 2.5f : 0.0f);
        if (r < rim && r > 2.0f)
            return tone(c, 0.8f + 0.2f * std::cos(angle - 2.3f));
        break;
    }
    case ItemShape::Kit:
        if (std::fabs(dx) < 10.0f && dy > -4.0f && dy < 7.0f)
            return std::fabs(dy - 1.0f) < 0.7f ? tone(dark, 1.0f) : tone(c, 1.0f);
        if (dy <= -4.0f && dy > -8.0f && std::fabs(dx) < 4.0f && std::fabs(dx) > 2.0f - (dy < -6.5f ? 2.0f : 0.0f))
            return tone(dark, 1.2f);
        break;
    case ItemShape::Key:
        if (std::fabs(std::hypot(dx + 6.0f, dy) - 3.5f) < 1.3f)
            return tone(c, 1.0f);
        if ((std::fabs(dy) < 1.1f && dx > -2.5f && dx < 10.0f) || (dx > 6.0f && dx < 7.5f && dy >= 1.0f && dy < 4.0f) ||
            (dx > 8.5f && dx < 10.0f && dy >= 1.0f && dy < 3.5f))
            return tone(c, 0.85f);
        break;
    case ItemShape::Gem:
        if (std::fabs(dx) + std::fabs(dy) * (dy < -2.0f ? 2.2f : 0.9f) < 8.0f)
            return tone(c, dx < 0.0f && dy < 0.0f ? 1.05f : (dx > 0.0f ? 0.7f : 0.85f));
        break;
    case ItemShape::Bag:
        if (std::hypot(dx / 9.0f, (dy - 2.0f) / 7.0f) < 1.0f)
            return std::fabs(dy + 1.0f) < 0.8f ? tone(wood, 1.0f) : tone(c, 1.0f - 0.03f * std::max(dx + dy, 0.0f));
        if (std::fabs(dx) < 3.0f && dy < -4.0f && dy > -9.0f)
            return tone(c, 0.7f);
        break;
    }
    return {0, 0, 0, 0};
}

Rgba GroundItemTexel(const GroundItemSpec& spec, bool falling, int frame, int x, int y)
{
    // The item's lift above its resting place, in texels, for each frame of the fall (as the pouch's).
    constexpr float kFallLift[kLootFallFrames] = {14.0f, 8.0f, 2.0f, 0.0f, 2.5f, 0.0f};
    const float lift = falling ? kFallLift[frame] : 0.0f;
    const float dx = float(x) - 15.5f;
    const float dy = float(y) - (17.0f - lift);
    Rgba c = GroundItemShapeTexel(spec, dx, dy);
    if (c.a == 0)
    {
        // The shadow stays on the ground and shrinks while the item is up.
        const float sx = dx / (10.0f - 0.25f * lift);
        const float sy = (float(y) - 28.0f) / 1.8f;
        return sx * sx + sy * sy <= 1.0f ? Rgba{0, 0, 0, 90} : Rgba{0, 0, 0, 0};
    }
    if (!falling)
    {
        const float along = float(x) + float(y) - 18.0f - 8.0f * float(frame);
        const float glint = std::clamp(1.0f - std::fabs(along) / 2.0f, 0.0f, 1.0f) * 0.5f;
        c = {Byte(float(c.r) / 255.0f + glint), Byte(float(c.g) / 255.0f + glint), Byte(float(c.b) / 255.0f + glint), c.a};
    }
    return c;
}

void AddGroundItems(std::vector<StarterFile>& files)
{
    for (const GroundItemSpec& spec : kGroundItems)
    {
        const std::string name = spec.name;
        std::string definition = "// The " + name +
                                 " lying on the ground, made by tools/StarterModels.cpp (make_starter_models):\n"
                                 "// regenerate rather than edit.\n"
                                 "type 2d\n"
                                 "animations\n{\n";
        for (const auto& [animation, frames] :
             {std::pair<const char*, int>{"idle", kLootIdleFrames}, {"fall", kLootFallFrames}})
        {
            const std::string base = "Sprites/loot_" + name + "_" + animation;
            definition += std::string("\t") + animation + "\n\t{\n\t\tbaseTexture " + base + ".tga\n\t\tframes " +
                          std::to_string(frames) + "\n\t\tfps " + std::to_string(kLootFps) + "\n\t\tdirections 1\n\t}\n";
            const bool falling = std::string(animation) == "fall";
            for (int f = 0; f < frames; ++f)
                files.push_back({"Textures/" + base + std::to_string(f + 1) + ".tga",
                                 Tga(kTextureSize, kTextureSize,
                                     [&](int x, int y) { return GroundItemTexel(spec, falling, f, x, y); })});
        }
        files.push_back({"Models/Items/" + name + ".mdl", Text(definition + "}\n")});
    }
}

// A stash seen from above, one direction: a wooden chest with iron bands.
Rgba StashTexel(int x, int y)
{
    if (x < 5 || x > 26 || y < 9 || y > 24)
        return {0, 0, 0, 0};
    const bool band = x == 10 || x == 21 || y == 15;
    const bool edge = x == 5 || x == 26 || y == 9 || y == 24;
    if (band || edge)
        return {Byte(0.35f), Byte(0.35f), Byte(0.4f), 255};
    return {Byte(0.55f), Byte(0.35f), Byte(0.15f), 255};
}

void AddFixture(std::vector<StarterFile>& files, const std::string& folder, const std::string& name, int frames,
                int fps, bool additive, const std::function<Rgba(int, int, int)>& texel)
{
    files.push_back({"Models/" + folder + "/" + name + ".mdl",
                     Text("// A starter fixture, made by tools/StarterModels.cpp (make_starter_models): regenerate\n"
                          "// rather than edit.\n"
                          "type 2d\n"
                          "animations\n{\n\tidle\n\t{\n\t\tbaseTexture Sprites/" + name + ".tga\n\t\tframes " +
                          std::to_string(frames) + "\n\t\tfps " + std::to_string(fps) + "\n\t\tdirections 1\n" +
                          (additive ? "\t\tadditive\n" : "") + "\t}\n}\n")});
    for (int f = 0; f < frames; ++f)
    {
        auto pixel = [&](int x, int y) { return texel(f, x, y); };
        files.push_back({"Textures/Sprites/" + name + std::to_string(f + 1) + ".tga",
                         additive ? AddedTga(kTextureSize, kTextureSize, pixel)
                                  : Tga(kTextureSize, kTextureSize, pixel)});
    }
}

void AddFixtures(std::vector<StarterFile>& files)
{
    AddFixture(files, "Stash", "stash", 1, 1, false, [](int, int x, int y) { return StashTexel(x, y); });
}

// A covenant's relic pedestal: a stone column on one bone, with the relic's place on its top as the
// tag "tag_relic".
constexpr float kPedestalHeight = 18.0f;

Rgba PedestalTexel(int x, int y)
{
    // Grey stone, a darker joint every few texels.
    const float shade = (y % 8 == 0 || (x + (y / 8) * 5) % 11 == 0) ? 0.45f : 0.62f + 0.05f * float((x * 3 + y) % 4) / 3.0f;
    return Rgba{Byte(shade), Byte(shade * 0.97f), Byte(shade * 0.92f), 255};
}

// A one-bone model that only stands: its mesh, a still idle pose, one skin and texture, and tags
// when it carries any. WHAT names it in the made file's first line.
void AddStandingModel(std::vector<StarterFile>& files, const std::string& dir, const std::string& name,
                      const std::string& what, const ModelWriterMesh& mesh,
                      const std::function<Rgba(int x, int y)>& texel, const std::string& tags)
{
    const std::string folder = dir + "/";
    const std::vector<ModelWriterBone> bones = {{"Base", -1}};
    ModelWriterAnimation idle;
    idle.boneCount = 1;
    idle.frames.push_back({ModelWriterPose()});
    ModelWriter::ComputeBounds(bones, mesh, idle);
    files.push_back({folder + name + ".mdl",
                     Text("// The starter " + what + ", made by tools/StarterModels.cpp (make_starter_models):\n"
                          "// regenerate rather than edit.\n"
                          "dir " + dir + "\ntype 3d\nskeleton " + name + ".mds\nmesh " + name + ".mdm\n" +
                          (tags.empty() ? std::string() : "tags " + name + ".tag\n") + "skin " + name +
                          ".skn\nanimations\n{\n\tidle " + name + "Idle.mda\n\t{\n\t}\n}\n")});
    files.push_back({folder + name + ".mds", ModelWriter::WriteSkeleton(bones)});
    files.push_back({folder + name + "Idle.mda", ModelWriter::WriteAnimation(idle)});
    files.push_back({folder + name + ".mdm", ModelWriter::WriteMesh(mesh)});
    files.push_back({folder + name + ".skn", Text("dir " + dir + "\nsurface 0 " + name + ".tga\n")});
    if (!tags.empty())
        files.push_back({folder + name + ".tag", Text(tags)});
    files.push_back({folder + name + ".tga", Tga(kTextureSize, kTextureSize, texel)});
}

void AddPedestal(std::vector<StarterFile>& files)
{
    ModelWriterMesh mesh;
    mesh.surfaces.resize(1);
    AddBox(mesh.surfaces[0], 0, Vec3(-6.0f, -6.0f, 0.0f), Vec3(6.0f, 6.0f, 3.0f));                     // plinth
    AddBox(mesh.surfaces[0], 0, Vec3(-3.5f, -3.5f, 3.0f), Vec3(3.5f, 3.5f, kPedestalHeight - 2.0f));    // column
    AddBox(mesh.surfaces[0], 0, Vec3(-5.0f, -5.0f, kPedestalHeight - 2.0f), Vec3(5.0f, 5.0f, kPedestalHeight)); // top
    char tags[96];
    std::snprintf(tags, sizeof tags, "tag_relic Base 0.000000 0.000000 %f 1.000000 0.000000 0.000000 0.000000\n",
                  double(kPedestalHeight));
    AddStandingModel(files, "Models/Pedestal", "pedestal", "relic pedestal", mesh, PedestalTexel, tags);
}

// A covenant's bulletin board: a wide plank on two posts, notes pinned to its face.
constexpr float kBoardPostHeight = 30.0f;

Rgba BulletinBoardTexel(int x, int y)
{
    // Pale notes on the middle of the texture, dark-grained wood around them.
    const bool note = (x >= 6 && x <= 13 && y >= 10 && y <= 19) || (x >= 17 && x <= 25 && y >= 8 && y <= 15) ||
                      (x >= 16 && x <= 22 && y >= 18 && y <= 24);
    if (note)
        return (y % 3 == 0) ? Rgba{Byte(0.55f), Byte(0.52f), Byte(0.45f), 255}
                            : Rgba{Byte(0.88f), Byte(0.84f), Byte(0.72f), 255};
    const float grain = 0.42f + 0.06f * float((x * 7 + y * 2) % 5) / 4.0f - ((y % 9 == 0) ? 0.1f : 0.0f);
    return Rgba{Byte(grain), Byte(grain * 0.7f), Byte(grain * 0.42f), 255};
}

void AddBulletinBoard(std::vector<StarterFile>& files)
{
    ModelWriterMesh mesh;
    mesh.surfaces.resize(1);
    // Its face looks along +x, the way a model faces.
    AddBox(mesh.surfaces[0], 0, Vec3(-1.0f, -11.0f, 0.0f), Vec3(1.0f, -9.0f, kBoardPostHeight)); // left post
    AddBox(mesh.surfaces[0], 0, Vec3(-1.0f, 9.0f, 0.0f), Vec3(1.0f, 11.0f, kBoardPostHeight));   // right post
    AddBox(mesh.surfaces[0], 0, Vec3(-1.5f, -12.0f, 14.0f), Vec3(1.5f, 12.0f, kBoardPostHeight - 2.0f)); // plank
    AddBox(mesh.surfaces[0], 0, Vec3(-2.5f, -13.0f, kBoardPostHeight), Vec3(2.5f, 13.0f, kBoardPostHeight + 1.5f)); // roof
    AddStandingModel(files, "Models/BulletinBoard", "board", "bulletin board", mesh, BulletinBoardTexel, "");
}

// Hit effects: a short burst of one colour, one direction, played once. Its shape tells the kind:
// a star of sparks for hits, a ring for shields, a flat flash for blocks and parries, a faint puff
// for misses; big hits are larger and last longer.
enum class BurstShape
{
    Sparks,
    Ring,
    Flash,
    Puff
};

struct BurstSpec
{
    const char* name; // the model is Models/Effects/<name>.mdl
    float r, g, b;
    BurstShape shape;
    float size; // 1 for a plain hit
};

constexpr int kBurstFrames = 4;
constexpr int kBurstFps = 8;

Rgba BurstTexel(const BurstSpec& spec, int frame, int x, int y)
{
    const float t = float(frame) / float(kBurstFrames - 1);
    const float dx = float(x) - 15.5f;
    const float dy = float(y) - 15.5f;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float reach = (4.0f + 10.0f * t) * spec.size;
    float glow = 0.0f;
    switch (spec.shape)
    {
    case BurstShape::Sparks:
    {
        const float angle = std::atan2(dy, dx);
        const float rays = std::pow(std::fabs(std::cos(angle * 3.0f)), 8.0f);
        glow = std::clamp(1.0f - d / reach, 0.0f, 1.0f) * (0.35f + 0.65f * rays);
        break;
    }
    case BurstShape::Ring:
        glow = std::clamp(1.0f - std::fabs(d - reach) / 2.0f, 0.0f, 1.0f);
        break;
    case BurstShape::Flash:
        glow = std::clamp(1.0f - std::fabs(dx) / (reach * 1.5f), 0.0f, 1.0f) *
               std::clamp(1.0f - std::fabs(dy) / 3.0f, 0.0f, 1.0f);
        break;
    case BurstShape::Puff:
        glow = 0.4f * std::clamp(1.0f - d / reach, 0.0f, 1.0f);
        break;
    }
    glow *= 1.0f - 0.75f * t;
    return {Byte(spec.r), Byte(spec.g), Byte(spec.b), Byte(glow)};
}

const std::vector<BurstSpec>& Bursts()
{
    static const std::vector<BurstSpec> bursts = {
        {"hitDeadly", 1.0f, 0.15f, 0.1f, BurstShape::Sparks, 1.6f},
        {"hitCritical", 1.0f, 0.85f, 0.2f, BurstShape::Sparks, 1.4f},
        {"hitCrushing", 1.0f, 0.55f, 0.15f, BurstShape::Sparks, 1.4f},
        {"hitDeepWounds", 0.8f, 0.05f, 0.05f, BurstShape::Sparks, 1.2f},
        {"hitNormal", 1.0f, 1.0f, 0.9f, BurstShape::Sparks, 1.0f},
        {"block", 0.8f, 0.8f, 0.85f, BurstShape::Flash, 1.0f},
        {"parry", 1.0f, 1.0f, 1.0f, BurstShape::Flash, 0.8f},
        {"miss", 0.9f, 0.9f, 0.9f, BurstShape::Puff, 0.8f},
        {"hitShields", 0.3f, 0.6f, 1.0f, BurstShape::Ring, 1.0f},
        {"hitArmor", 1.0f, 0.7f, 0.3f, BurstShape::Sparks, 0.8f},
        {"hitComponent", 0.6f, 1.0f, 0.4f, BurstShape::Sparks, 0.8f},
        {"hitShieldsBig", 0.3f, 0.6f, 1.0f, BurstShape::Ring, 1.4f},
        {"hitArmorBig", 1.0f, 0.7f, 0.3f, BurstShape::Sparks, 1.3f},
        {"hitComponentBig", 0.6f, 1.0f, 0.4f, BurstShape::Sparks, 1.3f},
        {"hitPhysical", 0.85f, 0.8f, 0.7f, BurstShape::Puff, 1.2f},
        {"hitFire", 1.0f, 0.45f, 0.1f, BurstShape::Sparks, 1.3f},
        {"hitCold", 0.55f, 0.85f, 1.0f, BurstShape::Ring, 1.2f},
        {"hitPoison", 0.4f, 0.9f, 0.2f, BurstShape::Puff, 1.3f},
        {"hitLightning", 0.85f, 0.85f, 1.0f, BurstShape::Sparks, 1.5f},
        {"hitMagic", 0.8f, 0.35f, 1.0f, BurstShape::Ring, 1.2f},
        {"hitZombie", 0.45f, 0.6f, 0.25f, BurstShape::Puff, 1.3f},
        // The weather's lightning: a flash in the sky, the strike and its blast; and a teleport's flash.
        {"lightningSource", 0.9f, 0.9f, 1.0f, BurstShape::Flash, 1.6f},
        {"lightningDest", 1.0f, 1.0f, 1.0f, BurstShape::Sparks, 1.2f},
        {"lightningBoltExplosionWeather", 0.85f, 0.85f, 1.0f, BurstShape::Ring, 1.6f},
        {"teleport", 0.5f, 0.8f, 1.0f, BurstShape::Ring, 1.4f},
        // A character rising as an undead, or turning into a zombie.
        {"turnedToGhost", 0.75f, 0.85f, 1.0f, BurstShape::Puff, 1.6f},
        {"turnedToDeathKnight", 0.5f, 0.1f, 0.15f, BurstShape::Ring, 1.6f},
        {"turnedToLich", 0.35f, 0.9f, 0.6f, BurstShape::Ring, 1.6f},
        {"turnedToDemon", 1.0f, 0.3f, 0.05f, BurstShape::Sparks, 1.6f},
        {"turnedToZombie", 0.45f, 0.6f, 0.25f, BurstShape::Puff, 1.6f},
    };
    return bursts;
}

void AddHitEffects(std::vector<StarterFile>& files)
{
    for (const BurstSpec& spec : Bursts())
    {
        const std::string name = spec.name;
        files.push_back({"Models/Effects/" + name + ".mdl",
                         Text("// A hit effect, made by tools/StarterModels.cpp (make_starter_models): regenerate\n"
                              "// rather than edit.\n"
                              "type 2d\n"
                              "animations\n{\n\tidle\n\t{\n\t\tbaseTexture Sprites/" +
                              name + ".tga\n\t\tframes " + std::to_string(kBurstFrames) + "\n\t\tfps " +
                              std::to_string(kBurstFps) + "\n\t\tdirections 1\n\t\tadditive\n\t}\n}\n")});
        for (int f = 0; f < kBurstFrames; ++f)
            files.push_back({"Textures/Sprites/" + name + std::to_string(f + 1) + ".tga",
                             AddedTga(kTextureSize, kTextureSize,
                                      [&](int x, int y) { return BurstTexel(spec, f, x, y); })});
    }
}

// Doors and gates: one direction, the five animations of an opening object. "closed" and "open"
// are still frames; "opening", "closing" and "breaking" play once.
struct ObjectAnimation
{
    const char* name;
    int frames;
};
constexpr ObjectAnimation kObjectAnimations[] = {
    {"closed", 1}, {"open", 1}, {"opening", 4}, {"closing", 4}, {"breaking", 4}};
constexpr int kObjectFps = 8;

// How far open the object stands in a frame: 0 closed, 1 open.
float OpenAmount(const std::string& animation, int frame, int frames)
{
    const float t = frames > 1 ? float(frame) / float(frames - 1) : 1.0f;
    if (animation == "closed")
        return 0.0f;
    if (animation == "open")
        return 1.0f;
    if (animation == "closing")
        return 1.0f - t;
    return t; // opening and breaking
}

// A wooden door: two planks with iron bands that slide aside; breaking splits and fades them.
Rgba DoorTexel(const std::string& animation, int frame, int frames, int x, int y)
{
    const float open = OpenAmount(animation, frame, frames);
    const bool breaking = animation == "breaking";
    const float fade = breaking ? 1.0f - open : 1.0f;
    const float width = 10.0f * (1.0f - open * (breaking ? 0.3f : 0.85f));
    const float dx = std::fabs(float(x) - 15.5f);
    if (float(y) < 4.0f || float(y) > 29.0f || dx > 12.0f)
        return {0, 0, 0, 0};
    const bool edge = dx > 10.5f || float(y) < 5.0f;
    if (edge)
        return {Byte(0.35f), Byte(0.3f), Byte(0.28f), 255};
    const float gap = 10.5f - width;
    if (dx < gap || (breaking && (x + y + frame) % 5 == 0))
        return {0, 0, 0, 0};
    const bool band = (y % 8) == 2;
    const float wood = 0.45f + 0.1f * float((x * 7 + y * 3) % 3) / 2.0f;
    return band ? Rgba{Byte(0.3f), Byte(0.3f), Byte(0.32f), Byte(fade)}
                : Rgba{Byte(wood), Byte(wood * 0.7f), Byte(wood * 0.4f), Byte(fade)};
}

// A stone arch whose portal glows brighter as it opens; breaking scatters the glow.
Rgba GateTexel(const std::string& animation, int frame, int frames, int x, int y)
{
    const float open = OpenAmount(animation, frame, frames);
    const float dx = float(x) - 15.5f;
    const float dy = float(y) - 17.0f;
    const float r = std::sqrt(dx * dx + dy * dy * 0.6f);
    if (r > 11.0f && r < 14.0f && y > 2)
        return {Byte(0.5f), Byte(0.5f), Byte(0.55f), 255};
    if (r > 11.0f)
        return {0, 0, 0, 0};
    float glow = 0.25f + 0.75f * open;
    if (animation == "breaking")
        glow *= (x * 5 + y * 3 + frame) % 4 == 0 ? 1.0f : 1.0f - open;
    return {Byte(0.3f + 0.3f * glow), Byte(0.5f + 0.3f * glow), Byte(1.0f), Byte(glow * (1.0f - r / 14.0f))};
}

using ObjectTexel = std::function<Rgba(const std::string& animation, int frame, int frames, int x, int y)>;

// One 2-D model of single-direction animations, with a sprite per frame of each.
template <std::size_t N>
void AddAnimatedObject(std::vector<StarterFile>& files, const std::string& folder, const std::string& name,
                       const std::string& what, const ObjectAnimation (&animations)[N], const ObjectTexel& texel)
{
    std::string definition = "// " + what +
                             ", made by tools/StarterModels.cpp (make_starter_models): regenerate\n"
                             "// rather than edit.\n"
                             "type 2d\n"
                             "animations\n{\n";
    for (const ObjectAnimation& a : animations)
        definition += std::string("\t") + a.name + "\n\t{\n\t\tbaseTexture Sprites/" + name + "_" + a.name +
                      ".tga\n\t\tframes " + std::to_string(a.frames) + "\n\t\tfps " + std::to_string(kObjectFps) +
                      "\n\t\tdirections 1\n\t}\n";
    files.push_back({"Models/" + folder + "/" + name + ".mdl", Text(definition + "}\n")});
    for (const ObjectAnimation& a : animations)
        for (int f = 0; f < a.frames; ++f)
        {
            const std::string animation = a.name;
            files.push_back({"Textures/Sprites/" + name + "_" + animation + std::to_string(f + 1) + ".tga",
                             Tga(kTextureSize, kTextureSize,
                                 [&](int x, int y) { return texel(animation, f, a.frames, x, y); })});
        }
}

void AddOpeningObject(std::vector<StarterFile>& files, const std::string& folder, const std::string& name,
                      const std::string& what, Rgba (*texel)(const std::string&, int, int, int, int))
{
    AddAnimatedObject(files, folder, name, what, kObjectAnimations, texel);
}

// Chests, urns, crates, gold piles and anomalies: one direction and the six animations of a chest.
// "closed", "open", "idle" and "broken" are still frames; "opening" and "break" play once.
constexpr ObjectAnimation kChestAnimations[] = {{"closed", 1}, {"open", 1},  {"opening", 4},
                                                {"idle", 1},   {"broken", 1}, {"break", 4}};

enum class ChestShape
{
    Chest,
    Urn,
    Crate,
    Gold,
    Anomaly
};

// How far through opening or breaking a frame stands: 0 whole and shut, 1 open or in pieces.
float ChestAmount(const std::string& animation, int frame, int frames)
{
    const float t = frames > 1 ? float(frame) / float(frames - 1) : 1.0f;
    if (animation == "closed" || animation == "idle")
        return 0.0f;
    if (animation == "open" || animation == "broken")
        return 1.0f;
    return t;
}

Rgba ChestTexel(ChestShape shape, const std::string& animation, int frame, int frames, int x, int y)
{
    const float amount = ChestAmount(animation, frame, frames);
    const bool breaking = animation == "break" || animation == "broken";
    const float fx = float(x) - 15.5f;
    const float fy = float(y);
    // A broken object lies in shards: every few texels are gone.
    if (breaking && amount > 0.0f && (x * 3 + y * 5 + frame) % 4 < int(amount * 3.0f))
        return {0, 0, 0, 0};
    switch (shape)
    {
    case ChestShape::Chest:
    {
        if (std::fabs(fx) > 11.0f || fy < 8.0f || fy > 26.0f)
            return {0, 0, 0, 0};
        const float lidTop = 8.0f + 6.0f * amount; // the lid swings back as it opens
        if (fy < lidTop)
            return {0, 0, 0, 0};
        const bool band = x % 7 == 3 || y == 15;
        if (!breaking && amount > 0.5f && fy < 16.0f && std::fabs(fx) < 8.0f)
            return {Byte(0.95f), Byte(0.8f), Byte(0.2f), 255}; // the gold inside shows
        return band ? Rgba{Byte(0.6f), Byte(0.55f), Byte(0.3f), 255} : Rgba{Byte(0.5f), Byte(0.3f), Byte(0.15f), 255};
    }
    case ChestShape::Urn:
    {
        const float dy = fy - 18.0f;
        const float width = 9.0f - std::fabs(dy) * 0.35f;
        if (fy < 6.0f || fy > 28.0f || std::fabs(fx) > width)
            return {0, 0, 0, 0};
        const bool stripe = y % 6 == 0;
        return stripe ? Rgba{Byte(0.3f), Byte(0.2f), Byte(0.12f), 255} : Rgba{Byte(0.7f), Byte(0.45f), Byte(0.3f), 255};
    }
    case ChestShape::Crate:
    {
        if (std::fabs(fx) > 10.0f || fy < 8.0f || fy > 27.0f)
            return {0, 0, 0, 0};
        const bool edge = std::fabs(fx) > 8.5f || fy < 9.5f || fy > 25.5f || x == y || x == 31 - y;
        const float wood = 0.55f + 0.1f * float((x * 5 + y) % 3) / 2.0f;
        return edge ? Rgba{Byte(0.35f), Byte(0.25f), Byte(0.12f), 255}
                    : Rgba{Byte(wood), Byte(wood * 0.75f), Byte(wood * 0.45f), 255};
    }
    case ChestShape::Gold:
    {
        const float height = 10.0f * (1.0f - amount * 0.8f) - std::fabs(fx) * 0.6f;
        if (fy < 26.0f - height || fy > 26.0f || height <= 0.0f)
            return {0, 0, 0, 0};
        const bool glint = (x * 7 + y * 3) % 11 == 0;
        return glint ? Rgba{255, 255, Byte(0.8f), 255} : Rgba{Byte(0.9f), Byte(0.7f), Byte(0.1f), 255};
    }
    case ChestShape::Anomaly:
    {
        const float dy = fy - 16.0f;
        const float r = std::sqrt(fx * fx + dy * dy);
        const float reach = 12.0f * (1.0f - amount * 0.7f);
        if (r > reach)
            return {0, 0, 0, 0};
        const float swirl = 0.5f + 0.5f * std::sin(r * 0.8f + float(frame));
        return {Byte(0.4f + 0.4f * swirl), Byte(0.2f), Byte(0.9f), Byte(1.0f - r / (reach + 1.0f))};
    }
    }
    return {0, 0, 0, 0};
}

void AddChestObject(std::vector<StarterFile>& files, const std::string& name, const std::string& what, ChestShape shape)
{
    AddAnimatedObject(files, "Chest", name, what, kChestAnimations,
                      [shape](const std::string& animation, int frame, int frames, int x, int y)
                      { return ChestTexel(shape, animation, frame, frames, x, y); });
}

void AddChests(std::vector<StarterFile>& files)
{
    AddChestObject(files, "chest", "The starter treasure chest", ChestShape::Chest);
    AddChestObject(files, "urn", "The starter urn", ChestShape::Urn);
    AddChestObject(files, "crate", "The starter crate", ChestShape::Crate);
    AddChestObject(files, "gold", "The starter gold pile", ChestShape::Gold);
    AddChestObject(files, "anomaly", "The starter anomaly", ChestShape::Anomaly);
}
} // namespace

// ---- the new character's preview -----------------------------------------------------------------

// The new-character screen names its preview's parts by body, armour and weapon; each is a starter
// model or skin under the name the screen asks for, drawn from the humanoid's looks and the sword.
void AddNewCharacterPreviews(std::vector<StarterFile>& files)
{
    const std::string humanoid = HumanoidDefinition(HumanoidAnimations());
    for (const char* body : {"Models/playerMaleHuman.mdl", "Models/playerFemaleHuman.mdl"})
        files.push_back({body, Text(humanoid)});
    // Armour skins: plate the guards' steel, mail the warrior's blue, leather the ranger's green,
    // cloth the mage's robe.
    const std::pair<const char*, const char*> kArmourLooks[] = {
        {"newCharacterPlate", "guard"}, {"newCharacterMail", "warrior"},
        {"newCharacterLeather", "ranger"}, {"newCharacterCloth", "mage"}};
    for (const char* gender : {"maleHuman", "femaleHuman"})
        for (const auto& [skin, look] : kArmourLooks)
            files.push_back({std::string("Models/Players/") + gender + "/" + skin + ".skn",
                             Text(std::string("dir Models/Humanoid\nsurface 0 ") + look + "Body.tga\nsurface 1 " +
                                  look + "Head.tga\n")});
    // The new-character screen's preview weapons are the held ones of their kind.
    const std::pair<const char*, const char*> kPreviewWeapons[] = {
        {"axe1_cleaver", "axe"}, {"swords1_long", "sword"}, {"maces1_mace", "mace"},
        {"dagger_dirk", "dagger"}, {"staffs_war", "staff"}, {"bows_flatbow", "bow"}};
    for (const auto& [weapon, held] : kPreviewWeapons)
        files.push_back({std::string("Models/Weapons/") + weapon + ".mdl",
                         Text(std::string("// A preview weapon of the new-character screen (tools/StarterModels.cpp).\n"
                                          "dir Models/Weapons\ntype 3d\nskeleton ") +
                              held + ".mds\nmesh " + held + ".mdm\ntags " + held + ".tag\nskin " + held +
                              ".skn\nanimations\n{\n\tidle " + WeaponIdleFile(held) + "\n\t{\n\t}\n}\n")});
    const std::string sword = "dir Models/Weapons\ntype 3d\nskeleton sword.mds\nmesh sword.mdm\ntags sword.tag\n"
                              "skin sword.skn\nanimations\n{\n\tidle idle.mda\n\t{\n\t}\n}\n";
    // Shield, shoulders and helmets: the sword's bar at their tags until armour models of their own come.
    for (const char* armour : {"shieldBuckler", "shouldersPlateFull", "helmetPlateFull", "shouldersMailChain",
                               "helmetMailChain", "shouldersLeatherHard", "helmetLeatherHard"})
        files.push_back({std::string("Models/Armor/") + armour + ".mdl",
                         Text("// A preview armour part of the new-character screen (tools/StarterModels.cpp).\n" +
                              sword)});
}

std::vector<StarterFile> MakeStarterModels()
{
    std::vector<StarterFile> files;
    AddHumanoid(files);
    AddSword(files);
    AddShadowTexture(files);
    AddWisp(files);
    AddLevelUp(files);
    AddHitEffects(files);
    AddLoot(files);
    AddGroundItems(files);
    AddOpeningObject(files, "Door", "door", "The starter door", DoorTexel);
    AddOpeningObject(files, "Gate", "gate", "The starter gate", GateTexel);
    AddChests(files);
    AddFixtures(files);
    AddPedestal(files);
    AddBulletinBoard(files);
    AddNewCharacterPreviews(files);
    return files;
}

bool WriteStarterModels(const std::string& assetFolder)
{
    bool ok = true;
    for (const StarterFile& file : MakeStarterModels())
        ok = ModelWriter::SaveFile(assetFolder + "/" + file.path, file.bytes) && ok;
    return ok;
}
