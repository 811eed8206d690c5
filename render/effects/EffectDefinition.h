// A particle effect file ("eff" under "Effects"): how its particles spawn, move, bounce, fade and look.
// Every particle system of the file shares the one definition read-only.
#pragma once

#include "content/ResourceManager.h"
#include "core/math/Vec3.h"
#include "render/effects/RandomValue.h"

#include <string>

class Tokenizer;

// The keys with a plain value kind, in the order the reader tests them: kind, member, key, default.
// Number: a decimal; Int: an integer; Bool: an integer, true when not 0; Flag: no value; Name: one
// token; Random / Random3: one or three random values; Numbers3: three numbers; Turns: turns per
// second, kept as degrees per second. Keys of their own shape are read by hand (EffectDefinition.cpp).
// clang-format off
#define LIFESTONE_EFFECT_KEYS(X) \
    X(Int, spawnCount, "spawnCount", 0) \
    X(Number, spawnChancePerSec, "spawnChancePerSec", 0.0f) \
    X(Name, textureName, "texture", ) \
    X(Name, modelName, "model", ) \
    X(Flag, linked, "linked", false) \
    X(Flag, additive, "additive", false) \
    X(Flag, fadeIn, "fadeIn", false) \
    X(Flag, fadeOut, "fadeOut", false) \
    X(Number, fadeTime, "fadeTime", 0.0f) \
    X(Flag, flicker, "flicker", false) \
    X(Flag, dieTouch, "dieTouch", false) \
    X(Flag, tagOriented, "tagOriented", false) \
    X(Flag, bounce, "bounce", false) \
    X(Number, bounceHeight, "bounceHeight", 0.0f) \
    X(Number, bounceFactor, "bounceFactor", 0.9f) \
    X(Number, size, "size", 1.0f) \
    X(Number, sizeX, "sizeX", 0.0f) \
    X(Number, sizeY, "sizeY", 0.0f) \
    X(Number, maxAge, "maxAge", 1.0f) \
    X(Number, scaleRate, "scaleRate", 0.0f) \
    X(Number, scaleRateX, "scaleRateX", 0.0f) \
    X(Number, scaleRateY, "scaleRateY", 0.0f) \
    X(Random3, velocity, "velocity", ) \
    X(Number, velocityChangeChance, "velocityChangeChance", 0.0f) \
    X(Random3, velocityChange, "velocityChange", ) \
    X(Random3, avelocity, "avelocity", ) \
    X(Random, speed, "speed", ) \
    X(Number, alpha, "alpha", 1.0f) \
    X(Random3, offset, "offset", ) \
    X(Number, offsetJitter, "offsetJitter", 0.0f) \
    X(Numbers3, accel, "accel", ) \
    X(Random, scale, "scale", RandomValue::Constant(1.0f)) \
    X(Numbers3, color, "color", Vec3(1.0f, 1.0f, 1.0f)) \
    X(Int, maxBounces, "maxBounces", 0) \
    X(Turns, spin, "spin", 0.0f) \
    X(Turns, spinYaw, "spinYaw", 0.0f) \
    X(Turns, spinPitch, "spinPitch", 0.0f) \
    X(Turns, spinRoll, "spinRoll", 0.0f) \
    X(Name, swipe, "swipe", ) \
    X(Bool, spawnRateMultWeather, "spawnRateMultWeather", false) \
    X(Bool, spawnRateMultFog, "spawnRateMultFog", false) \
    X(Bool, onlyInNonFreezingWeather, "onlyInNonFreezingWeather", false) \
    X(Bool, onlyInFreezingWeather, "onlyInFreezingWeather", false) \
    X(Number, velocityAddWind, "velocityAddWind", 0.0f) \
    X(Bool, colorFromItemType, "colorFromItemType", false) \
    X(Bool, colorFromCovenant, "colorFromCovenant", false) \
    X(Bool, colorFromFog, "colorFromFog", false) \
    X(Bool, alphaMultFromFog, "alphaMultFromFog", false) \
    X(Bool, hideWhenParentDead, "hideWhenParentDead", false) \
    X(Bool, hideWhenParentHidden, "hideWhenParentHidden", true) \
    X(Bool, onlyOnImportantItems, "onlyOnImportantItems", false) \
    X(Bool, matchRotationToInitialVelocity, "matchRotationToInitialVelocity", false) \
    X(Bool, randomInitialRotation, "randomInitialRotation", false) \
    X(Flag, useWeaponLength, "useWeaponLength", false) \
    X(Flag, useWeaponLengthForVelocity, "useWeaponLengthForVelocity", false) \
    X(Number, chanceToHidePerSec, "chanceToHidePerSec", 0.0f) \
    X(Number, chanceToUnhidePerSec, "chanceToUnhidePerSec", 0.0f) \
    X(Flag, velocityFromEmitter, "velocityFromEmitter", false) \
    X(Flag, changeVelocityOnUnhide, "changeVelocityOnUnhide", false) \
    X(Flag, offsetFromEmitter, "offsetFromEmitter", false) \
    X(Flag, changeOffsetOnUnhide, "changeOffsetOnUnhide", false) \
    X(Flag, directionFromOffset, "directionFromOffset", false) \
    X(Flag, randomInitialRotationFromEmitter, "randomInitialRotationFromEmitter", false)
// clang-format on

namespace effectkey
{
using Number = float;
using Int = int;
using Bool = bool;
using Flag = bool;
using Name = std::string;
using Random = RandomValue;
using Random3 = RandomValue[3];
using Numbers3 = Vec3;
using Turns = float;
} // namespace effectkey

class EffectDefinition : public Resource
{
public:
    // Orientation modes of the particle surfaces.
    static constexpr int kFacingCamera = 0, kDecal = 1, kTagDecal = 2, kNoTilt = 3;

    EffectDefinition() = default;
    ~EffectDefinition() override;

    // The resource creators: from the file's text, and from the built-in default text.
    static Resource* Create(const std::string& name, char* data, int size, int userValue);
    static Resource* CreateDefault(const std::string& name);
    static const char* const kDefaultText;

    // Reads the keys, then resolves the model or texture and the sizes; name serves the messages.
    void Read(const std::string& name, Tokenizer& t);
    bool HasModel() const { return modelHandle.IsValid(); }

    ResourceHandle textureShader;
    ResourceHandle modelHandle;
    ResourceHandle bounceSound;
    float spawnInterval = 0.0f; // 1 / "spawnRate"; 0 spawns nothing continuously
    float sphere = 0.0f;
    float circle = 0.0f;
    bool onSurface = true;
    bool hasDirection = false;
    RandomValue direction[3];
    bool line = false;
    std::string lineTag;
    int orientation = kFacingCamera;
#define LIFESTONE_EFFECT_MEMBER(kind, member, key, value) effectkey::kind member{value};
    LIFESTONE_EFFECT_KEYS(LIFESTONE_EFFECT_MEMBER)
#undef LIFESTONE_EFFECT_MEMBER
};
