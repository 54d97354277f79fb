/*
 * Keeps the GLSL text for surfaces, sky, particles and shadow depth, and turns one of them into a
 * linked GL program on request. buildProgram writes the flag bits as #define lines into a header,
 * picks the vertex and fragment bodies, and sends each stage through compile before linking. Both
 * stages get the same header, so the #ifdef blocks that declare outputs in one and inputs in the
 * other agree. Nothing is cached between calls, and a GL context must be current. A failure at
 * either step comes back as program 0 with the driver's log in the error string.
 */
#include "platform/render/gl_shaders.h"

#include <vector>

namespace eng {

namespace {

// ---- shared pieces ----------------------------------------------------------------------------

const char* kCommon = R"(
#ifdef FAST_GAMMA
// The 2.2 power curves from square roots, which software rasterizers compute far faster than
// pow: within 0.6 of 255 of the curves over the whole range.
vec3 toLinear(vec3 c) {
    vec3 x = max(c, vec3(0.0));
    vec3 r4 = sqrt(sqrt(x));
    return x * x * (0.6 * r4 + 0.4 * sqrt(r4));
}
vec3 toGamma(vec3 c) {
    vec3 x = max(c, vec3(0.0));
    vec3 r2 = sqrt(x), r4 = sqrt(r2);
    return 0.68 * r2 + 0.32 * r4 * sqrt(r4);
}
#else
vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 toGamma(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }
#endif

uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDir;     // direction the sunlight travels
uniform vec3 uSunColor;   // colour x intensity, gamma space

// Sky colour (gamma space) seen along `ray`.
vec3 skyColor(vec3 ray) {
    float t = ray.y;
    vec3 c;
    if (t >= 0.0) c = mix(uSkyHorizon, uSkyZenith, pow(t, 0.55));
    else c = mix(uSkyHorizon, uSkyGround, pow(min(-t * 4.0, 1.0), 0.6));
    float d = max(dot(ray, -uSunDir), 0.0);
    // d^6 and d^90 by squaring: pow costs software rasterizers several times as much.
    float d2 = d * d, d4 = d2 * d2, d8 = d4 * d4, d16 = d8 * d8, d64 = d16 * d16 * d16 * d16;
    c += uSunColor * (0.10 * d4 * d2 + 0.30 * d64 * d16 * d8 * d2);
    c += uSunColor * smoothstep(0.99955, 0.99975, d) * 1.5;
    return c;
}
)";

// ---- surfaces (lit, unlit, water) --------------------------------------------------------------

const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;

uniform mat4 uViewProj;
uniform vec2 uTiling;
uniform float uTime;
uniform vec3 uWave;  // height, length, speed

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;

#ifdef VERTEX_LIGHT
// Sun and ambient light per vertex: exact on flat faces, and nearly so on the gently curved
// ones, at a fraction of a software rasterizer's shading cost.
uniform vec4 uColor;  // rgb linear, alpha
uniform vec3 uCameraPos;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uSunDir;
uniform vec3 uSunLinear;
#ifdef LOCAL_LIGHTS
out vec3 vLight;  // linear
#else
// The surface colour times its light, in gamma space: a pixel multiplies it by the texture.
out vec4 vTint;
#ifdef VERTEX_FOG
uniform vec4 uFog;
out float vFog;  // the fog factor: triangles small for their distance interpolate it closely
#else
out vec3 vToCamera;
#endif
#endif
#endif

void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    // Normals of a rotated and scaled model: M * S^-2 * n (no shear in our transforms).
    vec3 s2 = vec3(dot(aModel[0].xyz, aModel[0].xyz), dot(aModel[1].xyz, aModel[1].xyz), dot(aModel[2].xyz, aModel[2].xyz));
    vec3 n = mat3(aModel) * (aNormal / max(s2, vec3(1e-8)));
#ifdef WATER
    float k = 6.2831853 / max(uWave.y, 0.01);
    float ph = uTime * uWave.z * k;
    vec2 d1 = normalize(vec2(1.0, 0.35));
    vec2 d2 = normalize(vec2(-0.45, 1.0));
    float a1 = dot(world.xz, d1) * k - ph;
    float a2 = dot(world.xz, d2) * k * 1.7 - ph * 1.3;
    world.y += uWave.x * (sin(a1) + 0.5 * sin(a2));
    vec2 slope = uWave.x * k * (cos(a1) * d1 + 0.85 * cos(a2) * d2);
    n = vec3(-slope.x, 1.0, -slope.y);
#endif
    vWorld = world.xyz;
    vNormal = n;
    vUv = aUv * uTiling;
    vColor = aColor;
#ifdef VERTEX_LIGHT
#ifdef UNLIT
    vec3 light = vec3(1.0);
#else
    vec3 N = normalize(n);
    vec3 light = mix(uAmbientGround, uAmbientSky, N.y * 0.5 + 0.5) + uSunLinear * max(dot(N, -uSunDir), 0.0);
#endif
#ifdef LOCAL_LIGHTS
    vLight = light;
#else
    vec3 tint = uColor.rgb * pow(max(aColor.rgb, vec3(0.0)), vec3(2.2)) * light;
    vTint = vec4(pow(tint, vec3(1.0 / 2.2)), uColor.a * aColor.a);
#ifdef VERTEX_FOG
    float dist = length(uCameraPos - world.xyz);
    if (uFog.x < 0.5) vFog = 1.0;
    else if (uFog.x < 1.5) vFog = clamp((uFog.w - dist) / max(uFog.w - uFog.z, 0.001), 0.0, 1.0);
    else vFog = exp(-uFog.y * dist);
#else
    vToCamera = uCameraPos - world.xyz;
#endif
#endif
#endif
    gl_Position = uViewProj * world;
}
)";

// Holds two versions of main. The short one serves VERTEX_LIGHT without LOCAL_LIGHTS or WATER and
// only multiplies the interpolated tint by the texture; the long one lights each pixel in linear
// space and converts once at the end. Its water branch blends body colour with reflected sky by
// fresnel: 0.02 when seen straight on, 1.0 at a grazing angle, where alpha also reaches 1. A point
// light's uLightDir.w of -2 fails the > -1.5 test, so the spot cone is skipped for it.
const char* kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
#ifdef VERTEX_LIGHT
#ifdef LOCAL_LIGHTS
in vec3 vLight;
#else
in vec4 vTint;
#ifdef VERTEX_FOG
in float vFog;
#else
in vec3 vToCamera;
#endif
uniform vec3 uFogGamma;  // uFogColor in gamma space
#endif
#endif

// Colours arrive in linear space, converted once per draw or pass rather than per pixel.
uniform vec4 uColor;        // rgb linear, alpha
uniform vec4 uSecondColor;  // rgb linear, alpha
uniform vec3 uEmission;
uniform float uSmoothness;
uniform sampler2D uTex;
uniform vec3 uCameraPos;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec4 uFog;  // mode (0 off, 1 linear, 2 exponential), density, start, end
uniform vec3 uFogColor;
uniform vec3 uSunLinear;  // uSunColor in linear space
uniform float uTime;

#define MAX_LIGHTS 8
uniform int uLightCount;
uniform vec4 uLightPos[MAX_LIGHTS];    // xyz, range
uniform vec4 uLightColor[MAX_LIGHTS];  // rgb x intensity, linear
uniform vec4 uLightDir[MAX_LIGHTS];    // spot direction, cos of half angle (-2 for point lights)

#ifdef SHADOWS
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec3 uShadowParams;  // texel size, normal offset (metres), fade start (metres)
uniform float uReceiveShadows;
#endif

out vec4 fragColor;

float fogFactor(float dist) {
    if (uFog.x < 0.5) return 1.0;
    if (uFog.x < 1.5) return clamp((uFog.w - dist) / max(uFog.w - uFog.z, 0.001), 0.0, 1.0);
    return exp(-uFog.y * dist);
}

#ifdef SHADOWS
float shadowAt(vec3 world, vec3 n) {
    vec4 p = uShadowMatrix * vec4(world + n * uShadowParams.y, 1.0);
    vec3 c = p.xyz / p.w;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float s = 0.0;
#ifdef SOFT_SHADOWS
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            s += texture(uShadowMap, vec3(c.xy + vec2(float(x), float(y)) * uShadowParams.x * 1.25, c.z));
    s /= 9.0;
#else
    s = texture(uShadowMap, c);
#endif
    float fade = clamp((distance(world, uCameraPos) - uShadowParams.z) / (uShadowParams.z * 0.25 + 0.001), 0.0, 1.0);
    return mix(s, 1.0, max(fade, 1.0 - uReceiveShadows));
}
#endif

#if defined(VERTEX_LIGHT) && !defined(LOCAL_LIGHTS) && !defined(WATER)
void main() {
    // Texture times the lit vertex colour is the picture in gamma space; emission and fog mix
    // in light taken as the square of gamma, one square root a pixel instead of the curves
    // (where neither applies the square root gives the product back exactly).
#ifdef UNTEXTURED
    vec4 tex = vec4(1.0);
#else
    vec4 tex = texture(uTex, vUv);
#endif
    vec3 c = tex.rgb * vTint.rgb;
    vec3 col = c * c + uEmission;
    vec3 fog = uFogGamma * uFogGamma;
#ifdef VERTEX_FOG
    col = mix(fog, col, vFog);
#else
    col = mix(fog, col, fogFactor(length(vToCamera)));
#endif
    fragColor = vec4(sqrt(col), vTint.a * tex.a);
}
#else
void main() {
    vec3 toCamera = uCameraPos - vWorld;
    float dist = length(toCamera);
    vec3 V = toCamera / max(dist, 1e-4);
    vec3 N = normalize(vNormal);
    vec3 fog = uFogColor;

#ifdef WATER
    // Small moving ripples on top of the big waves.
    float r = sin(vWorld.x * 1.9 + uTime * 1.7) * sin(vWorld.z * 2.3 - uTime * 1.3);
    N = normalize(N + vec3(0.05 * r, 0.0, 0.05 * cos(vWorld.x * 1.3 - vWorld.z * 1.7 + uTime)));
    float facing = max(dot(N, V), 0.0);
    float fresnel = 0.02 + 0.98 * pow(1.0 - facing, 5.0);
    vec3 base = mix(uSecondColor.rgb, uColor.rgb, facing * 0.8);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, 0.8);
    base *= ambient + uSunLinear * max(dot(N, -uSunDir), 0.0) * 0.6;
    vec3 refl = toLinear(skyColor(reflect(-V, N)));
    vec3 col = mix(base, refl, fresnel);
#ifdef SPECULAR
    vec3 H = normalize(V - uSunDir);
    col += uSunLinear * pow(max(dot(N, H), 0.0), 220.0) * 2.5;
#endif
    float alpha = mix(uColor.a, 1.0, fresnel);
    col = mix(fog, col, fogFactor(dist));
    fragColor = vec4(toGamma(col), alpha);
#else
#ifdef UNTEXTURED
    vec4 tex = vec4(1.0);
#else
    vec4 tex = texture(uTex, vUv);
#endif
    vec3 albedo = uColor.rgb * toLinear(vColor.rgb * tex.rgb);
    float alpha = uColor.a * vColor.a * tex.a;
#ifdef UNLIT
    vec3 col = albedo;
#else
    if (!gl_FrontFacing) N = -N;
    float shadow = 1.0;
#ifdef SHADOWS
    shadow = shadowAt(vWorld, N);
#endif
    vec3 sun = uSunLinear;
    vec3 L = -uSunDir;
    float ndl = max(dot(N, L), 0.0);
#ifdef VERTEX_LIGHT
    vec3 light = vLight;
#else
    vec3 ambient = mix(uAmbientGround, uAmbientSky, N.y * 0.5 + 0.5);
    vec3 light = ambient + sun * ndl * shadow;
#endif
    vec3 specular = vec3(0.0);
#ifdef SPECULAR
    vec3 H = normalize(V + L);
    float power = mix(8.0, 256.0, uSmoothness);
    specular += sun * shadow * pow(max(dot(N, H), 0.0), power) * uSmoothness * 0.6 * step(0.0, ndl);
#endif
#ifdef LOCAL_LIGHTS
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= uLightCount) break;
        vec3 d = uLightPos[i].xyz - vWorld;
        float len = length(d);
        vec3 l = d / max(len, 1e-4);
        float att = clamp(1.0 - len / uLightPos[i].w, 0.0, 1.0);
        att *= att;
        if (uLightDir[i].w > -1.5) att *= smoothstep(uLightDir[i].w, uLightDir[i].w + 0.08, dot(-l, uLightDir[i].xyz));
        light += uLightColor[i].rgb * max(dot(N, l), 0.0) * att;
    }
#endif
    vec3 col = albedo * light + specular;
#endif
    col += uEmission;
    col = mix(fog, col, fogFactor(dist));
    fragColor = vec4(toGamma(col), alpha);
#endif
}
#endif
)";

// ---- sky ------------------------------------------------------------------------------------------

const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle covering the screen, at the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The vertex stage makes its triangle from gl_VertexID alone: ids 0, 1 and 2 land on (-1,-1),
// (3,-1) and (-1,3), which covers the whole screen. Here each pixel's far-plane point is taken
// back through the inverse matrix. With the camera's translation left out of that matrix, the
// point is itself the view direction. skyColor already answers in gamma space, so the result is
// written with no toGamma.
const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;  // rotation-only view x projection, inverted
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 ray = normalize(far.xyz / far.w);
    fragColor = vec4(skyColor(ray), 1.0);
}
)";

// ---- particles -----------------------------------------------------------------------------------

const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;     // quad corner, -0.5..0.5 in x and y
layout(location = 4) in vec4 aCentre;  // position, size
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec4 aVelocity;  // velocity, stretch (0: face the camera)

uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;

out vec2 vCorner;
out vec4 vColor;
out float vDist;

void main() {
    vec3 p = aCentre.xyz;
    float size = aCentre.w;
    vec3 world;
    if (aVelocity.w > 0.0 && dot(aVelocity.xyz, aVelocity.xyz) > 1e-6) {
        vec3 along = normalize(aVelocity.xyz);
        vec3 side = normalize(cross(along, uCameraPos - p) + vec3(1e-5));
        float len = length(aVelocity.xyz) * aVelocity.w + size;
        world = p + side * aPos.x * size + along * aPos.y * len;
    } else {
        world = p + (uCameraRight * aPos.x + uCameraUp * aPos.y) * size;
    }
    vCorner = aPos.xy * 2.0;
    vColor = aColor;
    vDist = distance(world, uCameraPos);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The disc's alpha falls from centre to edge and is shaped by 1.4 * (3a^2 - 2a^3): 0.5 becomes
// 0.7, and 1 becomes 1.4, which the later clamp brings back to 1. The lens fade is 0 up to
// distance 0.8, one half at 2.05 and full from 3.3. Fog lowers alpha rather than mixing in a fog
// colour, so distant particles vanish into what is behind them. In additive mode the colour is
// already multiplied by alpha, so the blend state has to add it without scaling by the output
// alpha, which is 1.
const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vDist;
uniform vec4 uFog;
uniform float uAdditive;
out vec4 fragColor;
void main() {
    float d = length(vCorner);
    float a = vColor.a * clamp(1.0 - d, 0.0, 1.0);
    a *= a * (3.0 - 2.0 * a) * 1.4;
    // Fade what passes right in front of the lens: a snowflake a hand away is a white blot.
    a *= clamp((vDist - 0.8) / 2.5, 0.0, 1.0);
    float f = 1.0;
    if (uFog.x > 1.5) f = exp(-uFog.y * vDist);
    else if (uFog.x > 0.5) f = clamp((uFog.w - vDist) / max(uFog.w - uFog.z, 0.001), 0.0, 1.0);
    a = clamp(a * f, 0.0, 1.0);
    if (uAdditive > 0.5) fragColor = vec4(vColor.rgb * a, 1.0);
    else fragColor = vec4(vColor.rgb, a);
}
)";

// ---- shadow depth --------------------------------------------------------------------------------

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (aModel * vec4(aPos, 1.0)); }
)";

// The body is empty because the depth pass wants no colour: the rasterizer writes each fragment's
// depth by itself. A fragment stage is still supplied since OpenGL ES needs one to link.
const char* kDepthFragment = R"(
void main() {}
)";

// Compiles one stage from several strings, which GL joins in order as if they were one text.
// Returns a shader the caller must delete, or 0 with the reason in error; on success error is left
// untouched.
GLuint compile(GLenum type, const std::vector<const char*>& parts, std::string& error) {
    GLuint s = glCreateShader(type);
    // The null length array tells GL that each part ends at its NUL. GL copies the text during
    // this call, so the strings need to live no longer than that.
    glShaderSource(s, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
    glCompileShader(s);
    // Starting from 0 means that a status query which itself fails, as it does for shader name 0,
    // counts as a failed compile.
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to fit the buffer, and GL still ends it with a NUL.
        char log[4096] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Returns a program the caller owns and must release with glDeleteProgram, or 0 with error set.
// Flags may be combined freely in the header, but only the surface text tests most of them: the
// particle and depth shaders come out the same whatever flags are passed.
GLuint buildProgram(ShaderSource source, const std::string& versionLine, bool gles, unsigned flags,
                    std::string& error) {
    // GLSL accepts #version only ahead of all other code, so this line has to lead the header, and
    // the header has to be the first part of each stage.
    std::string header = versionLine + "\n";
    // ES fragment shaders have no default float precision, and their ints and 2D samplers default
    // to lower ones. Setting the same precision in both stages also matters for uniforms declared
    // in both, such as uColor and uFog, which must match to link. The shadow sampler type isn't
    // covered here, so its declaration carries its own highp.
    if (gles) header += "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
    // Unlit surfaces skip sun, ambient, shadow and highlight, but still take emission and fog.
    if (flags & kUnlit) header += "#define UNLIT\n";
    // Moves vertices by two sine waves and takes the normal from their slope. The second wave has
    // half the height and 1.7 times the frequency, hence the factor 0.5 * 1.7 = 0.85 in its slope;
    // change one and the other must follow. The peak is 1.5 times uWave.x. In the fragment stage
    // WATER is tested before UNLIT, shadows, textures and local lights, so it overrides them.
    if (flags & kWater) header += "#define WATER\n";
    // Points outside the shadow map count as lit. Shadows fade out over a quarter of the fade
    // start distance: with a start of 40 they are full at 40, half gone at 45 and gone by about
    // 50.
    if (flags & kShadows) header += "#define SHADOWS\n";
    // Averages nine lookups spaced 1.25 texels apart instead of taking one. It is tested inside
    // the SHADOWS block, so alone it changes nothing.
    if (flags & kSoftShadows) header += "#define SOFT_SHADOWS\n";
    // Smoothness sets both the tightness and the strength of the highlight: 0.5 gives power 132
    // and strength 0.3, and 0 gives no highlight. The short vertex-lit main has no such term.
    if (flags & kSpecular) header += "#define SPECULAR\n";
    // Adds up to 8 lights per pixel, each fading with the square of the remaining range, so at
    // half range a quarter is left. With VERTEX_LIGHT it also selects the long main, which takes
    // sun and ambient from vLight.
    if (flags & kLocalLights) header += "#define LOCAL_LIGHTS\n";
    // Only the fragment stage includes the curves this switches; the vertex stage keeps calling
    // pow. The weights of each approximation sum to 1, so black and white stay exact.
    if (flags & kFastGamma) header += "#define FAST_GAMMA\n";
    // The power curve of a product is the product of the curves, so a tint converted to gamma
    // space per vertex can be multiplied by the raw texture colour per pixel.
    if (flags & kVertexLight) header += "#define VERTEX_LIGHT\n";
    // Uses a white texel in place of the texture lookup, so uTex is never sampled.
    if (flags & kUntextured) header += "#define UNTEXTURED\n";
    // Takes effect only with VERTEX_LIGHT and without LOCAL_LIGHTS; elsewhere fog is worked out
    // per pixel.
    if (flags & kVertexFog) header += "#define VERTEX_FOG\n";

    const char *vs = nullptr, *fs = nullptr;
    bool common = false;
    // A new ShaderSource needs a case here, as both pointers go straight to GL. Set common only
    // for fragment bodies that call skyColor or the gamma curves.
    switch (source) {
        case ShaderSource::Surface:
            vs = kSurfaceVertex, fs = kSurfaceFragment, common = true;
            break;
        case ShaderSource::Sky:
            vs = kSkyVertex, fs = kSkyFragment, common = true;
            break;
        case ShaderSource::Particle:
            vs = kParticleVertex, fs = kParticleFragment;
            break;
        case ShaderSource::Depth:
            vs = kDepthVertex, fs = kDepthFragment;
            break;
    }
    // The vertex stage goes without kCommon: the surface vertex text declares uSunDir itself, and
    // the two declarations would clash.
    GLuint v = compile(GL_VERTEX_SHADER, {header.c_str(), vs}, error);
    if (!v) return 0;
    std::vector<const char*> fparts{header.c_str()};
    // Must sit between header and body: it tests FAST_GAMMA, relies on the precision lines, and
    // GLSL needs its functions declared before the body calls them.
    if (common) fparts.push_back(kCommon);
    fparts.push_back(fs);
    GLuint f = compile(GL_FRAGMENT_SHADER, fparts, error);
    if (!f) {
        // The vertex shader isn't attached to anything yet, so it would leak if not deleted here.
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it along with the program. Doing this
    // before the status check covers both the success and the failure path.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    // Linking can fail even when both stages compiled, for instance when a fragment input has no
    // matching vertex output.
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace eng
