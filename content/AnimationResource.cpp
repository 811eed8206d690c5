/*
 * Loads an animation file and serves its poses, motion and bounds by frame. Load checks the tables
 * against the data, converts their numbers in place and keeps pointers into that buffer instead of
 * copies, so the buffer must live as long as they are used. When Load refuses a file, Create still
 * returns an object, set to its own empty header, and the getters then give null or default
 * bounds.
 */
#include "content/AnimationResource.h"

#include "core/LogSystem.h"
#include "core/Strings.h"

Resource* AnimationResource::Create(const std::string& name, char* data, int size, int userValue)
{
    (void)userValue;
    auto* animation = new AnimationResource();
    if (!animation->Load(name, data, size))
    {
        // Refused as missing: the empty animation. The loader still hands it the buffer to free.
        animation->m_header = &animation->m_emptyHeader;
        animation->m_boneFrames = nullptr;
        animation->m_motion = nullptr;
        animation->m_bounds = nullptr;
    }
    return animation;
}

Resource* AnimationResource::CreateEmpty(const std::string& name)
{
    (void)name;
    return new AnimationResource();
}

bool AnimationResource::Load(const std::string& name, char* data, int size)
{
    ModelFileCheck check("animation", name, data, size);
    // The header must be known to fit before its fields are converted, and converted before its
    // counts and offsets are used below.
    if (!check.Range(0, 1, sizeof(AnimationFileHeader), "header"))
        return false;
    auto* header = check.At<AnimationFileHeader>(0);
    ConvertStoredInts(header, 7);
    // Each count is tested by itself because two negatives multiply to a positive: -2 frames and
    // -3 bones would look like 6 poses.
    if (header->frameCount < 0 || header->boneCount < 0)
        return check.Fail(FormatString("frame count %d or bone count %d is negative", header->frameCount,
                                       header->boneCount));
    // Widened before multiplying: 70000 frames of 40000 bones make 2800000000 poses, more than a
    // 32-bit int holds.
    const int64_t poses = int64_t(header->frameCount) * header->boneCount;
    if (!check.Range(header->boneFrameOffset, poses, sizeof(BoneFrameRecord), "bone frame") ||
        !check.Range(header->motionOffset, header->frameCount, sizeof(MotionRecord), "motion"))
        return false;
    // In an older file boundsOffset is not used, and the bounds getters fall back to their
    // defaults.
    const bool hasBounds = header->version >= kAnimationBoundsVersion;
    if (hasBounds && !check.Range(header->boundsOffset, header->frameCount, sizeof(BoundsRecord), "bounds"))
        return false;

    // Table conversion starts only after all the range checks have passed.
    auto* boneFrames = check.At<BoneFrameRecord>(header->boneFrameOffset);
    auto* motion = check.At<MotionRecord>(header->motionOffset);
    ConvertStoredFloats(boneFrames, poses * 7);
    ConvertStoredFloats(motion, int64_t(header->frameCount) * 3);
    if (hasBounds)
    {
        auto* bounds = check.At<BoundsRecord>(header->boundsOffset);
        // Seven floats a record: three for min, three for max and the radius.
        ConvertStoredFloats(bounds, int64_t(header->frameCount) * 7);
        m_bounds = bounds;
    }
    m_header = header;
    m_boneFrames = boneFrames;
    m_motion = motion;
    return true;
}

const BoneFrameRecord* AnimationResource::GetFrame(int frame) const
{
    if (!m_boneFrames || frame < 0 || frame >= GetFrameCount())
        return nullptr;
    // Frames lie end to end with one record per bone: with 20 bones, frame 3 starts at record 60.
    return m_boneFrames + int64_t(frame) * GetBoneCount();
}

const MotionRecord* AnimationResource::GetMotion(int frame) const
{
    if (!m_motion || frame < 0 || frame >= GetFrameCount())
        return nullptr;
    return m_motion + frame;
}

const BoundsRecord* AnimationResource::GetBounds(int frame) const
{
    if (!m_bounds || frame < 0 || frame >= GetFrameCount())
        return nullptr;
    return m_bounds + frame;
}

Vec3 AnimationResource::GetBoundsMin(int frame) const
{
    // A file without bounds and a frame out of range give the same result, the default corner.
    const BoundsRecord* bounds = GetBounds(frame);
    return bounds ? Vec3(bounds->min[0], bounds->min[1], bounds->min[2]) : kDefaultBoundsMin;
}

Vec3 AnimationResource::GetBoundsMax(int frame) const
{
    const BoundsRecord* bounds = GetBounds(frame);
    return bounds ? Vec3(bounds->max[0], bounds->max[1], bounds->max[2]) : kDefaultBoundsMax;
}

float AnimationResource::GetFrameRadius(int frame) const
{
    const BoundsRecord* bounds = GetBounds(frame);
    return bounds ? bounds->radius : kDefaultRadius;
}

void AnimationResource::PrintInfo()
{
    LogPrint(FormatString("  NumFrames - %d\n", GetFrameCount()));
}
