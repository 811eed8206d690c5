// An animation file ("mda"): every bone's rotation and position in every frame, the per-frame motion
// and, from version 2, per-frame bounds. Used in place in the file buffer.
#pragma once

#include "content/ModelFileFormat.h"
#include "content/ResourceManager.h"
#include "core/math/Vec3.h"

#include <string>

class AnimationResource : public Resource
{
public:
    // Reported for frames without a bounds record: a box around a standing figure.
    static constexpr Vec3 kDefaultBoundsMin{-20.0f, -20.0f, 0.0f};
    static constexpr Vec3 kDefaultBoundsMax{20.0f, 20.0f, 60.0f};
    static constexpr float kDefaultRadius = 30.0f;

    // The "mda" create function. A file that does not check out is logged and gives the empty
    // animation, as a missing one does.
    static Resource* Create(const std::string& name, char* data, int size, int userValue);
    // No frames, no bones, no records.
    static Resource* CreateEmpty(const std::string& name);

    int GetVersion() const { return m_header->version; }
    int GetFrameCount() const { return m_header->frameCount; }
    int GetBoneCount() const { return m_header->boneCount; }
    bool HasBounds() const { return m_bounds != nullptr; }

    // Bone count records of one frame; none for a frame outside 0 to frame count - 1.
    const BoneFrameRecord* GetFrame(int frame) const;
    // None for a frame outside the animation.
    const MotionRecord* GetMotion(int frame) const;

    Vec3 GetBoundsMin(int frame) const;
    Vec3 GetBoundsMax(int frame) const;
    float GetFrameRadius(int frame) const;

    void PrintInfo() override;

private:
    bool Load(const std::string& name, char* data, int size);
    const BoundsRecord* GetBounds(int frame) const;

    AnimationFileHeader m_emptyHeader{}; // the header of an empty animation
    const AnimationFileHeader* m_header = &m_emptyHeader;
    const BoneFrameRecord* m_boneFrames = nullptr;
    const MotionRecord* m_motion = nullptr;
    const BoundsRecord* m_bounds = nullptr;
};
