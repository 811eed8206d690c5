// The model preview over the build's starter content (resources loaded in place, no window).
#include "ui/widgets/UIModelWidget.h"

#include "client/EntityClient.h"
#include "content/ModelResourceTypes.h"
#include "core/Tokenizer.h"
#include "support/RenderTestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Holds one widget per test with the resources it draws on. A test calls Make once with its keys,
// then alternates Set and Frame to change a user var and let the widget react.
class UIModelWidgetTest : public ::testing::Test
{
protected:
    // The members already exist when this runs, but no test body has started, so the model types
    // are known before a widget asks for a model.
    void SetUp() override { RegisterModelResourceTypes(); }
    // A widget read from its menu-file keys, then set up.
    void Make(const std::string& keys)
    {
        // The added brace closes the block as in a menu file, so the keys passed in must not
        // contain it.
        text = keys + "\n}\n";
        Tokenizer t(text.data(), int(text.size()));
        std::string key;
        while (t.ReadToken(key, true))
            if (widget.ReadParameter(key, t))
                break;
        // Setup comes after all the keys, since it works from what they set.
        widget.Setup();
    }
    void Set(const std::string& name, const std::string& value) { environment.Set(name, value); }
    // A frame after the model's load (the game's loader thread loads it meanwhile).
    void Frame()
    {
        // The first Update takes in changed user vars and asks for the model, Get waits for the
        // load, and the second Update puts the loaded model to use. A refused name leaves no valid
        // handle, hence the check.
        widget.Update(0.05f);
        if (widget.modelHandle.IsValid())
            widget.modelHandle.Get();
        widget.Update(0.05f);
    }
    EntityClient& Model() { return *widget.ModelEntity(); }

    RenderTestEnvironment environment;
    UIModelWidget widget;
    std::string text;
};

TEST_F(UIModelWidgetTest, FollowsItsUserVarsAndHangsAttachmentsOnTheModelsTags)
{
    // Slot 1 is filled and slot 0 left alone, so a mix-up of slots would show. Each user var key
    // also gives the default used while the var is new.
    Make("modelUserVar previewModel Humanoid/humanoid.mdl\n scaleUserVar previewScale 1\n"
         " attachmentUserVar 1 previewWeapon Weapons/sword.mdl\n attachmentTag 1 HandPrimary\n"
         " attachmentScale 1 0.5\n angleUserVar previewAngle 90");
    Frame();
    ASSERT_TRUE(Model().model.IsValid());
    // The var holds a path below Models, and the widget adds that folder in front.
    EXPECT_EQ(Model().modelName, "Models/Humanoid/humanoid.mdl");
    EXPECT_GE(widget.attachmentIndexes[1], 0);
    EXPECT_EQ(widget.attachmentIndexes[0], -1); // no tag
    EXPECT_TRUE(widget.AttachmentEntity(1)->model.IsValid());
    EXPECT_FLOAT_EQ(widget.AttachmentEntity(1)->scale, 0.5f);
    EXPECT_FLOAT_EQ(widget.yaw, 90.0f);
    EXPECT_TRUE(Model().transformOverrideSet);

    Set("previewScale", "2");
    Frame();
    // The attachment's own scale is multiplied by the model's: 1 x 0.5 = 0.5 before, 2 x 0.5 = 1
    // now.
    EXPECT_FLOAT_EQ(Model().scale, 2.0f);
    EXPECT_FLOAT_EQ(widget.AttachmentEntity(1)->scale, 1.0f);

    // An empty model var clears the model and undraws the attachments; the path again restores them.
    Set("previewModel", "");
    Frame();
    EXPECT_FALSE(Model().model.IsValid());
    EXPECT_EQ(Model().modelName, "");
    EXPECT_EQ(widget.attachmentIndexes[1], -1);
    Set("previewModel", "Humanoid/humanoid.mdl");
    Frame();
    EXPECT_TRUE(Model().model.IsValid());
    EXPECT_GE(widget.attachmentIndexes[1], 0);

    // An attachment follows its own var too: emptying it clears the attachment's model without the
    // preview model being touched.
    Set("previewWeapon", "");
    Frame();
    EXPECT_FALSE(widget.AttachmentEntity(1)->model.IsValid());
}

TEST_F(UIModelWidgetTest, AModelThatCannotLoadLeavesThePreviewEmpty)
{
    Make("modelUserVar previewModel Humanoid/humanoid.mdl\n attachmentUserVar 0 previewWeapon "
         "Weapons/sword.mdl\n"
         " attachmentTag 0 HandPrimary");
    Frame();
    ASSERT_GE(widget.attachmentIndexes[0], 0);
    // A name with no file behind it, one that climbs out of the folder and an absolute path must
    // all end alike, with no handle, no model and no attachment.
    for (const char* bad : {"Humanoid/missing.mdl", "../Humanoid/humanoid.mdl", "/etc/passwd"})
    {
        SCOPED_TRACE(bad);
        Set("previewModel", bad);
        Frame();
        EXPECT_FALSE(Model().model.IsValid());
        EXPECT_FALSE(widget.modelHandle.IsValid());
        EXPECT_EQ(widget.attachmentIndexes[0], -1); // never a stale attachment
        // Bringing the good model back gives the next name a drawn attachment to remove; otherwise
        // the -1 could be left over from the name before.
        Set("previewModel", "Humanoid/humanoid.mdl");
        Frame();
        EXPECT_GE(widget.attachmentIndexes[0], 0);
    }
}

TEST_F(UIModelWidgetTest, TimersArmOnlyWithAMaximumAboveZeroAndRearmOnExpiry)
{
    // The action timer has a range of 5 to 10 seconds. The change timer's maximum is 0, so it
    // stays unarmed although changeAnim names an animation for it.
    Make("modelUserVar previewModel Humanoid/humanoid.mdl\n actionAnim 5 10 previewAction noSuchAnimation\n"
         " changeAnimTime 0 0\n changeAnim walk 1");
    Frame();
    EXPECT_TRUE(widget.actionAnimArmed);
    EXPECT_GE(widget.actionAnimTimer, 5.0f);
    EXPECT_LE(widget.actionAnimTimer, 10.0f);
    EXPECT_FALSE(widget.changeAnimArmed);
    // The action the model lacks plays nothing, and the timer is drawn again.
    widget.Update(widget.actionAnimTimer + 0.01f);
    // The Update above ran just past the expiry, so without a new draw the timer would be about
    // -0.01. A value of 5 or more shows that it was set again.
    EXPECT_GE(widget.actionAnimTimer, 5.0f);
    EXPECT_FALSE(Model().IsAnimationPlaying("noSuchAnimation"));
    EXPECT_FALSE(widget.changeAnimArmed);
}

TEST_F(UIModelWidgetTest, LightsFollowTheOffsetWrittenBeforeThemAndHidingResetsToIdle)
{
    // The order of these keys matters: an offset applies to the lights read after it. The first
    // light stays at x 1000, the second lands at 1000 + 30 = 1030.
    Make("addLight 0 0 100 White 200\n offset 30 0\n addLight 0 0 100 White 200\n"
         " modelUserVar previewModel Humanoid/humanoid.mdl\n drawEffects 1");
    ASSERT_EQ(widget.lights.size(), 2u);
    EXPECT_FLOAT_EQ(widget.lights[0].position[0], 1000.0f);
    EXPECT_FLOAT_EQ(widget.lights[1].position[0], 1030.0f);
    EXPECT_TRUE(widget.hasLights);
    EXPECT_FALSE(Model().drawUnlit);
    EXPECT_TRUE(widget.HasLiveEffects());
    Frame();
    widget.OnHide();
    // Hiding makes the model fully transparent and returns it to idle; OnMenuShown alone brings
    // the opacity back, with no Update in between.
    EXPECT_FLOAT_EQ(Model().opacity, 0.0f);
    EXPECT_TRUE(Model().IsAnimationPlaying("idle"));
    widget.OnMenuShown(false);
    EXPECT_FLOAT_EQ(Model().opacity, 1.0f);
}
} // namespace

#include "ui/widgets/UITextureList.h"

namespace
{
// The lists over the starter content: the cursor shaders of Textures/Cursors, the humanoid of
// Models/Humanoid, and the names a click writes.
TEST_F(UIModelWidgetTest, TheListsReadTheStarterFoldersAndWriteTheResourceNames)
{
    UITextureList textures;
    textures.BindUserVar("listFolder", "");
    textures.textureUserVar = UserVarRef(environment.vars.FindOrCreate("listPicked", ""));
    textures.elementSize = Vec2(32.0f, 32.0f);
    // A width of 40 holds one element of 32, so each row has a single entry and y 40 falls in the
    // second row (32 to 63), which is entry 1.
    textures.size = Vec2(40.0f, 400.0f);
    Set("listFolder", "/Cursors");
    textures.Update(0.0f);
    EXPECT_EQ(textures.folder, "Textures/Cursors");
    ASSERT_FALSE(textures.entries.empty());
    // The strict comparison demands sorted names and also rules out duplicates.
    for (size_t i = 1; i < textures.entries.size(); ++i)
        EXPECT_LT(textures.entries[i - 1].name, textures.entries[i].name);
    textures.OnClicked(0, true, 5, 40); // the second row
    // A click writes the resource's full name from the handle, folder included, and not the short
    // name the entry is sorted by.
    EXPECT_EQ(environment.vars.GetString("listPicked"), textures.entries[1].handle.GetName());
    EXPECT_NE(environment.vars.GetString("listPicked").find("Textures/Cursors/"), std::string::npos);

    UITextureList models;
    models.useModels = true;
    models.autoScaleModelSize = 20.0f;
    models.BindUserVar("listModels", "");
    models.textureUserVarAlt = UserVarRef(environment.vars.FindOrCreate("listModel", ""));
    models.elementSize = Vec2(80.0f, 80.0f);
    models.size = Vec2(80.0f, 400.0f);
    // Slashes at both ends are dropped before the folder goes behind Models.
    Set("listModels", "/Humanoid/");
    models.Update(0.0f);
    EXPECT_EQ(models.folder, "Models/Humanoid");
    ASSERT_EQ(models.entries.size(), 1u);
    EXPECT_EQ(models.entries[0].name, "humanoid.mdl");
    // ModelScale needs the model's size, so the load is requested and the queue drained before it
    // is called.
    models.entries[0].handle.Get();
    environment.resources.WaitForQueueEmpty();
    EXPECT_LT(models.ModelScale(models.entries[0]), 1.0f); // a standing figure is wider than 20
    // Button 1 writes to textureUserVarAlt, whereas button 0 above wrote to textureUserVar.
    models.OnClicked(1, true, 5, 5);
    EXPECT_EQ(environment.vars.GetString("listModel"), "Models/Humanoid/humanoid.mdl");
    // The preview takes the list's name as it stands.
    Make("modelUserVar listModel \"\"");
    // listModel keeps the name the click wrote, since the empty string in the keys is only a
    // default. That name already starts with Models/, and the folder must not be added twice.
    Frame();
    EXPECT_TRUE(Model().model.IsValid());
}
} // namespace
