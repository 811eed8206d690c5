// A skeleton file ("mds"): the bone hierarchy and the bone names, used in place in the file buffer.
#pragma once

#include "content/ModelFileFormat.h"
#include "content/ResourceManager.h"

#include <string>

class SkeletonResource : public Resource
{
public:
    // The "mds" create function; none (the file counts as missing) when the file does not check out.
    static Resource* Create(const std::string& name, char* data, int size, int userValue);

    int GetBoneCount() const { return m_header ? m_header->boneCount : 0; }
    // The bone records, bone count of them.
    const SkeletonBoneRecord* GetBones() const { return m_bones; }
    // The first bone whose name equals name ignoring case, or -1.
    int FindBone(const std::string& name) const;
    // "" for an index outside the skeleton.
    const char* GetBoneName(int bone) const;
    // -1 for a root and for an index outside the skeleton.
    int GetParent(int bone) const;

    void PrintInfo() override;

private:
    bool Load(const std::string& name, char* data, int size);

    const char* m_base = nullptr;
    const SkeletonFileHeader* m_header = nullptr;
    const SkeletonBoneRecord* m_bones = nullptr;
};
