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

struct SpriteProgram {
    GLuint id = 0;
    GLint mvp = -1;           // mat4: clip from world space
    GLint pixelsPerUnit = -1; // float: pixels a world unit spans at w = 1
    GLint square = -1;        // vec3: the sprite's square of texture coordinates (u0, v0, side)
};

// Compile and link the programs; false with a message in error on failure. An opaque mesh program never
// discards a pixel: for draws whose pixels are all opaque.
bool buildProgram(Program& program, bool opaque, std::string& error);
bool buildProgram(StreamProgram& program, std::string& error);
bool buildProgram(SpriteProgram& program, std::string& error);
void destroyProgram(Program& program);
void destroyProgram(StreamProgram& program);
void destroyProgram(SpriteProgram& program);

} // namespace eng::gl
