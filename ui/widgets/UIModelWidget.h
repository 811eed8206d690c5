// A live model preview ("ModelWidget"): one client entity for a model and ten for models hung on its
// tags or bones, kept in step with user vars (model, skin, scale, facing, attachments), lit by its own
// lights and played with an action animation and random "change" animations. The entities stand at a
// preview place outside every level (cell -1), and the widget sets the camera itself when it draws.
#pragma once

#include "core/WorldPos.h"
#include "ui/UIWidget.h"

#include <memory>
#include <string>
#include <vector>

class EntityClient;

struct PreviewLight
{
    float position[3] = {0.0f, 0.0f, 0.0f};
    float color[3] = {1.0f, 1.0f, 1.0f};
    float radius = 0.0f;
};

class UIModelWidget : public UIWidget
{
public:
    static constexpr int kAttachments = 10;
    // The preview's place: no level uses cell -1.
    static constexpr float kPreviewX = 1000.0f;
    static constexpr float kPreviewY = 1000.0f;
    // Animation priorities of the preview's requests.
    static constexpr int kIdlePriority = 2;
    static constexpr int kAttachmentIdlePriority = 6;
    static constexpr int kActionPriority = 9;

    UIModelWidget();
    UIModelWidget(const UIModelWidget& other);
    UIModelWidget& operator=(const UIModelWidget&) = delete;
    ~UIModelWidget() override;
    UIWidget* Clone() const override { return new UIModelWidget(*this); }

    void Draw() override;
    void Update(float dt) override;
    void OnMenuShown(bool firstTime) override;
    void OnHide() override;
    void Setup() override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;
    bool HasLiveEffects() const override;

    // The entities (none before Setup).
    EntityClient* ModelEntity() const { return modelEntity.get(); }
    EntityClient* AttachmentEntity(int i) const { return attachmentEntities[i].get(); }

    std::unique_ptr<EntityClient> modelEntity;
    UserVarRef modelUserVar;
    std::string modelName;
    ResourceHandle modelHandle;
    UserVarRef skinUserVar;
    std::string skinName;
    ResourceHandle skinHandle;
    UserVarRef scaleUserVar;
    float scale = 1.0f;
    UserVarRef angleUserVar;
    float yaw = 45.0f;
    WorldPos3 modelPosition;
    WorldPos3 cameraTarget;
    WorldPos3 cameraPosition;
    float zoom = 1.0f;
    std::unique_ptr<EntityClient> attachmentEntities[kAttachments];
    UserVarRef attachmentUserVars[kAttachments];
    std::string attachmentNames[kAttachments];
    std::string attachmentTags[kAttachments];
    int attachmentIndexes[kAttachments];
    float attachmentScales[kAttachments];
    bool clearBackground = false;
    bool clearDepth = false;
    bool drawEffects = false;
    bool hasLights = false;
    std::vector<PreviewLight> lights;
    float actionAnimMin = 0.0f, actionAnimMax = 0.0f;
    UserVarRef actionAnimUserVar;
    bool actionAnimArmed = false;
    float actionAnimTimer = 0.0f;
    float changeAnimMin = 0.0f, changeAnimMax = 0.0f;
    bool changeAnimArmed = false;
    float changeAnimTimer = 0.0f;
    std::vector<std::string> changeAnimNames;
    std::vector<bool> changeAnimLoops;
    int entnum = -2;
    // The model was set but had not loaded yet: its attach points are looked up once it has.
    bool attachPointsPending = false;

private:
    void ApplyModel(const std::string& name);
    void LookUpAttachPoints();
    void ApplyRotation();
    void MakeEntity(std::unique_ptr<EntityClient>& entity) const;
    void AddLights();
};
