/*
 * Holds attach points as a list that can be read from text, tied to a skeleton, edited and written
 * back. Parse leaves the bone indices at -1; the first FindTag or GetTagTransform runs Bind, which
 * turns bone names into indices. FormatText writes the fields in the order Parse reads them, so
 * the two must change together. Tags are addressed by their position in the list.
 */
#include "content/TagsResource.h"

#include "content/FileSystem.h"
#include "content/SkeletonResource.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"

namespace
{
// Takes unsigned char because 0x93 and 0x94 would be negative in a signed char and never match.
bool IsQuoteChar(unsigned char c)
{
    return c == '"' || c == 0x93 || c == 0x94;
}

// A word as the tokenizer reads it back: bare when it is one plain word, else between quotation
// marks with its quotation marks escaped.
std::string QuoteIfNeeded(const std::string& word)
{
    bool needsQuotes =
        word.empty() || word.find("//") != std::string::npos || word.find("/*") != std::string::npos;
    for (unsigned char c : word)
        if (c == ' ' || c == '\t' || IsQuoteChar(c))
            needsQuotes = true;
    if (!needsQuotes)
        return word;
    // For example, left "hand" becomes "left \"hand\"".
    std::string out = "\"";
    for (unsigned char c : word)
    {
        if (IsQuoteChar(c))
            out += '\\';
        out += char(c);
    }
    out += '"';
    return out;
}
} // namespace

Resource* TagsResource::Create(const std::string& name, char* data, int size, int userValue)
{
    (void)name;
    (void)userValue;
    auto* tags = new TagsResource();
    tags->Parse(data, size);
    return tags;
}

void TagsResource::Parse(const char* data, int size)
{
    Tokenizer t(data, size);
    std::string name;
    while (t.ReadToken(name, true))
    {
        TagRecord tag;
        tag.name = name;
        tag.boneName = t.ReadString(false);
        t.ReadVec3(tag.position.x, tag.position.y, tag.position.z);
        tag.rotation.w = t.ReadFloatOrZero(false);
        tag.rotation.x = t.ReadFloatOrZero(false);
        tag.rotation.y = t.ReadFloatOrZero(false);
        tag.rotation.z = t.ReadFloatOrZero(false);
        m_tags.push_back(tag);
    }
}

// Marks the tags bound even for a null skeleton, which sets each index to -1. FindTag and
// GetTagTransform then don't bind again, so changing to another skeleton takes a direct call,
// which also overwrites indices set by hand.
void TagsResource::Bind(const SkeletonResource* skeleton)
{
    for (TagRecord& tag : m_tags)
        tag.boneIndex = skeleton ? skeleton->FindBone(tag.boneName) : -1;
    m_bound = true;
}

int TagsResource::FindTag(const SkeletonResource* skeleton, const std::string& name)
{
    if (!m_bound)
        Bind(skeleton);
    for (int i = 0; i < Count(); ++i)
        if (CompareNoCase(m_tags[size_t(i)].name, name) == 0)
            return i;
    return -1;
}

int TagsResource::GetTagTransform(const SkeletonResource* skeleton, int tag, float scale, Vec3& position,
                                  Quaternion& rotation)
{
    if (!m_bound)
        Bind(skeleton);
    const TagRecord* record = GetTag(tag);
    // A bad index leaves position and rotation untouched; a tag without a bone also returns -1,
    // but has filled them in.
    if (!record)
        return -1;
    position = record->position * scale;
    rotation = record->rotation;
    return record->boneIndex;
}

void TagsResource::SetTagTransform(int tag, const Quaternion& rotation, float scale, int boneIndex,
                                   const Vec3& position)
{
    if (tag < 0 || tag >= Count())
        return;
    TagRecord& record = m_tags[size_t(tag)];
    record.boneIndex = boneIndex;
    // The inverse of GetTagTransform: at scale 2 a given (2, 4, 6) is stored as (1, 2, 3) and
    // comes back as (2, 4, 6).
    record.position = scale != 0.0f ? position * (1.0f / scale) : position;
    record.rotation = rotation;
}

const TagRecord* TagsResource::GetTag(int tag) const
{
    if (tag < 0 || tag >= Count())
        return nullptr;
    return &m_tags[size_t(tag)];
}

std::string TagsResource::GetName(int tag) const
{
    const TagRecord* record = GetTag(tag);
    return record ? record->name : std::string();
}

void TagsResource::SetName(int tag, const std::string& name)
{
    if (tag >= 0 && tag < Count())
        m_tags[size_t(tag)].name = name;
}

void TagsResource::SetBone(int tag, const std::string& boneName, int boneIndex)
{
    if (tag < 0 || tag >= Count())
        return;
    m_tags[size_t(tag)].boneName = boneName;
    m_tags[size_t(tag)].boneIndex = boneIndex;
}

// Tags behind the removed one move down by one, so indices held elsewhere no longer fit.
void TagsResource::RemoveTag(int tag)
{
    if (tag >= 0 && tag < Count())
        m_tags.erase(m_tags.begin() + tag);
}

void TagsResource::AddTag()
{
    TagRecord tag;
    tag.name = "NewTag";
    // 0 rather than the default -1, so FormatText can write the name of the skeleton's first bone.
    tag.boneIndex = 0;
    m_tags.push_back(tag);
}

std::string TagsResource::FormatText(const SkeletonResource* skeleton) const
{
    std::string text;
    for (const TagRecord& tag : m_tags)
    {
        std::string boneName = tag.boneName;
        // A valid index wins over the stored name, so a bone set through SetTagTransform, which
        // leaves boneName alone, still reaches the file.
        if (skeleton && tag.boneIndex >= 0 && tag.boneIndex < skeleton->GetBoneCount())
            boneName = skeleton->GetBoneName(tag.boneIndex);
        text += QuoteIfNeeded(tag.name);
        text += ' ';
        text += QuoteIfNeeded(boneName);
        text += ' ';
        // %f keeps six decimals, so 0.0000004 is written as 0.000000.
        AppendFormat(text, "%f %f %f ", tag.position.x, tag.position.y, tag.position.z);
        AppendFormat(text, "%f %f %f %f\n", tag.rotation.w, tag.rotation.x, tag.rotation.y, tag.rotation.z);
    }
    return text;
}

// The test for an empty path must stay ahead of front(), which is undefined on an empty string.
// Two dots are refused anywhere in the path, so "a..b.tag" is not saved either.
bool TagsResource::Save(const std::string& path, const SkeletonResource* skeleton) const
{
    // The user-writable asset folder is where asset reads of tags look before the archives, so the
    // saved file is what the next load reads; saved safely, so a failed save keeps the old one.
    if (!g_fileSystem)
        return false;
    // The path comes from a model file: only a relative asset name is written, never one that climbs
    // out of the asset folder or names a place of its own.
    if (path.empty() || path.find("..") != std::string::npos || path.find(':') != std::string::npos ||
        path.front() == '/' || path.front() == '\\')
    {
        PrintError(FormatString("Tags not saved to %s: not a relative asset name\n", path.c_str()));
        return false;
    }
    const std::string text = FormatText(skeleton);
    return g_fileSystem->SafeSave(path, text.data(), text.size(), kAssetUserWritableDir);
}

void TagsResource::PrintInfo()
{
    LogPrint(FormatString("NumTags - %d\n", Count()));
}
