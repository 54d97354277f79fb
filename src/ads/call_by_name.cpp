/*
 * Finds a live component by type name and runs one of its registered operations.
 */
#include "ads/call_by_name.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace adsgame {

bool callByName(const char* type, const char* op, const std::vector<eng::json>& args) {
    const eng::TypeInfo* t = eng::Registry::get().find(type);
    eng::Component* c = t ? eng::engine().findObjectOfType(*t) : nullptr;
    const eng::OpInfo* o = c ? t->findOp(op) : nullptr;
    // An unknown type, no live component and a missing operation all end here, silently; only a
    // call that raises ReflectError is logged.
    if (!o) return false;
    eng::NoRefs refs;  // the arguments are plain values
    try {
        o->call(c, args, refs);
        return true;
    } catch (const eng::ReflectError& e) {
        eng::logWarning(std::string(type) + "." + op + ": " + e.what());
        return false;
    }
}

void adAnalysis(const char* adType) { callByName("OrluAnalysisManager", "AdAnalysis", {adType}); }

}  // namespace adsgame
