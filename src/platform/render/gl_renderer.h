// GlRenderer: the GL state behind eng::Renderer (internal to the render module). Its member
// definitions are spread over gl_resources.cpp (buffers, textures, targets, programs),
// gl_scene_pass.cpp (culling, batching, drawing a camera) and gl_renderer.cpp (the frame,
// timing, capture).
#pragma once

#include <epoxy/gl.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/gl_shaders.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace eng {

class Camera;
class Light;
class ParticleSystem;
class Renderable;
class Scene;
class Terrain;
class Window;
class WaterSurface;

/// Uniforms every program may have; missing ones have location -1 and are skipped by GL.
enum Uniform {
    uViewProj,
    uTiling,
    uTime,
    uWave,
    uColor,
    uSecondColor,
    uEmission,
    uSmoothness,
    uTex,
    uCameraPos,
    uAmbientSky,
    uAmbientGround,
    uFog,
    uFogColor,
    uLightCount,
    uLightPos,
    uLightColor,
    uLightDir,
    uShadowMap,
    uShadowMatrix,
    uShadowParams,
    uReceiveShadows,
    uSkyZenith,
    uSkyHorizon,
    uSkyGround,
    uSunDir,
    uSunColor,
    uInvViewProj,
    uCameraRight,
    uCameraUp,
    uAdditive,
    uSunLinear,
    uFogGamma,
    kUniformCount
};

struct Program {
    GLuint id = 0;
    GLint loc[kUniformCount] = {};
    uint64_t pass = 0;  ///< pass whose shared uniforms it holds
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    float longestEdge = 0.0f;  ///< of its triangles, in the mesh's own units
    uint64_t version = 0;
    uint64_t lastUsed = 0;
    bool ofLoadedScene = false;  ///< made when the scene loaded: kept however long it is out of view
};

/// A framebuffer to draw into: multisampled with a resolve target, or single-sampled.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;     // color: renderbuffer when multisampled, else texture
    GLuint resolveFbo = 0, resolveColor = 0;  // resolveColor: the texture to read
    int width = 0, height = 0, samples = 0;
};

/// What one camera pass needs, computed once per pass.
struct PassView {
    const Camera* camera = nullptr;
    mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
    vec3 position{0.0f}, forward{0.0f, 0.0f, 1.0f}, right{1, 0, 0}, up{0, 1, 0};
    int x = 0, y = 0, width = 1, height = 1;  // viewport in the target, pixels
    vec4 planes[6];
};

/// The scene-wide values of a frame (from the active scene's look and lights).
struct FrameLook {
    Material sky;
    vec3 skyZenith{0}, skyHorizon{0}, skyGround{0};
    vec3 sunDir{0, -1, 0}, sunColor{0};
    const Light* sun = nullptr;
    vec3 ambientSky{0}, ambientGround{0};  // linear
    vec4 fog{0};
    vec3 fogColor{0};  // linear
    vec3 fogGamma{0};  // as authored
    vec3 sunLinear{0};
    std::vector<const Light*> localLights;
    bool shadows = false;
    mat4 shadowViewProj{1.0f}, shadowMatrix{1.0f};
    vec3 shadowParams{0};
};

struct DrawItem {
    enum Kind { Surface, Water, Particles } kind = Surface;
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const Renderable* source = nullptr;
    mat4 model{1.0f};
    uint64_t materialKey = 0;
    unsigned flags = 0;
    float distance = 0.0f;  ///< eye to the bounds' centre (translucent order)
    float nearest = 0.0f;   ///< eye to the nearest point of the bounds (opaque order)
    bool ground = false;    ///< terrain: drawn after the other opaque batches
    bool receiveShadows = true;
    bool doubleSided = false;
};

class GlRenderer {
public:
    explicit GlRenderer(Window& window);
    ~GlRenderer();

    /// Makes the textures the scenes' objects name (inactive ones too) and the GPU meshes of
    /// what is live, so drawing makes none (a procedural texture takes milliseconds): at each
    /// scene load.
    void prepareScenes();

    bool ok = false;
    std::string error;

    void frameStarted();
    void renderFrame();
    bool captureImage(PixelImage& out, int superSize, std::string* error);
    void requestCapture(const std::filesystem::path& file, int superSize);
    int fittingCaptureMultiple(int wanted) const;
    unsigned texture(std::string_view name);

    std::vector<std::pair<int, Renderer::Overlay>> overlays;
    int nextOverlayId = 1;

private:
    /// The window's drawable size becomes graphics()' screen size.
    void takeScreenSize();
    // gl_resources.cpp
    bool init();
    Program* program(ShaderSource source, unsigned flags);
    GpuMesh& gpuMesh(const Mesh& mesh);
    GLuint textureFor(const std::string& name);
    /// The samples a target gets for the quality's MSAA on this GPU (0: none).
    int samplesFor(int msaa) const;
    bool ensureTarget(Target& t, int width, int height, int samples);
    void freeTarget(Target& t);
    void resolve(const Target& t);
    bool ensureShadowMap(int size);
    /// Follows the quality level's texture filtering (anisotropy, trilinear) on every texture.
    void applyTextureFiltering();
    void purgeUnused();
    void releaseAll();

    // gl_scene_pass.cpp
    void buildLook(FrameLook& look, const PassView* shadowView);
    std::vector<Camera*> liveCameras() const;
    std::vector<Renderable*> liveRenderables() const;
    PassView makeView(const Camera& cam, int targetWidth, int targetHeight) const;
    void collect(const PassView& view, std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent);
    void drawCamera(const Camera& cam, const Target& target);
    void renderShadowMap(const PassView& primary);
    void drawBatches(std::vector<DrawItem>& items, const PassView& view, bool sortByMaterial);
    void drawParticles(const DrawItem& item, const PassView& view);
    void drawSky(const PassView& view);
    void setPassUniforms(Program& p, const PassView& view);
    void renderCameras(Target& screenTarget);

    // gl_renderer.cpp
    void present(const Target& scene);
    void drawOverlays(const OverlayTarget& target);
    void beginTiming();
    void endTiming();
    void readTimings(bool wait);

    Window& window_;
    bool gles_ = false;
    std::string versionLine_;
    std::map<unsigned, Program> surfacePrograms_;
    Program sky_, particle_, depth_;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::string, GLuint> textures_;
    std::map<std::string, Target, std::less<>> renderTargets_;
    GLuint white_ = 0;
    GLuint instanceBuffer_ = 0, particleBuffer_ = 0;
    GLuint particleVao_ = 0, quadVbo_ = 0, quadIbo_ = 0, emptyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    Target scene_, capture_;                // scene_: the scaled or multisampled scene (else it draws into the window)
    int drawnWidth_ = 0, drawnHeight_ = 0;  // the scene's size last frame
    bool windowDepth_ = false;              // the window has a depth buffer to draw the scene in
    GLint maxSamples_ = 0, maxSize_ = 0, maxTextureSize_ = 0;
    bool software_ = false;       // a software rasterizer (llvmpipe and the like)
    float maxAnisotropy_ = 0.0f;  // the GPU's limit; 0: no anisotropic filtering
    float anisotropy_ = 0.0f;     // what the textures use now (the quality level's, capped)
    bool trilinear_ = true;       // the textures blend between mipmap levels
    /// A ground's tiles without the cells the scene's boxes hide (ground_cover.h), made at scene
    /// load; a view draws them while it draws every box they rely on, unmoved.
    struct CoveredGround {
        const Terrain* terrain = nullptr;
        mat4 toWorld{1.0f};
        std::vector<std::shared_ptr<const Mesh>> sources, tiles;  // the full tile of each; null: none hidden
        std::unordered_map<const Renderable*, Bounds> boxes;      // with their world bounds then
    };
    std::vector<CoveredGround> coveredGround_;

    // per frame
    FrameLook look_;
    RenderStats stats_;
    uint64_t frame_ = 0, pass_ = 0;
    std::vector<mat4> instances_;
    std::vector<float> particleData_;
    std::vector<DrawItem> opaque_, transparent_, ordered_;

    // timing
    struct TimerSlot {
        GLuint query = 0;
        bool pending = false;
        double cpuMs = 0.0;
    };
    bool timerQueries_ = false;
    TimerSlot timers_[4];
    int timerNext_ = 0;
    bool timing_ = false;
    std::chrono::steady_clock::time_point frameStart_;
    bool frameStartSeen_ = false;

    struct PendingCapture {
        std::filesystem::path file;
        int superSize;
    };
    std::vector<PendingCapture> captures_;
};

}  // namespace eng
