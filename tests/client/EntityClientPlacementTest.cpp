// What a mirror wears and where it is drawn: equipment visuals by item entry, and parent chains
// (from a peer, so possibly cyclic) followed to their end.
#include "client/EntityClient.h"

#include "content/ModelTestSupport.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"
#include "support/ScopedGameClient.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace
{
constexpr int kHandPrimary = 14;

class EntityClientPlacementTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_assets = std::make_unique<ScratchAssets>();
        s_assets->Write("Models/Weapons/sword.mdl", std::string("type 3d\n"));
        s_assets->Mount();
    }
    static void TearDownTestSuite() { s_assets.reset(); }

    int Id(const char* name) { return db.database.FindEntry(name)->Id(); }
    EntityClient* Add(int index, float x, int parent, int tag)
    {
        EntityClient* e = mirrors.Add(index, x, 0.0f);
        e->parentEntity = parent;
        e->parentAttachPoint = tag;
        return e;
    }

    ModelEnvironment environment;
    gamedatatest::ScopedDatabase db{gamedatatest::Text(
        "ItemSword\n{\n Type Item\n UseModelName Models/Weapons/sword.mdl\n ShowOnBody 1\n TagName HandPrimary\n"
        " Scale 1.5\n Unique 1\n}\n"
        "ItemBelt\n{\n Type Item\n Set Bandit\n}\n"
        "ItemStone\n{\n Type Item\n UseModelName Models/Weapons/sword.mdl\n}\n"
        "ItemTexture\n{\n Type Item\n UseModelName Textures/sword.tga\n ShowOnBody 1\n}\n")};
    ScopedGameClient mirrors;
    static std::unique_ptr<ScratchAssets> s_assets;
};
std::unique_ptr<ScratchAssets> EntityClientPlacementTest::s_assets;

TEST_F(EntityClientPlacementTest, EquipmentShowsItsModelAtItsTagOnlyWhenItMay)
{
    EntityClient e;
    AttachmentSlot& slot = e.attachments[kHandPrimary];
    e.SetEquipmentVisual(Id("ItemSword"), kHandPrimary, false);
    EXPECT_TRUE(slot.model.IsValid());
    EXPECT_EQ(slot.tagName, "HandPrimary");
    EXPECT_FLOAT_EQ(slot.scale, 1.5f);
    EXPECT_EQ(slot.rarityKind, 6);

    // The same id again changes nothing.
    slot.tagName.clear();
    e.SetEquipmentVisual(Id("ItemSword"), kHandPrimary, false);
    EXPECT_TRUE(slot.tagName.empty());

    struct Case
    {
        const char* item;
        bool onGround;
        bool model;
        int rarity;
    };
    const Case cases[] = {
        {"ItemBelt", false, false, 5},   // no model: the sword's is released
        {"ItemStone", false, false, 0},  // not shown on the body
        {"ItemStone", true, true, 0},    // but on the ground
        {"ItemTexture", true, false, 0}, // not a model file
        {"ItemSword", false, true, 6},
    };
    for (const Case& c : cases)
    {
        e.SetEquipmentVisual(-1, kHandPrimary, false);
        EXPECT_FALSE(slot.model.IsValid());
        e.SetEquipmentVisual(Id(c.item), kHandPrimary, c.onGround);
        EXPECT_EQ(slot.model.IsValid(), c.model) << c.item;
        EXPECT_EQ(slot.rarityKind, c.rarity) << c.item;
    }
    e.SetEquipmentVisual(Id("ItemSword"), 22, false); // no such location
}

TEST_F(EntityClientPlacementTest, AParentChainIsFollowedToItsEnd)
{
    // 0 hangs on a tag of 1, 1 on a tag of 2, 2 stands on its own.
    EntityClient* a = Add(0, 1.0f, 1, 3);
    Add(1, 2.0f, 2, 3);
    EntityClient* c = Add(2, 3.0f, -1, -1);
    c->elevation = 4.0f;
    WorldPos3 at;
    Matrix3 orientation;
    a->GetRenderPosition(at, orientation);
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.z, 4.0f);
    // Hanging on no tag: the parent's own place on the ground.
    a->parentAttachPoint = -1;
    a->GetRenderPosition(at, orientation);
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.z, 0.0f);
    EXPECT_EQ(a->TopOfChain(), c);
}

TEST_F(EntityClientPlacementTest, AParentCycleFromAPeerEnds)
{
    EntityClient* a = Add(0, 1.0f, 1, 3);
    EntityClient* b = Add(1, 2.0f, 2, 3);
    EntityClient* c = Add(2, 3.0f, 0, 3);
    for (EntityClient* e : {a, b, c})
    {
        e->opacity = 0.5f;
        e->maxHealth = 10;
        e->health = 10;
    }
    WorldPos3 at;
    Matrix3 orientation;
    a->GetRenderPosition(at, orientation);
    EXPECT_TRUE(at.x == 1.0f || at.x == 2.0f || at.x == 3.0f);
    EXPECT_FLOAT_EQ(a->GetOpacity(), 0.125f); // each link once
    EXPECT_GT(a->GetScale(), 0.0f);
    EXPECT_NE(a->TopOfChain(), a);
    a->GetColorIndex();
    EXPECT_FALSE(a->IsShownThroughWalls()); // no player to be near
    // An entity that names itself as its parent hangs on nothing.
    b->parentEntity = 1;
    EXPECT_EQ(b->GetParent(), nullptr);
}
} // namespace
