// BackController: a marker for objects that authoring tags as back-key owners; it does nothing.
#pragma once

#include "platform/core/reflect.h"

class BackController : public eng::Component {
    TRACTOR_COMPONENT(BackController)
};
