// The one shader program every draw of the device uses: textured, vertex colour, optional per-vertex
// directional light.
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

// Compiles and links the program; false with a message in error on failure.
bool buildProgram(Program& program, std::string& error);
void destroyProgram(Program& program);

} // namespace eng::gl
