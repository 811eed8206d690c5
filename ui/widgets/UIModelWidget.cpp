/*
 * Renders a model with attachments inside a menu, steered by user vars. ReadParameter stores the
 * settings, Setup builds the entities from them, and Update compares the vars with what was last
 * applied, so that model, skin, scale and attachments are reapplied only on a change. Attachments
 * hang on tagged points of the model, which are looked up once its resource has loaded. Draw sets
 * its own camera and, if the preview has lights, swaps the light list, then returns the renderer
 * to 2D.
 */
#include "ui/widgets/UIModelWidget.h"

#include "client/EntityClient.h"
#include "content/FileSystem.h"
#include "content/ModelResource.h"
#include "content/Skin.h"
#include "core/ColorTable.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "core/math/Matrix3.h"
#include "render/EffectsSystem.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"
#include "ui/widgets/WidgetKeyTable.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace
{
// The renderer's standard camera offset: 1000 units against the view direction normalise(-1, 1, -1).
const Vec3 kStandardCameraOffset(577.35f, -577.35f, 577.35f);

// When this is false, callers leave the var alone and Update keeps what it applied last.
bool Ready(const UserVarRef& var)
{
    return !var.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady() && var.IsValid(false);
}

// Both strings are read before the early return, so the tokenizer stands at the next key even when
// no var can be bound.
UserVarRef BindVar(Tokenizer& t)
{
    std::string name = t.ReadString(false);
    std::string defaultText = t.ReadString(false);
    if (!g_userVarSystem || name.empty())
        return UserVarRef();
    return UserVarRef(g_userVarSystem->FindOrCreate(name, defaultText));
}

// A model or skin name a user var holds: an asset path below "Models", never one that climbs out.
bool IsAssetName(const std::string& name)
{
    // Rooted names and names containing ".." are refused here; the loop below also refuses control
    // characters, backslashes and colons. "props/crate" passes, "../crate" and "c:crate" don't.
    if (name.empty() || name.find("..") != std::string::npos || name[0] == '/' || name[0] == '\\')
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\\' || c == ':')
            return false;
    return true;
}

// A resource under "Models" that exists; one log line and no handle otherwise.
bool RequestModelAsset(const std::string& name, ResourceHandle& handle)
{
    // Released up front, so a failed request can't leave the caller holding the previous model.
    handle.Release();
    if (!g_resourceManager)
        return false;
    if (!IsAssetName(name))
    {
        PrintError("Model preview: \"" + name + "\" is not a model below Models\n");
        return false;
    }
    // A name that names no file is refused with its own log line.
    if (!g_resourceManager->RequestFromPeer(FileSystem::MakeAssetPath("Models", name), handle))
    {
        handle.Release();
        return false;
    }
    return true;
}

// Maps the random number r onto the range: 2 and 6 with r = 0.5 give 4, which is also the fixed
// result when there is no random source.
float DrawInterval(float low, float high)
{
    const float r = g_random ? g_random->Float(0) : 0.5f;
    return low + r * (high - low);
}

using ModelKeyReader = void (*)(UIModelWidget& w, Tokenizer& t);
using ModelKey = WidgetOwnKey<UIModelWidget>;

// An index key: for an index outside 0...9 the value is left to be read as the next key.
int ReadIndex(Tokenizer& t)
{
    const int index = t.ReadIntOrZero(false);
    return index >= 0 && index < UIModelWidget::kAttachments ? index : -1;
}

// clang-format off
const ModelKey kModelKeys[] = {
    {"zoom", [](UIModelWidget& w, Tokenizer& t) { w.zoom = t.ReadFloatOrZero(false); }},
    {"modelUserVar", [](UIModelWidget& w, Tokenizer& t) { w.modelUserVar = BindVar(t); }},
    {"skinUserVar", [](UIModelWidget& w, Tokenizer& t) { w.skinUserVar = BindVar(t); }},
    {"scaleUserVar", [](UIModelWidget& w, Tokenizer& t) { w.scaleUserVar = BindVar(t); }},
    {"angleUserVar", [](UIModelWidget& w, Tokenizer& t) { w.angleUserVar = BindVar(t); }},
    {"attachmentUserVar", [](UIModelWidget& w, Tokenizer& t) {
         const int index = t.ReadIntOrZero(false);
         // Bound before the index is checked, so that the name and default are consumed for an
         // index out of range too.
         UserVarRef var = BindVar(t);
         if (index >= 0 && index < UIModelWidget::kAttachments)
             w.attachmentUserVars[index] = var;
     }},
    {"attachmentTag", [](UIModelWidget& w, Tokenizer& t) {
         if (int i = ReadIndex(t); i >= 0)
             w.attachmentTags[i] = t.ReadString(false);
     }},
    {"attachmentScale", [](UIModelWidget& w, Tokenizer& t) {
         if (int i = ReadIndex(t); i >= 0)
             w.attachmentScales[i] = t.ReadFloatOrZero(false);
     }},
    {"clearBackground", [](UIModelWidget& w, Tokenizer& t) { w.clearBackground = t.ReadBoolValue(); }},
    {"clearDepth", [](UIModelWidget& w, Tokenizer& t) { w.clearDepth = t.ReadBoolValue(); }},
    {"drawEffects", [](UIModelWidget& w, Tokenizer& t) { w.drawEffects = t.ReadBoolValue(); }},
    {"addLight", [](UIModelWidget& w, Tokenizer& t) {
         PreviewLight light;
         Vec3 at = t.ReadVec3();
         // The light is placed relative to modelPosition as it is now, so an "offset" key read
         // later moves the model but not this light.
         WorldPos3 p = w.modelPosition;
         p.AddVector(at);
         light.position[0] = p.x, light.position[1] = p.y, light.position[2] = p.z;
         Color colour(1.0f, 1.0f, 1.0f);
         FindColor(colour, t.ReadString(false));
         light.color[0] = colour.r, light.color[1] = colour.g, light.color[2] = colour.b;
         light.radius = t.ReadFloatOrZero(false);
         w.lights.push_back(light);
         w.hasLights = true;
     }},
    {"offset", [](UIModelWidget& w, Tokenizer& t) {
         Vec2 o = t.ReadVec2();
         // Offsets add up and move the model only. The camera target stays where the constructor
         // put it, which is what shifts the model within the view.
         w.modelPosition.AddVector(Vec3(o.x, o.y, 0.0f));
     }},
    {"actionAnim", [](UIModelWidget& w, Tokenizer& t) {
         w.actionAnimMin = t.ReadFloatOrZero(false);
         w.actionAnimMax = t.ReadFloatOrZero(false);
         w.actionAnimUserVar = BindVar(t);
     }},
    {"changeAnimTime", [](UIModelWidget& w, Tokenizer& t) {
         w.changeAnimMin = t.ReadFloatOrZero(false);
         w.changeAnimMax = t.ReadFloatOrZero(false);
     }},
    {"changeAnim", [](UIModelWidget& w, Tokenizer& t) {
         // Names and loop flags are parallel lists that Update reads with one index, so they must
         // grow together.
         w.changeAnimNames.push_back(t.ReadString(false));
         w.changeAnimLoops.push_back(t.ReadBoolValue());
     }},
    {"entnum", [](UIModelWidget& w, Tokenizer& t) { w.entnum = t.ReadIntOrZero(false); }},
};
// clang-format on
static_assert(std::size(kModelKeys) == 17, "the model preview's keys");
} // namespace

// The model and the camera target start at the same point, and the camera stands off from it by
// the standard offset. An attachment index of -1 means that no attach point is known, and Draw
// skips such an attachment.
UIModelWidget::UIModelWidget()
{
    modelPosition.cell = -1;
    modelPosition.x = kPreviewX;
    modelPosition.y = kPreviewY;
    modelPosition.z = 0.0f;
    cameraTarget = modelPosition;
    cameraPosition = WorldPos3::Add(cameraTarget, kStandardCameraOffset);
    for (int i = 0; i < kAttachments; ++i)
    {
        attachmentIndexes[i] = -1;
        attachmentScales[i] = 1.0f;
    }
}

// Entities, handles, timers and the last applied names are left out and start at their defaults. A
// new setting has to be added here by hand, or clones lose it.
UIModelWidget::UIModelWidget(const UIModelWidget& other)
    : UIWidget(other), modelUserVar(other.modelUserVar), skinUserVar(other.skinUserVar),
      scaleUserVar(other.scaleUserVar), angleUserVar(other.angleUserVar), yaw(other.yaw),
      modelPosition(other.modelPosition), cameraTarget(other.cameraTarget),
      cameraPosition(other.cameraPosition), zoom(other.zoom), clearBackground(other.clearBackground),
      clearDepth(other.clearDepth), drawEffects(other.drawEffects), hasLights(other.hasLights),
      lights(other.lights), actionAnimMin(other.actionAnimMin), actionAnimMax(other.actionAnimMax),
      actionAnimUserVar(other.actionAnimUserVar), changeAnimMin(other.changeAnimMin),
      changeAnimMax(other.changeAnimMax), changeAnimNames(other.changeAnimNames),
      changeAnimLoops(other.changeAnimLoops), entnum(other.entnum)
{
    // The copy's Setup makes entities of its own; what they show follows the user vars again.
    for (int i = 0; i < kAttachments; ++i)
    {
        attachmentUserVars[i] = other.attachmentUserVars[i];
        attachmentTags[i] = other.attachmentTags[i];
        attachmentIndexes[i] = -1;
        attachmentScales[i] = other.attachmentScales[i];
    }
}

UIModelWidget::~UIModelWidget() = default;

bool UIModelWidget::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (ReadWidgetOwnKey(*this, kModelKeys, key, tokenizer))
        return false;
    return UIWidget::ReadParameter(key, tokenizer);
}

// Replaces the entity the pointer held, if there was one. entnum, modelPosition and hasLights are
// read at this moment, so keys read after Setup don't reach entities that already exist.
void UIModelWidget::MakeEntity(std::unique_ptr<EntityClient>& entity) const
{
    entity = std::make_unique<EntityClient>();
    entity->entityId = entnum;
    entity->SetPosition(WorldPos2(modelPosition.cell, modelPosition.x, modelPosition.y));
    const float white[3] = {1.0f, 1.0f, 1.0f};
    entity->SetLight(white, 0.0f);
    entity->uiModel = true;
    // Without lights of its own the preview shows its textures as they are.
    entity->drawUnlit = !hasLights;
    entity->allowsCachedBuffers = false;
    entity->fading = false;
    entity->dontFade = true;
}

// Builds the model entity and all the attachments together. Update relies on this: it tests only
// modelEntity and then uses the attachments without a check of their own.
void UIModelWidget::Setup()
{
    MakeEntity(modelEntity);
    for (int i = 0; i < kAttachments; ++i)
    {
        MakeEntity(attachmentEntities[i]);
        attachmentEntities[i]->scale = attachmentScales[i];
        attachmentIndexes[i] = -1;
    }
    ApplyRotation();
}

bool UIModelWidget::HasLiveEffects() const
{
    return drawEffects && IsVisible(false);
}

// All indexes are cleared first, so points of an earlier model can't survive. While the resource
// is still loading, attachPointsPending makes Update call this again. With no valid handle, or a
// resource that is not a model, the indexes stay at -1 and nothing is pending.
void UIModelWidget::LookUpAttachPoints()
{
    for (int i = 0; i < kAttachments; ++i)
        attachmentIndexes[i] = -1;
    attachPointsPending = false;
    if (!modelHandle.IsValid() || !g_resourceManager)
        return;
    if (!g_resourceManager->IsLoaded(modelHandle.Index()))
    {
        attachPointsPending = true;
        return;
    }
    auto* model = dynamic_cast<ModelResource*>(modelHandle.Get());
    if (!model)
        return;
    // Attachments without a tag keep -1 and are therefore not drawn.
    for (int i = 0; i < kAttachments; ++i)
        if (!attachmentTags[i].empty())
            attachmentIndexes[i] = model->FindAttachPoint(attachmentTags[i]);
}

// The name is stored even when the request fails, so Update doesn't request and log the same bad
// name every frame; the next try comes when the var changes. The lookup runs in both cases,
// because the old indexes belong to the old model.
void UIModelWidget::ApplyModel(const std::string& name)
{
    modelName = name;
    if (!name.empty() && RequestModelAsset(name, modelHandle))
        modelEntity->SetModel(name);
    else
    {
        modelEntity->ClearModel();
        modelHandle.Release();
    }
    LookUpAttachPoints();
}

// Without a usable var the last yaw stays in force. It is read before the entity test, so yaw
// follows the var even when there is no entity to turn.
void UIModelWidget::ApplyRotation()
{
    if (Ready(angleUserVar))
        yaw = angleUserVar.GetFloat();
    if (!modelEntity)
        return;
    const Matrix3 m = Matrix3::FromEuler(yaw, 0.0f, 0.0f);
    float values[9];
    // Flattens the matrix row by row: i = 5 reads m[1][2].
    for (int i = 0; i < 9; ++i)
        values[i] = m.m[i / 3][i % 3];
    modelEntity->SetTransformOverride(values);
}

// Counts the timers down, brings the entities in line with the vars, advances them by dt and
// starts timed animations last. Before Setup it does nothing.
void UIModelWidget::Update(float dt)
{
    if (!modelEntity)
        return;
    // Arming happens further down, so a new interval loses no time in the frame that draws it. The
    // timer stops at 0, which the test below takes as due.
    if (actionAnimArmed)
        actionAnimTimer = std::max(actionAnimTimer - dt, 0.0f);
    if (changeAnimArmed)
        changeAnimTimer = std::max(changeAnimTimer - dt, 0.0f);

    // ApplyModel looks up the attach points itself, so a pending lookup is repeated only while the
    // model is unchanged.
    if (Ready(modelUserVar) && modelUserVar.GetString() != modelName)
        ApplyModel(modelUserVar.GetString());
    else if (attachPointsPending)
        LookUpAttachPoints();

    if (Ready(skinUserVar) && skinUserVar.GetString() != skinName)
    {
        // Stored before the name is checked, so a refused skin is logged once and not every frame.
        skinName = skinUserVar.GetString();
        skinHandle.Release();
        if (!skinName.empty())
        {
            if (!IsAssetName(skinName))
                PrintError("Model preview: \"" + skinName + "\" is not a skin of the asset folders\n");
            else if (g_resourceManager)
                g_resourceManager->RequestFromPeer(skinName, skinHandle);
        }
        // An empty name, a failed request or a resource of another type all end in nullptr, so
        // CopySkinFrom is called for every change of name.
        if (auto* skin = skinHandle.IsValid() ? dynamic_cast<Skin*>(skinHandle.Get()) : nullptr)
            modelEntity->CopySkinFrom(skin);
        else
            modelEntity->CopySkinFrom(nullptr);
    }

    if (Ready(scaleUserVar) && scaleUserVar.GetFloat() != scale)
    {
        scale = scaleUserVar.GetFloat();
        modelEntity->scale = scale;
        // Computed afresh from the setting, so repeated changes don't pile up: an attachment scale
        // of 0.5 with a scale of 2 gives 1.
        for (int i = 0; i < kAttachments; ++i)
            attachmentEntities[i]->scale = attachmentScales[i] * scale;
    }

    for (int i = 0; i < kAttachments; ++i)
    {
        if (!Ready(attachmentUserVars[i]) || attachmentUserVars[i].GetString() == attachmentNames[i])
            continue;
        attachmentNames[i] = attachmentUserVars[i].GetString();
        EntityClient& attachment = *attachmentEntities[i];
        // This handle only tells whether the model can be requested. It ends with this pass of the
        // loop, and the entity is given the model by name.
        ResourceHandle check;
        if (!attachmentNames[i].empty() && RequestModelAsset(attachmentNames[i], check))
        {
            attachment.SetModel(attachmentNames[i]);
            attachment.PlayAnimation("idle", kAttachmentIdlePriority, 0, false);
        }
        else
            attachment.ClearModel();
    }

    ApplyRotation();

    modelEntity->fadedOpacity = 0.0f;
    modelEntity->fading = false;
    modelEntity->Update(dt);
    for (auto& attachment : attachmentEntities)
        attachment->Update(dt);

    // A maximum of 0 leaves timed actions off. The first interval is drawn here, so the first
    // action waits for it instead of starting at once.
    if (actionAnimMax > 0.0f && !actionAnimArmed)
    {
        actionAnimTimer = DrawInterval(actionAnimMin, actionAnimMax);
        actionAnimArmed = true;
    }
    if (actionAnimArmed && actionAnimTimer <= 0.0f)
    {
        // The next interval is drawn even when the var names no animation, so the name is looked
        // at again only when that interval is over.
        actionAnimTimer = DrawInterval(actionAnimMin, actionAnimMax);
        const std::string name = Ready(actionAnimUserVar) ? actionAnimUserVar.GetString() : std::string();
        if (!name.empty())
            modelEntity->PlayAnimation(name, kActionPriority, 0, false);
    }

    if (changeAnimMax > 0.0f && !changeAnimArmed)
    {
        changeAnimTimer = DrawInterval(changeAnimMin, changeAnimMax);
        changeAnimArmed = true;
    }
    if (changeAnimArmed && changeAnimTimer <= 0.0f)
    {
        changeAnimTimer = DrawInterval(changeAnimMin, changeAnimMax);
        if (!changeAnimNames.empty())
        {
            const int count = int(changeAnimNames.size());
            const float r = g_random ? g_random->Float(0) : 0.0f;
            // Three names and r = 0.5 give 1.5, cut to entry 1. The clamp keeps r = 1.0 from
            // giving entry 3, past the end, and it needs the list to be non-empty, as tested
            // above.
            int k = int(r * float(count));
            k = std::min(std::max(k, 0), count - 1);
            modelEntity->PlayAnimation(changeAnimNames[size_t(k)], kIdlePriority,
                                       changeAnimLoops[size_t(k)] ? 1 : 0, true);
        }
    }
}

// Uses the lighting system without a test, so callers must make sure it exists, as Draw does.
// Lights that are black or have no radius are skipped, since they would light nothing.
void UIModelWidget::AddLights()
{
    LightingSystem* lighting = g_lightingSystem;
    GraphicsSystem* graphics = g_graphicsSystem;
    // False without a graphics system, which also keeps the loop from using the null pointer.
    const bool cull = graphics && SettingOn(graphics->r_CullLights);
    for (const PreviewLight& light : lights)
    {
        if (light.radius <= 0.0f ||
            (light.color[0] == 0.0f && light.color[1] == 0.0f && light.color[2] == 0.0f))
            continue;
        WorldPos3 at;
        at.cell = -1;
        at.x = light.position[0], at.y = light.position[1], at.z = light.position[2];
        if (cull && graphics->IsSphereCulled(graphics->ToRenderSpace(at), light.radius))
            continue;
        lighting->AddLight(at, Vec3(light.color[0], light.color[1], light.color[2]), light.radius,
                           DynamicLight::Point, true, 1.0f);
    }
}

void UIModelWidget::Draw()
{
    GraphicsSystem* graphics = g_graphicsSystem;
    if (!IsVisible(false) || !graphics || !modelEntity)
        return;
    graphics->SetCamera(cameraPosition, cameraTarget, zoom, true);
    // Either flag triggers the call, but only clearBackground is passed on, so clearDepth alone
    // calls it with false.
    if (clearBackground || clearDepth)
        graphics->ClearBuffers(clearBackground);
    graphics->ResetRenderSurfaces();
    const bool ownLights = hasLights && g_lightingSystem;
    if (ownLights)
    {
        // The lights already in the system are set aside so that only the preview's own are
        // present while it is drawn. This must stay paired with RestoreLights at the end, which
        // uses the same ownLights condition.
        g_lightingSystem->SaveLights();
        g_lightingSystem->ClearLights();
        AddLights();
    }
    modelEntity->DrawSurfaces();
    for (int i = 0; i < kAttachments; ++i)
    {
        // The index is also -1 while the model is still loading, so attachments appear only once
        // their point is known.
        if (attachmentIndexes[i] == -1 || !attachmentEntities[i]->model.IsValid())
            continue;
        WorldPos3 at;
        Matrix3 orientation;
        // The point's transform is asked for at every draw, so an attachment follows the model as
        // it turns and moves.
        modelEntity->GetTagTransform(attachmentIndexes[i], at, orientation);
        attachmentEntities[i]->UpdateVisuals(at, orientation);
    }
    if (drawEffects && g_effectsSystem)
        g_effectsSystem->AddRenderSurfaces();
    // The queued meshes have to be rendered while the preview's camera and lights are still set,
    // so the return to 2D and RestoreLights come after it.
    graphics->RenderQueuedMeshes(true);
    graphics->Begin2D();
    graphics->ResetRenderState();
    if (ownLights)
        g_lightingSystem->RestoreLights();
}

// Undoes the zero opacity that OnHide leaves behind. The entities are tested because they don't
// exist before Setup.
void UIModelWidget::OnMenuShown(bool firstTime)
{
    UIWidget::OnMenuShown(firstTime);
    if (modelEntity)
        modelEntity->opacity = 1.0f;
    for (auto& attachment : attachmentEntities)
        if (attachment)
            attachment->opacity = 1.0f;
}

// Starts "idle" again and makes the entities invisible until OnMenuShown sets their opacity back
// to 1. The model's Update gets 0, so it runs once more without any time passing.
void UIModelWidget::OnHide()
{
    if (modelEntity)
    {
        modelEntity->PlayAnimation("idle", kIdlePriority, 1, true);
        modelEntity->opacity = 0.0f;
        modelEntity->Update(0.0f);
    }
    for (auto& attachment : attachmentEntities)
        if (attachment)
            attachment->opacity = 0.0f;
}
