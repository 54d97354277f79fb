// Drawing the scenes through the cameras: the frame's look, culling, batching, the shadow map,
// opaque and translucent passes and the sky.
//
// Index
//   [SECTION] Helpers: hashing of draw keys, frustum planes and culling
//   [SECTION] What is drawn: live cameras and renderables, a camera's view
//   [SECTION] The frame's look: sun, ambient, fog; per-pass uniforms
//   [SECTION] Collecting and batching: culled items into instanced draws
//   [SECTION] Particles and the sky
//   [SECTION] Shadow map
//   [SECTION] Cameras: one camera into its target, all cameras in order
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/render/billboard.h"
#include "platform/render/bounds.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/ground_cover.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_world.h"
#include "platform/render/strip_renderer.h"
#include "platform/render/terrain.h"
#include "platform/render/water_surface.h"

namespace eng {

// [SECTION] Helpers: hashing of draw keys, frustum planes and culling

namespace {

vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }
/// The sky shader's colour is its ground colour for rays this far below the horizon and lower
/// (skyColor in gl_shaders.cpp: the mix reaches it at a quarter).
constexpr float kSkyGroundBelow = -0.26f;
/// Authored (gamma) colour to the linear space lighting runs in.
vec3 linear(vec3 c) { return glm::pow(glm::max(c, vec3(0.0f)), vec3(2.2f)); }

// The active scene comes before the persistent one, and that order shows in the results: buildLook
// takes the first directional light it meets, and cameras of equal depth keep this order in
// renderCameras.
std::vector<Scene*> scenes() {
    std::vector<Scene*> out;
    if (Scene* s = engine().activeScene()) out.push_back(s);
    out.push_back(&engine().persistentScene());
    return out;
}

// The shifted copies of the running hash make the result depend on order, so a material with red 1
// and green 0 gets another key than one with red 0 and green 1.
uint64_t mix64(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
// Hashes the bit pattern and not the value. 0.0 and -0.0 therefore give different keys, which
// costs at most a split batch.
uint64_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
// Covers the shader and each material value that drawBatches uploads or binds. A batch is drawn
// with the material of its first item, so a new material field read there has to be mixed in here
// as well, or items that differ only in that field would merge and take the first one's look.
uint64_t materialKey(const Material& m) {
    uint64_t h = static_cast<uint64_t>(m.shader) + 1;
    for (const Color* c : {&m.color, &m.secondColor, &m.emission})
        h = mix64(mix64(mix64(mix64(h, bits(c->r)), bits(c->g)), bits(c->b)), bits(c->a));
    h = mix64(mix64(mix64(h, bits(m.tiling.x)), bits(m.tiling.y)), bits(m.smoothness));
    return mix64(h, std::hash<std::string>{}(m.texture));
}

// Builds the planes from the rows of the combined matrix: a point is inside where -w <= x <= w, so
// r3 + r0 and r3 - r0 are the left and right planes, then bottom, top, near and far. The normals
// point inwards, so a positive result means inside. glm stores columns first, hence
// m[column][row].
void frustumPlanes(const mat4& m, vec4 planes[6]) {
    auto row = [&](int i) { return vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes[0] = r3 + r0, planes[1] = r3 - r0, planes[2] = r3 + r1;
    planes[3] = r3 - r1, planes[4] = r3 + r2, planes[5] = r3 - r2;
    // Dividing by the normal's length turns the fourth component into a distance in world units.
    // The floor keeps a degenerate matrix from dividing by zero.
    for (int i = 0; i < 6; ++i) planes[i] /= std::max(glm::length(vec3(planes[i])), 1e-8f);
}

// Rejects a box only when it lies wholly behind one plane. A box off a corner of the frustum can
// be behind no single plane and still pass, so the test may keep too much but does not drop a box
// that is in view.
bool boxVisible(const vec4 planes[6], const Bounds& b) {
    for (int i = 0; i < 6; ++i) {
        const vec3 n(planes[i]);
        // The reach of the box along the normal. For the plane x >= 0 and a half-size of 2, a
        // centre at x = -3 is culled (-3 < -2) and one at x = -1.5 is kept.
        const float r = glm::dot(glm::abs(n), b.extents);
        if (glm::dot(n, b.center) + planes[i].w < -r) return false;
    }
    return true;
}

/// Camera-style view matrix (looking along +Z of `rotation`) in GL's convention.
mat4 viewOf(vec3 position, quat rotation) {
    // The inverse brings a point 5 m ahead to z = +5. GL looks along -Z, so the scale turns that
    // into z = -5.
    const mat4 world = glm::translate(mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::scale(mat4(1.0f), vec3(1, 1, -1)) * glm::inverse(world);
}

}  // namespace

// [SECTION] What is drawn: live cameras and renderables, a camera's view

std::vector<Camera*> GlRenderer::liveCameras() const {
    // Gathers borrowed pointers in scene order, not yet in drawing order; renderCameras sorts
    // them. A scene without a RenderWorld adds nothing.
    std::vector<Camera*> out;
    for (Scene* s : scenes())
        if (auto* w = s->findService<RenderWorld>()) out.insert(out.end(), w->cameras.begin(), w->cameras.end());
    return out;
}

// Builds a new list on each call, for the shadow map and again for each camera, so it reflects
// what is registered at that moment. The pointers stay owned elsewhere.
std::vector<Renderable*> GlRenderer::liveRenderables() const {
    std::vector<Renderable*> out;
    for (Scene* s : scenes())
        if (auto* w = s->findService<RenderWorld>())
            out.insert(out.end(), w->renderables.begin(), w->renderables.end());
    return out;
}

// Turns the camera's fractional rectangle into whole pixels of the target and derives from it
// everything a pass needs: matrices, axes and culling planes. The result keeps a pointer to the
// camera, which must outlive it.
PassView GlRenderer::makeView(const Camera& cam, int targetWidth, int targetHeight) const {
    PassView v;
    v.camera = &cam;
    const vec4 r = glm::clamp(cam.rect, vec4(0.0f), vec4(1.0f));
    v.x = static_cast<int>(std::lround(r.x * targetWidth));
    v.y = static_cast<int>(std::lround(r.y * targetHeight));
    // Rounding position and size separately can overshoot the target by a pixel, so the size is
    // cut to what remains. With a target 801 wide and a right half of 0.5 + 0.5, x and width both
    // round to 401, and the width becomes 400. At least one pixel is kept so that the aspect ratio
    // below never divides by zero.
    v.width = std::max(1, std::min(static_cast<int>(std::lround(r.z * targetWidth)), targetWidth - v.x));
    v.height = std::max(1, std::min(static_cast<int>(std::lround(r.w * targetHeight)), targetHeight - v.y));
    v.view = cam.viewMatrix();
    // The aspect ratio is that of the camera's own rectangle in pixels, not of the target, so a
    // split view is not stretched.
    v.proj = cam.projectionMatrix(static_cast<float>(v.width) / static_cast<float>(v.height));
    v.viewProj = v.proj * v.view;
    v.position = cam.transform().position();
    v.forward = cam.transform().forward();
    v.right = cam.transform().right();
    v.up = cam.transform().up();
    frustumPlanes(v.viewProj, v.planes);
    return v;
}

// [SECTION] The frame's look: sun, ambient, fog; per-pass uniforms

void GlRenderer::buildLook(FrameLook& look, const PassView* primary) {
    // The settings come from one scene only: the active one, or the persistent one when none is
    // active. The lights further down are taken from both.
    Scene* scene = engine().activeScene() ? engine().activeScene() : &engine().persistentScene();
    const RenderSettings& rs = RenderSettings::of(*scene);
    // Starts from a clean look. Without this the sun of the previous call would survive and block
    // the `!look.sun` test below.
    look = FrameLook{};
    look.sky = rs.skybox;
    look.skyZenith = rgb(rs.skybox.color);
    look.skyHorizon = rgb(rs.skybox.secondColor);
    // Halfway from the horizon to the ambient ground colour, darkened to 80 %: a horizon of 0.8
    // and a ground of 0.4 give 0.6 * 0.8 = 0.48. drawCamera clears to this same value, which lets
    // drawSky leave out the lower rows.
    look.skyGround = glm::mix(look.skyHorizon, rgb(rs.ambientGround), 0.5f) * 0.8f;
    // The intensity is applied before the conversion to linear, so doubling it multiplies the
    // linear light by about 4.6 (2 to the power 2.2). The sun is handled the same way; local
    // lights apply theirs after the conversion.
    look.ambientSky = linear(rgb(rs.ambientSky) * rs.ambientIntensity);
    look.ambientGround = linear(rgb(rs.ambientGround) * rs.ambientIntensity);
    // The first component carries the fog mode as a number. collect reads it as none below 0.5,
    // linear from start to end below 1.5, and density-driven above that.
    look.fog = {static_cast<float>(rs.fog), rs.fogDensity, rs.fogStart, rs.fogEnd};
    look.fogGamma = rgb(rs.fogColor);
    look.fogColor = linear(look.fogGamma);

    std::vector<const Light*> locals;
    for (Scene* s : scenes())
        if (auto* w = s->findService<RenderWorld>())
            for (const Light* l : w->lights) {
                // One directional light is kept for the whole frame: the first one found, replaced
                // by the sun named in the settings if that one is among the live lights. Other
                // directional lights add nothing. Local lights without intensity are dropped here
                // so that they take up none of the eight places.
                if (l->type == LightType::Directional) {
                    if (!look.sun || l == rs.sun) look.sun = l;  // the look's own sun wins
                } else if (l->intensity > 0.0f) {
                    locals.push_back(l);
                }
            }
    if (look.sun) {
        look.sunDir = glm::normalize(look.sun->transform().forward());
        look.sunColor = rgb(look.sun->color) * look.sun->intensity;
    } else {
        // Without a sun the direction still has to be a unit vector, since it is uploaded for
        // every pass. Shadows stay off in that case.
        look.sunDir = glm::normalize(vec3(0.3f, -1.0f, 0.4f));
    }
    look.sunLinear = linear(look.sunColor);
    // Nearest to the primary view first, so the cut below drops the farthest lights. All cameras
    // share this choice. Without a primary view the lights stay in the order they were found.
    if (primary) {
        const vec3 eye = primary->position;
        std::sort(locals.begin(), locals.end(), [&](const Light* a, const Light* b) {
            return glm::distance(a->transform().position(), eye) < glm::distance(b->transform().position(), eye);
        });
    }
    // The limit matches the fixed arrays of eight in setPassUniforms, which are filled without a
    // further check. Change both together.
    if (locals.size() > 8) locals.resize(8);
    look.localLights = std::move(locals);
    const QualityLevel& q = Quality::current();
    // The order of the conditions matters: the shadow map is requested last, only when everything
    // else calls for shadows. If it cannot be provided the flag stays false, and collect then
    // picks shader variants without shadows. A true flag also implies that a primary view exists.
    look.shadows =
        primary && look.sun && look.sun->shadows && q.shadowResolution > 0 && ensureShadowMap(q.shadowResolution);
}

// Uploads what stays the same for a whole camera pass. Each program remembers the pass it was last
// set up for, so it pays for this once per camera however many batches use it.
void GlRenderer::setPassUniforms(Program& p, const PassView& view) {
    // This early return leaves whatever program was bound before in place, which is why callers
    // bind theirs again after the call.
    if (p.pass == pass_) return;
    p.pass = pass_;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.loc[uViewProj], 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform3fv(p.loc[uCameraPos], 1, glm::value_ptr(view.position));
    glUniform3fv(p.loc[uCameraRight], 1, glm::value_ptr(view.right));
    glUniform3fv(p.loc[uCameraUp], 1, glm::value_ptr(view.up));
    // Wrapped each hour while still a double, because a float loses precision as it grows: just
    // below 3600 it still resolves about 1/4096 of a second.
    glUniform1f(p.loc[uTime], static_cast<float>(std::fmod(Time::time(), 3600.0)));
    glUniform3fv(p.loc[uAmbientSky], 1, glm::value_ptr(look_.ambientSky));
    glUniform3fv(p.loc[uAmbientGround], 1, glm::value_ptr(look_.ambientGround));
    // A camera that opts out of fog gets a zero vector, whose mode reads as no fog. collect makes
    // the same choice when it decides where fog is computed.
    const vec4 fog = view.camera && !view.camera->fog ? vec4(0.0f) : look_.fog;
    glUniform4fv(p.loc[uFog], 1, glm::value_ptr(fog));
    glUniform3fv(p.loc[uFogColor], 1, glm::value_ptr(look_.fogColor));
    glUniform3fv(p.loc[uFogGamma], 1, glm::value_ptr(look_.fogGamma));
    glUniform3fv(p.loc[uSkyZenith], 1, glm::value_ptr(look_.skyZenith));
    glUniform3fv(p.loc[uSkyHorizon], 1, glm::value_ptr(look_.skyHorizon));
    glUniform3fv(p.loc[uSkyGround], 1, glm::value_ptr(look_.skyGround));
    glUniform3fv(p.loc[uSunDir], 1, glm::value_ptr(look_.sunDir));
    glUniform3fv(p.loc[uSunColor], 1, glm::value_ptr(look_.sunColor));
    glUniform3fv(p.loc[uSunLinear], 1, glm::value_ptr(look_.sunLinear));
    // A location below zero means the linked program has no such uniform, so the light arrays need
    // not be built.
    if (p.loc[uLightCount] >= 0) {
        vec4 pos[8], col[8], dir[8];
        const int n = static_cast<int>(look_.localLights.size());
        for (int i = 0; i < n; ++i) {
            const Light& l = *look_.localLights[static_cast<size_t>(i)];
            pos[i] = vec4(l.transform().position(), std::max(l.range, 0.01f));
            // Light colours are authored like surface colours; lighting runs in linear space.
            col[i] = vec4(linear(rgb(l.color)) * l.intensity, 0.0f);
            // The fourth component is the cosine of half the cone: a 60 degree spot stores
            // cos(30), about 0.866. Other lights store -2, which is below every cosine and so
            // marks a light without a cone.
            dir[i] = l.type == LightType::Spot
                         ? vec4(l.transform().forward(), std::cos(glm::radians(0.5f * l.spotAngle)))
                         : vec4(0, 0, 0, -2);
        }
        glUniform1i(p.loc[uLightCount], n);
        if (n > 0) {
            glUniform4fv(p.loc[uLightPos], n, glm::value_ptr(pos[0]));
            glUniform4fv(p.loc[uLightColor], n, glm::value_ptr(col[0]));
            glUniform4fv(p.loc[uLightDir], n, glm::value_ptr(dir[0]));
        }
    }
    // Both values are written by renderShadowMap, which therefore has to run before the first
    // camera is drawn.
    if (look_.shadows && p.loc[uShadowMatrix] >= 0) {
        glUniformMatrix4fv(p.loc[uShadowMatrix], 1, GL_FALSE, glm::value_ptr(look_.shadowMatrix));
        glUniform3fv(p.loc[uShadowParams], 1, glm::value_ptr(look_.shadowParams));
    }
}

// [SECTION] Collecting and batching: culled items into instanced draws

void GlRenderer::collect(const PassView& view, std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent) {
    // Turns the live renderables into draw items for one view: layer mask, distance and frustum
    // tests first, then mesh, material and transform, and last `add`, which picks the shader flags
    // and the list. The items hold raw pointers into the scene and are meant to be drawn before
    // the scene changes.
    const Camera& cam = *view.camera;
    const QualityLevel& q = Quality::current();
    const auto mask = static_cast<uint32_t>(cam.cullingMask);
    // Static, so the mesh outlives the items: billboards store a bare pointer to it.
    static const std::shared_ptr<const Mesh> quad = primitiveMesh("quad");
    // Distance from the eye to the closest point of the box, and 0 when the eye is inside it. A
    // centre 10 m away along one axis with a half-size of 3 gives 7.
    auto nearestDistance = [&](const Bounds& b) {
        return glm::length(glm::max(glm::abs(b.center - view.position) - b.extents, vec3(0.0f)));
    };
    auto beyondDrawDistance = [&](const Bounds& b) { return nearestDistance(b) > q.drawDistance; };
    // Within the layer's cull distance, the quality's draw distance (unless `whateverDistance`)
    // and the view frustum.
    auto inView = [&](const Bounds& b, int layer, bool whateverDistance) {
        const vec3 d = b.center - view.position;
        bool visible = true;
        // A layer beyond the end of the list, or with a limit of 0 or less, has no distance limit
        // of its own.
        if (layer < static_cast<int>(cam.layerCullDistances.size()) &&
            cam.layerCullDistances[static_cast<size_t>(layer)] > 0.0f) {
            // Spherical limits measure the straight distance, the others the depth along the view.
            // An object 80 m ahead and 60 m to the side measures 100 or 80, so a limit of 90 drops
            // it only in the spherical case.
            const float measured = cam.layerCullSpherical ? glm::length(d) : glm::dot(d, view.forward);
            visible = measured <= cam.layerCullDistances[static_cast<size_t>(layer)] * q.layerCullScale;
        }
        // Each test runs only if the ones before it passed, so the frustum test comes last and an
        // object is counted as culled once at most.
        visible = visible && (whateverDistance || !beyondDrawDistance(b));
        visible = visible && boxVisible(view.planes, b);
        if (!visible) ++stats_.culled;
        return visible;
    };
    // The fog factor's steepest change per metre (0: no fog in this view).
    const vec4 fog = cam.fog ? look_.fog : vec4(0.0f);
    // Linear fog from 20 to 120 m changes by 1/100 per metre. An exponential fog is steepest where
    // it starts, and there its slope is the density. The floor guards against an end that equals
    // the start or lies before it.
    const float fogSlope = fog.x < 0.5f ? 0.0f : fog.x < 1.5f ? 1.0f / std::max(fog.w - fog.z, 0.001f) : fog.y;
    // Across a triangle with edges up to L whose nearest point is D away, the distance
    // interpolated from its corners exceeds the true one by at most L^2 / (6 D), and an
    // exponential fog bends by up to (slope L)^2 / 8 besides: per vertex while both keep the
    // factor within a 128th.
    auto fogPerVertex = [&](const DrawItem& item) {
        const mat4& m = item.model;
        // The longest axis of the model matrix, so that a mesh stretched in one direction is
        // judged by its longest possible edge.
        const float scale = std::max({glm::length(vec3(m[0])), glm::length(vec3(m[1])), glm::length(vec3(m[2]))});
        const float edge = gpuMesh(*item.mesh).longestEdge * scale;
        const float bend = fog.x > 1.5f ? fogSlope * fogSlope * edge * edge / 8.0f : 0.0f;
        // With a linear slope of 0.01 and the mesh 10 m away, edges of 2 m give 0.01 * 4 / 60 =
        // 0.0007, well within 1/128 = 0.0078, while edges of 10 m give 0.017 and need fog per
        // pixel. The floor of 0.01 keeps the division defined when the eye is inside the box.
        return fogSlope * edge * edge / (6.0f * std::max(item.nearest, 0.01f)) + bend <= 1.0f / 128.0f;
    };
    // Completes the item in place and then stores a copy in one of the two lists.
    auto add = [&](DrawItem& item) {
        ++stats_.visible;
        // Particles leave before the tests below, because their items carry neither mesh nor
        // material.
        if (item.kind == DrawItem::Particles) {
            transparent.push_back(item);
            return;
        }
        if (!item.mesh || item.mesh->indices.empty()) return;
        const Material& m = *item.material;
        item.materialKey = materialKey(m);
        // The flags select the shader variant in drawBatches and also split batches. Soft shadows
        // are requested only together with shadows, so no variant asks for them alone.
        const unsigned shadowFlags = look_.shadows ? kShadows | (q.softShadows ? kSoftShadows : 0u) : 0u;
        const unsigned localLights = look_.localLights.empty() ? 0u : kLocalLights;
        const unsigned gamma = q.fastGamma ? kFastGamma : 0u;
        // Light per vertex has no shadows or highlights to follow.
        const unsigned vertexLight = q.vertexLighting && !shadowFlags && !q.specular ? kVertexLight : 0u;
        switch (m.shader) {
            case ShaderKind::Lit:
            case ShaderKind::Transparent:
                item.flags = (q.specular ? kSpecular : 0u) | shadowFlags | localLights | gamma | vertexLight;
                break;
            case ShaderKind::Water:
                item.kind = DrawItem::Water, item.flags = kWater | (q.specular ? kSpecular : 0u) | gamma;
                break;
            case ShaderKind::Unlit:
            case ShaderKind::Sky:
            case ShaderKind::Particle:
                item.flags = kUnlit | gamma | vertexLight;
                break;
        }
        if (item.kind != DrawItem::Water && m.texture.empty()) item.flags |= kUntextured;
        // The comparison demands light per vertex and no local lights at once: with both bits
        // masked, only kVertexLight may remain. Unlit items never carry the local light bit, so
        // they can qualify even in a scene that has such lights.
        if ((item.flags & (kVertexLight | kLocalLights)) == kVertexLight && fogPerVertex(item))
            item.flags |= kVertexFog;
        if (item.kind == DrawItem::Water) {
            item.distance = 1e30f;  // big planes under everything else: first of the translucent pass
            transparent.push_back(item);
        } else if (m.transparent()) {
            transparent.push_back(item);
        } else {
            opaque.push_back(item);
        }
    };
    const std::vector<Renderable*> live = liveRenderables();
    // A covered ground serves this view while each box it relies on is live, unmoved and drawn
    // wherever it is in view: its layer seen by the camera at any distance, and beyond the reach
    // of the near plane, which would cut away its faces but not the ground further in.
    const float aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
    const float tanHalf = std::tan(glm::radians(0.5f * cam.fieldOfView));
    // Distance from the eye to the farthest corner of the near plane. With a near plane at 0.3, a
    // field of view of 60 degrees and an aspect of 1.78 this is 0.3 * 1.54, about 0.46 m. A box
    // closer than that could be cut open by the plane.
    const float nearReach =
        cam.orthographic ? glm::length(vec3(cam.orthographicSize * aspect, cam.orthographicSize, cam.nearClipPlane))
                         : cam.nearClipPlane * glm::length(vec3(tanHalf * aspect, tanHalf, 1.0f));
    // True only for a layer this camera sees without a cull distance. With a limit the box could
    // vanish while the ground left out beneath it is still in view.
    auto drawnAnywhere = [&](const Renderable& box) {
        const int layer = box.object().layer & 31;
        return (mask & (1u << layer)) && !(layer < static_cast<int>(cam.layerCullDistances.size()) &&
                                           cam.layerCullDistances[static_cast<size_t>(layer)] > 0.0f);
    };
    std::vector<const CoveredGround*> covered;
    for (const CoveredGround& g : coveredGround_) {
        // Counts the boxes that still meet every condition; the ground qualifies only if that is
        // all of them. If one of three has moved, the count is 2 and the plain tiles are drawn.
        // The bounds are compared exactly, so the smallest move disqualifies the cover.
        size_t drawn = 0;
        for (const Renderable* r : live)
            if (auto it = g.boxes.find(r); it != g.boxes.end() && drawnAnywhere(*r) && isCoveringBox(*r)) {
                const Bounds b = r->worldBounds();
                drawn +=
                    b.center == it->second.center && b.extents == it->second.extents && nearestDistance(b) > nearReach;
            }
        if (drawn == g.boxes.size()) covered.push_back(&g);
    }
    for (Renderable* r : live) {
        // Masking with 31 keeps the shift below within the 32 bits of the mask.
        const int layer = r->object().layer & 31;
        if (!(mask & (1u << layer))) continue;
        if (auto* t = componentCast<Terrain>(r)) {
            // Tile by tile: most of a large ground is behind the camera. The ground is the
            // backdrop up to the far plane: past the draw distance in its coarse form.
            const mat4 model = t->transform().localToWorld();
            // The cover must belong to this terrain in its present place. The equal tile count
            // keeps the index used below valid for the cover's list of sources.
            const auto found = std::find_if(covered.begin(), covered.end(), [&](const CoveredGround* g) {
                return g->terrain == t && g->toWorld == model && g->sources.size() == t->tiles().size();
            });
            const CoveredGround* cover = found == covered.end() ? nullptr : *found;
            for (size_t i = 0; i < t->tiles().size(); ++i) {
                const TerrainTile& tile = t->tiles()[i];
                const Bounds b = transformBounds(tile.bounds, model);
                // `true` waives the draw distance but not the layer limit or the frustum.
                if (!inView(b, layer, true)) continue;
                DrawItem item;
                item.source = r;
                item.receiveShadows = r->receiveShadows;
                item.distance = glm::length(b.center - view.position);
                item.nearest = nearestDistance(b);
                item.ground = true;
                // Decided by the nearest point of the tile, so a tile that reaches into the draw
                // distance keeps its full mesh throughout.
                item.mesh = item.nearest > q.drawDistance ? tile.distant.get() : tile.mesh.get();
                // Wholly within the draw distance, so is every box over it.
                const float farthest = glm::length(glm::abs(b.center - view.position) + b.extents);
                // The cover replaces a tile only if it was made from the mesh the tile has now. It
                // is also refused when any part of the tile lies past the draw distance, where
                // boxes are culled and would expose the gaps. With a draw distance of 200, a tile
                // from 180 to 230 m gets its full mesh without the cover.
                if (cover && cover->tiles[i] && cover->sources[i] == tile.mesh && farthest <= q.drawDistance)
                    item.mesh = cover->tiles[i].get();
                item.material = &t->material;
                item.model = model;
                add(item);
            }
            continue;
        }
        const Bounds b = r->worldBounds();
        // Unlike the ground, everything else disappears beyond the draw distance.
        if (!inView(b, layer, false)) continue;

        DrawItem item;
        item.source = r;
        item.receiveShadows = r->receiveShadows;
        item.distance = glm::length(b.center - view.position);
        item.nearest = nearestDistance(b);
        if (auto* mr = componentCast<MeshRenderer>(r)) {
            item.mesh = mr->currentMesh();
            // The switch scales with the size of the object: at a factor of 20, a radius of 2
            // changes over at 40 m. Radii under 0.5 count as 0.5, so small objects keep their
            // detail up to 10 m. A factor of 0 turns this off, and a mesh without a coarse form
            // stays as it is.
            if (q.coarseRoundsBeyond > 0.0f && item.distance > q.coarseRoundsBeyond * std::max(b.radius(), 0.5f))
                if (const Mesh* coarse = coarsePrimitive(item.mesh)) item.mesh = coarse;
            item.material = &mr->material;
            item.model = mr->transform().localToWorld();
        } else if (auto* w = componentCast<WaterSurface>(r)) {
            item.kind = DrawItem::Water;
            item.mesh = w->mesh();
            item.material = &w->material;
            item.model = w->transform().localToWorld();
        } else if (auto* s = componentCast<StripRenderer>(r)) {
            item.mesh = &s->mesh();
            item.material = &s->material;
        } else if (auto* bb = componentCast<Billboard>(r)) {
            item.mesh = quad.get();
            item.material = &bb->material;
            // The transform depends on the eye and the camera's rotation, so it is worked out anew
            // for each view.
            item.model = bb->facing(view.position, cam.transform().rotation());
            item.doubleSided = true;
        } else if (auto* ps = componentCast<ParticleSystem>(r)) {
            // An empty system would otherwise cost a draw call with no instances.
            if (ps->particleCount() == 0) continue;
            item.kind = DrawItem::Particles;
        } else {
            continue;
        }
        add(item);
    }
}

// Uploads the matrices of the whole list once, then walks it and draws each run of equal
// neighbours as one instanced call. Only neighbours merge, so the opaque list is sorted to bring
// equals together, while the translucent list keeps its order from back to front and merges just
// what already lies side by side.
void GlRenderer::drawBatches(std::vector<DrawItem>& items, const PassView& view, bool sortByMaterial) {
    if (items.empty()) return;
    // Items may share a draw only if everything set per batch is equal. Water also needs the same
    // source, because the wave values are read from the component and are not part of the material
    // key.
    auto sameBatch = [](const DrawItem& a, const DrawItem& b) {
        return a.kind == b.kind && a.kind != DrawItem::Particles && a.flags == b.flags &&
               a.materialKey == b.materialKey && a.mesh == b.mesh && a.receiveShadows == b.receiveShadows &&
               a.doubleSided == b.doubleSided && (a.kind != DrawItem::Water || a.source == b.source);
    };
    if (sortByMaterial) {
        // Equal draws side by side, each batch's instances nearest first; then whole batches by
        // their nearest instance, the ground last: the depth test then rejects most hidden
        // pixels before they are shaded, and the batches stay whole.
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            // The keys before the distance cover what sameBatch compares for opaque items, so
            // equal items end up adjacent. Reading the mesh id needs no null check here: `add`
            // drops items without a mesh and sends particles to the other list.
            if (a.flags != b.flags) return a.flags < b.flags;
            if (a.materialKey != b.materialKey) return a.materialKey < b.materialKey;
            if (a.mesh->id() != b.mesh->id()) return a.mesh->id() < b.mesh->id();
            if (a.receiveShadows != b.receiveShadows) return a.receiveShadows < b.receiveShadows;
            if (a.doubleSided != b.doubleSided) return a.doubleSided < b.doubleSided;
            return a.nearest < b.nearest;
        });
        struct Run {
            size_t begin, end;
        };
        // Kept between calls to reuse its memory, which is why it is cleared first.
        static std::vector<Run> runs;
        runs.clear();
        for (size_t i = 0; i < items.size();) {
            size_t j = i + 1;
            while (j < items.size() && sameBatch(items[i], items[j])) ++j;
            runs.push_back({i, j});
            i = j;
        }
        std::stable_sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) {
            // The first item of a run is its nearest, thanks to the sort above, and so stands for
            // the whole run. Runs at 12 and 3 m with a ground run at 0 m come out as 3, 12,
            // ground.
            const DrawItem &x = items[a.begin], &y = items[b.begin];
            if (x.ground != y.ground) return y.ground;
            return x.nearest < y.nearest;
        });
        ordered_.clear();
        for (const Run& r : runs) ordered_.insert(ordered_.end(), items.begin() + r.begin, items.begin() + r.end);
        // Swapping instead of copying lets both vectors keep their storage for the next call.
        items.swap(ordered_);
    }
    // One matrix per item in the final order of the list, with particles left out. The running
    // index `instance` below relies on exactly this layout.
    instances_.clear();
    for (const DrawItem& it : items)
        if (it.kind != DrawItem::Particles) instances_.push_back(it.model);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Handing over a new data store each time lets the driver keep the old one for draws still in
    // flight, instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(mat4)), instances_.data(),
                 GL_STREAM_DRAW);

    size_t instance = 0;
    for (size_t i = 0; i < items.size();) {
        const DrawItem& first = items[i];
        // Particles have no matrix in the buffer, so `instance` does not move here.
        if (first.kind == DrawItem::Particles) {
            drawParticles(first, view);
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < items.size() && sameBatch(first, items[j])) ++j;
        const auto count = static_cast<GLsizei>(j - i);
        // Without a program for these flags the batch is skipped, but its matrices are still
        // stepped over below.
        Program* p = program(ShaderSource::Surface, first.flags);
        if (p) {
            setPassUniforms(*p, view);
            glUseProgram(p->id);
            const Material& m = *first.material;
            // Colours are converted to linear, whereas alpha is coverage and is passed on as
            // authored.
            const vec3 color = linear(rgb(m.color)), second = linear(rgb(m.secondColor)),
                       glow = linear(rgb(m.emission));
            glUniform4f(p->loc[uColor], color.r, color.g, color.b, m.color.a);
            glUniform4f(p->loc[uSecondColor], second.r, second.g, second.b, m.secondColor.a);
            glUniform3fv(p->loc[uEmission], 1, glm::value_ptr(glow));
            glUniform1f(p->loc[uSmoothness], m.smoothness);
            glUniform2f(p->loc[uTiling], m.tiling.x, m.tiling.y);
            glUniform1f(p->loc[uReceiveShadows], first.receiveShadows ? 1.0f : 0.0f);
            if (first.kind == DrawItem::Water) {
                const auto* w = static_cast<const WaterSurface*>(first.source);
                glUniform3f(p->loc[uWave], w->waveHeight, w->waveLength, w->waveSpeed);
            }
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textureFor(m.texture));
            // The shadow map sits on unit 1. Going back to unit 0 afterwards keeps later texture
            // bindings from landing on the wrong unit.
            if (first.flags & kShadows) {
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, shadowTex_);
                glActiveTexture(GL_TEXTURE0);
            }
            if (first.doubleSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            GpuMesh& g = gpuMesh(*first.mesh);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
            // A matrix attribute takes four slots, 4 to 7, one per column. The offset selects the
            // first matrix of the batch: for instance 3, column 2 starts at 3 * 64 + 32 = 224
            // bytes. The pointers are stored in the mesh's vertex array, which other batches
            // share, so they are set again for each draw.
            for (int c = 0; c < 4; ++c)
                glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(mat4),
                                      reinterpret_cast<void*>(instance * sizeof(mat4) + 16 * static_cast<size_t>(c)));
            glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, count);
            ++stats_.drawCalls;
            // Three indices make a triangle: a mesh of 36 indices drawn 10 times adds 120.
            stats_.triangles += g.count / 3 * count;
        }
        // Runs even when the draw was skipped. Otherwise all later batches would read the matrices
        // of earlier items.
        instance += static_cast<size_t>(count);
        i = j;
    }
    glBindVertexArray(0);
}

// [SECTION] Particles and the sky

void GlRenderer::drawParticles(const DrawItem& item, const PassView& view) {
    // The cast relies on collect, which sets the kind Particles only for a ParticleSystem.
    const auto& ps = *static_cast<const ParticleSystem*>(item.source);
    const ParticleSettings& s = ps.settings;
    // Zero stands for particles that are not stretched. The floor keeps a stretched system apart
    // from them even when its setting is 0.
    const float stretch = s.render == ParticleRender::Stretched ? std::max(s.stretch, 1e-4f) : 0.0f;
    particleData_.clear();
    particleData_.reserve(ps.particles().size() * 12);
    for (const Particle& p : ps.particles()) {
        const Color c = ps.colorOf(p);
        // Twelve floats per particle: position, size, colour, velocity, stretch. The order and
        // count are a layout shared with the particle vertex array, so the two have to change
        // together.
        const float v[12] = {p.position.x, p.position.y, p.position.z, ps.sizeOf(p), c.r,          c.g,
                             c.b,          c.a,          p.velocity.x, p.velocity.y, p.velocity.z, stretch};
        particleData_.insert(particleData_.end(), v, v + 12);
    }
    setPassUniforms(particle_, view);
    glUseProgram(particle_.id);
    glUniform1f(particle_.loc[uAdditive], s.additive ? 1.0f : 0.0f);
    // Additive particles sum onto the picture, so their order among themselves does not matter.
    // The usual blending is restored at the end because the rest of the translucent list follows
    // in the same pass.
    if (s.additive) glBlendFunc(GL_ONE, GL_ONE);
    // Left disabled on return; drawBatches sets culling itself for each batch.
    glDisable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)), particleData_.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(particleVao_);
    // Six indices form one quad, repeated once per particle.
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(ps.particles().size()));
    ++stats_.drawCalls;
    stats_.triangles += 2 * static_cast<int>(ps.particles().size());
    glBindVertexArray(0);
    if (s.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Runs after the opaque pass so that the depth test spares the pixels already covered, and before
// the translucent pass so that those items blend over the sky.
void GlRenderer::drawSky(const PassView& view) {
    if (look_.sky.shader != ShaderKind::Sky) return;  // other sky materials: the clear colour is the sky
    setPassUniforms(sky_, view);
    glUseProgram(sky_.id);
    // With the translation removed, the inverse gives pure directions from the eye, wherever the
    // camera stands.
    mat4 rotationOnly = view.view;
    rotationOnly[3] = vec4(0, 0, 0, 1);
    const mat4 inv = glm::inverse(view.proj * rotationOnly);
    glUniformMatrix4fv(sky_.loc[uInvViewProj], 1, GL_FALSE, glm::value_ptr(inv));
    // A quarter below the horizon and lower the sky is its ground colour, which the camera
    // cleared to: the sky draws only the rows above, so the depth test does not visit the
    // whole screen (sampled every 8th row at both edges, with a margin of 8).
    int lowest = view.height;
    // Each sampled row becomes a height between -1 and 1, and the rays at its left and right ends
    // are turned back into world directions. Both ends are needed because a rolled camera tilts
    // the horizon. The lowest row where either ray is above the limit wins.
    for (int row = 0; row < view.height; row += 8) {
        const float y = (static_cast<float>(row) + 0.5f) / static_cast<float>(view.height) * 2.0f - 1.0f;
        for (const float x : {-1.0f, 1.0f}) {
            const vec4 far = inv * vec4(x, y, 1.0f, 1.0f);
            if (glm::normalize(vec3(far) / far.w).y > kSkyGroundBelow) lowest = std::min(lowest, row);
        }
    }
    // The true border may lie up to seven rows below the sampled one. If row 400 is the first hit
    // and row 392 missed, drawing starts at 392.
    lowest = std::max(0, lowest - 8);
    if (lowest >= view.height) return;  // looking straight down: no sky in view
    glEnable(GL_SCISSOR_TEST);
    // The scissor works in pixels of the target, hence the camera's own offset is added to the
    // row.
    glScissor(view.x, view.y + lowest, view.width, view.height - lowest);
    // A fragment on the far plane equals the cleared depth and would fail GL_LESS. Depth writes
    // are off, as the sky should not change what is tested later.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // The three vertices read no buffers, yet core GL requires some vertex array to be bound for a
    // draw.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    ++stats_.triangles;
    glBindVertexArray(0);
    // Puts back the depth state that the translucent pass expects.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_SCISSOR_TEST);
}

// [SECTION] Shadow map

void GlRenderer::renderShadowMap(const PassView& primary) {
    // Fits an orthographic view along the sun around the near part of the primary view, then draws
    // the depth of all casters in it. It fills the shadow fields of look_ that setPassUniforms
    // uploads, and reads the sun direction, so it runs after buildLook and before any camera.
    const QualityLevel& q = Quality::current();
    const Camera& cam = *primary.camera;
    const float dist = std::min(q.shadowDistance, cam.farClipPlane);
    // A sphere around the nearest `dist` metres of the view.
    const float tanHalf = cam.orthographic ? 0.0f : std::tan(glm::radians(0.5f * cam.fieldOfView));
    const float aspect = static_cast<float>(primary.width) / static_cast<float>(primary.height);
    // Half height and half width of the view at the far end of the shadow range. For an
    // orthographic camera they are the same at every depth.
    const float hh = cam.orthographic ? cam.orthographicSize : dist * tanHalf, hw = hh * aspect;
    // For a perspective view this is the point on the axis equally far from the eye and from the
    // far corners. With dist = 100 and hw² + hh² = 5000 it lies at 50 + 25 = 75, and the radius is
    // 75 as well. Very wide views would push it past the range, so it stops at dist.
    const float along = std::min(dist, 0.5f * dist + (hw * hw + hh * hh) / (2.0f * dist));
    const vec3 centre = primary.position + primary.forward * along;
    // When the centre was held at dist, the far corners are farther away than the eye, and the
    // larger of the two distances must win.
    const float radius = std::max(along, glm::length(vec3(hw, hh, dist - along)));

    const vec3 dir = look_.sunDir;
    // A sun almost straight above or below is nearly parallel to the usual up vector, which would
    // leave the rotation undefined, so Z is used as up instead.
    const quat rot = lookRotation(dir, std::abs(dir.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0));
    const float back = radius * 2.0f + 60.0f;  // casters up to this far behind the sphere still count
    const mat4 view = viewOf(centre - dir * back, rot);
    // Depth runs from the sun's side to past the sphere. A radius of 75 puts the viewpoint 210
    // back and the far plane at 360, with the sphere between 135 and 285.
    mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, back + radius * 2.0f);
    // Snap to whole texels so shadow edges do not crawl as the camera moves.
    const mat4 vp = proj * view;
    // The world origin in texels, counted from the middle of the map. A fixed world point has to
    // keep the same fraction of a texel in every frame, and the origin serves as that point.
    const vec4 origin = vp * vec4(0, 0, 0, 1) * (0.5f * shadowSize_);
    const vec2 snapped = glm::round(vec2(origin));
    // Shifts the projection by the rounding difference, converted from texels back to the range -1
    // to 1. An origin at 10.3 texels moves by -0.3, which on a map of 2048 is -0.6 / 2048. The
    // combined matrix has to be rebuilt afterwards.
    proj[3][0] += (snapped.x - origin.x) * 2.0f / shadowSize_;
    proj[3][1] += (snapped.y - origin.y) * 2.0f / shadowSize_;
    look_.shadowViewProj = proj * view;
    // Maps the range -1 to 1 onto 0 to 1, as texture coordinates and stored depths need.
    const mat4 bias = glm::translate(mat4(1.0f), vec3(0.5f)) * glm::scale(mat4(1.0f), vec3(0.5f));
    look_.shadowMatrix = bias * look_.shadowViewProj;
    const float texelWorld = 2.0f * radius / static_cast<float>(shadowSize_);
    // One texel in map coordinates, one and a half texels in world units, and 80 % of the shadow
    // range. With a radius of 75 and a map of 2048 a texel covers 0.073 m, so the second value is
    // 0.11.
    look_.shadowParams = {1.0f / static_cast<float>(shadowSize_), texelWorld * 1.5f, dist * 0.8f};

    vec4 planes[6];
    // Casters are tested against the sun's volume and not the camera's, since an object behind the
    // camera can still throw its shadow into view.
    frustumPlanes(look_.shadowViewProj, planes);
    std::vector<DrawItem> casters;
    for (Renderable* r : liveRenderables()) {
        if (!r->castShadows) continue;
        const Mesh* mesh = nullptr;
        mat4 model{1.0f};
        if (auto* mr = componentCast<MeshRenderer>(r)) {
            // Transparent and unlit surfaces cast nothing. Renderables that are neither meshes nor
            // terrain leave `mesh` null and drop out below.
            if (mr->material.transparent() || mr->material.shader == ShaderKind::Unlit) continue;
            mesh = mr->currentMesh();
            model = mr->transform().localToWorld();
        } else if (auto* t = componentCast<Terrain>(r)) {
            model = t->transform().localToWorld();
            for (const TerrainTile& tile : t->tiles()) {
                if (!boxVisible(planes, transformBounds(tile.bounds, model))) continue;
                DrawItem it;
                // The ground casts with its full mesh at any distance, without the coarse or
                // covered forms that collect may choose.
                it.mesh = tile.mesh.get();
                it.model = model;
                it.ground = true;
                casters.push_back(it);
            }
            continue;
        }
        if (!mesh || mesh->indices.empty() || !boxVisible(planes, r->worldBounds())) continue;
        DrawItem it;
        it.mesh = mesh;
        it.model = model;
        casters.push_back(it);
    }
    // Brings equal meshes together, so that each run below becomes one instanced draw.
    std::sort(casters.begin(), casters.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.mesh->id() < b.mesh->id(); });
    // The array and the GL buffer are shared with drawBatches. Each user fills them again before
    // drawing, so nothing may be expected to remain in them.
    instances_.clear();
    for (const DrawItem& c : casters) instances_.push_back(c.model);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    // A clear obeys both the scissor and the depth mask, so both are set before it; state left by
    // an earlier pass could otherwise keep part of the old map.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Thin parts (planes, boards) cast from both sides. The ground casts from the faces turned
    // away from the sun only: they hide what a hill shades as well as its lit faces do, and a
    // flat ground then costs the map nothing (and shades none of itself by mistake).
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the sun, more so on slanted faces, so that a lit
    // surface does not shadow itself through limited precision.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth_.id);
    // Set directly and not through setPassUniforms, because this pass looks from the sun and needs
    // nothing else.
    glUniformMatrix4fv(depth_.loc[uViewProj], 1, GL_FALSE, glm::value_ptr(look_.shadowViewProj));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(mat4)), instances_.data(),
                 GL_STREAM_DRAW);
    for (size_t i = 0; i < casters.size();) {
        size_t j = i + 1;
        while (j < casters.size() && casters[j].mesh == casters[i].mesh) ++j;
        if (casters[i].ground)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        GpuMesh& g = gpuMesh(*casters[i].mesh);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Every caster has a matrix, so its index in the list is also its place in the buffer: the
        // run starting at caster 5 begins at 320 bytes.
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(mat4),
                                  reinterpret_cast<void*>(i * sizeof(mat4) + 16 * static_cast<size_t>(c)));
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
        ++stats_.drawCalls;
        stats_.triangles += g.count / 3 * static_cast<int>(j - i);
        i = j;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The offset and the culled side go back to normal here; framebuffer and viewport are set by
    // each camera for itself.
    glCullFace(GL_BACK);
}

// [SECTION] Cameras: one camera into its target, all cameras in order

void GlRenderer::drawCamera(const Camera& cam, const Target& target) {
    // Draws one camera in a fixed order: clear, opaque items, sky, translucent items. It relies on
    // look_ and the shadow map being ready, and may run many times a frame into different targets.
    const PassView view = makeView(cam, target.width, target.height);
    // A new number makes every program upload its pass uniforms again for this view; without it
    // they would keep the previous camera's matrices.
    ++pass_;
    ++stats_.cameras;
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(view.x, view.y, view.width, view.height);
    // A clear ignores the viewport but obeys the scissor, so this keeps it from wiping the other
    // cameras on the same target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.width, view.height);
    // With depth writes off, the depth clear below would have no effect.
    glDepthMask(GL_TRUE);
    GLbitfield clear = 0;
    switch (cam.clearFlags) {
        case CameraClear::Skybox:
            // The sky's colour from a quarter below the horizon down, where drawSky leaves off.
            glClearColor(look_.skyGround.r, look_.skyGround.g, look_.skyGround.b, 1.0f);
            if (look_.sky.shader != ShaderKind::Sky)
                glClearColor(look_.sky.color.r, look_.sky.color.g, look_.sky.color.b, 1.0f);
            clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        case CameraClear::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
            clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        // Keeps the colours already there and forgets their depth, so this camera draws on top of
        // the earlier ones.
        case CameraClear::Depth:
            clear = GL_DEPTH_BUFFER_BIT;
            break;
        case CameraClear::Nothing:
            break;
    }
    if (clear) glClear(clear);
    glDisable(GL_SCISSOR_TEST);

    // The lists are members to reuse their memory and are filled anew for each camera.
    opaque_.clear();
    transparent_.clear();
    collect(view, opaque_, transparent_);

    // Sets the full state instead of trusting what is left over: the last draws of the previous
    // camera may have ended with culling off.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    drawBatches(opaque_, view, true);
    if (cam.clearFlags == CameraClear::Skybox) drawSky(view);

    // Farthest first by the centre of the box, so nearer surfaces blend over those behind. Being
    // stable, it keeps the order of collect for equal distances, and so it does not flicker
    // between frames on ties.
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent items are still hidden by opaque ones but write no depth, so they cannot cut out
    // others drawn after them.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);  // strips lie on the ground they mark
    glPolygonOffset(-1.0f, -2.0f);
    drawBatches(transparent_, view, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Sorts the cameras, builds one look and one shadow map for all of them, draws the cameras with a
// target texture and then those on the screen, and resolves the screen at the end.
void GlRenderer::renderCameras(Target& screen) {
    std::vector<Camera*> cams = liveCameras();
    // Target cameras go first so that their textures are up to date when a screen camera shows
    // them. Within each group a lower depth is drawn earlier, and equal depths keep the order in
    // which they were found.
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        const bool at = !a->targetTexture.empty(), bt = !b->targetTexture.empty();
        if (at != bt) return at;  // render-target cameras first
        return a->depth < b->depth;
    });
    // The shadow map follows the view that fills most of the screen.
    const Camera* primary = nullptr;
    float best = -1.0f;
    for (const Camera* c : cams) {
        // The bonus of 2 puts any screen camera ahead of those with a texture: a quarter of the
        // screen scores 2.25, a full texture 1. On a tie the later camera wins, which is the one
        // drawn on top.
        const float area = (c->targetTexture.empty() ? 2.0f : 0.0f) + c->rect.z * c->rect.w;
        if (area >= best) best = area, primary = c;
    }
    PassView primaryView;
    if (primary) primaryView = makeView(*primary, screen.width, screen.height);
    buildLook(look_, primary ? &primaryView : nullptr);
    // The flag is set only when there was a primary view, so primaryView is filled in here.
    if (look_.shadows) renderShadowMap(primaryView);

    for (const Camera* c : cams) {
        if (c->targetTexture.empty()) continue;
        // Creates the entry on first use. Cameras that name the same texture share one target.
        Target& t = renderTargets_[c->targetTexture];
        const int w = std::max(1, static_cast<int>(c->targetSize.x)),
                  h = std::max(1, static_cast<int>(c->targetSize.y));
        // Has to be read before ensureTarget, which may bring the target to the new size and so
        // hide the change.
        const bool fresh = !t.fbo || t.width != w || t.height != h;
        if (!ensureTarget(t, w, h, 0)) continue;
        // An interval of 3 draws on frames 0, 3 and 6 and keeps the old picture in between. A new
        // or resized target has no picture to keep and is drawn at once.
        if (!fresh && c->drawInterval > 1 && frame_ % static_cast<uint64_t>(c->drawInterval) != 0) continue;
        drawCamera(*c, t);
    }
    // The shadow map and the texture cameras leave their own framebuffer and viewport bound, and
    // the clear below must reach the whole screen.
    glBindFramebuffer(GL_FRAMEBUFFER, screen.fbo);
    glViewport(0, 0, screen.width, screen.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Black where no camera draws, unless the first camera clears the whole screen itself (a
    // software rasterizer pays for every cleared pixel).
    const auto first = std::find_if(cams.begin(), cams.end(), [](const Camera* c) { return c->targetTexture.empty(); });
    bool covered = false;
    // Only these two modes clear colour as well as depth. The rectangle is checked in pixels by
    // the same makeView that drawCamera uses, so the two cannot disagree through rounding. A first
    // camera on the left half leaves `covered` false, and the whole screen is cleared.
    if (first != cams.end() &&
        ((*first)->clearFlags == CameraClear::Skybox || (*first)->clearFlags == CameraClear::SolidColor)) {
        const PassView v = makeView(**first, screen.width, screen.height);
        covered = v.x == 0 && v.y == 0 && v.width == screen.width && v.height == screen.height;
    }
    glClearColor(0, 0, 0, 1);
    if (!covered) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Camera* c : cams)
        if (c->targetTexture.empty()) drawCamera(*c, screen);
    // Comes after the last screen camera, so the resolved picture contains all of them.
    resolve(screen);
}

}  // namespace eng
