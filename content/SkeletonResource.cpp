/*
 * Checks a skeleton file once on loading and then reads bones and names straight out of its
 * buffer. Create hands over an object only when Load accepted the file, so the query methods
 * follow name offsets and parent indices without checking them again. Only the bone index a caller
 * passes is tested.
 */
#include "content/SkeletonResource.h"

#include "core/LogSystem.h"
#include "core/Strings.h"

#include <memory>

#include <vector>

Resource* SkeletonResource::Create(const std::string& name, char* data, int size, int userValue)
{
    (void)userValue;
    auto skeleton = std::make_unique<SkeletonResource>();
    if (!skeleton->Load(name, data, size))
        return nullptr;
    return skeleton.release();
}

bool SkeletonResource::Load(const std::string& name, char* data, int size)
{
    ModelFileCheck check("skeleton", name, data, size);
    if (!check.Range(0, 1, sizeof(SkeletonFileHeader), "header"))
        return false;
    auto* header = check.At<SkeletonFileHeader>(0);
    // Converts the integers in place, so it must come before the first use of boneCount.
    ConvertStoredInts(header, 3);
    if (!check.Range(sizeof(SkeletonFileHeader), header->boneCount, sizeof(SkeletonBoneRecord), "bone"))
        return false;
    auto* bones = check.At<SkeletonBoneRecord>(sizeof(SkeletonFileHeader));
    // Widened to 64 bits before doubling, so a large bone count can't overflow int.
    ConvertStoredInts(bones, int64_t(header->boneCount) * 2);

    std::vector<int> depth(size_t(header->boneCount), 0);
    for (int i = 0; i < header->boneCount; ++i)
    {
        const SkeletonBoneRecord& bone = bones[i];
        // A parent below the bone's own index rules out cycles.
        if (bone.parent != -1 && !check.Index(bone.parent, 0, i, "parent", i))
            return false;
        if (!check.Text(bone.nameOffset, "bone name", i))
            return false;
        // Parents precede their children, so one pass is enough: parents -1, 0, 1 give depths 1,
        // 2, 3.
        depth[size_t(i)] = bone.parent < 0 ? 1 : depth[size_t(bone.parent)] + 1;
        if (depth[size_t(i)] > kMaxBoneDepth)
            return check.Fail(FormatString("bone %d lies deeper than %d bones", i, kMaxBoneDepth));
    }

    // Set only after every check, so a refused file leaves GetBoneCount at 0. The pointers lead
    // into data, which must outlive their use.
    m_base = data;
    m_header = header;
    m_bones = bones;
    return true;
}

int SkeletonResource::FindBone(const std::string& name) const
{
    for (int i = 0; i < GetBoneCount(); ++i)
        if (CompareNoCaseCStr(name, m_base + m_bones[i].nameOffset) == 0)
            return i;
    return -1;
}

const char* SkeletonResource::GetBoneName(int bone) const
{
    if (bone < 0 || bone >= GetBoneCount())
        return "";
    return m_base + m_bones[bone].nameOffset;
}

int SkeletonResource::GetParent(int bone) const
{
    if (bone < 0 || bone >= GetBoneCount())
        return -1;
    return m_bones[bone].parent;
}

void SkeletonResource::PrintInfo()
{
    LogPrint(FormatString("NumBones - %d\n", GetBoneCount()));
}
