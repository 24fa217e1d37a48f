// The device's shader programs: meshes (textured, material colour, optional per-vertex directional
// light), the depth of meshes alone, and the stream of particle and overlay quads (textured, one colour
// per quad, no light).
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace eng::gl {

// Attribute slots shared by the mesh and the stream vertex layouts.
enum Attribute : GLuint { kPosition = 0, kNormal = 1, kTexCoord = 2, kColor = 3 };

struct Program {
    GLuint id = 0;
    GLint mvp = -1;        // mat4: clip from model
    GLint normal = -1;     // mat3: world normal from model normal
    GLint lit = -1;        // int: apply the light
    GLint lightDir = -1;   // vec3: direction the light travels, normalised
    GLint lightColor = -1; // vec3
    GLint ambient = -1;    // vec3
    GLint emissive = -1;   // vec3
    GLint diffuse = -1;    // vec4: material colour times the vertex colour
    GLint texture = -1;    // sampler2D on unit 0
};

// Particle and overlay quads: their corners are already in world or clip space.
struct StreamProgram {
    GLuint id = 0;
    GLint mvp = -1;     // mat4: clip from the quads' space
    GLint texture = -1; // sampler2D on unit 0
};

// Compile and link the programs; false with a message in error on failure. An opaque mesh program never
// discards a pixel: for draws whose pixels are all opaque.
bool buildProgram(Program& program, bool opaque, std::string& error);
bool buildProgram(StreamProgram& program, std::string& error);
void destroyProgram(Program& program);
void destroyProgram(StreamProgram& program);

} // namespace eng::gl
