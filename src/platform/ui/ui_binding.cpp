/*
 * Turns authored event handlers into calls on scene components. Codec<UIArg> converts the argument
 * between JSON and a tagged value, resolve() finds the component and operation, invoke() chooses
 * the argument and makes the call, and invokeBindings() runs a list in order. A binding that
 * cannot be resolved is logged and reported as false, not thrown.
 */
#include "platform/ui/ui_binding.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace eng {

namespace {

/// Hands the binding's resolved object to an operation that takes an object or a component.
struct ArgRefs : RefResolver {
    // Set by invoke() before the call. The lookups ignore the id they are given and answer with
    // this object.
    SceneObject* arg = nullptr;
    SceneObject* object(const std::string&) override { return arg; }
    Component* component(const std::string&, const TypeInfo& type) override {
        if (!arg) return nullptr;
        Component* c = arg->get(type);
        // A null argument passes through as null, but an object lacking the wanted component is an
        // error.
        if (!c) throw ReflectError("'" + arg->path() + "' has no " + type.name);
        return c;
    }
    SceneObject* templateRoot(const std::string&) override { return arg; }
};

std::string describe(const UIBinding& b) {
    std::string s = "UI binding '";
    s += b.op;
    s += "' on ";
    if (b.target) {
        s += '\'';
        s += b.target->path();
        s += '\'';
    } else {
        s += "no target";
    }
    return s;
}

}  // namespace

json Codec<UIArg>::write(const UIArg& a) {
    switch (a.kind) {
        case UIArg::Kind::None:
            return nullptr;
        case UIArg::Kind::Object:
            return json{{"ref", Codec<SceneObject*>::write(a.object)}};
        case UIArg::Kind::String:
            // Written plainly, a string starting with '@' would be read back as an object
            // reference, so "@home" becomes {"string": "@home"}.
            if (a.value.get<std::string>().rfind('@', 0) == 0) return json{{"string", a.value}};
            return a.value;
        default:
            return a.value;
    }
}

void Codec<UIArg>::read(UIArg& a, const json& j, RefResolver& refs) {
    UIArg out;
    // Null keeps the default kind, None. The order of the number tests below matters: is_number()
    // accepts integers too, so 3 must meet the integer test first, while 3.0 falls through to
    // Float.
    if (j.is_null()) {
    } else if (j.is_boolean()) {
        out = {UIArg::Kind::Bool, j, nullptr};
    } else if (j.is_number_integer()) {
        out = {UIArg::Kind::Int, j, nullptr};
    } else if (j.is_number()) {
        out = {UIArg::Kind::Float, j, nullptr};
    } else if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.rfind('@', 0) == 0)
            out = {UIArg::Kind::Object, nullptr, refs.object(s)};
        else
            out = {UIArg::Kind::String, j, nullptr};
    } else if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
        out = {UIArg::Kind::Object, nullptr, refs.object(j["ref"].get<std::string>())};
    } else if (j.is_object() && j.size() == 1 && j.contains("string") && j["string"].is_string()) {
        out = {UIArg::Kind::String, j["string"], nullptr};
    } else {
        detail::badValue("an int, number, bool, string, \"@id\", {\"ref\": ...} or {\"string\": ...}", j);
    }
    // Assigned only once everything has parsed, so a throw leaves the caller's argument as it was.
    a = std::move(out);
}

void UIBinding::reflect(Reflect<UIBinding>& r) {
    r.field("target", &UIBinding::target).field("op", &UIBinding::op).field("arg", &UIBinding::arg);
}

UIBinding::Resolved UIBinding::resolve() const {
    Resolved r;
    if (!target || target->destroyed()) {
        r.error = describe(*this) + ": the target is missing";
        return r;
    }
    std::string_view typeName, opName = op;
    // "Toggle.setIsOn" splits at index 6 into type "Toggle" and operation "setIsOn"; without a dot
    // the type stays empty and the whole text is the operation.
    if (const size_t dot = op.find('.'); dot != std::string::npos) {
        typeName = std::string_view(op).substr(0, dot);
        opName = std::string_view(op).substr(dot + 1);
    }
    const TypeInfo* type = nullptr;
    if (!typeName.empty() && !(type = Registry::get().find(typeName))) {
        r.error = describe(*this) + ": unknown type '" + std::string(typeName) + "'";
        return r;
    }
    for (const auto& c : target->components()) {
        if (c->destroyed() || (type && !c->typeInfo().isA(*type))) continue;
        // The assignment is intended: info stays null until a component has the operation, and
        // invoke() takes a null info as failure. The first match in component order wins.
        if ((r.info = c->typeInfo().findOp(opName))) {
            r.self = c.get();
            return r;
        }
    }
    r.error = describe(*this) + ": no component of the target has that operation";
    return r;
}

bool UIBinding::invoke(const json& eventValue) const {
    const Resolved resolved = resolve();
    if (!resolved.info) {
        logError(resolved.error);
        return false;
    }
    const OpInfo* info = resolved.info;
    Component* self = resolved.self;

    std::vector<json> args;
    ArgRefs refs;
    // An authored argument takes precedence over the event's value.
    if (info->arity == 1) {
        if (arg.kind == UIArg::Kind::Object) {
            refs.arg = arg.object;
            // The text is only a placeholder that makes the operation ask the resolver, which
            // returns refs.arg; a null object is sent as JSON null.
            args.push_back(arg.object ? json("@arg") : json());
        } else if (arg.kind != UIArg::Kind::None) {
            args.push_back(arg.value);
        } else if (!eventValue.is_null()) {
            args.push_back(eventValue);
        } else {
            logError(describe(*this) + ": the operation takes an argument and none is given");
            return false;
        }
    } else if (info->arity > 1) {
        logError(describe(*this) + ": operations with more than one argument cannot be bound");
        return false;
    } else if (arg.kind != UIArg::Kind::None) {
        // Only a warning: the call still goes ahead, with an empty argument list.
        logWarning(describe(*this) + ": the operation takes no argument; the authored one is ignored");
    }
    // The call may throw, for example when ArgRefs finds no matching component; catching it here
    // turns that into a log line and false.
    try {
        info->call(self, args, refs);
    } catch (const std::exception& e) {
        logError(describe(*this) + ": " + e.what());
        return false;
    }
    return true;
}

void invokeBindings(const std::vector<UIBinding>& bindings, const json& eventValue) {
    // A handler may change the list (e.g. load a scene that destroys the button): walk a copy.
    const std::vector<UIBinding> copy = bindings;
    // The result is dropped, so a failed binding does not keep the later ones from running.
    for (const UIBinding& b : copy) b.invoke(eventValue);
}

}  // namespace eng
