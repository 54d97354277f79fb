/*
 * Draws the house network's banners and full-screen ad on one canvas of generated UI objects. A
 * call to sync compares a text key of what should be visible with the key last drawn; rebuild
 * recreates the content only when they differ, and update then refreshes the countdown, progress
 * and reward label in place. Presses come back through named operations on this component, which
 * pass them to the network. The network and the screen point at each other, so the screen clears
 * the network's pointer when it goes.
 */
#include "platform/ads/house_ad_screen.h"

#include <cmath>

#include "platform/ads/house_network.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/render/graphics.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace eng::ads {

// These names must match the ones button() appends to "HouseAdScreen." when it binds a press.
void HouseAdScreen::reflect(Reflect<HouseAdScreen>& r) {
    r.op("Close", &HouseAdScreen::Close)
        .op("Install", &HouseAdScreen::Install)
        .op("TapBanner", &HouseAdScreen::TapBanner);
}
TRACTOR_REGISTER(HouseAdScreen);

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.09f, 0.11f, 0.14f, 1};
constexpr Color kBadge{0.98f, 0.76f, 0.18f, 1};

Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Placement of a UIRect: anchors and pivot are fractions from 0 to 1, pos and size are canvas
// units. Where the two anchors differ the box stretches with its parent, and size is added to the
// stretched length instead of being the length itself.
struct Box {
    vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, pos{0.0f}, size{100.0f};
};
/// A box of `size` whose centre sits at `pos` from the anchor point.
Box at(vec2 anchor, vec2 pos, vec2 size) { return {anchor, anchor, vec2(0.5f), pos, size}; }
// The negative size trims the inset from each side: fill(14) inside a 56-unit ring leaves 28
// units. A negative inset grows the box, so fill(-30) around 230 units gives 290.
Box fill(float inset = 0.0f) { return {vec2(0), vec2(1), vec2(0.5f), vec2(0), vec2(-2 * inset)}; }

SceneObject* node(SceneObject* parent, const char* name, const Box& b) {
    SceneObject* o = engine().persistentScene().createObject(name, parent);
    auto* r = o->add<UIRect>();
    r->anchorMin = b.anchorMin, r->anchorMax = b.anchorMax, r->pivot = b.pivot;
    r->anchoredPosition = b.pos, r->sizeDelta = b.size;
    return o;
}

Image* image(SceneObject* parent, const char* name, const Box& b, const std::string& sprite, Color c,
             float radius = 12) {
    SceneObject* o = node(parent, name, b);
    auto* i = o->add<Image>();
    i->sprite.name = sprite;
    i->color = c;
    i->cornerRadius = radius;
    // Images take no touches by default, so one laid over a button does not swallow its press;
    // button() turns this back on for its face.
    i->raycastTarget = false;
    return i;
}

Text* text(SceneObject* parent, const char* name, const Box& b, const std::string& s, float size, Color c, bool bold,
           TextAnchor align = TextAnchor::MiddleLeft) {
    SceneObject* o = node(parent, name, b);
    auto* t = o->add<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = c;
    t->bold = bold;
    t->alignment = align;
    t->bestFit = true;
    return t;
}

// Makes an image pressable. A negative arg binds no argument, as for Close and Install; TapBanner
// gets the banner's index, counted from 0.
void button(Image* face, SceneObject* target, const char* op, int arg = -1) {
    face->raycastTarget = true;
    auto* b = face->object().add<Button>();
    UIBinding bind;
    bind.target = target;
    bind.op = std::string("HouseAdScreen.") + op;
    if (arg >= 0) bind.arg = {UIArg::Kind::Int, arg, nullptr};
    b->onClick.push_back(bind);
}

/// The small yellow "Ad" mark every ad carries.
void badge(SceneObject* parent, float s) {
    Image* b = image(parent, "AdBadge", {vec2(0, 1), vec2(0, 1), vec2(0, 1), vec2(6 * s, -6 * s), vec2(34 * s, 20 * s)},
                     "Rounded", kBadge, 5 * s);
    text(&b->object(), "Label", fill(), "Ad", 14 * s, kInk, true, TextAnchor::MiddleCenter);
}

// A star lights once the rating reaches its half: 4.5 lights all five, 4.4 only four. Before
// scaling, the last star is centred at 99 and is 20 wide, so the number starts clear of it at 114.
// An empty rating shows five dim stars and no number.
void stars(SceneObject* parent, const Box& b, const std::string& rating, float s) {
    SceneObject* row = node(parent, "Rating", b);
    const float value = rating.empty() ? 0.0f : std::strtof(rating.c_str(), nullptr);
    for (int i = 0; i < 5; ++i)
        image(row, "Star", at(vec2(0, 0.5f), vec2((11 + 22 * i) * s, 0), vec2(20 * s)), "Star",
              i + 0.5f <= value ? kBadge : alpha(kWhite, 0.3f));
    if (!rating.empty())
        text(row, "Value", {vec2(0, 0), vec2(1, 1), vec2(0, 0.5f), vec2(114 * s, 0), vec2(-114 * s, 0)}, rating, 18 * s,
             kWhite, true);
}

// rebuild uses the result as anchor and pivot alike, which sets a banner flush with its edge or
// corner. A value outside the enum falls to the top centre.
vec2 anchorOf(AdPosition p) {
    switch (p) {
        case AdPosition::Top:
            return {0.5f, 1.0f};
        case AdPosition::Bottom:
            return {0.5f, 0.0f};
        case AdPosition::TopLeft:
            return {0.0f, 1.0f};
        case AdPosition::TopRight:
            return {1.0f, 1.0f};
        case AdPosition::BottomLeft:
            return {0.0f, 0.0f};
        case AdPosition::BottomRight:
            return {1.0f, 0.0f};
        case AdPosition::Center:
            return {0.5f, 0.5f};
    }
    return {0.5f, 1.0f};
}

/// A strip banner: icon tile, title and line, call to action.
void stripBanner(SceneObject* root, SceneObject* screen, const Creative& c, vec2 size, int index) {
    // Measures scale with the height, 50 units being scale 1. A 320 x 50 banner gets a 38-unit
    // tile, text starting at 50 and 194 units of text width; extra width in a smart banner goes to
    // the text alone.
    const float h = size.y, s = h / 50.0f;
    Image* bg = image(root, "Background", fill(), "Rounded", c.color, 5 * s);
    button(bg, screen, "TapBanner", index);
    image(root, "Shine", fill(), "Gradient", alpha(kWhite, 0.2f), 5 * s);
    const float tile = h - 12 * s;
    Image* t =
        image(root, "IconTile", at(vec2(0, 0.5f), vec2(6 * s + tile / 2, 0), vec2(tile)), "Rounded", c.accent, 7 * s);
    image(&t->object(), "Icon", fill(5 * s), c.icon, shade(c.color, 0.7f));
    const float ctaW = 62 * s, left = 12 * s + tile;
    const float textW = size.x - left - ctaW - 14 * s;
    text(root, "Title", {vec2(0, 0.48f), vec2(0, 1), vec2(0, 0.5f), vec2(left, -1 * s), vec2(textW, -3 * s)}, c.title,
         15 * s, kWhite, true);
    Text* body = text(root, "Body", {vec2(0, 0.04f), vec2(0, 0.5f), vec2(0, 0.5f), vec2(left, 0), vec2(textW, 0)},
                      c.body, 10 * s, alpha(kWhite, 0.9f), false);
    body->wrap = true;
    Image* cta =
        image(root, "Cta", at(vec2(1, 0.5f), vec2(-7 * s - ctaW / 2, 0), vec2(ctaW, 26 * s)), "Pill", c.accent);
    text(&cta->object(), "Label", fill(3 * s), c.cta, 11 * s, kInk, true, TextAnchor::MiddleCenter);
    badge(root, s * 0.55f);
}

/// The medium rectangle that stands in for a native ad: picture, title, line, rating, action.
void nativeBanner(SceneObject* root, SceneObject* screen, const Creative& c, vec2 size, int index) {
    // The scale follows the width here, 300 units being scale 1, while the rows are fractions of
    // the height: the picture takes the top 55 percent.
    const float s = size.x / 300.0f;
    Image* bg = image(root, "Background", fill(), "Panel", {0.13f, 0.15f, 0.19f, 1}, 10 * s);
    bg->shadowSize = 10 * s;
    button(bg, screen, "TapBanner", index);
    Image* pic = image(root, "Picture", {vec2(0, 0.45f), vec2(1, 1), vec2(0.5f), vec2(0, -3 * s), vec2(-8 * s, -2 * s)},
                       "Rounded", c.color, 8 * s);
    image(&pic->object(), "Shade", fill(), "Gradient", alpha(kWhite, 0.25f), 8 * s);
    image(&pic->object(), "Glow", at(vec2(0.5f), vec2(0), vec2(110 * s)), "Circle", alpha(c.accent, 0.35f));
    image(&pic->object(), "Icon", at(vec2(0.5f), vec2(0), vec2(80 * s)), c.icon, c.accent);
    text(root, "Title", {vec2(0, 0.3f), vec2(1, 0.45f), vec2(0.5f), vec2(0), vec2(-20 * s, 0)}, c.title, 20 * s, kWhite,
         true);
    text(root, "Body", {vec2(0, 0.18f), vec2(0.6f, 0.32f), vec2(0.5f), vec2(4 * s, 0), vec2(-16 * s, 0)}, c.body,
         11 * s, alpha(kWhite, 0.85f), false)
        ->wrap = true;
    stars(root, {vec2(0.6f, 0.2f), vec2(1, 0.32f), vec2(0.5f), vec2(0), vec2(-10 * s, 0)}, c.rating, 0.8f * s);
    Image* cta = image(root, "Cta", {vec2(0, 0), vec2(1, 0.17f), vec2(0.5f), vec2(0, 8 * s), vec2(-20 * s, -6 * s)},
                       "Pill", c.accent);
    text(&cta->object(), "Label", fill(), c.cta, 16 * s, kInk, true, TextAnchor::MiddleCenter);
    badge(root, s);
}

}  // namespace

void HouseAdScreen::onDestroy() {
    // Cleared only if the network still points here. With the pointer null, the next sync that has
    // something to show makes a new screen instead of using a dead one.
    if (network_ && network_->screen_ == this) network_->screen_ = nullptr;
}

void HouseAdScreen::Close() {
    if (!network_) return;
    auto s = network_->onScreen();
    // The wait is checked here as well as on the button, because Escape and the pad reach Close
    // without passing the button's interactable state.
    if (s && network_->closeIn(*s) <= 0.0f) network_->closeFullScreen();
}

void HouseAdScreen::Install() {
    if (network_) network_->tapFullScreen();
}

void HouseAdScreen::TapBanner(int index) {
    // A press carries the index its banner had at the last rebuild, and bannerIds_ turns it into
    // the network's id. An index outside the list is ignored.
    if (network_ && index >= 0 && index < static_cast<int>(bannerIds_.size())) network_->tapBanner(bannerIds_[index]);
}

void HouseAdScreen::sync(HouseNetwork& net) {
    const auto banners = net.visibleBanners();
    const auto full = net.onScreen();
    // What is on screen as one key; appended piece by piece into the one buffer.
    std::string want;
    // The key holds each banner's id, creative and position, so a new creative or a move to
    // another corner changes it and forces a rebuild. A banner at Bottom ends in ":1;", the enum's
    // number for it.
    for (const auto& b : banners) {
        want.append("b").append(std::to_string(reinterpret_cast<uintptr_t>(b.id))).append(":");
        want.append(b.creative.id).append(":").append(std::to_string(int(b.position))).append(";");
    }
    if (full)
        want.append("f")
            .append(std::to_string(reinterpret_cast<uintptr_t>(full->id)))
            .append(":")
            .append(full->creative.id);
    HouseAdScreen* screen = net.screen_;
    if (!screen) {
        // With no ad and no screen yet, nothing is created. Once a screen exists it stays, and an
        // empty key rebuilds it with bare content.
        if (want.empty()) return;
        SceneObject* o = engine().persistentScene().createObject("HouseAds");
        auto* canvas = o->add<Canvas>();
        canvas->sortOrder = 1000;  // above every canvas of the game
        screen = o->add<HouseAdScreen>();
        screen->network_ = &net;
        net.screen_ = screen;
    }
    if (screen->shown_ != want) {
        screen->shown_ = want;
        screen->rebuild(net);
    }
    screen->update(net);
}

void HouseAdScreen::rebuild(HouseNetwork& net) {
    if (content_) {
        // Hidden first, so the old ads cannot show or take presses beside the new ones should the
        // object outlast this call.
        content_->setActive(false);
        engine().destroy(content_);
    }
    // These point into the content just destroyed. The ones not made again below stay null, which
    // update tests for: a static interstitial, for example, has no progress_.
    countdown_ = nullptr, closeIcon_ = closeRing_ = progress_ = rewardIcon_ = nullptr, rewardLabel_ = nullptr;
    hero_ = nullptr;
    bannerIds_.clear();
    content_ = node(&object(), "Content", fill());
    auto* canvas = object().get<Canvas>();
    // sizeInPixels answers in screen pixels, while UIRect works in canvas units. At 1920 x 1080
    // the density is 240 / 160 = 1.5, rounded to the even 2, so a 320 x 50 banner is 640 x 100
    // pixels; a canvas scale of 2 would turn that back into 320 x 50 units.
    const float unitsPerPixel = 1.0f / canvas->scaleFactor();

    int index = 0;
    for (const auto& b : net.visibleBanners()) {
        float w = 0, h = 0;
        sizeInPixels(b.size, float(graphics().screenWidth()), float(graphics().screenHeight()), screenDpi(), &w, &h);
        const vec2 size = vec2(w, h) * unitsPerPixel;
        const vec2 a = anchorOf(b.position);
        SceneObject* root = node(content_, "Banner", {a, a, a, vec2(0), size});
        // Pushed in step with index, so the number bound to this banner's press finds this id.
        bannerIds_.push_back(b.id);
        if (b.size == AdSize::MediumRectangle())
            nativeBanner(root, &object(), b.creative, size, index);
        else
            stripBanner(root, &object(), b.creative, size, index);
        ++index;
    }

    const auto full = net.onScreen();
    if (!full) return;
    const Creative& c = full->creative;
    Image* dim = image(content_, "Backdrop", fill(), "Solid", {0.02f, 0.03f, 0.05f, 0.88f});
    dim->raycastTarget = true;  // the game underneath takes no touches while an ad is up
    SceneObject* card = node(content_, "Card", at(vec2(0.5f), vec2(0, 0), vec2(1040, 620)));
    Image* panel = image(card, "Panel", fill(), "Panel", {0.12f, 0.14f, 0.18f, 1}, 22);
    panel->shadowSize = 28;
    Image* pic = image(card, "Picture", {vec2(0, 0.34f), vec2(1, 1), vec2(0.5f), vec2(0, -6), vec2(-12, -12)},
                       "Rounded", c.color, 18);
    image(&pic->object(), "Shade", fill(), "Gradient", alpha(kWhite, 0.28f), 18);
    image(&pic->object(), "Ground", {vec2(0, 0), vec2(1, 0.22f), vec2(0.5f), vec2(0), vec2(0)}, "Rounded",
          shade(c.color, 0.72f), 18);
    SceneObject* hero = node(&pic->object(), "Hero", at(vec2(0.3f, 0.52f), vec2(0), vec2(230)));
    image(hero, "Glow", fill(-30), "Circle", alpha(c.accent, 0.3f));
    image(hero, "Icon", fill(), c.icon, c.accent);
    hero_ = hero;
    text(&pic->object(), "Title", {vec2(0.5f, 0.52f), vec2(0.97f, 0.86f), vec2(0.5f), vec2(0), vec2(0)}, c.title, 64,
         kWhite, true)
        ->shadowOffset = {0, -3};
    text(&pic->object(), "Body", {vec2(0.5f, 0.3f), vec2(0.97f, 0.52f), vec2(0.5f), vec2(0), vec2(0)}, c.body, 28,
         alpha(kWhite, 0.9f), false)
        ->wrap = true;
    stars(card, {vec2(0, 0.08f), vec2(0.45f, 0.3f), vec2(0.5f), vec2(40, 0), vec2(-40, 0)}, c.rating, 1.6f);
    Image* cta =
        image(card, "Cta", {vec2(0.5f, 0.07f), vec2(0.97f, 0.28f), vec2(0.5f), vec2(0), vec2(0)}, "Pill", c.accent);
    cta->shadowSize = 8;
    button(cta, &object(), "Install");
    text(&cta->object(), "Label", fill(), c.cta, 36, kInk, true, TextAnchor::MiddleCenter);
    badge(card, 1.6f);

    if (full->kind != FullScreenKind::StaticInterstitial) {
        Image* track = image(&pic->object(), "Track", {vec2(0, 0), vec2(1, 0), vec2(0.5f, 0), vec2(0, 0), vec2(-36, 8)},
                             "Pill", alpha(kWhite, 0.25f));
        // Replaces the zero position given above and lifts the bar 14 units off the picture's
        // bottom edge.
        track->object().get<UIRect>()->anchoredPosition = {0, 14};
        progress_ = image(&track->object(), "Played", fill(), "Pill", c.accent);
        progress_->fillMethod = FillMethod::Horizontal;
    }
    // The label starts empty because sync calls update right after rebuild, and update writes the
    // text and picks the icon.
    if (full->kind == FullScreenKind::Rewarded) {
        Image* pill =
            image(card, "RewardPill", at(vec2(0, 1), vec2(250, -46), vec2(300, 50)), "Pill", {0, 0, 0, 0.55f});
        rewardIcon_ = image(&pill->object(), "Icon", at(vec2(0, 0.5f), vec2(28, 0), vec2(30)), "Video", kBadge);
        rewardLabel_ = text(&pill->object(), "Label", {vec2(0, 0), vec2(1, 1), vec2(0.5f), vec2(22, 0), vec2(-64, -10)},
                            "", 22, kWhite, true, TextAnchor::MiddleCenter);
    }
    // Close (or skip): a ring with the seconds left, then a cross that can be pressed.
    closeRing_ = image(card, "Close", at(vec2(1, 1), vec2(-40, -40), vec2(56)), "Circle", {0, 0, 0, 0.6f});
    closeRing_->outlineWidth = 2.5f;
    closeRing_->outlineColor = alpha(kWhite, 0.85f);
    // The cross and the seconds share the ring, and update enables one of the two.
    button(closeRing_, &object(), "Close");
    closeIcon_ = image(&closeRing_->object(), "Cross", fill(14), "Cross", kWhite);
    countdown_ = text(&closeRing_->object(), "Seconds", fill(), "", 26, kWhite, true, TextAnchor::MiddleCenter);
}

void HouseAdScreen::update(HouseNetwork& net) {
    const auto full = net.onScreen();
    if (!full || !closeRing_) return;
    // The game is held under the ad: Escape and Back are the ad's (they close it once it may).
    const Input& in = engine().input;
    if (in.keyDown(Key::Escape) || in.padDown(PadButton::B)) {
        Close();
        // Close may have ended the ad, which leaves nothing to update. If the wait was not over,
        // Close did nothing and the update goes on.
        if (!net.onScreen()) return;
    }
    const float wait = net.closeIn(*full);
    const bool closable = wait <= 0.0f;
    closeIcon_->setEnabled(closable);
    countdown_->setEnabled(!closable);
    // Rounded up, so 4.2 seconds left reads 5 and the last fraction reads 1 until the cross takes
    // its place.
    countdown_->text = std::to_string(static_cast<int>(std::ceil(wait)));
    if (auto* b = closeRing_->object().get<Button>()) b->interactable = closable;
    const float p = net.progress(*full);
    if (progress_) progress_->setFillAmount(p);
    if (rewardLabel_) {
        // The unplayed share of the creative's length, rounded up: halfway through a length of 15
        // leaves 7.5, shown as 8.
        const int left = static_cast<int>(std::ceil((1.0f - p) * full->creative.length));
        rewardLabel_->text = p >= 1.0f ? "Reward earned!" : "Reward in " + std::to_string(left) + " s";
        rewardIcon_->sprite.name = p >= 1.0f ? "Check" : "Video";
    }
    if (hero_) {
        // The hero picture bobs while a video plays, and rests on a static one.
        const float t = static_cast<float>(engine().realTime - full->shownAt);
        // The sine keeps a playing hero between 0.95 and 1.05 of its size, with one bob taking
        // about 2.1 seconds (2 pi / 3).
        const float k = full->kind == FullScreenKind::StaticInterstitial ? 1.0f : 1.0f + 0.05f * std::sin(t * 3.0f);
        hero_->transform.setLocalScale(vec3(k, k, 1));
    }
}

}  // namespace eng::ads
