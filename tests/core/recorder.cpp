/*
 * Each hook call adds "label.hook" to one trace shared by all instances, then runs the test action
 * if one is set, which thus finds its own hook already recorded.
 */
#include "recorder.h"

std::vector<std::string>& Recorder::trace() {
    static std::vector<std::string> t;
    return t;
}

std::function<void(Recorder&, const std::string&)>& Recorder::action() {
    static std::function<void(Recorder&, const std::string&)> a;
    return a;
}

void Recorder::note(const std::string& hook) {
    trace().push_back(label + "." + hook);
    if (action()) action()(*this, hook);
}

void Recorder::reflect(eng::Reflect<Recorder>& r) {
    r.field("label", &Recorder::label).field("other", &Recorder::other).field("count", &Recorder::count);
    r.op("Ping", &Recorder::Ping).op("Add", &Recorder::Add);
}
TRACTOR_REGISTER(Recorder);
