// UIBinding: an authored event handler, "call operation `op` of object `target`", with an
// optional argument. Buttons (onClick), toggles and sliders (onValueChanged) hold lists of them:
//
//   "onClick": [ {"target": "@hud", "op": "GiveUp"},
//                {"target": "@lvl", "op": "onLevelClick", "arg": "@btn3"},
//                {"target": "@menu", "op": "MainMenuManager.showSubMenu", "arg": "SETTING_MENU"} ]
//
// `op` is looked up among the operations of the target's components (the first component that
// has it), or of one component type when written "Type.Op". `arg` is an integer, a number, a
// bool, a string (also enumeration names), an object reference "@id" (the operation may take a
// scene object or a component of that object), or {"ref": "/Path/From/Root"}; a string that
// must start with '@' is written {"string": "@text"}. Without `arg`, an operation taking one
// argument receives the event's value (a toggle's isOn, a slider's value). Failures (no such
// operation, wrong argument) are logged with the object and operation, and the other bindings
// still run.
#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect.h"

namespace eng {

/// The authored argument of a binding.
struct UIArg {
    enum class Kind { None, Int, Float, Bool, String, Object };
    Kind kind = Kind::None;
    json value;                     ///< Int, Float, Bool, String
    SceneObject* object = nullptr;  ///< Object
};

template <>
struct Codec<UIArg> {
    static json write(const UIArg& a);
    static void read(UIArg& a, const json& j, RefResolver& refs);
    static void copy(UIArg& d, const UIArg& s, const CloneMap& m) {
        d = s;
        d.object = s.object ? m.map(s.object) : nullptr;
    }
};

struct UIBinding {
    TRACTOR_RECORD(UIBinding)
    SceneObject* target = nullptr;
    std::string op;
    UIArg arg;

    /// The operation a binding calls and the component it is called on, or why there is none.
    struct Resolved {
        Component* self = nullptr;
        const OpInfo* info = nullptr;
        std::string error;  ///< empty when the binding resolves
    };
    /// Finds the operation without calling it (also how authored scenes are checked).
    Resolved resolve() const;

    /// Calls the operation; `eventValue` (null for none) is passed when no argument is
    /// authored and the operation takes one. False (and a log line) on failure.
    bool invoke(const json& eventValue = json()) const;
};

/// Runs every binding in order.
void invokeBindings(const std::vector<UIBinding>& bindings, const json& eventValue = json());

}  // namespace eng
