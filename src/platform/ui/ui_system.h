// UISystem: lays out every live canvas, routes pointer and controller input to buttons, toggles
// and sliders, and draws the canvases through Dear ImGui draw lists.
//
// The engine calls update() at the start of each frame (before behaviours run), so handlers of
// a click run in the same frame as the release, and driving controls reading isPointerOverUI()
// in onFrame see this frame's state. Layout and hit testing need no window: without one the
// screen is 1280 x 720 unless setScreenSize() says otherwise. draw() builds the draw lists of
// the game UI (and, with a window, the developer console and the F3 overlay); it needs no GL
// either, so tests can check what it drew.
//
// Input rules:
//   - a touch (the mouse is touch 0) that begins on a raycast-target graphic, or on any visible
//     graphic drawn as part of a selectable, belongs to the UI for its whole life:
//     isPointerOverUI(touch) is true and game controls ignore it;
//   - if that graphic is, or is under, an interactable selectable, the selectable is pressed;
//     releasing the touch over it activates it (a Button clicks, a Toggle flips); a Slider
//     follows the touch while held;
//   - a controller moves the focus with the d-pad or the left stick (the nearest interactable
//     selectable in that direction), A presses and activates the focused one, left/right steps
//     a focused slider. Focus appears on the first controller input;
//   - the keyboard does the same: Tab moves the focus on, Enter presses and activates the
//     focused element, and the arrow keys move it on canvases with keyboardNavigation (the
//     menus; on the gameplay HUD the arrows drive).
//
// Replays: what the player's input did (a selectable activated, a slider moved) goes onto the
// engine's input tape while it records ("ui" and "ui value" events, naming the object by its
// path), and is done again from the tape while it plays. The input pass of the frame does nothing
// then; a replay viewer passes its own input with update(input) and keeps it to its own canvas
// (takeInputOnly).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/text_bake.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_rect.h"

struct ImDrawData;
struct ImDrawList;

namespace eng {

class Canvas;
class Graphic;
class Input;
class Selectable;

/// What the last draw() drew of the game UI.
struct UIDrawStats {
    int canvases = 0;
    int texts = 0;
    int images = 0;
    std::vector<const Graphic*> drawn;  ///< in drawing order
};

class UISystem {
public:
    UISystem();
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    /// Screen size in pixels for layout and hit testing: graphics().screenWidth/Height.
    vec2 screenSize() const;

    /// Input pass of a frame: presses, releases, drags and controller focus, from the engine's
    /// input, or from `in`.
    void update();
    void update(const Input& in);
    /// While set, only `canvas` takes presses and focus; nullptr: every canvas does.
    void takeInputOnly(const Canvas* canvas) { inputOnly_ = canvas; }
    /// Builds the draw lists of all canvases (and the console window and F3 overlay) for a
    /// target of `pixels` (a 4x screenshot lays the UI out 4x as large), or for the screen.
    void draw(vec2 pixels);
    void draw() { draw(screenSize()); }
    const UIDrawStats& drawStats() const { return stats_; }
    /// The game UI's draw data of the last draw() (its lists, in drawing order); the developer
    /// windows are ImGui's own draw data.
    const ImDrawData* drawData() const { return drawData_.get(); }

    /// True while the touch began on a UI raycast target and is still held.
    bool isPointerOverUI(int touchId) const;
    /// True while any held touch belongs to the UI.
    bool isPointerOverUI() const;
    /// Topmost raycast-target graphic at a screen position (pixels, origin top left), or none.
    Graphic* raycast(vec2 screenPos);
    /// The interactable selectable that a press at `screenPos` would press, or none.
    Selectable* selectableAt(vec2 screenPos);

    Selectable* focused() const { return focused_; }
    void setFocus(Selectable* s) { focused_ = s; }

    /// Canvases in drawing order (live ones only). Canvas registers itself.
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    void addCanvas(Canvas* c);
    void removeCanvas(Canvas* c);
    /// Forgets a selectable that goes away (drops its touches and focus).
    void forget(const Selectable* s);
    /// Input state as a fresh process has it: no touch taken, no focus, no ring shown (the
    /// engine's reset).
    void resetInput();

    /// Installs the engine hooks once (called when the first canvas is enabled).
    void installHooks();

    /// The GPU side of draw(): called before ImGui's frame starts and with its draw data.
    /// Set by the GL back end once a window exists; empty headless.
    struct Backend {
        std::function<void()> newFrame;
        std::function<void(ImDrawData*)> render;
    };
    void setBackend(Backend b) {
        textBake_.clear();  // the textures of the old back end's context
        backend_ = std::move(b);
    }
    /// Outlined and shadowed lines drawn from textures (for tests).
    const TextBake& textBake() const { return textBake_; }

private:
    struct TouchState {
        int id = 0;
        Selectable* pressed = nullptr;
    };
    void layout(vec2 pixels);
    void layout() { layout(screenSize()); }
    const UINode* hitNode(vec2 screenPos, Graphic** graphic);
    void pointers();
    void controller();
    void keyboard();
    void moveFocus(int dir);
    /// What the player's input does to `s`, taped while the tape records.
    void activateForPlayer(Selectable* s);
    void dragForPlayer(Selectable* s, vec2 screenPos);
    bool stepForPlayer(Selectable* s, int direction);
    /// A press at the selectable's centre would reach it (no pop-up covers it).
    bool reachable(const Selectable* s);
    void drawCanvases(vec2 pixels);
    ImDrawList* nextDrawList();

    std::vector<UINode> nodes_;
    std::vector<Canvas*> canvases_;
    std::vector<TouchState> uiTouches_;
    Selectable* focused_ = nullptr;
    Selectable* padPressed_ = nullptr;
    Selectable* keyPressed_ = nullptr;
    bool keyboardFocus_ = false;  // the keyboard moved the focus last: its ring is drawn
    int padDir_ = -1;             // direction held on the stick or d-pad
    double padRepeatAt_ = 0;      // real time of the next repeated focus move
    UIDrawStats stats_;
    Backend backend_;
    TextBake textBake_;
    std::vector<ImDrawList*> lists_;  // pool, kept between frames (an idle frame does not allocate)
    size_t usedLists_ = 0;
    std::unique_ptr<ImDrawData> drawData_;
    bool hooked_ = false;
    const Input* in_ = nullptr;  // the input of the pass under way
    const Canvas* inputOnly_ = nullptr;
};

UISystem& ui();

}  // namespace eng
