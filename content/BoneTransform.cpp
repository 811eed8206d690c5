/*
 * Recurses from the asked bone up to its root, then composes on the way back, so each bone is
 * placed by a parent whose pose is already finished.
 */
#include "content/BoneTransform.h"

namespace
{
void Compose(const SkeletonBoneRecord* bones, const BoneFrameRecord* frame, int bone, int depth,
             Vec3& position, Quaternion& rotation, Matrix3& matrix)
{
    const BoneFrameRecord& record = frame[bone];
    const Vec3 own(record.position[0], record.position[1], record.position[2]);
    const Quaternion ownRotation(record.rotation[0], record.rotation[1], record.rotation[2],
                                 record.rotation[3]);
    const int parent = bones[bone].parent;
    // A loaded skeleton has parents below their children and no deeper chains than the bound; the
    // checks keep a raw record list from looping.
    if (parent < 0 || parent >= bone || depth >= kMaxBoneDepth)
    {
        position = own;
        rotation = ownRotation;
        matrix = Quaternion::ToMatrix3(rotation);
        return;
    }
    Vec3 parentPosition;
    Quaternion parentRotation;
    Matrix3 parentMatrix;
    Compose(bones, frame, parent, depth + 1, parentPosition, parentRotation, parentMatrix);
    // With the parent at (10, 0, 0) and unturned, an own position of (0, 5, 0) ends at (10, 5, 0).
    position = Vec3::Transform(own, parentMatrix) + parentPosition;
    rotation = Quaternion::Multiply(parentRotation, ownRotation);
    matrix = Quaternion::ToMatrix3(rotation);
}
} // namespace

void BoneTransform(const SkeletonBoneRecord* bones, const BoneFrameRecord* frame, int bone, Vec3& position,
                   Quaternion& rotation, Matrix3& matrix)
{
    // The bone itself counts as depth 1, so at most kMaxBoneDepth bones are composed; the one at
    // the bound is treated as a root.
    Compose(bones, frame, bone, 1, position, rotation, matrix);
}
