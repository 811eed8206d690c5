// A mirror drawn on a real GL context (Mesa under Xvfb) from the starter content: the humanoid holds
// its sword at the hand tag, its outline shows only while it is under the mouse, and a monster under
// the mouse is attacked on a click.
#include "client/EntityClient.h"

#include "client/ClientClasses.h"
#include "content/ModelResource.h"
#include "content/ModelResourceTypes.h"
#include "core/ClassRegistry.h"
#include "core/EventSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"
#include "render/EffectsSystem.h"
#include "render/LightingSystem.h"
#include "render/effects/ParticleSystem.h"
#include "support/GLDrawingFixture.h"
#include "support/ScopedGameClient.h"

#include <algorithm>

namespace
{
class EntityClientVisualsTest : public GLDrawingFixture
{
protected:
    void SetUp() override
    {
        // The outline passes are the game data's built-in shaders.
        g_gameData = new GameData; // the database scope deletes it
        for (const char* colour : {"White", "Red", "Green"})
            g_gameData->TextureNames[std::string("TextureNameOutline") + colour] = std::string("Outline") + colour;
        if (!OpenWindow("640", "480"))
            GTEST_SKIP() << "no display";
        RegisterModelResourceTypes();
        g_graphicsSystem = &graphics;
        g_lightingSystem = &lights;
        lights.falloffMinMultiplier = 1.0f;
        lights.falloffMaxMultiplier = 2.0f;
        lights.SetMaxLights(16);
        client->m_connection.m_connected = true;
        hero = Add(1, "Models/Humanoid/humanoid.mdl");
    }
    void TearDown() override
    {
        g_lightingSystem = nullptr;
        g_graphicsSystem = nullptr;
        GLDrawingFixture::TearDown();
    }
    EntityClient* Add(int index, const char* model)
    {
        EntityClient* e = mirrors.Add(index, 500.0f, 500.0f);
        e->castsShadow = false;
        e->SetModel(model);
        e->model.Get();
        e->PlayAnimation("idle", EntityBase::kPriorityIdle, EntityBase::kLoopRepeat, true);
        return e;
    }
    // Draws the mirrors as the frame does, after the camera is placed on the hero.
    void Draw()
    {
        graphics.AcquireContext();
        glViewport(0, 0, width, height);
        glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const WorldPos3 target(0, Vec3(500.0f, 500.0f, 30.0f));
        graphics.SetCamera(WorldPos3::Add(target, graphics.defaultEyeOffset), target, 0.25f, true);
        graphics.ResetRenderSurfaces();
        lights.ClearLights();
        lights.AddLight(WorldPos3(-1, Vec3(0, 0, 500)), Vec3(1, 1, 1), 0.0f, DynamicLight::Star, true, 0);
        for (int i = 0; i < 4; ++i)
            if (EntityClient* e = game->GetEntity(i))
                e->DrawSurfaces();
        graphics.RenderQueuedMeshes(true);
        ReadBack();
        graphics.ReleaseContext();
    }
    // The pixels that differ from another frame, and the box around them (rows from the top).
    struct Difference
    {
        int count = 0;
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    };
    Difference Compare(const std::vector<unsigned char>& other) const
    {
        Difference d;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
                if (std::abs(pixels[i] - other[i]) + std::abs(pixels[i + 1] - other[i + 1]) +
                        std::abs(pixels[i + 2] - other[i + 2]) <= 6)
                    continue;
                ++d.count;
                const int top = height - 1 - y;
                d.x0 = std::min(d.x0, x);
                d.x1 = std::max(d.x1, x);
                d.y0 = std::min(d.y0, top);
                d.y1 = std::max(d.y1, top);
            }
        return d;
    }
    // A frame of the clear colour alone.
    std::vector<unsigned char> Cleared() const
    {
        std::vector<unsigned char> clear(pixels.size(), 0);
        for (size_t i = 0; i < clear.size(); i += 4)
            clear[i] = clear[i + 1] = clear[i + 2] = 51;
        return clear;
    }
    // Virtual-screen point to window pixels.
    Vec2 ToPixels(const Vec2& p) const { return Vec2(p.x * float(width) / 640.0f, p.y * float(height) / 480.0f); }

    LightingSystem lights;
    gamedatatest::ScopedDatabase db{gamedatatest::Text(
        "ItemSword\n{\n Type Item\n UseModelName Models/Weapons/sword.mdl\n ShowOnBody 1\n TagName HandPrimary\n}\n")};
    ScopedGameClient mirrors;
    GameClient* game = mirrors.game.get();
    Client* client = &mirrors.client;
    EntityClient* hero = nullptr;
};

TEST_F(EntityClientVisualsTest, TheHumanoidHoldsItsSwordAtTheHandTag)
{
    Draw();
    const std::vector<unsigned char> bare = pixels;
    const Difference drawn = Compare(Cleared());
    ASSERT_GT(drawn.count, 200) << "the humanoid is drawn";

    hero->SetEquipmentVisual(db.database.FindEntry("ItemSword")->Id(), 14, false);
    ASSERT_TRUE(hero->attachments[14].model.IsValid());
    hero->attachments[14].model.Get();
    Draw();
    const Difference sword = Compare(bare);
    ASSERT_GT(sword.count, 20) << "the sword adds pixels";
    // The grip sits at the hand tag, hidden in the hand: the guard and blade that show start within
    // the grip's half length (2 units, 8 pixels at this zoom) of the tag's screen point.
    WorldPos3 hand;
    Matrix3 orientation;
    hero->GetTagTransform(hero->FindAttachPoint("HandPrimary"), hand, orientation);
    const Vec2 at = ToPixels(client->WorldToScreen(hand, true));
    constexpr float kGrip = 10.0f;
    EXPECT_GE(at.x, float(sword.x0) - kGrip);
    EXPECT_LE(at.x, float(sword.x1) + kGrip);
    EXPECT_GE(at.y, float(sword.y0) - kGrip);
    EXPECT_LE(at.y, float(sword.y1) + kGrip);
    // Far smaller than the figure holding it.
    EXPECT_LT(sword.count, drawn.count);
}

// The server's records carry its entity state bits, all clear on a plain entity: the mirror is drawn
// the same with them.
TEST_F(EntityClientVisualsTest, TheServersStateBitsHideNoSurface)
{
    Draw();
    const std::vector<unsigned char> plain = pixels;
    hero->record.surfaceVisibility.assign(8, false);
    Draw();
    EXPECT_EQ(Compare(plain).count, 0);
    EXPECT_GT(Compare(Cleared()).count, 200) << "the humanoid is drawn";
}

TEST_F(EntityClientVisualsTest, TheOutlineShowsOnlyWhileTheMouseIsOverTheEntity)
{
    Draw();
    const std::vector<unsigned char> plain = pixels;
    Draw();
    EXPECT_EQ(Compare(plain).count, 0) << "frames repeat";
    client->m_hoverEntity = hero;
    Draw();
    const Difference outlined = Compare(plain);
    EXPECT_GT(outlined.count, 20);
    client->m_hoverEntity = nullptr;
    Draw();
    EXPECT_EQ(Compare(plain).count, 0);
}

TEST_F(EntityClientVisualsTest, AMonsterUnderTheMouseIsAttackedOnAClick)
{
    hero->canAttack = true;
    hero->maxHealth = hero->health = 10;
    EntityClient* player = mirrors.Add(0, 300.0f, 300.0f);
    mirrors.SetPlayer(player);
    Draw();
    const Vec4 r = client->GetEntityScreenBounds(*hero);
    const float x = (r.x + r.z) * 0.5f, y = (r.y + r.w) * 0.5f;
    EXPECT_EQ(client->PickEntityAt(x, y, player, true), hero);
    EXPECT_EQ(hero->GetInteractionCursor(true, false), ActionMode::Attack);
    EXPECT_TRUE(hero->IsHostile(true));
}
} // namespace

// A monster's attack, started as its record starts it, fires the animation's client events as the
// player's does: the spark burst of the strike frame runs in the effects system.
TEST_F(EntityClientVisualsTest, AMonstersAttackFiresItsEffectEvents)
{
    ClassRegistry registry;
    EventSystem events;
    g_classRegistry = &registry;
    g_eventSystem = &events;
    RegisterClientClasses();
    registry.RunInit();
    registry.RunPostInit();
    EffectsSystem effects;
    effects.RegisterResourceTypes();
    g_effectsSystem = &effects;
    mirrors.SetPlayer(hero);
    // From no animation, and as records replay it: after the idle the server played first.
    for (const bool afterIdle : {false, true})
    {
        SCOPED_TRACE(afterIdle ? "after its idle" : "from no animation");
        EntityClient* monster = Add(afterIdle ? 3 : 2, "Models/Humanoid/humanoid.mdl");
        const int attack = monster->PickAnimationIndex("attack");
        ASSERT_GE(attack, 0);
        if (afterIdle)
        {
            monster->PlayAnimationByIndex(monster->PickAnimationIndex("idle"), EntityBase::kPriorityReplayed,
                                          EntityBase::kLoopRepeat, false, false);
            for (int step = 0; step < 5; ++step)
                monster->Update(0.05f);
        }
        monster->PlayAnimationByIndex(attack, EntityBase::kPriorityReplayed, EntityBase::kLoopStop, false, false);
        int sparks = 0;
        for (int step = 0; step < 40 && sparks == 0; ++step)
        {
            monster->Update(0.05f);
            effects.Update(0.05f);
            for (const ParticleSystem* system : effects.ParticleSystems())
                sparks += system && system->entity.Get() == monster &&
                          system->effectName.find("hit.eff") != std::string::npos;
        }
        EXPECT_GE(sparks, 1);
    }
    g_effectsSystem = nullptr;
    g_eventSystem = nullptr;
    g_classRegistry = nullptr;
}
