// The model editor's tags: selection, moves and turns relative to the view, names, bones, adding,
// deleting and saving.
#include "tools/ModelEditor.h"

#include "client/EntityClient.h"
#include "content/ModelResource.h"
#include "content/SkeletonResource.h"
#include "content/TagsResource.h"
#include "core/DebugSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/math/Quaternion.h"

namespace
{
// The bone name the editor shows for an attach point: the skeleton's name of its bone, or, for a
// tag whose bone the skeleton lacks, the name it was given.
std::string BoneNameOf(const ModelResource& model, int attachIndex)
{
    const SkeletonResource* skeleton = model.GetSkeleton();
    if (!skeleton || attachIndex < 0)
        return "";
    // Attach points number the bones first and the tags after them: with 17 bones, index 3 is a
    // bone and index 19 is tag record 2.
    if (attachIndex < skeleton->GetBoneCount())
        return skeleton->GetBoneName(attachIndex);
    const TagsResource* tags = model.GetTags();
    const TagRecord* tag = tags ? tags->GetTag(attachIndex - skeleton->GetBoneCount()) : nullptr;
    if (!tag)
        return "";
    if (tag->boneIndex >= 0 && tag->boneIndex < skeleton->GetBoneCount())
        return skeleton->GetBoneName(tag->boneIndex);
    return tag->boneName;
}

void SetVar(const UserVarRef& var, const std::string& text)
{
    if (UserVar* v = var.Get())
        v->SetString(text, true);
}
} // namespace

// Tags take the attach points after the bones, so 17 bones and 22 attach points give the range 17
// to 21. The selection starts over at the first tag.
void ModelEditor::ComputeTagRange()
{
    ModelResource* model = GetModel();
    firstTag = model ? model->GetBoneCount() : -1;
    lastTag = model ? model->GetAttachPointCount() - 1 : -1;
    // With 17 bones and no tags the range would run from 17 to 16. Both ends then become -1, and
    // so does currentTag, which the other methods test for no selection.
    if (firstTag < 0 || lastTag < firstTag)
        firstTag = lastTag = -1;
    currentTag = firstTag;
    ShowTag();
}

// Has to follow each change of currentTag: ApplyTagNames takes any difference between the user
// vars and the selected tag for an edit, so text left from the previous tag would rename the new
// one.
void ModelEditor::ShowTag()
{
    ModelResource* model = GetModel();
    const bool selected = model && currentTag != -1;
    SetVar(tagNameUserVar, selected ? model->GetAttachPointName(currentTag) : std::string());
    SetVar(boneNameUserVar, selected ? BoneNameOf(*model, currentTag) : std::string());
}

void ModelEditor::PrevTag()
{
    if (currentTag == -1)
        return;
    // In a range of 17 to 21, stepping back from 17 gives 16 and wraps to 21.
    if (--currentTag < firstTag)
        currentTag = lastTag;
    ShowTag();
}

void ModelEditor::NextTag()
{
    if (currentTag == -1)
        return;
    if (++currentTag > lastTag)
        currentTag = firstTag;
    ShowTag();
}

void ModelEditor::ApplyTagNames()
{
    ModelResource* model = GetModel();
    if (!model || currentTag == -1)
        return;
    const UserVar* nameVar = tagNameUserVar.Get();
    if (nameVar && nameVar->GetString() != model->GetAttachPointName(currentTag))
        model->SetTagName(currentTag, nameVar->GetString());
    const UserVar* boneVar = boneNameUserVar.Get();
    // Letter case alone does not count as a new bone, while the tag name above is compared
    // exactly, so changing "hand" to "Hand" renames the tag.
    if (boneVar && CompareNoCase(boneVar->GetString(), BoneNameOf(*model, currentTag)) != 0)
        model->SetTagBone(currentTag, boneVar->GetString());
}

// Shifts the tag in world space along a view axis, then stores its new offset from the bone in the
// bone's own axes. The tag's rotation goes back as it was read.
void ModelEditor::MoveTag(TagMove move)
{
    ModelResource* model = GetModel();
    if (!model || currentTag == -1 || !modelEntity)
        return;
    const float s = EntityScale();
    Vec3 offset;
    Quaternion rotation;
    const int bone = model->GetAttachPointTransform(currentTag, s, offset, rotation);
    WorldPos3 p;
    Matrix3 tagRotation;
    modelEntity->GetTagTransform(currentTag, p, tagRotation);

    // The axes of the view the editor draws with.
    const Vec3 angles = Vec3::ToAngles(WorldPos3::Difference(cameraPosition, modelPosition));
    const Matrix3 view = Matrix3::FromEuler(angles.x, angles.y, 0.0f);
    Vec3 forward = view.Row(0);
    // Flattened so that forward and backward moves keep the tag's height. The length must be
    // restored afterwards: a view pitched 60 degrees would otherwise give steps of half the size.
    forward.z = 0.0f;
    forward.Normalize();
    Vec3 step;
    switch (move)
    {
    case kMoveUp:
        step = Vec3(0.0f, 0.0f, kTagMoveStep);
        break;
    case kMoveDown:
        step = Vec3(0.0f, 0.0f, -kTagMoveStep);
        break;
    case kMoveLeft:
        step = view.Row(1) * kTagMoveStep;
        break;
    case kMoveRight:
        step = view.Row(1) * -kTagMoveStep;
        break;
    case kMoveForward:
        step = forward * kTagMoveStep;
        break;
    case kMoveBackwards:
        step = forward * -kTagMoveStep;
        break;
    }
    p.AddVector(step);
    p.Normalize();

    WorldPos3 q;
    Matrix3 boneRotation;
    modelEntity->GetTagTransform(bone, q, boneRotation);
    // From the bone to the moved tag, still in world axes until boneRotation is applied below.
    const Vec3 v = WorldPos3::Difference(q, p);
    model->SetAttachPointTransform(currentTag, rotation, s, bone, Matrix3::MultiplyVec3(boneRotation, v));
}

// The tag turns in place: its offset is stored as it was read, and only the rotation is worked out
// anew.
void ModelEditor::TurnTag(TagTurn turn)
{
    ModelResource* model = GetModel();
    if (!model || currentTag == -1 || !modelEntity)
        return;
    const float s = EntityScale();
    Vec3 offset;
    Quaternion rotation;
    const int bone = model->GetAttachPointTransform(currentTag, s, offset, rotation);
    WorldPos3 at;
    Matrix3 world, boneWorld;
    modelEntity->GetTagTransform(currentTag, at, world);
    // Only the rotations matter here, so both calls may write their position to the same variable.
    modelEntity->GetTagTransform(bone, at, boneWorld);

    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    switch (turn)
    {
    case kPitchUp:
        pitch = -kTagTurnStep;
        break;
    case kPitchDown:
        pitch = kTagTurnStep;
        break;
    case kYawLeft:
        yaw = kTagTurnStep;
        break;
    case kYawRight:
        yaw = -kTagTurnStep;
        break;
    case kRollUp:
        roll = kTagTurnStep;
        break;
    case kRollDown:
        roll = -kTagTurnStep;
        break;
    }
    const Matrix3 turnBy = Matrix3::FromEuler(yaw, pitch, roll);
    // The turn in the tag's own axes, then relative to the bone; each product kept a rotation.
    Matrix3 m = ModelResource::MultiplyRotations(world, turnBy);
    m.Orthonormalize();
    // The transpose serves as the inverse, which holds only while boneWorld is a pure rotation
    // without scale.
    Matrix3 boneInverse = boneWorld;
    boneInverse.Transpose();
    m = ModelResource::MultiplyRotations(boneInverse, m);
    m.Orthonormalize();
    model->SetAttachPointTransform(currentTag, Quaternion::FromMatrix3(m), s, bone, offset);
}

void ModelEditor::AddTag()
{
    ModelResource* model = GetModel();
    if (!model)
        return;
    if (!model->GetSkeleton() || !model->AddTag())
    {
        PrintWarning("Couldn't add tag");
        if (g_debugSystem)
            g_debugSystem->Beep();
        return;
    }
    // Counts on the new tag being the last attach point: 17 to 21 grows to 22, and a first tag on
    // 17 bones gives 17 to 17.
    if (lastTag == -1)
        firstTag = lastTag = model->GetBoneCount();
    else
        ++lastTag;
    currentTag = lastTag;
    ShowTag();
}

void ModelEditor::DeleteTag()
{
    ModelResource* model = GetModel();
    if (!model)
        return;
    model->RemoveTag(currentTag);
    // The attach point count has changed, so the old range no longer holds. This also selects the
    // first remaining tag, or none.
    ComputeTagRange();
}

bool ModelEditor::SaveTags()
{
    ModelResource* model = GetModel();
    if (!model || !model->GetTags() || !model->GetSkeleton())
        return false;
    if (model->SaveTags())
        return true;
    PrintError(FormatString("Couldn't save the tags of %s to %s\n", modelName.c_str(),
                            model->m_tagsFileName.c_str()));
    return false;
}
