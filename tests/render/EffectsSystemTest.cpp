// The effects' shared pieces: random values as definition files write them, the distance and
// visibility rules, and the update's time step.
#include "render/EffectsSystem.h"

#include "core/Random.h"
#include "core/Tokenizer.h"
#include "gamedata/GameData.h"
#include "support/ScopedGameClient.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Reads one value from the start of the text, with no definition file round it.
RandomValue Read(const std::string& text)
{
    Tokenizer t(text.data(), int(text.size()));
    return ReadRandomValue(t);
}

TEST(EffectsSystemTest, RandomValuesReadTheirKeywordsAndNumbers)
{
    struct Case
    {
        const char* text;
        int kind;
        float first, second;
    };
    // "rand n" runs from 0 to n and "crand n" from -n to n, and keywords ignore case. A plain
    // number fills both ends. Text after the digits is dropped, and text without digits reads as
    // 0.
    const Case cases[] = {
        {"rand 4", 1, 0, 4},        {"crand 15.0", 1, -15, 15}, {"randRange 2", 1, 2, 0},
        {"RANDRANGE 1 3", 1, 1, 3}, {"7abc", 0, 7, 7},          {"abc", 0, 0, 0},
        {"", 0, 0, 0},              {"rand\n5", 1, 0, 0}, // numbers on the next line are not read
    };
    for (const Case& c : cases)
    {
        const RandomValue v = Read(c.text);
        EXPECT_EQ(v.kind, c.kind) << c.text;
        EXPECT_FLOAT_EQ(v.first, c.first) << c.text;
        EXPECT_FLOAT_EQ(v.second, c.second) << c.text;
    }
    Random random;
    // Reading needs no generator, but evaluating a random kind does, so it is set only from here
    // on.
    g_random = &random;
    // The range runs from 2 down to the missing second end, 0. With a random fraction r from 0 up
    // to but not including 1 the value is 2 - 2r, so 2 can occur and 0 cannot.
    const RandomValue down = Read("randRange 2");
    for (int i = 0; i < 50; ++i)
    {
        const float x = down.Evaluate();
        EXPECT_GT(x, 0.0f);
        EXPECT_LE(x, 2.0f);
    }
    // An unknown kind evaluates to 0, not to either of its ends.
    const RandomValue odd{5, 1, 2};
    EXPECT_EQ(odd.Evaluate(), 0.0f);
    g_random = nullptr;
}

TEST(EffectsSystemTest, TheStepIsCappedAtAQuarterSecond)
{
    EffectsSystem effects;
    // The excess 0.15 is dropped, not carried over: the next step is exactly 0.1.
    effects.Update(0.4f);
    EXPECT_FLOAT_EQ(effects.lastStep, 0.25f);
    effects.Update(0.1f);
    EXPECT_FLOAT_EQ(effects.lastStep, 0.1f);
}

TEST(EffectsSystemTest, EffectsFarFromThePlayerAreCulledButNotOnClientEntities)
{
    ScopedGameClient mirrors;
    GameData data;
    g_gameData = &data;
    EntityClient* player = mirrors.Add(0, 100, 100);
    mirrors.SetPlayer(player);
    auto place = [&](int index, float x) { return mirrors.Add(index, x, 100); };
    EntityClient* near = place(1, 150);
    EntityClient* far = place(2, 300);
    // At the same place as far, so only its index can make the distance rule treat it differently.
    EntityClient* local = place(4050, 300);
    EffectsSystem effects;
    EXPECT_FALSE(effects.ShouldShowEntityEffects(player, false, false));
    // "EffectCullingDistance" 0: anything not at the player's own place fails the distance rule.
    EXPECT_FALSE(effects.ShouldShowEntityEffects(near, true, true));
    EXPECT_TRUE(effects.ShouldShowEntityEffects(near, true, false));
    EXPECT_TRUE(effects.ShouldShowEntityEffects(local, true, true));
    // near is 50 from the player and passes; far is 200 away and does not.
    data.EffectCullingDistance = 80.0f;
    EXPECT_TRUE(effects.ShouldShowEntityEffects(near, true, true));
    EXPECT_FALSE(effects.ShouldShowEntityEffects(far, true, true));
    EXPECT_TRUE(effects.IsEntityVisibleForEffects(near));
    // A child follows its parent's visibility and distance.
    far->parentEntity = 1;
    // far is still 200 away itself, but its parent near is only 50 away.
    EXPECT_TRUE(effects.ShouldShowEntityEffects(far, true, true));
    // Hiding the parent hides the child, though the child's own opacity is unchanged.
    near->opacity = 0.0f;
    EXPECT_FALSE(effects.ShouldShowEntityEffects(far, true, true));
    EXPECT_FALSE(effects.IsEntityVisibleForEffects(far));
    // Attaching needs no visibility: the callers check it.
    ParticleSystem* rain = effects.AttachEffect(near, "rain.eff", "Head");
    EXPECT_NE(rain, nullptr);
    g_gameData = nullptr;
}
} // namespace
