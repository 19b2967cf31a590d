// Clip sampling with the clip's duration given, for the animator: it works out each clip's
// duration once per state instead of once per bone and frame.
#pragma once

#include "platform/animation.h"

namespace paw::clip_sampling {

float LocalTime(double elapsed, float duration, bool loop);
Vec3 Position(const BoneTrack& track, float time, float duration, bool loop, Vec3 rest);
Quat Rotation(const BoneTrack& track, float time, float duration, bool loop, Quat rest);

}  // namespace paw::clip_sampling
