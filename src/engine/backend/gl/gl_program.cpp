#include "gl_program.h"

namespace eng::gl {

namespace {

// Lighting per vertex keeps the software rasteriser's per-pixel work to one texture fetch. The vertex
// colour is clamped before it modulates the texture, as fixed-function lighting did.
constexpr const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aColor;
uniform mat4 uMvp;
uniform mat3 uNormal;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEmissive;
uniform vec4 uDiffuse;
out vec2 vTexCoord;
out vec4 vColor;
void main() {
    gl_Position = uMvp * vec4(aPosition, 1.0);
    vTexCoord = aTexCoord;
    vec4 colour = aColor * uDiffuse;
    vec3 rgb = colour.rgb;
    if (uLit != 0) {
        vec3 n = uNormal * aNormal;
        float len = length(n);
        float diffuse = len > 1e-12 ? max(dot(n / len, -uLightDir), 0.0) : 0.0;
        rgb = rgb * (uLightColor * diffuse + uAmbient);
    }
    vColor = clamp(vec4(rgb + uEmissive, colour.a), 0.0, 1.0);
}
)";

// The discarding version leaves fully see-through pixels neither colour nor depth. Draws whose every
// pixel is opaque take the other: without a discard the rasteriser tests and writes depth before it
// shades, and shades nothing of what is already hidden.
constexpr const char* kFragmentSource = R"(#version 330 core
in vec2 vTexCoord;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vTexCoord) * vColor;
#ifdef DISCARDS
    if (fragColor.a < 0.004) discard;
#endif
}
)";

// A quad's colour is the same at its four corners, and its corners share one depth (particles face the
// camera; overlay quads lie in the screen), so the rasteriser need not interpolate the colour nor divide
// the texture coordinate by depth. Blending alone hides fully see-through pixels: nothing here writes
// depth.
constexpr const char* kStreamVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aColor;
uniform mat4 uMvp;
noperspective out vec2 vTexCoord;
flat out vec4 vColor;
void main() {
    gl_Position = uMvp * vec4(aPosition, 1.0);
    vTexCoord = aTexCoord;
    vColor = aColor;
}
)";

constexpr const char* kStreamFragmentSource = R"(#version 330 core
noperspective in vec2 vTexCoord;
flat in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vTexCoord) * vColor;
}
)";

// Particle sprites (particle_sprites.h): a point per particle, as large on the screen as its square of
// texture coordinates on the particle's quad, which it samples.
constexpr const char* kSpriteVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aColor;
uniform mat4 uMvp;
uniform float uPixelsPerUnit;
flat out vec4 vColor;
void main() {
    gl_Position = uMvp * vec4(aPosition, 1.0);
    gl_PointSize = aTexCoord.x * uPixelsPerUnit / gl_Position.w;
    vColor = aColor;
}
)";

constexpr const char* kSpriteFragmentSource = R"(#version 330 core
flat in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uSquare;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, uSquare.xy + gl_PointCoord * uSquare.z) * vColor;
}
)";

GLuint compile(GLenum type, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("shader compile failed: ") + log;
    glDeleteShader(shader);
    return 0;
}

// The linked program, or 0 with a message in error.
GLuint link(const char* vertexSource, const char* fragmentSource, std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(id);
        return 0;
    }
    return id;
}

} // namespace

bool buildProgram(Program& program, bool opaque, std::string& error) {
    program = Program{};
    std::string fragment = kFragmentSource;
    if (!opaque) fragment.insert(fragment.find('\n') + 1, "#define DISCARDS\n");
    program.id = link(kVertexSource, fragment.c_str(), error);
    if (!program.id) return false;
    program.mvp = glGetUniformLocation(program.id, "uMvp");
    program.normal = glGetUniformLocation(program.id, "uNormal");
    program.lit = glGetUniformLocation(program.id, "uLit");
    program.lightDir = glGetUniformLocation(program.id, "uLightDir");
    program.lightColor = glGetUniformLocation(program.id, "uLightColor");
    program.ambient = glGetUniformLocation(program.id, "uAmbient");
    program.emissive = glGetUniformLocation(program.id, "uEmissive");
    program.diffuse = glGetUniformLocation(program.id, "uDiffuse");
    program.texture = glGetUniformLocation(program.id, "uTexture");
    glUseProgram(program.id);
    glUniform1i(program.texture, 0);
    return true;
}

bool buildProgram(StreamProgram& program, std::string& error) {
    program = StreamProgram{};
    program.id = link(kStreamVertexSource, kStreamFragmentSource, error);
    if (!program.id) return false;
    program.mvp = glGetUniformLocation(program.id, "uMvp");
    program.texture = glGetUniformLocation(program.id, "uTexture");
    glUseProgram(program.id);
    glUniform1i(program.texture, 0);
    return true;
}

bool buildProgram(SpriteProgram& program, std::string& error) {
    program = SpriteProgram{};
    program.id = link(kSpriteVertexSource, kSpriteFragmentSource, error);
    if (!program.id) return false;
    program.mvp = glGetUniformLocation(program.id, "uMvp");
    program.pixelsPerUnit = glGetUniformLocation(program.id, "uPixelsPerUnit");
    program.square = glGetUniformLocation(program.id, "uSquare");
    glUseProgram(program.id);
    glUniform1i(glGetUniformLocation(program.id, "uTexture"), 0);
    return true;
}

void destroyProgram(Program& program) {
    if (program.id) glDeleteProgram(program.id);
    program = Program{};
}

void destroyProgram(StreamProgram& program) {
    if (program.id) glDeleteProgram(program.id);
    program = StreamProgram{};
}

void destroyProgram(SpriteProgram& program) {
    if (program.id) glDeleteProgram(program.id);
    program = SpriteProgram{};
}

} // namespace eng::gl
