/*
 * Builds a model from its text definition and answers questions about its animations, collision
 * cells, attach points and render caches. Parse walks the keys in file order, requests the named
 * files and hands the animation and collision blocks to their own readers. The getters look the
 * files up through their handles on each call, so a missing file or one of the wrong type shows up
 * as null there. Attach points share one numbering, bones first and tags after them, which the tag
 * editing and pose methods all rely on.
 */
#include "content/ModelResource.h"

#include "content/AnimationResource.h"
#include "content/BoneTransform.h"
#include "content/MeshResource.h"
#include "content/SkeletonResource.h"
#include "content/Skin.h"
#include "content/TagsResource.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/WorldPos.h"
#include "core/math/Scalars.h"
#include "content/ShaderHandles.h"

#include <cmath>

// Shared by all models. Parse uses the tile size while reading "offset", so it must be set before
// such a model loads; a later change does not reach offsets already stored. The grid size and
// blend length are read at each call instead.
ModelGameValues g_modelGameValues;

namespace
{
// The in-way alpha type names; models load before (and in tools without) the game data's tables.
const char* const kInWayAlphaNames[] = {"Never", "Normal", "South", "East", "Below"};
// Must equal the number of names above; a name's position in that table is its value.
constexpr int kInWayAlphaCount = 5;

// An unknown name is logged and gives 0 ("Never").
int InWayAlphaFromName(const std::string& name)
{
    return EnumFromName(kInWayAlphaNames, name, kInWayAlphaCount, 0, "InWayAlphaType");
}

void Request(const std::string& name, ResourceHandle& handle)
{
    if (g_resourceManager)
        g_resourceManager->Request(name, handle, 0, nullptr);
}

// Gives null for an unset handle and for a resource of another type alike, so callers need a
// single test.
template <class T> T* GetAs(const ResourceHandle& handle)
{
    return handle.IsValid() ? dynamic_cast<T*>(handle.Get()) : nullptr;
}

bool Is(const std::string& key, const char* name)
{
    return CompareNoCase(key, name) == 0;
}

void PrintResourceInfo(const ResourceHandle& handle)
{
    if (Resource* resource = handle.IsValid() ? handle.Get() : nullptr)
        resource->PrintInfo();
}
} // namespace

ModelResource::~ModelResource() = default;

// Hands back a model whatever the text holds: a bad block costs that block, and keys that are
// absent leave their defaults.
Resource* ModelResource::Create(const std::string& name, char* data, int size, int userValue)
{
    (void)userValue;
    auto* model = new ModelResource();
    model->Parse(data, size, name);
    return model;
}

void ModelResource::Parse(const char* data, int size, const std::string& name)
{
    Tokenizer t(data, size);
    std::string folder;
    std::string key;
    // A key that no branch knows is skipped by itself, and the words after it are then tried as
    // keys.
    while (t.ReadToken(key, true))
    {
        // The folder applies to the skeleton, mesh, tags, skin and animation files named after
        // this key, so "dir" has to come before them; "burnedModel" is requested as written. For
        // example, models\orc becomes "models/orc/".
        if (Is(key, "dir"))
        {
            folder = t.ReadString(false);
            ReplaceChar(folder, '\\', '/');
            if (!folder.empty() && folder.back() != '/')
                folder += '/';
        }
        else if (Is(key, "type"))
            m_modelType = ModelTypeFromName(t.ReadString(false));
        else if (Is(key, "skeleton"))
            Request(folder + t.ReadString(false), m_skeleton);
        else if (Is(key, "mesh"))
            Request(folder + t.ReadString(false), m_mesh);
        else if (Is(key, "tags"))
        {
            // The full name is kept because SaveTags writes back to it.
            m_tagsFileName = folder + t.ReadString(false);
            Request(m_tagsFileName, m_tags);
        }
        else if (Is(key, "skin"))
            Request(folder + t.ReadString(false), m_skin);
        else if (Is(key, "burnedModel"))
            Request(t.ReadString(false), m_burnedModel);
        else if (Is(key, "FireObjectName"))
            m_fireObjectName = t.ReadString(false);
        else if (Is(key, "mapShader"))
        {
            // Read before the test for g_shaderHandles, so that the name is consumed either way
            // and is not taken for the next key.
            const std::string shader = t.ReadString(false);
            if (g_shaderHandles)
                g_shaderHandles->SetShaderHandle(shader, m_mapShader, kMapShaderKind);
        }
        else if (Is(key, "useDefaultMapShader"))
            m_useDefaultMapShader = t.ReadBoolValue();
        else if (Is(key, "animations"))
            ReadAnimations(t, folder, name);
        else if (Is(key, "collision"))
            ReadCollision(t, name);
        else if (Is(key, "lightColor"))
        {
            Color color(m_lightColor);
            FindColor(color, t.ReadString(false));
            m_lightColor = color.ToVec3();
        }
        else if (Is(key, "lightIntensity"))
            m_lightIntensity = t.ReadFloatOrZero(false);
        else if (Is(key, "InWayAlphaType"))
            m_inWayAlphaType = InWayAlphaFromName(t.ReadString(false));
        else if (Is(key, "InWayMinFade"))
            m_inWayMinFade = t.ReadFloatOrZero(false);
        else if (Is(key, "InWayScale"))
            t.ReadVec2(m_inWayScale.x, m_inWayScale.y);
        else if (Is(key, "ObjectType"))
            m_objectType = t.ReadString(false);
        else if (Is(key, "offset"))
        {
            // Start at zero in case the line does not supply both numbers.
            float x = 0.0f;
            float y = 0.0f;
            t.ReadVec2(x, y);
            // Stored relative to the middle of a tile: with a tile width of 64, an x of 40 is kept
            // as 40 - 32 = 8.
            m_offset = Vec2(x - g_modelGameValues.tileWidth * 0.5f, y - g_modelGameValues.tileHeight * 0.5f);
            m_hasOffset = true;
        }
        else if (Is(key, "zOffset"))
            m_zOffset = t.ReadFloatOrZero(false);
        else if (Is(key, "randomRotation"))
            m_randomRotation = t.ReadBoolValue();
        else if (Is(key, "randomScale"))
        {
            t.ReadVec2(m_randomScaleMin, m_randomScaleMax);
            // A range of 1 to 1 changes nothing and so counts as no random scale.
            m_hasRandomScale = m_randomScaleMin != 1.0f || m_randomScaleMax != 1.0f;
        }
        else if (Is(key, "scale"))
            m_scale = t.ReadFloatOrZero(false);
        else if (Is(key, "collisionGridOffset"))
        {
            m_collisionGridOffset[0] = t.ReadIntOrZero(false);
            m_collisionGridOffset[1] = t.ReadIntOrZero(false);
        }
        else if (Is(key, "DetailModel"))
            m_detailModel = t.ReadBoolValue();
        else if (Is(key, "BlocksSight"))
            m_blocksSight = t.ReadBoolValue();
        else if (Is(key, "Cull"))
            m_cull = t.ReadBoolValue();
        else if (Is(key, "InWayMinOffset"))
            t.ReadVec2(m_inWayMinOffset.x, m_inWayMinOffset.y);
        else if (Is(key, "InWayMaxOffset"))
            t.ReadVec2(m_inWayMaxOffset.x, m_inWayMaxOffset.y);
        else if (Is(key, "ShareModelCache"))
            m_shareModelCache = t.ReadBoolValue();
        else if (Is(key, "MinModelDetail"))
            m_minModelDetail = t.ReadFloatOrZero(false);
        else if (Is(key, "MaxModelDetail"))
            m_maxModelDetail = t.ReadFloatOrZero(false);
        else if (Is(key, "AllowShadows"))
            m_allowShadows = t.ReadBoolValue();
        else if (Is(key, "AllowAdvancedShadows"))
            m_allowAdvancedShadows = t.ReadBoolValue();
        else if (Is(key, "ShadowAlpha"))
            m_shadowAlpha = t.ReadFloatOrZero(false);
    }
}

void ModelResource::ReadAnimations(Tokenizer& t, const std::string& folder, const std::string& name)
{
    // After a missing brace the unread word goes back to Parse, which carries on with it as a key.
    if (!ExpectOpenBrace(t, name, "animations"))
        return;
    std::string entryName;
    while (t.ReadToken(entryName, true) && entryName != "}")
    {
        auto animation = std::make_unique<ModelAnimation>();
        animation->m_name = entryName;
        // The type known at this moment chooses the reader, so "type" must stand before
        // "animations" in the file. Sprite entries get no folder: their textures are requested
        // from "Textures/".
        const bool read = m_modelType == kType2d ? animation->ReadSprite(t, name)
                                                 : animation->ReadSkeletal(t, folder, name);
        // A refused sprite entry is dropped here, and the count stays equal to the size of the
        // list.
        if (read)
        {
            m_animations.push_back(std::move(animation));
            ++m_animationCount;
        }
    }
}

void ModelResource::ReadCollision(Tokenizer& t, const std::string& name)
{
    if (!ExpectOpenBrace(t, name, "collision"))
        return;
    // Noted now for the log message below, because the tokenizer will have moved past the block by
    // then.
    const int line = TokenizerLine(t);
    std::vector<bool> bits;
    int width = 0;
    int rows = 0;
    int rowWords = 0;
    std::string word;
    bool more = t.ReadToken(word, true);
    while (more && word != "}")
    {
        bits.push_back(atoi(word.c_str()) != 0);
        ++rowWords;
        // Reading without crossing the line end tells where a row stops. The "}" needs a line of
        // its own: after cells on the same line it would end the loop before that row is counted,
        // and the check below would refuse the grid.
        if (!t.ReadToken(word, false))
        {
            // The line is done: the row counts.
            if (rowWords > width)
                width = rowWords;
            ++rows;
            rowWords = 0;
            more = t.ReadToken(word, true);
        }
    }
    // No row is longer than width, so the sizes agree only when every counted row is full. Rows of
    // 3 and 2 cells give 5 cells against 3 * 2 = 6 and are refused. The product is taken in 64
    // bits so that it cannot overflow an int.
    if (int64_t(bits.size()) != int64_t(width) * rows)
    {
        PrintError(FormatString("Collision data inconsistent in model %s\n", name.c_str()));
        LogDeveloper(FormatString("%s line %d: %d cells in %d rows of up to %d\n", name.c_str(), line,
                                  int(bits.size()), rows, width));
        // The grid members stay as they were; a model without an earlier grid is then treated as
        // having none by IsCollisionCell.
        return;
    }
    // The cells and both sizes are stored together, after the check, so that the sizes describe
    // the stored grid.
    m_collisionGrid = std::move(bits);
    m_collisionWidth = width;
    m_collisionHeight = rows;
}

// Several entries may share a name, compared without case; one of them is picked at random. The
// result is an index for GetAnimationByIndex, or -1 when no entry has the name.
int ModelResource::PickAnimation(const std::string& name) const
{
    // Counted, then found again: the player's movement asks every frame, so no list is built.
    auto matches = [&](size_t i) { return CompareNoCase(m_animations[i]->m_name, name) == 0; };
    int count = 0;
    for (size_t i = 0; i < m_animations.size(); ++i)
        if (matches(i))
            ++count;
    if (count == 0)
        return -1;
    // Without a random source the first match is taken.
    const float r = g_random ? g_random->Float(0) : 0.0f;
    // Scales the random number to a position among the matches: 0.7 with 3 matches gives 2.1, so
    // position 2, the third one.
    int pick = int(r * float(count));
    // A random value of 1 would give a position equal to the count, one past the last match.
    if (pick >= count)
        pick = count - 1;
    if (pick < 0)
        pick = 0;
    // The countdown happens only on a match, because && skips it otherwise. With pick = 2, two
    // matches are passed over and the third is returned.
    for (size_t i = 0; i < m_animations.size(); ++i)
        if (matches(i) && pick-- == 0)
            return int(i);
    return -1;
}

// Any index outside the list gives null, so the -1 of a failed PickAnimation may be passed in. The
// model keeps ownership of the entry.
ModelAnimation* ModelResource::GetAnimationByIndex(int index) const
{
    if (index < 0 || index >= int(m_animations.size()))
        return nullptr;
    return m_animations[size_t(index)].get();
}

SkeletonResource* ModelResource::GetSkeleton() const
{
    return GetAs<SkeletonResource>(m_skeleton);
}
MeshResource* ModelResource::GetMesh() const
{
    return GetAs<MeshResource>(m_mesh);
}
TagsResource* ModelResource::GetTags() const
{
    return GetAs<TagsResource>(m_tags);
}
Skin* ModelResource::GetSkin() const
{
    return GetAs<Skin>(m_skin);
}

// Tells whether a cell of the turned model blocks, by turning the asked cell back into the stored
// grid. Directions 2, 4 and 6 are the quarter, half and three-quarter turns; any other value reads
// the grid as stored.
bool ModelResource::IsCollisionCell(int direction, int column, int row) const
{
    const int perTile = g_modelGameValues.gridCellsPerTile;
    // A model without a grid blocks just the last cell of a tile: with 4 cells per tile that is
    // column 3, row 3.
    if (m_collisionGrid.empty())
        return column == perTile - 1 && row == perTile - 1;
    const int w = m_collisionWidth > 0 ? m_collisionWidth : perTile;
    const int h = m_collisionHeight > 0 ? m_collisionHeight : perTile;
    int c = column;
    int r = row;
    switch (direction)
    {
    case 2:
        // In a grid 3 wide and 2 high, column 1, row 2 of the turned model comes from column 3 - 2
        // - 1 = 0, row 1. Turned this way, the model covers 2 columns and 3 rows.
        c = w - row - 1;
        r = column;
        break;
    case 4:
        c = w - column - 1;
        r = h - row - 1;
        break;
    case 6:
        c = row;
        r = h - column - 1;
        break;
    default:
        break;
    }
    // Tested after turning, since the valid range of column and row depends on the direction.
    // Cells outside the grid do not block.
    if (c < 0 || c >= m_collisionWidth || r < 0 || r >= m_collisionHeight)
        return false;
    // Cells are stored row after row, as ReadCollision met them.
    const size_t bit = size_t(m_collisionWidth) * size_t(r) + size_t(c);
    return bit < m_collisionGrid.size() && m_collisionGrid[bit];
}

Vec2 ModelResource::GetOffsetForAngle(float angle) const
{
    if (!m_hasOffset)
        return Vec2();
    // Angles are compared with half a degree of tolerance, so a computed angle that is slightly
    // off still counts. At a right angle either way the offset is used as stored.
    if ((angle > 89.5f && angle < 90.5f) || (angle > -90.5f && angle < -89.5f))
        return m_offset;
    // Along the other axis x and y trade places; angles that fit neither test get no offset.
    if (std::fabs(angle) <= 0.5f || std::fabs(angle - 180.0f) <= 0.5f)
        return Vec2(m_offset.y, m_offset.x);
    return Vec2();
}

// Gives the low corner of the in-way box after the turn; GetInWayMaxOffset gives the high one. A
// turn that negates an axis swaps its ends, so the low corner then takes its value from the stored
// maximum.
Vec2 ModelResource::GetInWayMinOffset(int direction) const
{
    const Vec2& lo = m_inWayMinOffset;
    const Vec2& hi = m_inWayMaxOffset;
    switch (direction)
    {
    case 2:
        // A box from (-1, -2) to (3, 4) gets its low corner at (-2, -3) here, and its high corner
        // at (4, 1) from the matching case of GetInWayMaxOffset.
        return Vec2(lo.y, -hi.x);
    case 4:
        return Vec2(-hi.x, -hi.y);
    case 6:
        return Vec2(-hi.y, lo.x);
    default:
        return lo;
    }
}

// Has to use the same turn for each direction as GetInWayMinOffset; changing one alone would give
// corners of two different boxes.
Vec2 ModelResource::GetInWayMaxOffset(int direction) const
{
    const Vec2& lo = m_inWayMinOffset;
    const Vec2& hi = m_inWayMaxOffset;
    switch (direction)
    {
    case 2:
        return Vec2(hi.y, -lo.x);
    case 4:
        return Vec2(-lo.x, -lo.y);
    case 6:
        return Vec2(-lo.y, hi.x);
    default:
        return hi;
    }
}

// Counts bones and tags together. Without a skeleton the count is 0 even when tags are loaded,
// because tag indices start after the last bone.
int ModelResource::GetAttachPointCount() const
{
    const SkeletonResource* skeleton = GetSkeleton();
    if (!skeleton)
        return 0;
    const TagsResource* tags = GetTags();
    return skeleton->GetBoneCount() + (tags ? tags->Count() : 0);
}

// Unlike GetAttachPointCount, this needs the tags too and gives -1 when either file is missing.
int ModelResource::GetBoneCount() const
{
    const SkeletonResource* skeleton = GetSkeleton();
    TagsResource* tags = GetTags();
    if (!skeleton || !tags)
        return -1;
    // Although the method is const, it binds the tags to the skeleton on first use.
    if (!tags->IsBound())
        tags->Bind(skeleton);
    return skeleton->GetBoneCount();
}

int ModelResource::FindAttachPoint(const std::string& name) const
{
    const SkeletonResource* skeleton = GetSkeleton();
    if (!skeleton)
        return -1;
    // Bones are searched first, so a bone hides a tag of the same name.
    const int bone = skeleton->FindBone(name);
    if (bone >= 0)
        return bone;
    TagsResource* tags = GetTags();
    const int tag = tags ? tags->FindTag(skeleton, name) : -1;
    // Moves the tag into the shared numbering: with 20 bones, tag 0 is attach point 20 and tag 3
    // is 23.
    return tag >= 0 ? skeleton->GetBoneCount() + tag : -1;
}

std::string ModelResource::GetAttachPointName(int index) const
{
    const SkeletonResource* skeleton = GetSkeleton();
    if (!skeleton || index < 0)
        return "";
    // Below the bone count the index is a bone; from there on the bone count is taken off to get
    // the tag.
    if (index < skeleton->GetBoneCount())
        return skeleton->GetBoneName(index);
    const TagsResource* tags = GetTags();
    return tags ? tags->GetName(index - skeleton->GetBoneCount()) : std::string();
}

std::string ModelResource::GetBoneName(int bone) const
{
    const SkeletonResource* skeleton = GetSkeleton();
    return skeleton ? skeleton->GetBoneName(bone) : "";
}

// Gives -1 for bones, for negative indices and without a skeleton. The editing methods below rely
// on this to leave bones alone. It does not check the upper end, so the index may still lie past
// the last tag.
int ModelResource::TagIndex(int attachIndex) const
{
    const SkeletonResource* skeleton = GetSkeleton();
    if (!skeleton || attachIndex < skeleton->GetBoneCount())
        return -1;
    return attachIndex - skeleton->GetBoneCount();
}

// Returns the bone the attach point hangs on and fills in its offset and rotation relative to that
// bone, or returns -1.
int ModelResource::GetAttachPointTransform(int index, float scale, Vec3& position, Quaternion& rotation) const
{
    const SkeletonResource* skeleton = GetSkeleton();
    if (!skeleton || index < 0)
        return -1;
    if (index < skeleton->GetBoneCount())
    {
        // A bone is its own attach point, so it gets the default position and rotation.
        position = Vec3();
        rotation = Quaternion();
        return index;
    }
    TagsResource* tags = GetTags();
    return tags ? tags->GetTagTransform(skeleton, index - skeleton->GetBoneCount(), scale, position, rotation)
                : -1;
}

// Changes the loaded tags in memory; SaveTags writes them to the file. An index that names a bone
// is ignored.
void ModelResource::SetAttachPointTransform(int index, const Quaternion& rotation, float scale, int bone,
                                            const Vec3& position)
{
    TagsResource* tags = GetTags();
    const int tag = TagIndex(index);
    if (tags && tag >= 0)
        tags->SetTagTransform(tag, rotation, scale, bone, position);
}

void ModelResource::SetTagName(int index, const std::string& name)
{
    TagsResource* tags = GetTags();
    const int tag = TagIndex(index);
    if (tags && tag >= 0)
        tags->SetName(tag, name);
}

void ModelResource::SetTagBone(int index, const std::string& boneName)
{
    TagsResource* tags = GetTags();
    const int tag = TagIndex(index);
    // GetSkeleton needs no test here, because TagIndex gives a tag only when there is a skeleton.
    // The name is passed along with the bone index found for it.
    if (tags && tag >= 0)
        tags->SetBone(tag, boneName, GetSkeleton()->FindBone(boneName));
}

void ModelResource::RemoveTag(int index)
{
    TagsResource* tags = GetTags();
    const int tag = TagIndex(index);
    if (tags && tag >= 0)
        tags->RemoveTag(tag);
}

// Fails only when the model has no tags resource to add to.
bool ModelResource::AddTag()
{
    TagsResource* tags = GetTags();
    if (!tags)
        return false;
    tags->AddTag();
    return true;
}

bool ModelResource::SaveTags() const
{
    const TagsResource* tags = GetTags();
    // Writes to the name taken from the "tags" key, folder included.
    return tags && tags->Save(m_tagsFileName, GetSkeleton());
}

// Works out where an attach point stands in model space for a frame of an animation, taking
// account of the animation played before. On false, position and rotation are left untouched,
// which GetAnimatedTagTransform depends on.
bool ModelResource::GetAnimatedAttachPose(int attachIndex, int animationIndex, float frame,
                                          int previousAnimationIndex, float previousFrame, Vec3& position,
                                          Matrix3& rotation) const
{
    const SkeletonResource* skeleton = GetSkeleton();
    const ModelAnimation* entry = GetAnimationByIndex(animationIndex);
    const AnimationResource* animation = entry ? entry->GetAnimationResource() : nullptr;
    if (!skeleton || !animation)
        return false;
    Vec3 tagOffset;
    Quaternion tagRotation;
    // Asked for at scale 1, since GetAnimatedTagTransform applies the model's scale to the
    // finished position; scaling here as well would count it twice.
    const int bone = GetAttachPointTransform(attachIndex, 1.0f, tagOffset, tagRotation);
    // The pose reads the bone's and its parents' records (parents come before their children), so a
    // bone past either the skeleton or the animation has none.
    if (bone < 0 || bone >= skeleton->GetBoneCount() || bone >= animation->GetBoneCount())
        return false;
    // Compared as floats first: a frame far outside would not convert to an int.
    if (!(frame >= 0.0f && frame < float(animation->GetFrameCount())))
        return false;
    // The range test above is negated so that a NaN frame fails it too. The conversion drops the
    // fraction: frame 7.25 reads the records of frame 7.
    const BoneFrameRecord* current = animation->GetFrame(int(frame));
    if (!current)
        return false;

    // A negative index means that no animation came before.
    const bool hasPrevious = previousAnimationIndex >= 0;
    const ModelAnimation* previousEntry = hasPrevious ? GetAnimationByIndex(previousAnimationIndex) : nullptr;
    const AnimationResource* previous = previousEntry ? previousEntry->GetAnimationResource() : nullptr;
    const BoneFrameRecord* previousFrames = nullptr;
    // The earlier animation may have fewer bones or no frames; its records are then not used and
    // the call still succeeds.
    if (previous && previous->GetFrameCount() > 0 && bone < previous->GetBoneCount())
    {
        const int last = previous->GetFrameCount() - 1;
        // Here the frame is clamped, not refused: with 30 frames, 35.0 uses frame 29 and -2.0 uses
        // frame 0. Comparing as floats first keeps the conversion to int in range.
        const int n = previousFrame >= float(last) ? last : previousFrame > 0.0f ? int(previousFrame) : 0;
        previousFrames = previous->GetFrame(n);
    }

    const SkeletonBoneRecord* bones = skeleton->GetBones();
    Vec3 p0;
    Quaternion r0;
    Matrix3 m;
    // The matrix is an output the call requires; the later calls overwrite it and the result does
    // not use it.
    BoneTransform(bones, current, bone, p0, r0, m);

    const BoneFrameRecord* second = current;
    if (frame - 1.0f > 0.0f)
        second = animation->GetFrame(int(frame - 1.0f));
    else if (previousFrames)
        second = previousFrames;

    const float blendFrames = g_modelGameValues.differentAnimsBlendFrames;
    bool blend = false;
    float weight = 0.0f;
    Vec3 pb;
    Quaternion rb;
    if (frame < blendFrames && blendFrames > 0.0f && hasPrevious)
    {
        weight = frame / blendFrames;
        if (previousAnimationIndex != animationIndex && previousFrames)
        {
            BoneTransform(bones, previousFrames, bone, pb, rb, m);
            blend = true;
        }
    }

    Vec3 p1;
    Quaternion r1;
    BoneTransform(bones, second, bone, p1, r1, m);
    const float t = FractionalPart(frame);
    Vec3 p = Vec3::Lerp(p0, p1, t);
    Quaternion r = Quaternion::Slerp(r0, r1, t);
    if (blend)
    {
        p = Vec3::Lerp(p, pb, weight);
        r = Quaternion::Slerp(r, rb, weight);
    }
    // The tag's offset is relative to its bone, so it is turned by the bone's final rotation
    // before it is added. For a plain bone the offset is zero and the bone's own position remains.
    position = p + Vec3::Transform(tagOffset, Quaternion::ToMatrix3(r));
    rotation = Quaternion::ToMatrix3(Quaternion::Multiply(r, tagRotation));
    return true;
}

// Takes the model's world position and rotation and replaces them with those of the attach point.
// Without a pose both keep the model's values.
void ModelResource::GetAnimatedTagTransform(WorldPos3& worldPosition, Matrix3& worldRotation, int attachIndex,
                                            int animationIndex, float frame, float scale,
                                            int previousAnimationIndex, float previousFrame) const
{
    Vec3 position;
    Matrix3 rotation;
    if (!GetAnimatedAttachPose(attachIndex, animationIndex, frame, previousAnimationIndex, previousFrame,
                               position, rotation))
        return;
    // Must run before the rotation is replaced on the next line: the pose is relative to the
    // model, so it has to be turned by the model's rotation and not by the attach point's.
    worldPosition = WorldPos3::Add(worldPosition, Vec3::Transform(position, worldRotation) * scale);
    worldRotation = MultiplyRotations(worldRotation, rotation);
}

// Computes the matrix product b times a, with the second argument on the left. For row vectors
// this applies b first and then a, so swapping the arguments changes the result.
Matrix3 ModelResource::MultiplyRotations(const Matrix3& a, const Matrix3& b)
{
    Matrix3 out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[i][j] = b.m[i][0] * a.m[0][j] + b.m[i][1] * a.m[1][j] + b.m[i][2] * a.m[2][j];
    return out;
}

// Gives the cache for a slot and creates it on first use; null outside 0 to kRenderCacheCount - 1.
ModelRenderCache* ModelResource::EnsureRenderCache(int index)
{
    if (index < 0 || index >= kRenderCacheCount)
        return nullptr;
    // Growing fills the gap with empty slots: asking for slot 2 first leaves 0 and 1 null. Caches
    // handed out earlier keep their address, because the list holds pointers.
    if (int(m_renderCaches.size()) <= index)
        m_renderCaches.resize(size_t(index) + 1);
    if (!m_renderCaches[size_t(index)])
        m_renderCaches[size_t(index)] = std::make_unique<ModelRenderCache>();
    return m_renderCaches[size_t(index)].get();
}

// Looks up without creating, so it gives null for a slot that was passed over as well as for one
// past the end.
ModelRenderCache* ModelResource::GetRenderCache(int index) const
{
    if (index < 0 || index >= int(m_renderCaches.size()))
        return nullptr;
    return m_renderCaches[size_t(index)].get();
}

// Makes a getter and a setter for one cache member. The getter leaves an unused slot empty and
// answers with none; the setter creates the cache, and ignores an index outside the allowed slots.
#define LIFESTONE_CACHE_ACCESSORS(Name, Type, member, none)                                                  \
    Type ModelResource::GetCache##Name(int index) const                                                      \
    {                                                                                                        \
        const ModelRenderCache* cache = GetRenderCache(index);                                               \
        return cache ? cache->member : none;                                                                 \
    }                                                                                                        \
    void ModelResource::SetCache##Name(int index, Type value)                                                \
    {                                                                                                        \
        if (ModelRenderCache* cache = EnsureRenderCache(index))                                              \
            cache->member = value;                                                                           \
    }

// Each none value equals the member's initial value in ModelRenderCache, so a slot without a cache
// reads like a fresh one. Keep the two in step. The list getters further down give null instead,
// until something has created the slot.
LIFESTONE_CACHE_ACCESSORS(FrameStamp, int, frameStamp, -1)
LIFESTONE_CACHE_ACCESSORS(BufferStamp, int, bufferStamp, -1)
LIFESTONE_CACHE_ACCESSORS(VertexBuffer, unsigned int, vertexBuffer, 0u)
LIFESTONE_CACHE_ACCESSORS(IndexBuffer, unsigned int, indexBuffer, 0u)
LIFESTONE_CACHE_ACCESSORS(VertexCount, int, vertexCount, 0)
LIFESTONE_CACHE_ACCESSORS(IndexCount, int, indexCount, 0)
LIFESTONE_CACHE_ACCESSORS(Time, float, time, 0.0f)
LIFESTONE_CACHE_ACCESSORS(User, void*, user, nullptr)
#undef LIFESTONE_CACHE_ACCESSORS

#define LIFESTONE_CACHE_LIST(Name, Type, member)                                                             \
    std::vector<Type>* ModelResource::GetCache##Name(int index) const                                        \
    {                                                                                                        \
        ModelRenderCache* cache = GetRenderCache(index);                                                     \
        return cache ? &cache->member : nullptr;                                                             \
    }

LIFESTONE_CACHE_LIST(Indices, int32_t, indices)
LIFESTONE_CACHE_LIST(Positions, Vec3, positions)
LIFESTONE_CACHE_LIST(Normals, Vec3, normals)
LIFESTONE_CACHE_LIST(Tangents, Vec4, tangents)
LIFESTONE_CACHE_LIST(TexCoords, Vec2, texCoords)
#undef LIFESTONE_CACHE_LIST

void ModelResource::PrintInfo()
{
    // Files that are not loaded are passed over by PrintResourceInfo. The skin and the burned
    // model are not printed.
    PrintResourceInfo(m_skeleton);
    PrintResourceInfo(m_mesh);
    PrintResourceInfo(m_tags);
    for (const std::unique_ptr<ModelAnimation>& animation : m_animations)
    {
        LogPrint(FormatString("Anim %s\n", animation->m_name.c_str()));
        // Prints nothing more for a sprite entry, since ReadSprite does not request an animation
        // file.
        PrintResourceInfo(animation->m_animation);
    }
}
