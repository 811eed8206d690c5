// A tags file ("tag"): named attach points, each a bone and an offset from it. One tag per line:
// name, bone name, position x y z, rotation w x y z.
#pragma once

#include "content/ResourceManager.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"

#include <string>
#include <vector>

class SkeletonResource;

struct TagRecord
{
    std::string name;
    std::string boneName;
    int boneIndex = -1; // -1 until bound, or when the skeleton has no such bone
    Vec3 position;      // relative to the bone
    Quaternion rotation;
};

class TagsResource : public Resource
{
public:
    TagsResource() { m_keepsData = false; }

    // The "tag" create function.
    static Resource* Create(const std::string& name, char* data, int size, int userValue);
    void Parse(const char* data, int size);

    // Looks every tag's bone up by name in the skeleton, once.
    void Bind(const SkeletonResource* skeleton);
    bool IsBound() const { return m_bound; }
    // The first tag whose name equals name ignoring case, or -1 (binds first).
    int FindTag(const SkeletonResource* skeleton, const std::string& name);
    // The tag's bone index, its position x scale and its rotation; -1 and nothing else for an index
    // outside the list (binds first).
    int GetTagTransform(const SkeletonResource* skeleton, int tag, float scale, Vec3& position,
                        Quaternion& rotation);
    // Stores bone index, position / scale and rotation. A scale of 0 stores the position as given.
    void SetTagTransform(int tag, const Quaternion& rotation, float scale, int boneIndex,
                         const Vec3& position);

    int Count() const { return int(m_tags.size()); }
    const TagRecord* GetTag(int tag) const;
    // "" outside the list.
    std::string GetName(int tag) const;
    void SetName(int tag, const std::string& name);
    void SetBone(int tag, const std::string& boneName, int boneIndex);
    void RemoveTag(int tag);
    // Appends "NewTag": no bone name, bone 0, at the bone's origin, not turned.
    void AddTag();

    // The file text: one line per tag; names that are empty or would not read back as one word are
    // quoted. The bone name is the skeleton's name of the tag's bone, else the tag's own.
    std::string FormatText(const SkeletonResource* skeleton) const;
    // Saves the text to path in the user-writable asset folder (through ".tmp"), where asset reads
    // of tags look first; true when the whole file is in place.
    bool Save(const std::string& path, const SkeletonResource* skeleton) const;

    void PrintInfo() override;

private:
    std::vector<TagRecord> m_tags;
    bool m_bound = false;
};
