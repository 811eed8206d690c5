// The four effect file readers: value kinds, flags that take no value, the post-read rules, the
// unknown-key reports and the built-in definitions of missing files.
#include "render/effects/BeamEffect.h"
#include "render/effects/EffectDefinition.h"
#include "render/effects/Flare.h"
#include "render/effects/SwipeEffect.h"

#include "content/ResourceManager.h"
#include "content/ShaderHandles.h"
#include "core/ColorTable.h"
#include "core/Tokenizer.h"
#include "render/EffectsSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Runs T's own Read over text in memory and captures what it prints to stderr. A caller that
// passes no log also asserts that nothing was reported, so cases that expect a report must pass
// one. "t.eff" is only the name that appears in the reports.
template <class T> std::unique_ptr<T> Parse(const std::string& text, std::string* log = nullptr)
{
    auto definition = std::make_unique<T>();
    Tokenizer t(text.data(), int(text.size()));
    // Only one stderr capture can be open at a time, so it is closed straight after Read, before
    // any other Parse can start.
    testing::internal::CaptureStderr();
    definition->Read("t.eff", t);
    const std::string printed = testing::internal::GetCapturedStderr();
    if (log)
        *log = printed;
    else
        EXPECT_EQ(printed, "") << text;
    return definition;
}

TEST(EffectDefinitionTest, KeysTakeTheirValuesFromTheirLineAndFlagsTakeNone)
{
    std::string log;
    // The text mixes flags, single values and keys of up to three values, some with too few
    // numbers, so a key that took too much or too little would upset the ones after it.
    const auto d = Parse<EffectDefinition>("additive 1\nspin 0.5\nspinRoll 2\nfade\nmaxAge 2\n"
                                                 "velocity crand 15.0 crand 15.0 75.0\nspeed randRange 2\n"
                                                 "accel 1 2\ncolor 0.5 0.25 1\nmaxBounces 3\nonlyOnImportantItems 1\n"
                                                 "hideWhenParentHidden 0\nline Hand\ntagDecal\nswipe trail.swp\n",
                                                 &log);
    EXPECT_TRUE(d->additive);
    // The flag leaves the 1 unread, so it is taken as the next key and reported. This is the whole
    // log, so the other keys were all recognised.
    EXPECT_EQ(log, "Unknown effects parm 1 in t.eff\n");
    // The file gives turns and the definition holds degrees: 0.5 * 360 = 180 and 2 * 360 = 720.
    EXPECT_FLOAT_EQ(d->spin, 180.0f);
    EXPECT_FLOAT_EQ(d->spinRoll, 720.0f);
    EXPECT_TRUE(d->fadeIn && d->fadeOut);
    EXPECT_FLOAT_EQ(d->maxAge, 2.0f);
    // The three components share one line but are read separately: each crand takes one number and
    // gives a random range (kind 1), and the bare 75.0 is a fixed value (kind 0).
    EXPECT_EQ(d->velocity[0].kind, 1);
    EXPECT_FLOAT_EQ(d->velocity[1].first, -15.0f);
    EXPECT_EQ(d->velocity[2].kind, 0);
    EXPECT_FLOAT_EQ(d->velocity[2].first, 75.0f);
    EXPECT_FLOAT_EQ(d->speed.first, 2.0f);
    // The range has one number on its line, so its second end stays 0 and the accel line is left
    // alone.
    EXPECT_FLOAT_EQ(d->speed.second, 0.0f);
    // The missing third component reads as 0.
    EXPECT_EQ(d->accel, Vec3(1, 2, 0));
    EXPECT_EQ(d->color, Vec3(0.5f, 0.25f, 1));
    EXPECT_EQ(d->maxBounces, 3);
    // Unlike the flags, these two keys take a number: 1 turns one on and 0 turns the other off.
    // The latter is on by default, as checked below, so the 0 has a visible effect.
    EXPECT_TRUE(d->onlyOnImportantItems);
    EXPECT_FALSE(d->hideWhenParentHidden);
    EXPECT_TRUE(d->line);
    EXPECT_EQ(d->lineTag, "Hand");
    EXPECT_EQ(d->orientation, EffectDefinition::kTagDecal);
    EXPECT_EQ(d->swipe, "trail.swp");
    // Untouched keys keep their defaults.
    EXPECT_FLOAT_EQ(d->bounceFactor, 0.9f);
    EXPECT_FLOAT_EQ(d->scale.Evaluate(), 1.0f);
    EXPECT_TRUE(EffectDefinition().hideWhenParentHidden);
}

TEST(EffectDefinitionTest, PostReadRulesForRatesSizesAndShapes)
{
    struct Case
    {
        const char* text;
        float interval, sizeX, sizeY, sphere, circle;
        bool onSurface;
    };
    // The interval is 1 / rate, so 10 gives 0.1; a zero, negative or missing rate gives 0 instead
    // of a division by zero or a negative interval. A missing value is not fetched from the next
    // line, so "size 3" is still read. "size" sets both sides and a later "sizeX" replaces one.
    // The optional second number of "sphere" and "circle" is onSurface, which stays true when left
    // out.
    const Case cases[] = {
        {"spawnRate 10", 0.1f, 1, 1, 0, 0, true},
        {"spawnRate 0", 0, 1, 1, 0, 0, true},
        {"spawnRate -4", 0, 1, 1, 0, 0, true},
        {"spawnRate\nsize 3", 0, 3, 3, 0, 0, true},
        {"size 3\nsizeX 2", 0, 2, 3, 0, 0, true},
        {"sphere 5", 0, 1, 1, 5, 0, true},
        {"sphere 5 0", 0, 1, 1, 5, 0, false},
        {"circle 3 1", 0, 1, 1, 0, 3, true},
    };
    for (const Case& c : cases)
    {
        const auto d = Parse<EffectDefinition>(c.text);
        EXPECT_FLOAT_EQ(d->spawnInterval, c.interval) << c.text;
        EXPECT_FLOAT_EQ(d->sizeX, c.sizeX) << c.text;
        EXPECT_FLOAT_EQ(d->sizeY, c.sizeY) << c.text;
        EXPECT_FLOAT_EQ(d->sphere, c.sphere) << c.text;
        EXPECT_FLOAT_EQ(d->circle, c.circle) << c.text;
        EXPECT_EQ(d->onSurface, c.onSurface) << c.text;
    }
    // Two flags on one line both count: a key need not start its line.
    const auto both = Parse<EffectDefinition>("fadeIn fadeOut");
    EXPECT_TRUE(both->fadeIn && both->fadeOut);
}

// Makes an empty resource for any name and ignores the data, so handles can become valid with no
// real model or shader files.
Resource* EmptyResource(const std::string& name, char*, int, int)
{
    return TextResource::CreateEmpty(name);
}

TEST(EffectDefinitionTest, AModelWinsOverATextureAndUnsafeNamesAreRefused)
{
    ResourceManager resources;
    g_resourceManager = &resources;
    ShaderHandles shaders;
    g_shaderHandles = &shaders;
    resources.RegisterType(&EmptyResource, nullptr, "mdl", kResourceMemoryGeneral, false, "", true);
    resources.RegisterType(&EmptyResource, nullptr, "sdr", kResourceMemoryGeneral, false, "", true);
    {
        // The inner block destroys the definitions, and the handles in them, before the global
        // pointers are cleared. Here the model wins and the texture's handle stays invalid,
        // although the texture was named first.
        const auto model = Parse<EffectDefinition>("texture spark.tga\nmodel Effects/hitNormal");
        EXPECT_EQ(model->modelHandle.GetName(), "Models/Effects/hitNormal.mdl");
        EXPECT_FALSE(model->textureShader.IsValid());
        const auto texture = Parse<EffectDefinition>("texture spark.tga\nadditive");
        // The image's extension is replaced: spark.tga becomes Textures/spark.sdr. A model name
        // gets its folder and extension added in the same way.
        EXPECT_EQ(texture->textureShader.GetName(), "Textures/spark.sdr");
        std::string log;
        // A refused name prints a report, so a log has to be passed or Parse itself would fail the
        // test. The handle is left invalid.
        const auto unsafe = Parse<EffectDefinition>("model ../../etc/passwd\n", &log);
        EXPECT_FALSE(unsafe->modelHandle.IsValid());
        EXPECT_NE(log.find("refused"), std::string::npos);
        const auto absolute = Parse<EffectDefinition>("texture /tmp/x.tga\n", &log);
        EXPECT_FALSE(absolute->textureShader.IsValid());
    }
    g_shaderHandles = nullptr;
    g_resourceManager = nullptr;
}

TEST(EffectDefinitionTest, BeamSwipeAndFlareReadersReportUnknownKeys)
{
    std::string log;
    const auto beam = Parse<BeamDefinition>("size 4\nalpha 0.5\nlinked\nfade\nwidth 3\n", &log);
    // An unknown key does not skip the rest of its line, so its value 3 is reported as a key too.
    EXPECT_EQ(log, "Unknown beam parm width in t.eff\nUnknown beam parm 3 in t.eff\n");
    EXPECT_FLOAT_EQ(beam->startSize, 4.0f);
    EXPECT_FLOAT_EQ(beam->endSize, 4.0f);
    const auto swipe = Parse<SwipeDefinition>("updateTime 0.02\nglow\n", &log);
    EXPECT_EQ(log, "Unknown swipe parm glow in t.eff\n");
    EXPECT_FLOAT_EQ(swipe->updateTime, 0.02f);
    ColorTable colors;
    // The flare's colours are read with a colour table in place. The table is local, so the
    // pointer is cleared once the parse is done.
    g_colorTable = &colors;
    // The quoted colour is one token holding three numbers. The unknown key between the two flares
    // is reported and reading goes on, so both elements arrive, in file order.
    const auto flare = Parse<Flare>("flare a.tga 0 10 1 \"1 0 0\"\nhalo\nflare b.tga 2 20 0.5 \"0 0 1\"\n", &log);
    g_colorTable = nullptr;
    EXPECT_EQ(log, "Unknown lensflare parm halo in t.eff\n");
    ASSERT_EQ(flare->elements.size(), 2u);
    EXPECT_FLOAT_EQ(flare->elements[1]->position, 2.0f);
    EXPECT_FLOAT_EQ(flare->elements[1]->size, 20.0f);
    EXPECT_EQ(flare->elements[0]->colour, Vec3(1, 0, 0));
}

TEST(EffectDefinitionTest, MissingFilesGiveTheBuiltInDefinitions)
{
    ResourceManager resources;
    g_resourceManager = &resources;
    ColorTable colors;
    g_colorTable = &colors;
    {
        EffectsSystem effects;
        // Must come before the requests: the extension of a requested name picks the type that
        // builds it.
        effects.RegisterResourceTypes();
        ResourceHandle eff, bem, swp, flr;
        testing::internal::CaptureStderr();
        resources.Request("Effects/missing.eff", eff);
        resources.Request("Effects/missing.bem", bem);
        resources.Request("Effects/missing.swp", swp);
        resources.Request("Effects/missing.flr", flr);
        // dynamic_cast gives null for a resource of another type, so this also checks that each
        // extension led to its own reader. The ASSERT below stops the test before a null is used.
        const auto* e = dynamic_cast<EffectDefinition*>(resources.Get(eff));
        const auto* b = dynamic_cast<BeamDefinition*>(resources.Get(bem));
        const auto* s = dynamic_cast<SwipeDefinition*>(resources.Get(swp));
        const auto* f = dynamic_cast<Flare*>(resources.Get(flr));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Couldn't find Effects/missing.eff"), std::string::npos);
        ASSERT_TRUE(e && b && s && f);
        EXPECT_FLOAT_EQ(e->spawnInterval, 0.1f);
        EXPECT_FLOAT_EQ(e->sizeX, 10.0f);
        EXPECT_FLOAT_EQ(e->velocity[2].first, 75.0f);
        EXPECT_TRUE(b->additive && b->endPointsFromEntity);
        EXPECT_FLOAT_EQ(b->maxAge, 0.2f);
        EXPECT_FLOAT_EQ(b->endSize, 6.0f);
        EXPECT_FLOAT_EQ(s->updateTime, 0.02f);
        EXPECT_FLOAT_EQ(s->alpha, 0.7f);
        EXPECT_EQ(s->color, Vec3(1.0f, 0.2f, 0.0f));
        ASSERT_EQ(f->elements.size(), 1u);
        EXPECT_FLOAT_EQ(f->elements[0]->position, 0.5f);
        EXPECT_FLOAT_EQ(f->elements[0]->size, 128.0f);
        EXPECT_FLOAT_EQ(f->elements[0]->alpha, 0.8f);
        EXPECT_EQ(f->elements[0]->colour, Vec3(1, 1, 1));
    }
    g_colorTable = nullptr;
    g_resourceManager = nullptr;
}
} // namespace
