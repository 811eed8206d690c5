#include "tools/ModelEditor.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "content/FileSystem.h"
#include "content/ModelResource.h"
#include "content/SkeletonResource.h"
#include "core/ColorTable.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "core/math/Quaternion.h"
#include "render/EffectsSystem.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"
#include "tools/ContentChecks.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIDropDown.h"
#include "ui/widgets/UITextureList.h"

#include <algorithm>
#include <cmath>

ModelEditor* g_modelEditor = nullptr;

namespace
{
// The renderer's standard camera offset: 1000 units against the view direction normalise(-1, 1, -1).
const Vec3 kCameraOffset(577.35f, -577.35f, 577.35f);
// Where the model stands: far from any level's ground, in no cell.
const Vec3 kModelPlace(1000.0f, 1000.0f, 0.0f);

float Wrap360(float value)
{
    value = std::fmod(value, 360.0f);
    return value < 0.0f ? value + 360.0f : value;
}

void SetVar(const UserVarRef& var, const std::string& text)
{
    // The editor's display vars are never written to the settings file.
    if (UserVar* v = var.Get())
        v->SetString(text, true);
}

std::string VarText(const UserVarRef& var)
{
    const UserVar* v = var.Get();
    return v ? v->GetString() : std::string();
}

UserVarRef MakeVar(const char* name, const char* defaultText)
{
    return UserVarRef(g_userVarSystem ? g_userVarSystem->FindOrCreate(name, defaultText) : nullptr);
}
} // namespace

ModelEditor::ModelEditor()
{
    modelPosition.cell = -1;
    modelPosition.x = kModelPlace.x;
    modelPosition.y = kModelPlace.y;
    modelPosition.z = kModelPlace.z;
    cameraPosition = WorldPos3::Add(modelPosition, kCameraOffset);
}

ModelEditor::~ModelEditor()
{
    if (g_uiSystem && m_menusListener >= 0 &&
        size_t(m_menusListener) < g_uiSystem->menusLoadedListeners.size())
        g_uiSystem->menusLoadedListeners[size_t(m_menusListener)] = nullptr;
    if (g_client)
    {
        g_client->onEditorUpdate = nullptr;
        g_client->onEditorWheel = nullptr;
    }
    if (g_graphicsSystem)
        g_graphicsSystem->drawEditors = nullptr;
}

void ModelEditor::Register()
{
    modelUserVar = MakeVar("ModelEditorModel", "");
    attachmentUserVar = MakeVar("ModelEditorAttachmentModel", "");
    attachmentScaleUserVar = MakeVar("ModelEditorAttachmentScale", "1.0");
    animUserVar = MakeVar("modelEditorAnim", "");
    frameUserVar = MakeVar("modelEditorFrame", "");
    tagNameUserVar = MakeVar("ModelEditorTagName", "");
    boneNameUserVar = MakeVar("ModelEditorBoneName", "");
    showAttachmentUserVar = MakeVar("ModelEditorShowAttachment", "");
    RegisterCommands();

    modelPosition = WorldPos3();
    modelPosition.cell = -1;
    modelPosition.x = kModelPlace.x;
    modelPosition.y = kModelPlace.y;
    modelPosition.z = kModelPlace.z;
    cameraPosition = WorldPos3::Add(modelPosition, kCameraOffset);
    FindWidgets();
    if (g_uiSystem)
    {
        m_menusListener = int(g_uiSystem->menusLoadedListeners.size());
        g_uiSystem->menusLoadedListeners.push_back([this] { FindWidgets(); });
    }

    modelEntity = std::make_unique<EntityClient>();
    attachmentEntity = std::make_unique<EntityClient>();
    for (EntityClient* entity : {modelEntity.get(), attachmentEntity.get()})
    {
        entity->dontFade = true; // shown at once, not faded in as a newly seen mirror
        entity->SetPosition(WorldPos2::FromPos3(modelPosition));
        entity->SetTransformOverride(&modelRotation.m[0][0]);
    }

    if (g_client)
    {
        g_client->onEditorUpdate = [this](float dt) { Update(dt); };
        g_client->onEditorWheel = [this](bool up)
        {
            if (!active)
                return false;
            up ? ZoomIn() : ZoomOut();
            return true;
        };
    }
    if (g_graphicsSystem)
        g_graphicsSystem->drawEditors = [this] { Draw(); };
    InstallContentChecks();
}

void ModelEditor::RegisterCommands()
{
    if (!g_commandSystem)
        return;
    CommandSystem& c = *g_commandSystem;
    // Editing runs from the editor's menu and keys only: never from a server's line, and (but for
    // turning the editor on) not typed into the console.
    const unsigned flags = kCommandLocalOnly;
    auto add = [&](const char* name, const char* help, std::function<void()> action)
    {
        c.AddCommand([action = std::move(action)](const CommandArguments&) { action(); }, "", name, "", help,
                     true, flags);
    };
    auto addInt =
        [&](const char* name, const char* argumentName, const char* help, std::function<void(int)> action)
    {
        c.AddCommand([action = std::move(action)](const CommandArguments& a)
                     { action(a.empty() ? 0 : StringToInt(a[0])); },
                     "i", name, argumentName, help, true, flags);
    };
    c.AddCommand(
        [this](const CommandArguments& a)
        {
            if (!a.empty() && StringToInt(a[0]) != 0)
                Enter();
            else
                Exit();
        },
        "d", "modelEditor", "run", "Go into editor mode", false, flags);
    add("ModelEditorChangeDir", "Change to a different model directory",
        []
        {
            if (g_uiSystem)
                g_uiSystem->PushMenu("ModelEditorPickDir");
        });
    add("ModelEditorChangeAttachmentDir", "Change to a different attachment model directory",
        []
        {
            if (g_uiSystem)
                g_uiSystem->PushMenu("ModelEditorPickAttachmentDir");
        });
    add("ModelEditorZoomIn", "Zooms in on the model", [this] { ZoomIn(); });
    add("ModelEditorZoomOut", "Zooms out away from the model", [this] { ZoomOut(); });
    add("ModelEditorShiftUp", "Shifts the model up", [this] { Shift(-kShiftStep); });
    add("ModelEditorShiftDown", "Shifts the model down", [this] { Shift(kShiftStep); });
    add("ModelEditorRotateLeft", "Rotates the model left", [this] { Rotate(-kRotateStep); });
    add("ModelEditorRotateRight", "Rotates the model right", [this] { Rotate(kRotateStep); });
    add("ModelEditorScaleUp", "Scales the attachment model up", [this] { Scale(kScaleStep); });
    add("ModelEditorScaleDown", "Scaless the attachment model down", [this] { Scale(-kScaleStep); });
    add("ModelEditorPrevAnim", "Goes to the previous anim", [this] { ChangeAnimation(-1); });
    add("ModelEditorNextAnim", "Goes to the next anim", [this] { ChangeAnimation(1); });
    add("ModelEditorPlay", "Starts the animation", [this] { Play(); });
    add("ModelEditorPlayOnce", "Starts the animation and plays it once", [this] { PlayOnce(); });
    add("ModelEditorStop", "Stops the animation", [this] { Stop(); });
    add("ModelEditorPrevFrame", "Goes to the previous frame", [this] { StepFrame(-1); });
    add("ModelEditorNextFrame", "Goes to the next frame", [this] { StepFrame(1); });
    add("ModelEditorTagUp", "Moves the current tag up", [this] { MoveTag(kMoveUp); });
    add("ModelEditorTagDown", "Moves the current tag down", [this] { MoveTag(kMoveDown); });
    add("ModelEditorTagLeft", "Moves the current tag left", [this] { MoveTag(kMoveLeft); });
    add("ModelEditorTagRight", "Moves the current tag right", [this] { MoveTag(kMoveRight); });
    add("ModelEditorTagForward", "Moves the current tag forward", [this] { MoveTag(kMoveForward); });
    add("ModelEditorTagBackwards", "Moves the current tag backwards", [this] { MoveTag(kMoveBackwards); });
    add("ModelEditorPitchUp", "Rotates the current tag", [this] { TurnTag(kPitchUp); });
    add("ModelEditorPitchDown", "Rotates the current tag", [this] { TurnTag(kPitchDown); });
    add("ModelEditorYawLeft", "Rotates the current tag", [this] { TurnTag(kYawLeft); });
    add("ModelEditorYawRight", "Rotates the current tag", [this] { TurnTag(kYawRight); });
    add("ModelEditorRollUp", "Rotates the current tag", [this] { TurnTag(kRollUp); });
    add("ModelEditorRollDown", "Rotates the current tag", [this] { TurnTag(kRollDown); });
    add("ModelEditorSaveTags", "Saves out all of the tags", [this] { SaveTags(); });
    add("ModelEditorPrevTag", "Go to the previous tag", [this] { PrevTag(); });
    add("ModelEditorNextTag", "Go to the next tag", [this] { NextTag(); });
    add("ModelEditorAddTag", "Adds a new tag", [this] { AddTag(); });
    add("ModelEditorDeleteTag", "Deletes the current tag", [this] { DeleteTag(); });
    addInt("ModelEditorModelMode", "mode", "Goes into specified model mode",
           [this](int mode) { SetModelMode(mode); });
    addInt("ModelEditorLightYaw", "yawChange", "Changes the light yaw", [this](int v) { ChangeLightYaw(v); });
    addInt("ModelEditorLightPitch", "pitchChange", "Changes the light pitch",
           [this](int v) { ChangeLightPitch(v); });
    addInt("ModelEditorLightFalloff", "falloffChange", "Changes the light falloff",
           [this](int v) { ChangeLightFalloff(v); });
    c.AddListProvider("ModelEditorGetBoneNames",
                      [this](std::vector<std::string>& list)
                      {
                          ModelResource* model = GetModel();
                          const SkeletonResource* skeleton = model ? model->GetSkeleton() : nullptr;
                          if (!skeleton)
                              return;
                          for (int bone = 0; bone < skeleton->GetBoneCount(); ++bone)
                              list.push_back(skeleton->GetBoneName(bone));
                      });
}

void ModelEditor::FindWidgets()
{
    editorMenu = g_uiSystem ? g_uiSystem->FindMenu("ModelEditor") : nullptr;
    modelList = editorMenu ? dynamic_cast<UITextureList*>(editorMenu->FindWidget("ModelList")) : nullptr;
    attachmentList =
        editorMenu ? dynamic_cast<UITextureList*>(editorMenu->FindWidget("AttachmentModelList")) : nullptr;
    boneNameBox =
        editorMenu ? dynamic_cast<UIDropDownBox*>(editorMenu->FindWidget("BoneNameDropDownBox")) : nullptr;
}

void ModelEditor::Enter()
{
    if (active)
        return;
    if (editorMenu && g_uiSystem)
        g_uiSystem->PushMenuObject(editorMenu, false);
    active = true;
    if (g_graphicsSystem)
        g_graphicsSystem->modelEditorActive = true;
    if (g_commandSystem)
        g_commandSystem->Execute("stopFakeGame", CommandSource::Interface);
}

void ModelEditor::Exit()
{
    if (!active)
        return;
    if (g_uiSystem && editorMenu)
        g_uiSystem->PopMenu(editorMenu, false);
    active = false;
    if (g_graphicsSystem)
        g_graphicsSystem->modelEditorActive = false;
    if (g_commandSystem)
        g_commandSystem->Execute("startFakeGame", CommandSource::Interface);
}

void ModelEditor::ZoomIn()
{
    zoom = std::clamp(zoom - kZoomStep, kMinZoom, kMaxZoom);
}

void ModelEditor::ZoomOut()
{
    zoom = std::clamp(zoom + kZoomStep, kMinZoom, kMaxZoom);
}

void ModelEditor::Shift(float change)
{
    modelPosition.z += change;
}

void ModelEditor::Rotate(float change)
{
    const Vec3 angles = Vec3::ToAngles(modelRotation.Row(0));
    modelRotation = Matrix3::FromEuler(angles.x + change, angles.y, 0.0f);
    ApplyModelRotation();
}

void ModelEditor::ApplyModelRotation()
{
    if (modelEntity)
        modelEntity->SetTransformOverride(&modelRotation.m[0][0]);
}

void ModelEditor::Scale(float change)
{
    attachmentScale += change;
    if (attachmentEntity)
        attachmentEntity->scale = attachmentScale;
    SetVar(attachmentScaleUserVar, FormatString("%.2f", attachmentScale));
}

ModelResource* ModelEditor::GetModel() const
{
    return modelHandle.IsValid() ? dynamic_cast<ModelResource*>(modelHandle.Get()) : nullptr;
}

float ModelEditor::EntityScale() const
{
    return modelEntity ? modelEntity->GetScale() : 1.0f;
}

void ModelEditor::SyncModels()
{
    const std::string wantedModel = VarText(modelUserVar);
    if (wantedModel != modelName)
    {
        modelName = wantedModel;
        if (modelEntity)
            modelEntity->SetModel(modelName);
        if (!modelName.empty() && g_resourceManager)
            g_resourceManager->Request(FileSystem::MakeAssetPath("Models", modelName), modelHandle);
        else
            modelHandle.Release();
        OnModelChanged();
    }
    const std::string wantedAttachment = VarText(attachmentUserVar);
    if (wantedAttachment != attachmentName)
    {
        attachmentName = wantedAttachment;
        if (attachmentEntity)
            attachmentEntity->SetModel(attachmentName);
        if (!attachmentName.empty() && g_resourceManager)
            g_resourceManager->Request(FileSystem::MakeAssetPath("Models", attachmentName), attachmentHandle);
        else
            attachmentHandle.Release();
        if (attachmentEntity)
            attachmentEntity->PlayAnimation("idle", kAttachmentIdlePriority, EntityBase::kLoopStop, false);
    }
}

void ModelEditor::OnModelChanged()
{
    animIndex = 0;
    SelectAnimation();
    ShowFrame();
    currentTag = firstTag = lastTag = -1;
    if (boneNameBox)
        boneNameBox->Refresh();
    if (GetModel())
        ComputeTagRange();
}

void ModelEditor::SelectAnimation()
{
    frameCount = 0;
    ModelResource* model = GetModel();
    if (!model || animIndex < 0 || animIndex >= model->GetAnimationCount())
        return;
    const ModelAnimation* entry = model->GetAnimationByIndex(animIndex);
    if (!entry)
        return;
    SetVar(animUserVar, entry->m_name);
    frameCount = entry->GetFrameCount();
    if (modelEntity)
        modelEntity->PlayAnimationByIndex(animIndex, kPlayPriority, EntityBase::kLoopRepeat, true, false);
}

void ModelEditor::ChangeAnimation(int step)
{
    ModelResource* model = GetModel();
    if (!model)
        return;
    const int count = model->GetAnimationCount();
    animIndex += step;
    if (animIndex < 0)
        animIndex = count - 1;
    else if (animIndex >= count)
        animIndex = 0;
    SelectAnimation();
}

void ModelEditor::Play()
{
    if (!modelEntity)
        return;
    modelEntity->animationPaused = false;
    if (playOnce)
    {
        playOnce = false;
        modelEntity->PlayAnimationByIndex(animIndex, kPlayPriority, EntityBase::kLoopRepeat, true, false);
    }
}

void ModelEditor::PlayOnce()
{
    if (!modelEntity)
        return;
    playOnce = true;
    modelEntity->animationPaused = false;
    modelEntity->StopAnimation();
    modelEntity->PlayAnimationByIndex(animIndex, kPlayPriority, EntityBase::kLoopHold, true, false);
}

void ModelEditor::Stop()
{
    if (modelEntity)
        modelEntity->animationPaused = true;
}

float ModelEditor::CurrentFrame() const
{
    return modelEntity ? modelEntity->GetAnimationPosition() : 0.0f;
}

void ModelEditor::StepFrame(int step)
{
    if (!modelEntity)
        return;
    float frame = std::floor(CurrentFrame()) + float(step);
    if (step < 0 && frame < 0.0f)
        frame = float(frameCount - 1);
    else if (step > 0 && frame >= float(frameCount))
        frame = 0.0f;
    modelEntity->animationTime = frame;
    ShowFrame();
}

void ModelEditor::ShowFrame()
{
    SetVar(frameUserVar, FormatString("%d", int(CurrentFrame())));
}

void ModelEditor::SetModelMode(int mode)
{
    if (modelList)
        modelList->SetShown(mode != 0);
    if (attachmentList)
        attachmentList->SetShown(mode == 0);
}

void ModelEditor::ChangeLightYaw(int change)
{
    lightYaw = Wrap360(lightYaw + float(change));
}

void ModelEditor::ChangeLightPitch(int change)
{
    lightPitch = Wrap360(lightPitch + float(change));
}

void ModelEditor::ChangeLightFalloff(int change)
{
    lightFalloff = std::max(0.0f, lightFalloff + float(change));
}

void ModelEditor::Update(float dt)
{
    if (!active)
        return;
    SyncModels();
    if (modelEntity)
        modelEntity->Update(dt);
    if (attachmentEntity)
        attachmentEntity->Update(dt);
    if (g_gameClient && !(g_client && g_client->IsConnected()))
        for (int index = 0; index < GameClient::kEntitySlots; ++index)
            if (EntityClient* entity = g_gameClient->GetEntity(index))
                entity->Update(dt);
    ShowFrame();
    if (currentTag != -1)
        ApplyTagNames();
}

void ModelEditor::Draw()
{
    if (!active || !g_graphicsSystem)
        return;
    GraphicsSystem& graphics = *g_graphicsSystem;
    graphics.SetCamera(cameraPosition, modelPosition, zoom, true);
    graphics.ClearScreen();
    graphics.ClearBuffers(true);
    graphics.ResetRenderSurfaces();
    const bool paused = graphics.isClientPaused && graphics.isClientPaused();
    if (g_lightingSystem && !paused)
    {
        g_lightingSystem->ClearLights();
        const Vec3 direction = Vec3::FromAngles(lightYaw, lightPitch);
        WorldPos3 anchor = modelEntity ? modelEntity->GetFixedPosition() : modelPosition;
        WorldPos3 lightAt(-1, Vec3(anchor.x, anchor.y, anchor.z) + direction * lightDistance);
        Color white(1.0f, 1.0f, 1.0f);
        GetColorInto(0, white);
        g_lightingSystem->AddLight(lightAt, Vec3(white.r, white.g, white.b), lightFalloff,
                                   DynamicLight::Point, false, 0.0f);
    }
    if (modelEntity)
        modelEntity->DrawSurfaces();
    if (g_gameClient && !(g_client && g_client->IsConnected()))
        for (int index = 0; index < GameClient::kEntitySlots; ++index)
            if (EntityClient* entity = g_gameClient->GetEntity(index))
                entity->DrawSurfaces();
    if (currentTag != -1 && modelEntity)
    {
        WorldPos3 at;
        Matrix3 orientation;
        modelEntity->GetTagTransform(currentTag, at, orientation);
        if (SettingOn(graphics.showTags))
        {
            Color white(1.0f, 1.0f, 1.0f);
            GetColorInto(0, white);
            graphics.DrawWireBox(at, kTagBoxHalfSize, white);
        }
        if (attachmentHandle.IsValid() && attachmentEntity && showAttachmentUserVar.Get() &&
            showAttachmentUserVar.Get()->GetInt() != 0)
            attachmentEntity->UpdateVisuals(at, orientation);
    }
    if (g_effectsSystem)
        g_effectsSystem->AddRenderSurfaces();
    graphics.RenderQueuedMeshes(true);
}
