/*
 * Hands each mark to a StripRenderer on the same object, found or added in onCreate; the renderer
 * keeps the marks and gives out their indices.
 */
#include "platform/vehicle/skid_marks.h"

#include "platform/core/scene_object.h"
#include "platform/render/strip_renderer.h"

namespace eng {

void SkidMarks::reflect(Reflect<SkidMarks>&) {}
TRACTOR_REGISTER(SkidMarks);

void SkidMarks::onCreate() {
    strip_ = object().get<StripRenderer>();
    if (!strip_) strip_ = object().add<StripRenderer>();
}

int SkidMarks::addMark(vec3 point, vec3 normal, float intensity, int lastIndex) {
    // Without a strip, -1 makes the caller's next mark start afresh.
    if (!strip_) return -1;
    return strip_->addSegment(point, normal, intensity, lastIndex);
}

int SkidMarks::count() const { return strip_ ? strip_->count() : 0; }

}  // namespace eng
