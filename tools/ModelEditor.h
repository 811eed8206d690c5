// The model and tag editor: one model from a fixed camera on black under one movable light, an
// attachment hung on the selected tag, its animations stepped frame by frame, and its tags moved,
// turned, renamed, added, deleted and saved. Menus and keys drive it through its commands and user vars.
#pragma once

#include "content/ResourceManager.h"
#include "core/UserVar.h"
#include "core/WorldPos.h"
#include "core/math/Matrix3.h"

#include <memory>
#include <string>

class EntityClient;
class ModelResource;
class UIDropDownBox;
class UIMenu;
class UITextureList;

class ModelEditor
{
public:
    // Zoom limits and steps of the orthographic view.
    static constexpr float kMinZoom = 0.1f;
    static constexpr float kMaxZoom = 2.0f;
    static constexpr float kZoomStep = 0.05f;
    static constexpr float kShiftStep = 10.0f;  // height of the camera target per shift
    static constexpr float kRotateStep = 10.0f; // degrees per model turn
    static constexpr float kScaleStep = 0.05f;  // attachment scale per step
    static constexpr float kTagMoveStep = 1.0f; // world units per tag move
    static constexpr float kTagTurnStep = 5.0f; // degrees per tag turn
    static constexpr float kTagBoxHalfSize = 0.5f;
    static constexpr int kPlayPriority = 15;
    static constexpr int kAttachmentIdlePriority = 6;

    // Directions of the tag moves and turns, in the order of their commands.
    enum TagMove
    {
        kMoveUp,
        kMoveDown,
        kMoveLeft,
        kMoveRight,
        kMoveForward,
        kMoveBackwards,
    };
    enum TagTurn
    {
        kPitchUp,
        kPitchDown,
        kYawLeft,
        kYawRight,
        kRollUp,
        kRollDown,
    };

    ModelEditor();
    virtual ~ModelEditor();
    ModelEditor(const ModelEditor&) = delete;
    ModelEditor& operator=(const ModelEditor&) = delete;

    // Registers the editor's user vars, commands and lists, places its entities and hooks its frame.
    void Register();
    // Looks the menu and its widgets up again (after every load of the menu files).
    void FindWidgets();

    void Enter();
    void Exit();
    void ZoomIn();
    void ZoomOut();
    void Shift(float change);
    void Rotate(float change);
    void Scale(float change);
    void ChangeAnimation(int step);
    void Play();
    void PlayOnce();
    void Stop();
    void StepFrame(int step);
    void SetModelMode(int mode);
    void ChangeLightYaw(int change);
    void ChangeLightPitch(int change);
    void ChangeLightFalloff(int change);

    // Per frame: the user vars' models applied to the entities.
    void SyncModels();
    void OnModelChanged();
    void SelectAnimation();
    // The model entity's current frame, counted from the end when it runs backwards.
    float CurrentFrame() const;
    void ShowFrame();
    void Update(float dt);
    void Draw();

    // Tags.
    void ComputeTagRange();
    void ShowTag();
    void PrevTag();
    void NextTag();
    // The tag name and bone user vars applied to the selected tag when they changed.
    void ApplyTagNames();
    void MoveTag(TagMove move);
    void TurnTag(TagTurn turn);
    void AddTag();
    void DeleteTag();
    // False (logged) when the tags could not be written.
    bool SaveTags();

    // The loaded model of the editor's reference; none when there is none.
    ModelResource* GetModel() const;

    bool active = false;
    UIMenu* editorMenu = nullptr;
    UITextureList* modelList = nullptr;
    UITextureList* attachmentList = nullptr;
    WorldPos3 modelPosition;
    WorldPos3 cameraPosition;
    Matrix3 modelRotation = Matrix3::FromYaw(6.0f);
    std::string modelName;
    UserVarRef modelUserVar;
    ResourceHandle modelHandle;
    std::string attachmentName;
    UserVarRef attachmentUserVar;
    ResourceHandle attachmentHandle;
    UserVarRef showAttachmentUserVar;
    float attachmentScale = 1.0f;
    UserVarRef attachmentScaleUserVar;
    float zoom = 0.5f;
    int animIndex = 0;
    UserVarRef animUserVar;
    int frameCount = 0;
    bool playOnce = false;
    UserVarRef frameUserVar;
    std::unique_ptr<EntityClient> modelEntity;
    std::unique_ptr<EntityClient> attachmentEntity;
    int currentTag = -1;
    int firstTag = -1;
    int lastTag = -1;
    UserVarRef tagNameUserVar;
    UserVarRef boneNameUserVar;
    UIDropDownBox* boneNameBox = nullptr;
    float lightYaw = 0.0f;
    float lightPitch = -45.0f;
    float lightFalloff = 250.0f;
    // Inside the default falloff: a light gives its full colour out to its radius and nothing at
    // twice it, so at 500 the default light would leave the model black.
    float lightDistance = 200.0f;

private:
    void RegisterCommands();
    void ApplyModelRotation();
    float EntityScale() const;

    int m_menusListener = -1; // the editor's place in the UI system's menu listeners
};

extern ModelEditor* g_modelEditor;
