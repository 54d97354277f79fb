// SkidMarks: the scene's skid-mark manager. Wheels add marks one point at a time; each mark is
// joined to the previous one of the same wheel into a dark strip on the ground. The strips are
// drawn by the render layer's StripRenderer on the same object (added when missing), whose
// fields set the width, the ring size and the look.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace eng {

class StripRenderer;

class SkidMarks : public Component {
    TRACTOR_COMPONENT(SkidMarks)
public:
    /// Adds a mark at `point` on a surface with `normal`, of `intensity` 0..1 (the strip's
    /// opacity), joined to the mark `lastIndex` when that is still kept and near (-1, or any
    /// index not laid, starts a strip). Returns the new mark's index, `lastIndex` when the
    /// point is too close to it to add, or -1 for an intensity of 0 or less.
    int addMark(vec3 point, vec3 normal, float intensity, int lastIndex);
    /// Marks kept.
    int count() const;

    void onCreate() override;

private:
    StripRenderer* strip_ = nullptr;
};

}  // namespace eng
