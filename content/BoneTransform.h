// The model-space pose of one bone in one animation frame, composed down its parent chain.
#pragma once

#include "content/ModelFileFormat.h"
#include "core/math/Matrix3.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"

// bones: the skeleton's bone records; frame: the bone frame records of one frame (at least as many as
// the skeleton has bones up to bone). A root takes its record as it is; any other bone is placed by
// its parent: position = its own position turned by the parent's matrix + the parent's position,
// rotation = Quaternion::Multiply(parent's rotation, its own).
void BoneTransform(const SkeletonBoneRecord* bones, const BoneFrameRecord* frame, int bone, Vec3& position,
                   Quaternion& rotation, Matrix3& matrix);
