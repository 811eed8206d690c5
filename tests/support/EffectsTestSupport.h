// What the effects tests run on: the game client's mirrors, a seeded random stream, a resource
// manager without files (so every effect file is missing and built from its default text) with
// the effect types registered, and test types "tef", "tbm" and "tsw" whose definitions are read
// from texts the test sets. The effects system's game queries are fields here.
#pragma once

#include "content/ResourceManager.h"
#include "core/ColorTable.h"
#include "core/Tokenizer.h"
#include "render/EffectsSystem.h"
#include "render/effects/BeamEffect.h"
#include "render/effects/EffectDefinition.h"
#include "render/effects/SwipeEffect.h"
#include "support/ScopedGameClient.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

class TestEffectsSystem : public EffectsSystem
{
public:
    float EffectsDetail() const override { return detail; }
    float WeatherLevelIntensity() const override { return weather; }
    float WeatherIntensity() const override { return weather; }
    float FogFactor() const override { return fog; }

    float detail = 1.0f;
    float weather = 0.0f;
    float fog = 0.0f;
};

// The texts of the test definitions, by resource name ("Effects/<name>").
inline std::map<std::string, std::string>& TestEffectTexts()
{
    static std::map<std::string, std::string> texts;
    return texts;
}

template <class T> Resource* CreateTestDefinition(const std::string& name, char*, int, int)
{
    auto* definition = new T;
    const std::string& text = TestEffectTexts()[name];
    Tokenizer t(text.data(), int(text.size()));
    definition->Read(name, t);
    return definition;
}

inline Resource* CreateTestModel(const std::string& name, char*, int, int)
{
    return TextResource::CreateEmpty(name);
}

struct EffectsFixture
{
    EffectsFixture() : random(7)
    {
        g_resourceManager = &resources;
        g_colorTable = &colors;
        g_effectsSystem = &effects;
        testing::internal::CaptureStderr(); // the missing files of the default definitions
        effects.RegisterResourceTypes();
        resources.RegisterType(&CreateTestDefinition<EffectDefinition>, nullptr, "tef", kResourceMemoryGeneral,
                               false, "", true);
        resources.RegisterType(&CreateTestDefinition<BeamDefinition>, nullptr, "tbm", kResourceMemoryGeneral,
                               false, "", true);
        resources.RegisterType(&CreateTestDefinition<SwipeDefinition>, nullptr, "tsw", kResourceMemoryGeneral,
                               false, "", true);
        resources.RegisterType(&CreateTestModel, nullptr, "mdl", kResourceMemoryGeneral, false, "", true);
    }
    ~EffectsFixture() { testing::internal::GetCapturedStderr(); }
    EffectsFixture(const EffectsFixture&) = delete;
    EffectsFixture& operator=(const EffectsFixture&) = delete;

    // A test definition file of that name and text.
    static void Define(const std::string& name, const std::string& text) { TestEffectTexts()["Effects/" + name] = text; }
    // What was logged since the last call.
    std::string Log()
    {
        std::string text = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return text;
    }

    // Goes last: the records release their handles while the manager is still installed.
    struct ClearGlobals
    {
        ~ClearGlobals()
        {
            TestEffectTexts().clear();
            g_effectsSystem = nullptr;
            g_colorTable = nullptr;
            g_resourceManager = nullptr;
        }
    } clearGlobals;
    ResourceManager resources;
    ColorTable colors;
    ScopedGameClient mirrors;
    ScopedRandom random;
    TestEffectsSystem effects; // last: it goes before what it uses
};
