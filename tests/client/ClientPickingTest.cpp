// The entity under a screen point (weights, edges, pets, dead monsters), the nearest attackable one,
// and the conversions between the screen and the ground.
#include "client/Client.h"

#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "content/ModelTestSupport.h"
#include "gamedata/GameDataTestSupport.h"
#include "support/HeadlessGraphics.h"
#include "support/ScopedGameClient.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace modeltest;

namespace
{
class ClientPickingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_assets = std::make_unique<ScratchAssets>();
        s_assets->Write("Models/box.mdl", std::string("type 3d\n")); // default bounds: 40 x 40 x 60
        s_assets->Mount();
    }
    static void TearDownTestSuite() { s_assets.reset(); }

    void SetUp() override
    {
        g_graphicsSystem = graphics;
        const WorldPos3 target(0, Vec3(500, 500, 0));
        graphics->SetCamera(WorldPos3::Add(target, graphics->defaultEyeOffset), target, 1.0f, true);
        client->m_connection.m_connected = true;
        player = Add(0, 300, 300, nullptr); // far off, so it never stands in the way
        mirrors.SetPlayer(player);
    }
    void TearDown() override { g_graphicsSystem = nullptr; }

    // A monster that may be attacked, or an entity of the named entry.
    EntityClient* Add(int index, float x, float y, const char* entry)
    {
        EntityClient* e = mirrors.Add(index, x, y);
        if (entry)
            e->SetEntry(db.database.FindEntry(entry));
        e->canAttack = !entry;
        e->maxHealth = e->health = 10;
        environment.manager.Request("Models/box.mdl", e->model);
        e->model.Get(); // loaded now: only loaded models have bounds
        return e;
    }
    Vec2 CentreOf(const EntityClient* e) const
    {
        const Vec4 r = client->GetEntityScreenBounds(*e);
        return Vec2((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
    }

    ModelEnvironment environment;
    HeadlessGraphics headless;
    GraphicsSystem* graphics = &headless.graphics;
    UserVarSystem& vars = headless.vars;
    gamedatatest::ScopedDatabase db{
        gamedatatest::Text("Rock\n{\n Type Item\n}\nWolf\n{\n Type MonsterType\n}\n")};
    ScopedGameClient mirrors;
    Client* client = &mirrors.client;
    EntityClient* player = nullptr;
    static std::unique_ptr<ScratchAssets> s_assets;
};
std::unique_ptr<ScratchAssets> ClientPickingTest::s_assets;

TEST_F(ClientPickingTest, ThePointPicksByWeightThenByNearness)
{
    EntityClient* alone = Add(1, 500, 500, nullptr);
    EntityClient* monster = Add(2, 650, 500, nullptr);
    EntityClient* item = Add(3, 652, 500, "Rock"); // in front, its centre nearer the point below
    EntityClient* rock = Add(4, 500, 650, "Rock");
    EntityClient* dead = Add(5, 350, 500, "Wolf");
    dead->health = 0;
    dead->canAttack = true;
    EntityClient* hidden = Add(6, 350, 650, nullptr);
    hidden->opacity = 0.0f;
    hidden->fading = false;

    const Vec4 r = client->GetEntityScreenBounds(*alone);
    ASSERT_LT(r.x, r.z);
    ASSERT_LT(r.w, r.y); // top above bottom: y grows downwards
    const Vec2 itemCentre = CentreOf(item);
    struct Case
    {
        const char* what;
        float x, y;
        const EntityClient* expected;
    };
    const Case cases[] = {
        {"centre", CentreOf(alone).x, CentreOf(alone).y, alone},
        {"left edge", r.x, (r.y + r.w) * 0.5f, alone},
        {"top edge", (r.x + r.z) * 0.5f, r.w, alone},
        {"just outside", r.x - 0.01f, (r.y + r.w) * 0.5f, nullptr},
        {"monster over a nearer item", itemCentre.x, itemCentre.y, monster},
        {"item alone", CentreOf(rock).x, CentreOf(rock).y, rock},
        {"dead monster without the skill", CentreOf(dead).x, CentreOf(dead).y, nullptr},
        {"invisible", CentreOf(hidden).x, CentreOf(hidden).y, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(client->PickEntityAt(c.x, c.y, player, true), c.expected) << c.what;

    client->hasDeadBodySkill = [] { return true; };
    EXPECT_EQ(client->PickEntityAt(CentreOf(dead).x, CentreOf(dead).y, player, true), dead);
    EXPECT_EQ(client->PickEntityAt(CentreOf(dead).x, CentreOf(dead).y, player, false), nullptr);
    EXPECT_EQ(item->GetPickWeight(), 0.75f);
    EXPECT_EQ(monster->GetPickWeight(), 1.0f);

    // Without the connected flag nothing is under the mouse.
    client->m_connection.m_connected = false;
    EXPECT_EQ(client->PickEntityAt(CentreOf(alone).x, CentreOf(alone).y, player, true), nullptr);
}

TEST_F(ClientPickingTest, PetsArePickedOnlyWhileTheSettingAllowsIt)
{
    EntityClient* monster = Add(1, 500, 500, nullptr);
    EntityClient* pet = Add(2, 502, 500, nullptr);
    pet->isPetFlag = true;
    const Vec2 at = CentreOf(pet);
    EXPECT_EQ(client->PickEntityAt(at.x, at.y, player, true), monster);
    vars.FindOrCreate("ui_canClickOnPets", "1")->SetString("1");
    EXPECT_EQ(client->PickEntityAt(at.x, at.y, player, true), pet);
}

TEST_F(ClientPickingTest, OffScreenEntitiesAndParentCyclesAreNeverUnderThePoint)
{
    EntityClient* far = Add(1, 5000, 5000, nullptr);
    const Vec4 r = client->GetEntityScreenBounds(*far);
    EXPECT_EQ(r.x, 10000.0f);
    EXPECT_EQ(r.w, 10000.0f);
    EXPECT_EQ(client->PickEntityAt(10000.0f, 10000.0f, player, true), nullptr);
    // Two mirrors naming each other as parents still get bounds and a pick.
    EntityClient* a = Add(2, 500, 500, nullptr);
    EntityClient* b = Add(3, 500, 500, nullptr);
    a->parentEntity = 3;
    b->parentEntity = 2;
    a->parentAttachPoint = b->parentAttachPoint = 1;
    EXPECT_NE(client->PickEntityAt(CentreOf(a).x, CentreOf(a).y, player, true), nullptr);
}

TEST_F(ClientPickingTest, TheNearestAttackableEntityWinsWithoutADistanceLimit)
{
    EntityClient* nearer = Add(1, 500, 500, nullptr);
    Add(2, 700, 700, nullptr);
    Add(3, 505, 500, "Rock"); // not attackable
    EXPECT_EQ(client->PickEntityNear(0.0f, 0.0f, true), client->PickEntityNear(1.0f, 1.0f, true));
    const Vec2 at = CentreOf(nearer);
    EXPECT_EQ(client->PickEntityNear(at.x + 3.0f, at.y, true), nearer);
    EXPECT_EQ(nearer->GetInteractionCursor(true, false), ActionMode::Attack);
}

TEST_F(ClientPickingTest, ScreenAndGroundConvertBothWays)
{
    const WorldPos2 ground(0, 540.0f, 470.0f);
    const Vec2 screen = client->ProjectToScreen(ground, true, false);
    const WorldPos2 back = client->ScreenToWorld(screen.x, screen.y, false);
    EXPECT_EQ(back.cell, 0);
    EXPECT_NEAR(back.x, ground.x, 0.05f);
    EXPECT_NEAR(back.y, ground.y, 0.05f);
    // The camera target is the middle of the screen; a point above the ground shows higher.
    const Vec2 middle = client->WorldToScreen(WorldPos3(0, Vec3(500, 500, 0)), true);
    EXPECT_NEAR(middle.x, 320.0f, 0.01f);
    EXPECT_NEAR(middle.y, 240.0f, 0.01f);
    EXPECT_LT(client->WorldToScreen(WorldPos3(0, Vec3(500, 500, 50)), true).y, 240.0f);
    // A camera looking level never meets the ground: the offset is nothing, not a NaN.
    const WorldPos3 target(0, Vec3(500, 500, 0));
    graphics->SetCamera(WorldPos3::Add(target, Vec3(-700, 700, 0)), target, 1.0f, true);
    const Vec2 offset = client->ScreenToWorldOffset(100.0f, 100.0f, false);
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_EQ(offset.y, 0.0f);
    // Without the connected flag the ground is measured from level -1 at (0, 0).
    client->m_connection.m_connected = false;
    EXPECT_EQ(client->ScreenToWorld(320.0f, 240.0f, false).cell, -1);
}
} // namespace

namespace
{
TEST_F(ClientPickingTest, TheSceneHooksGoWithTheClientThatInstalledThem)
{
    {
        Client other;
        other.InstallSceneHooks(*graphics);
        EXPECT_TRUE(graphics->addSceneSurfaces);
        EXPECT_TRUE(graphics->viewTargetSource);
        EXPECT_TRUE(graphics->worldToScreen);
    }
    EXPECT_FALSE(graphics->addSceneSurfaces);
    EXPECT_FALSE(graphics->viewTargetSource);
    EXPECT_FALSE(graphics->playerPositionSource);
    // Installed while another view target is there, it leaves that one alone.
    graphics->viewTargetSource = [] { return ViewTarget(); };
    {
        Client other;
        other.InstallSceneHooks(*graphics);
    }
    EXPECT_TRUE(graphics->viewTargetSource);
}
} // namespace
