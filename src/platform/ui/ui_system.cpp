/*
 * Routes touches, gamepad and keyboard to the selectables of the registered canvases. An update
 * lays the canvases out into nodes_, then handles pointers, controller and keyboard in that order,
 * the last two sharing one focused element. Hit tests read nodes_ from the back, so what is drawn
 * last answers first, and they depend on a layout that matches the current tree. Player actions go
 * through the ForPlayer methods, which write them to the tape while it records; during playback
 * the frame hook skips input, and tape events drive the selectables by path.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dev_overlay.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace eng {

UISystem& ui() {
    static UISystem s;
    return s;
}

namespace {

/// An object's path for the tape: names from the root, "#n" for the n-th of equal names among
/// its siblings, and "~/" first for a persistent object.
std::string tapePath(const SceneObject& o) {
    std::string path;
    for (const SceneObject* at = &o; at; at = at->transform.parent() ? &at->transform.parent()->object() : nullptr) {
        std::vector<SceneObject*> siblings;
        if (const Transform* p = at->transform.parent()) {
            for (Transform* t : p->children()) siblings.push_back(&t->object());
        } else if (at->scene()) {
            siblings = at->scene()->roots();
        }
        // Counts earlier siblings of the same name: three siblings named Row become Row, Row#1 and
        // Row#2.
        int n = 0;
        for (const SceneObject* s : siblings) {
            if (s == at) break;
            n += s->name == at->name ? 1 : 0;
        }
        path = at->name + (n > 0 ? "#" + std::to_string(n) : "") + (path.empty() ? "" : "/" + path);
    }
    const bool persistent = o.scene() == &engine().persistentScene();
    return persistent ? "~/" + path : path;
}

// Reverses tapePath(): starts at the roots and descends one name per slash, taking the children of
// the last match as the next level. A missing step or scene gives null, and so does an empty path.
SceneObject* fromTapePath(std::string_view path) {
    Scene* scene = engine().activeScene();
    if (path.starts_with("~/")) {
        scene = &engine().persistentScene();
        path.remove_prefix(2);
    }
    if (!scene) return nullptr;
    std::vector<SceneObject*> level = scene->roots();
    SceneObject* found = nullptr;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        int n = 0;
        if (const size_t hash = step.rfind('#'); hash != std::string_view::npos) {
            n = std::atoi(std::string(step.substr(hash + 1)).c_str());
            step = step.substr(0, hash);
        }
        found = nullptr;
        // n goes down just on a name match, as && stops before n-- otherwise; for Row#2 the first
        // two Rows are passed over and the third is taken.
        for (SceneObject* o : level)
            if (o->name == step && n-- == 0) {
                found = o;
                break;
            }
        if (!found) return nullptr;
        level.clear();
        for (Transform* t : found->transform.children()) level.push_back(&t->object());
    }
    return found;
}

// Null is a possible result when the replayed tree differs from the recorded one; it is logged
// here, and the callers then drop the event.
template <class T>
T* tapedOnPath(const TapeEvent& e) {
    SceneObject* o = fromTapePath(e.subject);
    T* found = o ? o->get<T>() : nullptr;
    if (!found) logWarning("Replay: no " + std::string(e.kind == "ui" ? "selectable" : "slider") + " at " + e.subject);
    return found;
}

}  // namespace

void UISystem::installHooks() {
    // addCanvas() calls this for every registration, so the flag keeps the hooks from being added
    // twice.
    if (hooked_) return;
    hooked_ = true;
    // While the tape plays, what the player did comes from it (the raisers below), not from input.
    engine().hooks.frameStart.push_back([] {
        if (!engine().tape.playing()) ui().update();
    });
    engine().tape.onEvent("ui", [](const TapeEvent& e) {
        if (Selectable* s = tapedOnPath<Selectable>(e)) s->activate();
    });
    engine().tape.onEvent("ui value", [](const TapeEvent& e) {
        if (Slider* s = tapedOnPath<Slider>(e)) s->setValue(e.value);
    });
}

void UISystem::activateForPlayer(Selectable* s) {
    // The path is taken before activate(), whose handler may move, rename or destroy the object.
    if (engine().tape.recording()) engine().tape.recordEvent("ui", tapePath(s->object()));
    s->activate();
}

void UISystem::dragForPlayer(Selectable* s, vec2 screenPos) {
    auto* slider = componentCast<Slider>(s);
    // Comparing before and after keeps drags that leave the value alone off the tape. The
    // resulting value is recorded instead of the position, so replay does not depend on where the
    // slider was on the screen.
    const float before = slider ? slider->value() : 0.0f;
    s->drag(screenPos);
    if (slider && slider->value() != before && engine().tape.recording())
        engine().tape.recordEvent("ui value", tapePath(s->object()), slider->value());
}

// Returns whether the element took the step; when it did not, the callers move the focus instead.
// A slider's new value is taped under the same rule as a drag.
bool UISystem::stepForPlayer(Selectable* s, int direction) {
    auto* slider = componentCast<Slider>(s);
    const float before = slider ? slider->value() : 0.0f;
    const bool used = s->step(direction);
    if (slider && slider->value() != before && engine().tape.recording())
        engine().tape.recordEvent("ui value", tapePath(s->object()), slider->value());
    return used;
}

void UISystem::addCanvas(Canvas* c) {
    installHooks();
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UISystem::removeCanvas(Canvas* c) { std::erase(canvases_, c); }

// Clears the raw pointers kept between frames, so it has to run before a selectable is destroyed.
// A touch that pressed it stays tracked without a target and still counts as over the UI until it
// ends.
void UISystem::forget(const Selectable* s) {
    for (TouchState& t : uiTouches_)
        if (t.pressed == s) t.pressed = nullptr;
    if (focused_ == s) focused_ = nullptr;
    if (padPressed_ == s) padPressed_ = nullptr;
    if (keyPressed_ == s) keyPressed_ = nullptr;
}

void UISystem::resetInput() {
    uiTouches_.clear();
    focused_ = padPressed_ = keyPressed_ = nullptr;
    keyboardFocus_ = false;
    padDir_ = -1;
}
TRACTOR_STATIC_RESET(UISystem, [] { ui().resetInput(); });

vec2 UISystem::screenSize() const {
    return vec2(static_cast<float>(graphics().screenWidth()), static_cast<float>(graphics().screenHeight()));
}

// Refills nodes_, so node pointers from hitNode() must not be kept past the next call.
void UISystem::layout(vec2 pixels) { layoutCanvases(canvases_, pixels, nodes_); }

// ---- hit testing ---------------------------------------------------------------------------

const UINode* UISystem::hitNode(vec2 p, Graphic** graphic) {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        // While inputOnly_ is set, nodes of other canvases are passed over as if they were not
        // there.
        if (inputOnly_ && it->canvas != inputOnly_) continue;
        Graphic* hit = nullptr;
        for (const auto& c : it->object->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            // What is drawn of a button answers for it, whether or not it is a raycast target.
            if (g && g->isActiveAndEnabled() && (g->raycastTarget || (it->owner && g->visible()))) {
                hit = g;
                break;
            }
        }
        if (!hit) continue;
        if (it->rect.contains(it->toScreen.inverse().apply(p))) {
            if (graphic) *graphic = hit;
            return &*it;
        }
    }
    return nullptr;
}

Graphic* UISystem::raycast(vec2 screenPos) {
    layout();
    Graphic* g = nullptr;
    hitNode(screenPos, &g);
    return g;
}

namespace {
// A graphic under a selectable that is not interactable yields null although it was hit, so the
// press stops there and does not fall through to what lies behind.
Selectable* ownerOf(const Graphic* g) {
    if (!g) return nullptr;
    Selectable* s = g->object().getInParent<Selectable>();
    return s && s->isInteractable() ? s : nullptr;
}
}  // namespace

Selectable* UISystem::selectableAt(vec2 screenPos) { return ownerOf(raycast(screenPos)); }

bool UISystem::isPointerOverUI(int touchId) const {
    return std::any_of(uiTouches_.begin(), uiTouches_.end(), [&](const TouchState& t) { return t.id == touchId; });
}

bool UISystem::isPointerOverUI() const { return !uiTouches_.empty(); }

// ---- input ---------------------------------------------------------------------------------

void UISystem::update() { update(engine().input); }

void UISystem::update(const Input& in) {
    in_ = &in;
    devOverlay().handleKeys();
    layout();
    // Toggle and slider looks follow their values, also when a field was set from outside.
    for (const UINode& n : nodes_) {
        if (auto* t = dynamic_cast<Toggle*>(n.selectable))
            t->showState();
        else if (auto* s = dynamic_cast<Slider*>(n.selectable))
            s->showValue();
    }
    pointers();
    controller();
    keyboard();
}

void UISystem::pointers() {
    const Input& in = *in_;
    // Touches that vanished without ending (focus loss, input cleared) release without a click.
    std::erase_if(uiTouches_, [&](const TouchState& t) {
        const bool gone =
            std::none_of(in.touches().begin(), in.touches().end(), [&](const Touch& x) { return x.id == t.id; });
        if (gone && t.pressed) t.pressed->pressed_ = false;
        return gone;
    });
    for (const Touch& touch : in.touches()) {
        auto tracked =
            std::find_if(uiTouches_.begin(), uiTouches_.end(), [&](const TouchState& t) { return t.id == touch.id; });
        // Pointing again (a click within one frame too): no ring.
        if (touch.phase == TouchPhase::Began || (touch.phase == TouchPhase::Ended && tracked == uiTouches_.end()))
            keyboardFocus_ = false;
        if (touch.phase == TouchPhase::Began || (touch.phase == TouchPhase::Ended && tracked == uiTouches_.end())) {
            if (devOverlay().wantsMouse()) {  // on the console window: the UI's, but no press
                if (touch.phase == TouchPhase::Began && tracked == uiTouches_.end())
                    uiTouches_.push_back({touch.id, nullptr});
                continue;
            }
            Graphic* g = nullptr;
            // A touch that starts on no UI is left untracked, which keeps isPointerOverUI() false
            // for it.
            if (!hitNode(touch.position, &g)) continue;
            Selectable* s = ownerOf(g);
            if (touch.phase == TouchPhase::Ended) {  // pressed and released within one frame
                if (s) {
                    activateForPlayer(s);
                    layout();  // the handler may have changed or replaced the UI
                }
                continue;
            }
            // Inserting can invalidate iterators, so tracked is taken from the result. The touch
            // is kept even when s is null: pressing a plain panel still counts as over the UI.
            if (tracked == uiTouches_.end())
                tracked = uiTouches_.insert(uiTouches_.end(), TouchState{touch.id, nullptr});
            tracked->pressed = s;
            if (s) {
                s->pressed_ = true;
                dragForPlayer(s, touch.position);
            }
            continue;
        }
        if (tracked == uiTouches_.end()) continue;
        Selectable* s = tracked->pressed;
        if (!s) {
            if (touch.phase == TouchPhase::Ended) uiTouches_.erase(tracked);
            continue;
        }
        Graphic* g = nullptr;
        hitNode(touch.position, &g);
        // A release counts as a click just when the top graphic at that point still belongs to the
        // pressed element.
        const bool over = ownerOf(g) == s;
        if (touch.phase == TouchPhase::Ended) {
            // State is cleared before the handler runs, because the handler may destroy s or reset
            // the input; neither s nor tracked is used after it.
            s->pressed_ = false;
            uiTouches_.erase(tracked);
            if (over && s->isInteractable()) {
                activateForPlayer(s);
                layout();
            }
            continue;
        }
        if (dynamic_cast<Slider*>(s)) {
            dragForPlayer(s, touch.position);  // a slider keeps following once grabbed
        } else {
            s->pressed_ = over;  // the pressed look shows only while over the element
        }
    }
}

namespace {
constexpr int kUp = 0, kRight = 1, kDown = 2, kLeft = 3;
constexpr float kStickThreshold = 0.5f;
constexpr double kRepeatDelay = 0.4, kRepeatEvery = 0.15;

// The D-pad wins over the stick, and the stick's larger axis decides: x 0.6 with y -0.7 gives kUp.
// Returns -1 when nothing is held.
int heldDirection(const Input& in) {
    if (in.pad(PadButton::DpadUp)) return kUp;
    if (in.pad(PadButton::DpadRight)) return kRight;
    if (in.pad(PadButton::DpadDown)) return kDown;
    if (in.pad(PadButton::DpadLeft)) return kLeft;
    const float x = in.padAxis(PadAxis::LeftX), y = in.padAxis(PadAxis::LeftY);  // y > 0 is down
    if (std::max(std::abs(x), std::abs(y)) < kStickThreshold) return -1;
    if (std::abs(x) > std::abs(y)) return x > 0 ? kRight : kLeft;
    return y > 0 ? kDown : kUp;
}
}  // namespace

// Tells whether a press at the centre of s would land on it, going by the last layout. False when
// s is not laid out, is covered or is not interactable.
bool UISystem::reachable(const Selectable* s) {
    for (const UINode& n : nodes_) {
        if (n.selectable != s || &s->object() != n.object) continue;
        Graphic* g = nullptr;
        hitNode(n.toScreen.apply(n.rect.center()), &g);
        return ownerOf(g) == s;
    }
    return false;
}

// A negative dir asks for a first focus without movement: it picks an element if the current focus
// is not a candidate and otherwise leaves the focus as it is. With no candidates the focus stays
// unchanged.
void UISystem::moveFocus(int dir) {
    // Candidates: interactable selectables that a press at their centre would reach (so buttons
    // covered by a pop-up are skipped).
    struct Cand {
        Selectable* s;
        vec2 c;
    };
    std::vector<Cand> cands;
    for (const UINode& n : nodes_) {
        if (!n.selectable || !n.selectable->isInteractable() || &n.selectable->object() != n.object) continue;
        const vec2 c = n.toScreen.apply(n.rect.center());
        Graphic* g = nullptr;
        hitNode(c, &g);
        if (ownerOf(g) == n.selectable) cands.push_back({n.selectable, c});
    }
    if (cands.empty()) return;
    // A focus that is covered or no longer interactable is missing from the candidates, and is
    // then replaced as if there were none.
    const auto focusedCand = std::find_if(cands.begin(), cands.end(), [&](const Cand& c) { return c.s == focused_; });
    if (focusedCand == cands.end()) {
        // First focus: the candidate nearest the middle of the screen (the main action, usually).
        const vec2 mid = screenSize() * 0.5f;
        focused_ = std::min_element(cands.begin(), cands.end(), [&](const Cand& a, const Cand& b) {
                       return glm::length(a.c - mid) < glm::length(b.c - mid);
                   })->s;
        return;
    }
    if (dir < 0) return;
    // The order follows kUp, kRight, kDown, kLeft, which index it; up is negative y because screen
    // y points down.
    static const vec2 dirs[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const vec2 from = focusedCand->c, d = dirs[dir];
    float best = std::numeric_limits<float>::max();
    Selectable* next = nullptr;
    for (const Cand& c : cands) {
        if (c.s == focused_) continue;
        const vec2 v = c.c - from;
        const float along = glm::dot(v, d);
        if (along <= 1.0f) continue;
        const float across = std::abs(v.x * d.y - v.y * d.x);
        // Moving right from (100, 100), an element at (200, 100) scores 100 and one at (150, 140)
        // scores 50 + 2 * 40 = 130, so the farther but aligned one wins.
        const float score = along + 2.0f * across;  // prefer elements in line with the move
        if (score < best) {
            best = score;
            next = c.s;
        }
    }
    if (next) focused_ = next;
}

void UISystem::controller() {
    const Input& in = *in_;
    if (!in.padConnected()) {
        padDir_ = -1;
        return;
    }
    const double now = engine().realTime;
    const int dir = heldDirection(in);
    bool move = false;
    // A new direction moves at once and then repeats: held from 10.0 s, it moves at 10.0, at about
    // 10.4 and then about every 0.15 s.
    if (dir != padDir_) {
        move = dir >= 0;
        padRepeatAt_ = now + kRepeatDelay;
    } else if (dir >= 0 && now >= padRepeatAt_) {
        move = true;
        padRepeatAt_ = now + kRepeatEvery;
    }
    padDir_ = dir;
    if (move) {
        // A slider steps only while nothing covers it (a pop-up or an ad came up since).
        if (focused_ && (dir == kLeft || dir == kRight) && reachable(focused_) &&
            stepForPlayer(focused_, dir == kRight ? 1 : -1)) {
        } else {
            moveFocus(dir);
        }
    }
    // With no usable focus, A just picks an element and presses nothing; activating it takes
    // another press.
    if (in.padDown(PadButton::A)) {
        if (!focused_ || !reachable(focused_)) {
            moveFocus(-1);
        } else if (focused_->isInteractable()) {
            padPressed_ = focused_;
            padPressed_->pressed_ = true;
        }
    }
    // Activation waits for the release. padPressed_ is cleared first, since the handler may
    // destroy the element or reset the input.
    if (padPressed_ && !in.pad(PadButton::A)) {
        Selectable* s = padPressed_;
        padPressed_ = nullptr;
        s->pressed_ = false;
        if (s->isInteractable()) activateForPlayer(s);
    }
}

void UISystem::keyboard() {
    const Input& in = *in_;
    // One canvas asking for it turns the arrow keys on for the whole UI; Tab and Enter work
    // without it.
    const bool arrows =
        std::any_of(canvases_.begin(), canvases_.end(), [](const Canvas* c) { return c->keyboardNavigation; });
    // The first key while no ring is shown shows it where the screen put the focus (its main
    // button) instead of moving it on from an element the player never saw focused.
    const bool unseen = !keyboardFocus_ && !in.padConnected() && focused_ && reachable(focused_);
    if (in.keyDown(Key::Tab) && unseen) {
        keyboardFocus_ = true;
    } else if (in.keyDown(Key::Tab)) {
        keyboardFocus_ = true;
        Selectable* before = focused_;
        // Tab goes right and, if nothing lies there, down; without a focus it picks a first one.
        moveFocus(focused_ ? kRight : -1);
        if (before && focused_ == before) moveFocus(kDown);
    }
    if (arrows) {
        int dir = -1;
        if (in.keyDown(Key::Up))
            dir = kUp;
        else if (in.keyDown(Key::Right))
            dir = kRight;
        else if (in.keyDown(Key::Down))
            dir = kDown;
        else if (in.keyDown(Key::Left))
            dir = kLeft;
        if (dir >= 0 && unseen) {
            keyboardFocus_ = true;
        } else if (dir >= 0) {
            // Left and right are offered to a reachable focused element first, and move the focus
            // if it does not use them.
            keyboardFocus_ = true;
            if (!focused_)
                moveFocus(-1);
            else if (!((dir == kLeft || dir == kRight) && reachable(focused_) &&
                       stepForPlayer(focused_, dir == kRight ? 1 : -1)))
                moveFocus(dir);
        }
    }
    if (in.keyDown(Key::Enter) && focused_ && focused_->isInteractable()) {
        if (reachable(focused_)) {
            // The press is held here and activated on release below, so the element counts as
            // pressed while Enter is down.
            keyPressed_ = focused_;
            keyPressed_->pressed_ = true;
        } else {
            // Covered by a pop-up since it was focused: the first press focuses the pop-up.
            keyboardFocus_ = true;
            moveFocus(-1);
        }
    }
    if (keyPressed_ && !in.key(Key::Enter)) {
        Selectable* s = keyPressed_;
        keyPressed_ = nullptr;
        s->pressed_ = false;
        // Checked again because the element may have stopped being interactable while Enter was
        // held.
        if (s->isInteractable()) activateForPlayer(s);
    }
}

}  // namespace eng
