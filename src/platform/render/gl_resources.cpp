// GPU resources of the renderer: programs, mesh buffers, textures, framebuffers, shadow map.
#include <malloc.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/billboard.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/ground_cover.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality.h"
#include "platform/render/render_world.h"
#include "platform/render/strip_renderer.h"
#include "platform/render/terrain.h"
#include "platform/render/texture.h"
#include "platform/render/water_surface.h"
#include "platform/window/window.h"

namespace eng {

namespace {

// Indexed by the Uniform enum: link() stores the location of name i in loc[i], so the names must
// stand in exactly the enum's order. uTex, for example, is enumerator 8 and the ninth name here.
// Two names swapped would still compile and link, but each value would reach the wrong uniform; an
// enumerator added without a name leaves a null pointer at the end.
const char* const kUniformNames[kUniformCount] = {
    "uViewProj",       "uTiling",    "uTime",       "uWave",       "uColor",         "uSecondColor",  "uEmission",
    "uSmoothness",     "uTex",       "uCameraPos",  "uAmbientSky", "uAmbientGround", "uFog",          "uFogColor",
    "uLightCount",     "uLightPos",  "uLightColor", "uLightDir",   "uShadowMap",     "uShadowMatrix", "uShadowParams",
    "uReceiveShadows", "uSkyZenith", "uSkyHorizon", "uSkyGround",  "uSunDir",        "uSunColor",     "uInvViewProj",
    "uCameraRight",    "uCameraUp",  "uAdditive",   "uSunLinear",  "uFogGamma",
};

// Builds one program and fills its location table. The texture units are program state, so they
// are set once here and hold for the program's life: uTex reads unit 0, uShadowMap unit 1. A
// program without one of these samplers has location -1 for it, which glUniform1i ignores. On
// failure p.id is 0 and `error` is what buildProgram reported.
bool link(Program& p, ShaderSource source, const std::string& version, bool gles, unsigned flags, std::string& error) {
    p.id = buildProgram(source, version, gles, flags, error);
    if (!p.id) return false;
    for (int i = 0; i < kUniformCount; ++i) p.loc[i] = glGetUniformLocation(p.id, kUniformNames[i]);
    // glUniform1i acts on the program in use, so this has to come before the two calls below. The
    // program stays in use afterwards.
    glUseProgram(p.id);
    glUniform1i(p.loc[uTex], 0);
    glUniform1i(p.loc[uShadowMap], 1);
    return true;
}

// GPU copies of meshes unused this long are freed, unless the loaded scene's: a new scene
// unpins the last one's, which go this way too.
constexpr uint64_t kUnusedFrames = 300;

}  // namespace

// Called once by the constructor, with the window's context current. The order matters: gles_ and
// versionLine_ feed every shader build, and software_ has to be known before the sample limit and
// the anisotropy limit are settled. After a false return the constructor logs `error` and ok stays
// false, so renderFrame only clears the window.
bool GlRenderer::init() {
    gles_ = window_.gles();
    versionLine_ = window_.glslVersion();
    std::string err;
    // Surface variant 0 is built here as well, so a surface shader that does not compile fails the
    // start and not the first draw. The other variants are built when program() is first asked for
    // them.
    if (!link(sky_, ShaderSource::Sky, versionLine_, gles_, 0, err) ||
        !link(particle_, ShaderSource::Particle, versionLine_, gles_, 0, err) ||
        !link(depth_, ShaderSource::Depth, versionLine_, gles_, 0, err) || !program(ShaderSource::Surface, 0)) {
        // link() reports into err, but program() writes its message to the member `error` itself;
        // whichever of the two was set is kept.
        error = err.empty() ? error : err;
        return false;
    }
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    // Software rasterizers shade every sample: 4x MSAA costs them over ten times the frame, and
    // anisotropic filtering at grazing angles seconds a frame.
    const std::string rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader"})
        if (rendererName.find(soft) != std::string::npos) software_ = true;
    if (software_) {
        // With a limit of 0, samplesFor() answers 0 for every request: for 4x MSAA, min(4, 0) = 0.
        maxSamples_ = 0;
        logInfo("renderer: no multisampling or anisotropic filtering on the software rasterizer " + rendererName);
        // The software driver allocates and frees vertex buffers of megabytes on every draw;
        // glibc would map and unmap each of them (a quarter of the frame went to page faults).
        // Kept in the heap instead, they are reused from frame to frame.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        // The heap keeps up to 64 MiB of free memory at its top before giving it back to the
        // system. Without this, blocks kept off mmap by the 32 MiB threshold could still be
        // returned and faulted in again.
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    }
    Quality::setRecommendedLevel(software_ ? 1 : 2);
    GLint rb = 0, tex = 0, vp[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &rb);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &tex);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, vp);
    // The longest side that works as renderbuffer, texture and viewport at once, which is what a
    // Target needs. With limits of 16384, 8192 and 16384 x 16384 it is 8192. maxTextureSize_ is
    // kept apart because a picture that is only sampled does not have to fit the other two.
    maxSize_ = std::min({rb, tex, vp[0], vp[1]});
    maxTextureSize_ = tex;
    GLint depthBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Asks about the window's own framebuffer, hence the bind to 0 just before; GL_DEPTH is the
    // name of its depth buffer, where a framebuffer object would take GL_DEPTH_ATTACHMENT. With
    // fewer than 16 bits renderFrame never draws the scene straight into the window.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    windowDepth_ = depthBits >= 16;
    if (!software_ && (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                       epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))) {
        GLfloat a = 0;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &a);
        // Stays 0 without the extension or on a software rasterizer, and applyTextureFiltering()
        // then leaves the anisotropy parameter alone.
        maxAnisotropy_ = a;
    }

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Must exist before the first gpuMesh() call: each mesh's vertex array records this buffer's
    // name for its instance attributes.
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &particleBuffer_);
    glGenVertexArrays(1, &emptyVao_);

    // The particle quad: corners -0.5..0.5, with per-particle attributes 4..6.
    const float corners[] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
    // Two triangles sharing the diagonal from corner 0 to corner 2, both counter-clockwise.
    const uint16_t quad[] = {0, 1, 2, 0, 2, 3};
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &quadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glGenBuffers(1, &quadIbo_);
    // The element buffer binding is part of the vertex array, so it has to be made while
    // particleVao_ is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    // Each particle is 12 floats, 48 bytes, read as three vec4 at byte offsets 0, 16 and 32. The
    // data put into particleBuffer_ must keep this layout. The divisor of 1 moves on once per
    // particle, not once per corner.
    for (int i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, 48,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(16 * i)));
        glVertexAttribDivisor(4 + i, 1);
    }
    glBindVertexArray(0);

    // Only the name is made here; ensureShadowMap() attaches the depth texture once a size is
    // asked for.
    glGenFramebuffers(1, &shadowFbo_);
    return true;
}

// Sky, particle and depth have one program each and ignore `flags`; surface programs are built on
// first use, one per flags value. Returns null for a surface variant that failed to build, so
// callers have to check.
Program* GlRenderer::program(ShaderSource source, unsigned flags) {
    if (source != ShaderSource::Surface)
        return source == ShaderSource::Sky ? &sky_ : source == ShaderSource::Particle ? &particle_ : &depth_;
    auto it = surfacePrograms_.find(flags);
    if (it != surfacePrograms_.end()) return it->second.id ? &it->second : nullptr;
    Program p;
    std::string err;
    if (!link(p, source, versionLine_, gles_, flags, err)) {
        error = "surface shader (variant " + std::to_string(flags) + "): " + err;
        logError("renderer: " + error);
    }
    // A failed variant is stored too, with id 0, so it is compiled and logged once and not on
    // every draw. Entries of a std::map do not move when others are added, so the pointers handed
    // out stay valid until releaseAll().
    auto& slot = surfacePrograms_[flags] = p;
    return slot.id ? &slot : nullptr;
}

// Finds the GPU copy by mesh id and uploads again when the mesh's version differs from the
// uploaded one; vertices changed without a new version are not picked up. Each call also marks the
// copy as used this frame, which holds off purgeUnused(). The reference survives later insertions,
// but not the erasing of its entry.
GpuMesh& GlRenderer::gpuMesh(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.id()];
    g.lastUsed = frame_;
    // The vao test is needed as well: a fresh entry has version 0, which alone could match a mesh
    // whose version is also 0.
    if (g.vao && g.version == mesh.version()) return g;
    if (!g.vao) {
        ++stats_.created;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        // The attribute layout is recorded once. Later uploads refill the same buffers, so the
        // vertex array stays right without being set up again.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        constexpr GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        // Per-instance model matrix; its offset is set per batch.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // A mat4 attribute takes four slots, one per column: 4 to 7, at byte offsets 0, 16, 32 and
        // 48 of each 64-byte matrix. The divisor makes all vertices of an instance read the same
        // matrix.
        for (int i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(mat4),
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(16 * i)));
            glVertexAttribDivisor(4 + i, 1);
        }
    } else {
        // Also brings back g.ibo as the element buffer, which the index upload below relies on.
        glBindVertexArray(g.vao);
    }
    // On the first pass the instance buffer is still bound at this point; without this bind the
    // vertices would be written into it.
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(mesh.indices.size());
    g.longestEdge = 0.0f;
    // Walks whole triangles, ignoring one or two leftover indices, and measures the edges 0-1, 1-2
    // and 2-0; the modulo closes the last one, (2 + 1) % 3 = 0. A right triangle with legs 3 and 4
    // gives 5. Edges with an index beyond the vertices are skipped.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t a = mesh.indices[i + k], b = mesh.indices[i + (k + 1) % 3];
            if (a < mesh.vertices.size() && b < mesh.vertices.size())
                g.longestEdge =
                    std::max(g.longestEdge, glm::distance(mesh.vertices[a].position, mesh.vertices[b].position));
        }
    g.version = mesh.version();
    return g;
}

// Works in three steps: unpin the old meshes, make the textures and pin the meshes of both scenes,
// then work out the ground hidden under boxes. Textures come from a walk over all objects, meshes
// only from what each scene's RenderWorld lists.
void GlRenderer::prepareScenes() {
    if (!ok) return;
    // Everything is unpinned first and what is still live is pinned again below. The rest goes
    // through purgeUnused() once it has not been used for long enough.
    for (auto& [id, g] : meshes_) g.ofLoadedScene = false;
    // Accepts null and meshes without indices and does nothing for them, so the calls below need
    // no checks of their own.
    auto keep = [&](const Mesh* m) {
        if (m && !m->indices.empty()) gpuMesh(*m).ofLoadedScene = true;
    };
    for (Scene* s : {engine().activeScene(), &engine().persistentScene()}) {
        if (!s) continue;
        std::vector<SceneObject*> objects = s->roots();
        // The list grows while it is walked: children are appended behind their parent until the
        // whole hierarchy is covered. It has to be an index loop, since push_back may move the
        // storage and invalidate iterators.
        for (size_t i = 0; i < objects.size(); ++i) {
            for (Transform* child : objects[i]->transform.children()) objects.push_back(&child->object());
            for (const auto& c : objects[i]->components()) {
                if (auto* mr = componentCast<MeshRenderer>(c.get()))
                    textureFor(mr->material.texture);
                else if (auto* t = componentCast<Terrain>(c.get()))
                    textureFor(t->material.texture);
                else if (auto* w = componentCast<WaterSurface>(c.get()))
                    textureFor(w->material.texture);
                else if (auto* st = componentCast<StripRenderer>(c.get()))
                    textureFor(st->material.texture);
                else if (auto* b = componentCast<Billboard>(c.get()))
                    textureFor(b->material.texture);
            }
        }
        auto* world = s->findService<RenderWorld>();
        if (!world) continue;
        for (Renderable* r : world->renderables) {
            if (auto* mr = componentCast<MeshRenderer>(r)) {
                keep(mr->currentMesh());
                // The coarse form is uploaded along with the full one, so that switching between
                // them does not upload in the middle of a frame.
                keep(coarsePrimitive(mr->currentMesh()));
            } else if (auto* t = componentCast<Terrain>(r)) {
                for (const TerrainTile& tile : t->tiles()) {
                    keep(tile.mesh.get());
                    keep(tile.distant.get());
                }
            } else if (auto* w = componentCast<WaterSurface>(r)) {
                keep(w->mesh());
            }
        }
    }
    keep(primitiveMesh("quad").get());  // billboards

    // The old entries hold raw pointers to terrains and boxes of the scenes prepared last time, so
    // they go before new ones are made.
    coveredGround_.clear();
    for (Scene* s : {engine().activeScene(), &engine().persistentScene()}) {
        auto* world = s ? s->findService<RenderWorld>() : nullptr;
        if (!world) continue;
        std::vector<const Renderable*> boxes;
        std::vector<Bounds> bounds;
        // boxes, bounds and, further down, relied run in parallel: index i is the same box in all
        // three. Boxes only cover ground of their own scene, as the lists start anew for each.
        for (const Renderable* r : world->renderables)
            if (isCoveringBox(*r)) boxes.push_back(r), bounds.push_back(r->worldBounds());
        if (boxes.empty()) continue;
        for (const Renderable* r : world->renderables) {
            const auto* t = componentCast<Terrain>(r);
            if (!t) continue;
            CoveredGround g;
            g.terrain = t;
            g.toWorld = t->transform().localToWorld();
            std::vector<bool> relied(boxes.size(), false);
            bool any = false;
            // sources and tiles stay in step, one entry per terrain tile, with a null in tiles
            // where nothing is hidden. relied gathers over all tiles which boxes were used to
            // leave out cells.
            for (const TerrainTile& tile : t->tiles()) {
                g.sources.push_back(tile.mesh);
                g.tiles.push_back(uncoveredTile(*tile.mesh, g.toWorld, bounds, relied));
                keep(g.tiles.back().get());
                any = any || g.tiles.back();
            }
            // Ground without a single hidden cell gets no entry.
            if (!any) continue;
            // Only the boxes that hide something are recorded, with their bounds at this moment.
            // If only the second of three boxes covers ground, the map holds just that one, and
            // moving the other two does not matter.
            for (size_t i = 0; i < boxes.size(); ++i)
                if (relied[i]) g.boxes.emplace(boxes[i], bounds[i]);
            coveredGround_.push_back(std::move(g));
        }
    }
}

// Loads and uploads on first use, then answers from textures_. Never returns 0 once init() has
// succeeded: an empty name or an empty picture gives white_.
GLuint GlRenderer::textureFor(const std::string& name) {
    if (name.empty()) return white_;
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    ++stats_.created;
    const PixelImage& loaded = textureImage(name);
    // A picture larger than the GPU takes would fail to upload, and the GL error would surface
    // later in whatever asks for errors next (a screenshot): it is drawn smaller instead.
    PixelImage fitted;
    if (maxTextureSize_ > 0 && (loaded.width > maxTextureSize_ || loaded.height > maxTextureSize_)) {
        fitted = fitWithin(loaded, maxTextureSize_);
        logWarning("texture " + name + ": " + std::to_string(loaded.width) + "x" + std::to_string(loaded.height) +
                   " pixels, more than the " + std::to_string(maxTextureSize_) + " this GPU takes; drawn at " +
                   std::to_string(fitted.width) + "x" + std::to_string(fitted.height));
    }
    const PixelImage& img = fitted.empty() ? loaded : fitted;
    // An empty picture keeps this value and is cached under its name below, so loading is not
    // tried again on every draw.
    GLuint id = white_;
    if (!img.empty()) {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        // The mipmap filter below needs the full chain; a texture lacking levels is incomplete and
        // does not sample as its picture.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        if (anisotropy_ > 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy_);
    }
    textures_.emplace(name, id);
    return id;
}

// Runs every frame but touches the textures only when the quality level's settings have changed.
// The wanted value is capped by the GPU: a level asking for 16 on a GPU that allows 8 gets 8.
// Textures made later read the same two members in textureFor().
void GlRenderer::applyTextureFiltering() {
    const QualityLevel& q = Quality::current();
    const float wanted = std::min(maxAnisotropy_, static_cast<float>(q.anisotropy));
    const bool anisotropyChanged = wanted != anisotropy_ && maxAnisotropy_ > 0.0f;
    if (!anisotropyChanged && q.trilinear == trilinear_) return;
    anisotropy_ = wanted;
    trilinear_ = q.trilinear;
    for (const auto& [name, id] : textures_) {
        // Names without a picture share white_, which keeps its nearest filter.
        if (id == white_) continue;
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
        // GL rejects values below 1, so a level with anisotropy 0 sets 1, which switches the
        // filter off again on textures that had it.
        if (maxAnisotropy_ > 0.0f)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::max(anisotropy_, 1.0f));
    }
}

// With a GPU limit of 4, a request for 8 gives 4, 2 gives 2, and 1 or less gives 0. A single
// sample counts as none, so a limit of 1 also ends in 0 and the target gets a plain texture.
int GlRenderer::samplesFor(int msaa) const {
    const int samples = msaa > 1 ? std::min(msaa, static_cast<int>(maxSamples_)) : 0;
    return samples == 1 ? 0 : samples;
}

// Keeps a target that already fits and otherwise rebuilds it, losing its contents. On failure
// `error` is set and the target is left empty. A rebuild ends with framebuffer 0 bound, so callers
// bind the target themselves.
bool GlRenderer::ensureTarget(Target& t, int width, int height, int samples) {
    // Converted before the comparison, because t.samples holds what the GPU gave. Otherwise a
    // request for 8 on a GPU limited to 4 would never match and the target would be rebuilt each
    // frame.
    samples = samplesFor(samples);
    if (t.fbo && t.width == width && t.height == height && t.samples == samples) return true;
    freeTarget(t);
    if (width <= 0 || height <= 0 || width > maxSize_ || height > maxSize_) {
        error = "framebuffer of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels exceeds the GL limit of " + std::to_string(maxSize_);
        return false;
    }
    // Stored before anything is created: freeTarget() looks at t.samples to tell which kind of
    // object t.color is, also when the framebuffer turns out incomplete.
    t.width = width, t.height = height, t.samples = samples;
    // These textures have a single level, so the minifying filter must not ask for mipmaps.
    // Clamping keeps the opposite edge from bleeding in when the picture is filtered.
    auto colorTexture = [&](GLuint& tex) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    // Multisampled drawing goes to renderbuffers, which shaders cannot sample, so a second
    // framebuffer with a texture receives the resolved picture. Colour and depth need the same
    // sample count for the framebuffer to be complete.
    if (samples) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        colorTexture(t.color);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    }
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (samples) {
        glGenFramebuffers(1, &t.resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFbo);
        colorTexture(t.resolveColor);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.resolveColor, 0);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    } else {
        // Without multisampling the resolve names are aliases of the drawing ones, so readers can
        // use resolveFbo and resolveColor for either kind of target.
        t.resolveFbo = t.fbo;
        t.resolveColor = t.color;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "incomplete framebuffer of " + std::to_string(width) + " x " + std::to_string(height);
        freeTarget(t);
        return false;
    }
    return true;
}

// Leaves the target empty, and does nothing harmful to one that already is. The resolve objects
// are deleted only for a multisampled target, since otherwise they are the same names as fbo and
// color.
void GlRenderer::freeTarget(Target& t) {
    if (t.samples) {
        glDeleteRenderbuffers(1, &t.color);
        glDeleteFramebuffers(1, &t.resolveFbo);
        glDeleteTextures(1, &t.resolveColor);
    } else if (t.color) {
        glDeleteTextures(1, &t.color);
    }
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    t = Target{};
}

// Averages the samples into the readable texture; a single-sampled target already is its own.
// Resolving needs source and destination of equal size, so scaling to the window is left to
// present(). Both framebuffer bindings are changed and not restored.
void GlRenderer::resolve(const Target& t) {
    if (!t.samples) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFbo);
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// Makes shadowTex_ ready at the given size, reusing it when the size is unchanged. False means
// there is no shadow map: a size of 0 or less frees the old one, and an incomplete framebuffer
// drops the new one with a warning.
bool GlRenderer::ensureShadowMap(int size) {
    if (shadowTex_ && shadowSize_ == size) return true;
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowTex_ = 0;
    shadowSize_ = 0;
    if (size <= 0) return false;
    size = std::min(size, static_cast<int>(maxSize_));
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of a depth comparison, not the depth: with 0.40 stored, a
    // reference of 0.35 gives 1 (lit) and 0.60 gives 0 (shadowed). Together with the linear
    // filter, neighbouring results can be blended, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; desktop GL
    // 3.3 may otherwise call the framebuffer incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        logWarning("renderer: shadow map framebuffer incomplete; shadows off");
        glDeleteTextures(1, &shadowTex_);
        shadowTex_ = 0;
        return false;
    }
    shadowSize_ = size;
    return true;
}

// renderFrame calls this every 120 frames, so an unpinned mesh goes 301 to 420 frames after its
// last use. GpuMesh references must not be held across the call.
void GlRenderer::purgeUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.ofLoadedScene && frame_ - it->second.lastUsed > kUnusedFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// Needs the GL context, so the destructor calls it only while the window is open. It also works
// after an init() that stopped halfway, since GL ignores deleting the name 0.
void GlRenderer::releaseAll() {
    for (auto& [id, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    meshes_.clear();
    // Entries that share white_ are skipped; it is deleted once, further down.
    for (auto& [name, t] : textures_)
        if (t != white_) glDeleteTextures(1, &t);
    textures_.clear();
    for (auto& [name, t] : renderTargets_) freeTarget(t);
    renderTargets_.clear();
    freeTarget(scene_);
    freeTarget(capture_);
    for (auto& [flags, p] : surfacePrograms_)
        if (p.id) glDeleteProgram(p.id);
    surfacePrograms_.clear();
    for (Program* p : {&sky_, &particle_, &depth_})
        if (p->id) glDeleteProgram(p->id);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (white_) glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &particleBuffer_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteBuffers(1, &quadIbo_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    // The queries are made by the constructor after init(), so they are 0 when init() failed or
    // timer queries are not available.
    for (TimerSlot& t : timers_)
        if (t.query) glDeleteQueries(1, &t.query);
}

}  // namespace eng
