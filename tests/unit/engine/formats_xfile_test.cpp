#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "formats/xfile.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// Two meshes in nested frames. The outer frame turns 90 degrees about z, the inner one moves by +1 in x
// (row-vector matrices, translation in the last row), so the inner mesh's origin ends up at (0, 1, 0).
const char* const kModel = R"(xof 0303txt 0032
template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT x; FLOAT y; FLOAT z; }
// materials defined at top level and referenced by name
Material Shiny {
  0.1; 0.2; 0.3; 0.5;;
  20.0;
  1.0; 1.0; 1.0;;
  0.0; 0.0; 0.0;;
  TextureFilename { "tex\\wall.png"; }
}
Frame Outer {
  FrameTransformMatrix { 0,1,0,0, -1,0,0,0, 0,0,1,0, 0,0,0,1;; }
  Frame Inner {
    FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 1,0,0,1;; }
    Mesh Hull {
      5;
      0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;, 0;0;1;;
      2;
      4; 0,1,2,3;,
      3; 0,3,4;;
      MeshNormals {
        2;
        1;0;0;, 0;0;-1;;
        2;
        4; 1,1,1,1;,
        3; 0,0,0;;
      }
      MeshTextureCoords { 5; 0;0;, 1;0;, 1;1;, 0;1;, 0.5;0.5;; }
      MeshMaterialList {
        2; 2; 1, 0;;
        Material { 1.0; 0.0; 0.0; 1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
        { Shiny }
      }
    }
  }
}
# a second mesh after the frames, without normals or materials
Mesh Fin {
  3; 0;0;0;, 0;2;0;, 2;0;0;;
  1; 3; 0,1,2;;
}
)";

void expectNear3(const std::array<float, 3>& v, float x, float y, float z) {
    EXPECT_NEAR(v[0], x, 1e-5);
    EXPECT_NEAR(v[1], y, 1e-5);
    EXPECT_NEAR(v[2], z, 1e-5);
}

// Index of the expanded vertex with the given position and normal, or -1.
int findVertex(const eng::XPart& p, std::array<float, 3> pos, std::array<float, 3> normal) {
    for (size_t i = 0; i < p.positions.size(); ++i) {
        bool same = true;
        for (int k = 0; k < 3; ++k)
            same = same && std::fabs(p.positions[i][k] - pos[k]) < 1e-5 &&
                   std::fabs(p.normals[i][k] - normal[k]) < 1e-5;
        if (same) return int(i);
    }
    return -1;
}

TEST(XFile, ReadsPartsInFileOrderWithFramesBaked) {
    std::string error;
    const auto model = eng::parseX(bytesOf(kModel), &error);
    ASSERT_TRUE(model.has_value()) << error;
    ASSERT_EQ(model->parts.size(), 2u);
    const eng::XPart& hull = model->parts[0];
    EXPECT_EQ(hull.name, "Hull");
    EXPECT_EQ(model->parts[1].name, "Fin");

    // Each vertex carries a position, a normal and a texture coordinate.
    ASSERT_EQ(hull.normals.size(), hull.positions.size());
    ASSERT_EQ(hull.uvs.size(), hull.positions.size());
    // The quad is fanned into two triangles; with the triangle that makes nine indices.
    ASSERT_EQ(hull.indices.size(), 9u);
    for (uint32_t i : hull.indices)
        EXPECT_LT(i, hull.positions.size());

    // Position (0,0,0) of the quad, whose corners all use normal (0,0,-1): moved to (0,1,0).
    EXPECT_GE(findVertex(hull, {0, 1, 0}, {0, 0, -1}), 0);
    // The same position in the triangle has its own normal (1,0,0), turned to (0,1,0): a second vertex.
    EXPECT_GE(findVertex(hull, {0, 1, 0}, {0, 1, 0}), 0);
    EXPECT_EQ(hull.positions.size(), 7u);
    // Corner (1,1,0) of the quad lands at (-1, 2, 0) and keeps its texture coordinate (1, 1).
    const int corner = findVertex(hull, {-1, 2, 0}, {0, 0, -1});
    ASSERT_GE(corner, 0);
    EXPECT_FLOAT_EQ(hull.uvs[size_t(corner)][0], 1);
    EXPECT_FLOAT_EQ(hull.uvs[size_t(corner)][1], 1);
}

TEST(XFile, GroupsTrianglesByMaterialAndResolvesReferences) {
    const auto model = eng::parseX(bytesOf(kModel));
    ASSERT_TRUE(model.has_value());
    const eng::XPart& hull = model->parts[0];
    ASSERT_EQ(hull.materials.size(), 2u);
    EXPECT_FLOAT_EQ(hull.materials[0].diffuse[0], 1.0f);
    EXPECT_TRUE(hull.materials[0].textureFile.empty());
    EXPECT_FLOAT_EQ(hull.materials[1].diffuse[3], 0.5f);
    EXPECT_FLOAT_EQ(hull.materials[1].power, 20.0f);
    EXPECT_EQ(hull.materials[1].textureFile, "tex\\\\wall.png");

    // Face 1 (the triangle) uses material 0, face 0 (the quad) material 1.
    ASSERT_EQ(hull.ranges.size(), 2u);
    EXPECT_EQ(hull.ranges[0].material, 0);
    EXPECT_EQ(hull.ranges[0].firstIndex, 0u);
    EXPECT_EQ(hull.ranges[0].indexCount, 3u);
    EXPECT_EQ(hull.ranges[1].material, 1);
    EXPECT_EQ(hull.ranges[1].firstIndex, 3u);
    EXPECT_EQ(hull.ranges[1].indexCount, 6u);

    // A mesh without a material list is one range with no material; its normals are computed facing
    // the side from which its corners run clockwise.
    const eng::XPart& fin = model->parts[1];
    ASSERT_EQ(fin.ranges.size(), 1u);
    EXPECT_EQ(fin.ranges[0].material, -1);
    expectNear3(fin.normals[0], 0, 0, -1);
}

TEST(XFile, MirroringFrameKeepsFacesOutward) {
    const char* mirrored = R"(xof 0303txt 0032
Frame M { FrameTransformMatrix { -1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3; 0,1,2;; } })";
    const auto model = eng::parseX(bytesOf(mirrored));
    ASSERT_TRUE(model.has_value());
    const eng::XPart& p = model->parts[0];
    ASSERT_EQ(p.indices.size(), 3u);
    // The winding of the written triangle must still give the normal the mesh carries.
    const auto& a = p.positions[p.indices[0]];
    const auto& b = p.positions[p.indices[1]];
    const auto& c = p.positions[p.indices[2]];
    const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float nz = e1[0] * e2[1] - e1[1] * e2[0];
    EXPECT_LT(nz, 0);
    EXPECT_LT(p.normals[0][2], 0);
}

TEST(XFile, ReadsTheBinaryEncoding) {
    // Mesh { 3 vertices; 1 triangle } in tokens: name, {, integer list, float list, integer list, }.
    std::vector<uint8_t> b = bytesOf("xof 0303bin 0032");
    auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto f32 = [&](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        u32(bits);
    };
    u16(1), u32(4), b.insert(b.end(), {'M', 'e', 's', 'h'});
    u16(1), u32(3), b.insert(b.end(), {'T', 'r', 'i'});
    u16(10);
    u16(6), u32(1), u32(3);
    u16(7), u32(9);
    for (float f : {0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 1.f, 0.f, 0.f})
        f32(f);
    u16(6), u32(5), u32(1), u32(3), u32(0), u32(1), u32(2);
    u16(11);
    std::string error;
    const auto model = eng::parseX(b, &error);
    ASSERT_TRUE(model.has_value()) << error;
    ASSERT_EQ(model->parts.size(), 1u);
    EXPECT_EQ(model->parts[0].name, "Tri");
    EXPECT_EQ(model->parts[0].indices.size(), 3u);
    expectNear3(model->parts[0].positions[model->parts[0].indices[2]], 1, 0, 0);
}

TEST(XFile, RejectsDamagedFiles) {
    const std::string head = "xof 0303txt 0032\n";
    const std::string cases[] = {
        "",
        "xof 0303",
        "xyz 0303txt 0032 Mesh { 1; 0;0;0;; 0;; }",
        "xof 0303tzip0032",
        head + "Mesh { 4000000000; 0;0;0;; 0;; }",                  // count far beyond the data
        head + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,7;; }", // corner past the vertices
        head + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 999999; 0,1,2;; }",
        head + "Mesh { 2; 0;0;0;, 1;x;0;; 0;; }",
        head + "Mesh { 1; 0;0;0;; 0;; MeshTextureCoords { 1; 0;0;; }", // unterminated
        head + "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"never closed } }",
        head + std::string(100000, '{'),
        head + "Mesh > { 0;; 0;; }", // a stray GUID end
        head + "Frame A {" +
            [] {
                std::string s;
                for (int i = 0; i < 5000; ++i)
                    s += "Frame {";
                return s;
            }(),
    };
    for (const std::string& c : cases)
        EXPECT_FALSE(eng::parseX(bytesOf(c)).has_value()) << c.substr(0, 60);
}

TEST(XFile, EveryTruncationIsSafe) {
    const std::string whole = kModel;
    const size_t meshStart = whole.find("Mesh Hull"), meshEnd = whole.rfind('}', whole.find("# a second"));
    for (size_t n = 0; n < whole.size(); ++n) {
        const auto model = eng::parseX(bytesOf(whole.substr(0, n)));
        if (n > meshStart && n <= meshEnd) { // the frames holding the first mesh are left open
            EXPECT_FALSE(model.has_value()) << "cut at " << n;
        }
        if (!model) continue;
        for (const auto& part : model->parts) {
            for (uint32_t i : part.indices)
                ASSERT_LT(i, part.positions.size());
            for (const auto& r : part.ranges)
                ASSERT_LE(r.firstIndex + r.indexCount, part.indices.size());
        }
    }
}

} // namespace
