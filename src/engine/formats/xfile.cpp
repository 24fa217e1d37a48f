/*
 * Turns a .x model, text or tokenised binary, into parts with indexed triangles in model space.
 * One of two lexers feeds a recursive-descent parser the same token kinds, so the grammar is
 * written once. The parser collects raw meshes, a flat list of frames and a table of named
 * materials. Expansion starts after the whole file is parsed, because a frame's matrix or a
 * referenced material may come later in the file than the mesh that needs it. Token text points
 * into the input bytes, which must outlive the parse; names that are kept are copied into strings.
 */
#include "formats/xfile.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "formats/byte_io.h"
#include "storage/storage.h"

namespace eng {

namespace {

// ---- Tokens -------------------------------------------------------------------------------------------

struct Token {
    enum Kind { End, Error, Word, Number, String, Open, Close, Separator };
    Kind kind = End;
    std::string_view text; // words and strings
    double number = 0;

    Token() = default;
    Token(Kind k, std::string_view t = {}, double n = 0) : kind(k), text(t), number(n) {}
};

class Lexer {
public:
    virtual ~Lexer() = default;
    virtual Token next() = 0;
    // Bytes not yet read: every further token takes at least one, which bounds any count in the file.
    virtual size_t remaining() const = 0;
};

class TextLexer : public Lexer {
public:
    TextLexer(const uint8_t* data, size_t size) : p_(reinterpret_cast<const char*>(data)), end_(p_ + size) {}

    Token next() override {
        for (;;) {
            skipSpaceAndComments();
            // Every delimiter is either skipped above or handled below, so word() starts on a
            // character it can consume and returns at least one.
            if (p_ == end_) return {Token::End};
            const char c = *p_;
            if (c == '{') return ++p_, Token{Token::Open};
            if (c == '}') return ++p_, Token{Token::Close};
            if (c == ';' || c == ',') return ++p_, Token{Token::Separator};
            if (c == '"') return quoted();
            if (c == '<') { // a GUID: carries nothing we use
                const char* close = static_cast<const char*>(std::memchr(p_, '>', size_t(end_ - p_)));
                if (!close) return {Token::Error};
                p_ = close + 1;
                continue;
            }
            if (c == '>') return ++p_, Token{Token::Error}; // a GUID's end without its start
            return word();
        }
    }
    size_t remaining() const override { return size_t(end_ - p_); }

private:
    static bool isDelimiter(char c) {
        // strchr also finds the terminating null, so a zero byte counts as a delimiter. '#' is not
        // one, which keeps "1.#QNAN0" together as a single word.
        return std::strchr("{};,\"<>", c) != nullptr || c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
               c == '\f' || c == '\v' || c == '\0';
    }

    void skipSpaceAndComments() {
        // Loops because comments and blanks can alternate. Zero bytes count as blanks, so null
        // padding at the end of a file does no harm.
        while (p_ != end_) {
            const char c = *p_;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\0') {
                ++p_;
            } else if (c == '#' || (c == '/' && p_ + 1 != end_ && p_[1] == '/')) {
                while (p_ != end_ && *p_ != '\n')
                    ++p_;
            } else {
                return;
            }
        }
    }

    Token quoted() {
        const char* start = p_ + 1;
        const char* close = static_cast<const char*>(std::memchr(start, '"', size_t(end_ - start)));
        if (!close) return {Token::Error};
        p_ = close + 1;
        return {Token::String, std::string_view(start, size_t(close - start))};
    }

    Token word() {
        const char* start = p_;
        while (p_ != end_ && !isDelimiter(*p_))
            ++p_;
        const std::string_view text(start, size_t(p_ - start));
        Token t{Token::Word, text};
        const char first = text[0];
        if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.') {
            // from_chars does not accept a leading plus, so "+1.5" is parsed from the '1'.
            const char* b = text.data() + (first == '+' ? 1 : 0);
            const char* e = text.data() + text.size();
            double value = 0;
            const auto [ptr, ec] = std::from_chars(b, e, value);
            // Some exporters write undefined numbers as "-1.#IND00" or "1.#QNAN0"; they read as 0.
            if (ec == std::errc() && (ptr == e || *ptr == '#')) {
                t.kind = Token::Number;
                // The finite test also covers spellings such as "-inf", which from_chars accepts.
                // A word with other trailing characters, such as "2nd", fails the condition above
                // and stays a Word.
                t.number = ptr == e && std::isfinite(value) ? value : 0;
            }
        }
        return t;
    }

    const char* p_;
    const char* end_;
};

// The tokenised binary form: 16-bit token codes, names and strings with 32-bit lengths, and lists of
// 32-bit integers or floats (or doubles when the header says so).
class BinaryLexer : public Lexer {
public:
    BinaryLexer(const uint8_t* data, size_t size, bool doubles) : in_(data, size), doubles_(doubles) {}

    Token next() override {
        // Items of an open list come out one per call, before any new token code is read, so the
        // parser sees the same run of numbers as in the text form.
        if (listLeft_ > 0) {
            --listLeft_;
            const double v = listFloats_ ? (doubles_ ? in_.f64() : double(in_.f32())) : double(in_.u32());
            if (!in_.ok()) return {Token::Error};
            return {Token::Number, {}, std::isfinite(v) ? v : 0};
        }
        for (;;) {
            if (in_.remaining() == 0) return {Token::End};
            const uint16_t code = in_.u16();
            if (!in_.ok()) return {Token::Error};
            switch (code) {
            case 1:   // name
            case 2: { // string, followed by its terminator
                const uint32_t n = in_.u32();
                // The length is checked before the view is made, so the text cannot reach past the
                // input.
                if (!in_.ok() || n > in_.remaining()) return {Token::Error};
                const std::string_view text(reinterpret_cast<const char*>(in_.cursor()), n);
                in_.skip(n);
                if (code == 2 && !in_.skip(4)) return {Token::Error};
                return {code == 1 ? Token::Word : Token::String, text};
            }
            case 3: { // one integer
                const uint32_t v = in_.u32();
                if (!in_.ok()) return {Token::Error};
                return {Token::Number, {}, double(v)};
            }
            case 5: // a GUID
                if (!in_.skip(16)) return {Token::Error};
                continue;
            case 6:
            case 7: { // integer list, float list
                const uint32_t n = in_.u32();
                listFloats_ = code == 7;
                const size_t itemBytes = listFloats_ && doubles_ ? 8 : 4;
                // Bounding the list by the bytes left means a bad length fails here and not
                // midway: with 20 bytes left, a list of doubles may hold 2 items and a list of
                // floats 5.
                if (!in_.ok() || n > in_.remaining() / itemBytes) return {Token::Error};
                listLeft_ = n;
                // An empty list yields no token, so reading goes on with the next code. Otherwise
                // the call below takes the list branch at the top and recurses just one level.
                if (n == 0) continue;
                return next();
            }
            case 10:
                return {Token::Open};
            case 11:
                return {Token::Close};
            case 19:
            case 20:
                return {Token::Separator};
            case 31:
                // The same word the text form gives, so Parser::object skips templates from both
                // encodings by one test.
                return {Token::Word, "template"};
            default:
                if (code >= 12 && code <= 18) continue; // ( ) [ ] < > . inside templates
                if (code >= 40 && code <= 53) return {Token::Word, "keyword"}; // template member types
                return {Token::Error};
            }
        }
    }
    size_t remaining() const override { return in_.remaining(); }

private:
    ByteReader in_;
    bool doubles_;
    uint32_t listLeft_ = 0;
    bool listFloats_ = false;
};

// ---- What the file holds, before expansion -------------------------------------------------------------

using Mat4d = std::array<double, 16>; // row-major, row vectors: p' = p * M (translation in the last row)
constexpr Mat4d kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// With row vectors, p * (a * b) equals (p * a) * b: the transform on the left is applied first.
Mat4d multiply(const Mat4d& a, const Mat4d& b) {
    Mat4d r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[i * 4 + j] += a[i * 4 + k] * b[k * 4 + j];
    return r;
}

// A node in the flat frame list. parent is an index into that list, -1 for a frame at the top
// level; a frame is added before its children, so a parent's index is lower than its child's.
struct FrameNode {
    int parent = -1;
    Mat4d local = kIdentity;
};

struct MaterialSlot {
    XMaterial material;
    std::string reference; // non-empty: a named material defined elsewhere in the file
};

// A mesh as read, still indexed per face. Faces of 4 and 3 corners give faceStarts 0, 4, 7, and
// the second face is corners[4] to corners[6]. Normals have their own face list, whose shape need
// not match that of the positions; expand() decides whether it can be used.
struct RawMesh {
    std::string name;
    int frame = -1;
    std::vector<std::array<float, 3>> positions;
    std::vector<uint32_t> faceStarts; // corner lists: corners[faceStarts[f] .. faceStarts[f + 1])
    std::vector<uint32_t> corners;
    std::vector<std::array<float, 3>> normals;
    std::vector<uint32_t> normalFaceStarts;
    std::vector<uint32_t> normalCorners;
    std::vector<std::array<float, 2>> uvs;
    std::vector<uint32_t> faceMaterials;
    std::vector<MaterialSlot> materials;
};

// Bounds the recursion through nested frames and so the stack. Skipped objects are counted in a
// loop instead and are not limited by it.
constexpr int kMaxDepth = 64;

// Recursive-descent parser with one token of look-ahead. Its methods return false once something
// fails, and callers pass that straight up. The public fields hold the result and are complete
// only after parseFile() returns true.
class Parser {
public:
    explicit Parser(Lexer& lexer) : lex_(lexer) {}

    bool parseFile() {
        for (;;) {
            const Token t = take();
            if (t.kind == Token::End) return true;
            if (t.kind == Token::Separator) continue;
            if (t.kind != Token::Word) return fail("unexpected token at top level");
            if (!object(t.text, -1, 0)) return false;
        }
    }

    std::vector<RawMesh> meshes;
    std::vector<FrameNode> frames;
    std::unordered_map<std::string, XMaterial> namedMaterials;
    std::string error;

private:
    // ---- token access ----
    Token take() {
        if (hasPeek_) {
            hasPeek_ = false;
            return peeked_;
        }
        return lex_.next();
    }
    const Token& peek() {
        if (!hasPeek_) {
            peeked_ = lex_.next();
            hasPeek_ = true;
        }
        return peeked_;
    }
    bool fail(const char* message) {
        // The first message is kept, since it is the one closest to the cause.
        if (error.empty()) error = message;
        return false;
    }

    // Skips separators before the value, so "1;2;;" and "1,2" read alike, and so does binary data
    // without separators.
    bool number(double& out) {
        for (;;) {
            const Token t = take();
            if (t.kind == Token::Separator) continue;
            if (t.kind != Token::Number) return fail("number expected");
            out = t.number;
            return true;
        }
    }
    bool numbers(float* out, int n) {
        for (int i = 0; i < n; ++i) {
            double v;
            if (!number(v)) return false;
            out[i] = static_cast<float>(v);
        }
        return true;
    }
    // A count of items of at least tokensPerItem tokens each: never more than the rest of the file holds.
    bool count(uint32_t& out, size_t tokensPerItem) {
        double v;
        if (!number(v)) return false;
        // number() has used up any peeked token, so remaining() covers everything after the count.
        // With 100 bytes left and 3 tokens per item, at most 33 items pass; callers can therefore
        // resize by the result without a huge allocation.
        if (v < 0 || v != std::floor(v) || v > double(lex_.remaining() / tokensPerItem))
            return fail("count exceeds the data");
        out = static_cast<uint32_t>(v);
        return true;
    }
    bool index(uint32_t& out, uint32_t limit) {
        double v;
        if (!number(v)) return false;
        // The limit is exclusive: for 8 vertices, 0 to 7 pass. With a limit of 0 every index
        // fails.
        if (v < 0 || v != std::floor(v) || v >= double(limit)) return fail("index out of range");
        out = static_cast<uint32_t>(v);
        return true;
    }

    // ---- objects ----
    // After the type word: an optional name, then "{".
    bool objectHeader(std::string& name) {
        const Token& t = peek();
        // A Number is accepted because an all-digit name is lexed as one. Without a name the
        // string is left as the caller passed it.
        if (t.kind == Token::Word || t.kind == Token::Number) name = std::string(take().text);
        if (take().kind != Token::Open) return fail("'{' expected");
        return true;
    }

    // Skips the rest of an object whose "{" was read, nested objects included.
    bool skipBody() {
        // Starts at 1 for the brace already read. Braces inside quoted strings do not count, as
        // the lexer delivers those as one String token.
        int depth = 1;
        while (depth > 0) {
            const Token t = take();
            if (t.kind == Token::End || t.kind == Token::Error) return fail("unterminated object");
            if (t.kind == Token::Open) ++depth;
            if (t.kind == Token::Close) --depth;
        }
        return true;
    }

    // Reads the members after an object's data up to its "}": child objects go to onChild, references
    // ("{ Name }") to onReference; stray data is ignored.
    template <typename ChildFn, typename RefFn> bool members(ChildFn onChild, RefFn onReference) {
        for (;;) {
            const Token t = take();
            switch (t.kind) {
            case Token::Close:
                return true;
            case Token::Word:
                // The callback must consume the whole child, from its optional name to its closing
                // brace, or the loop would take the child's braces for its own.
                if (!onChild(t.text)) return false;
                break;
            case Token::Open: {
                std::string_view name;
                for (Token r = take(); r.kind != Token::Close; r = take()) {
                    if (r.kind == Token::End || r.kind == Token::Error || r.kind == Token::Open)
                        return fail("bad reference");
                    if (r.kind == Token::Word && name.empty()) name = r.text;
                }
                // Called even when the name is empty, so each reference still takes its place in a
                // list that is indexed by position.
                onReference(name);
                break;
            }
            case Token::End:
            case Token::Error:
                return fail("unterminated object");
            default:
                break;
            }
        }
    }

    bool skipObject() {
        std::string ignored;
        return objectHeader(ignored) && skipBody();
    }

    bool object(std::string_view type, int frame, int depth) {
        if (depth > kMaxDepth) return fail("objects nested too deeply");
        if (type == "template") return skipObject();
        if (type == "Frame") return frameObject(frame, depth);
        if (type == "Mesh") return meshObject(frame);
        if (type == "Material") {
            // A material outside a mesh is kept through its name alone: materialObject() stores it
            // in namedMaterials, and the copy here is dropped.
            XMaterial ignored;
            return materialObject(ignored);
        }
        return skipObject();
    }

    bool frameObject(int parent, int depth) {
        std::string name;
        if (!objectHeader(name)) return false;
        // The frame is held by index and not by reference, because nested frames append to the
        // vector and may move its storage.
        const int self = int(frames.size());
        frames.push_back({parent, kIdentity});
        return members(
            [&](std::string_view type) {
                if (type == "FrameTransformMatrix") return transformObject(frames[self].local);
                return object(type, self, depth + 1);
            },
            [](std::string_view) {});
    }

    bool transformObject(Mat4d& m) {
        std::string name;
        if (!objectHeader(name)) return false;
        // Sixteen values in file order, which is the row-major order of Mat4d.
        for (double& v : m)
            if (!number(v)) return false;
        return members([&](std::string_view) { return skipObject(); }, [](std::string_view) {});
    }

    bool materialObject(XMaterial& mat) {
        std::string name;
        if (!objectHeader(name)) return false;
        // The order is fixed by the format: four diffuse values, the power, three specular and
        // three emissive, eleven numbers in all.
        if (!numbers(mat.diffuse.data(), 4) || !numbers(&mat.power, 1) || !numbers(mat.specular.data(), 3) ||
            !numbers(mat.emissive.data(), 3))
            return false;
        const bool ok = members(
            [&](std::string_view type) {
                if (type == "TextureFilename" || type == "TextureFileName")
                    return textureObject(mat.textureFile);
                return skipObject();
            },
            [](std::string_view) {});
        // Stored after the members are read, so the entry includes the texture. Of two materials
        // with the same name, the later replaces the earlier, and named materials inside a mesh's
        // list are registered too.
        if (ok && !name.empty()) namedMaterials[name] = mat;
        return ok;
    }

    bool textureObject(std::string& file) {
        std::string name;
        if (!objectHeader(name)) return false;
        for (;;) {
            const Token t = take();
            if (t.kind == Token::Separator) continue;
            if (t.kind == Token::String) {
                file = std::string(t.text);
                break;
            }
            // The closing brace is already consumed here, so members() must not run: it would read
            // on into the enclosing object.
            if (t.kind == Token::Close) return true; // no file named
            return fail("texture file name expected");
        }
        return members([&](std::string_view) { return skipObject(); }, [](std::string_view) {});
    }

    // Face lists: count, then per face a corner count and the corners.
    bool faceList(uint32_t vertexCount, std::vector<uint32_t>& starts, std::vector<uint32_t>& corners) {
        uint32_t faceCount;
        if (!count(faceCount, 2)) return false;
        starts.reserve(size_t(faceCount) + 1);
        // The leading 0 gives one entry more than there are faces, so a face's corner count is the
        // difference of two neighbours, with no special case for the last face.
        starts.push_back(0);
        for (uint32_t f = 0; f < faceCount; ++f) {
            uint32_t n;
            if (!count(n, 1)) return false;
            for (uint32_t k = 0; k < n; ++k) {
                uint32_t c;
                // Checking each index here lets the expansion use corners as subscripts without
                // testing them again.
                if (!index(c, vertexCount)) return false;
                corners.push_back(c);
            }
            starts.push_back(uint32_t(corners.size()));
        }
        return true;
    }

    bool meshObject(int frame) {
        RawMesh mesh;
        mesh.frame = frame;
        if (!objectHeader(mesh.name)) return false;
        uint32_t vertexCount;
        if (!count(vertexCount, 3)) return false;
        mesh.positions.resize(vertexCount);
        for (auto& p : mesh.positions)
            if (!numbers(p.data(), 3)) return false;
        if (!faceList(vertexCount, mesh.faceStarts, mesh.corners)) return false;
        const bool ok = members(
            [&](std::string_view type) {
                if (type == "MeshNormals") return normalsObject(mesh);
                if (type == "MeshTextureCoords") return uvObject(mesh);
                if (type == "MeshMaterialList") return materialListObject(mesh);
                return skipObject();
            },
            [](std::string_view) {});
        if (!ok) return false;
        // Added only after the whole object has parsed. The frame is kept as an index and its
        // matrix is looked up later, since the matrix may follow the mesh.
        meshes.push_back(std::move(mesh));
        return true;
    }

    bool normalsObject(RawMesh& mesh) {
        std::string name;
        if (!objectHeader(name)) return false;
        uint32_t n;
        if (!count(n, 3)) return false;
        mesh.normals.resize(n);
        for (auto& v : mesh.normals)
            if (!numbers(v.data(), 3)) return false;
        // These corners index the normals, so the limit is their count and not the mesh's vertex
        // count.
        if (!faceList(n, mesh.normalFaceStarts, mesh.normalCorners)) return false;
        return members([&](std::string_view) { return skipObject(); }, [](std::string_view) {});
    }

    bool uvObject(RawMesh& mesh) {
        std::string name;
        if (!objectHeader(name)) return false;
        uint32_t n;
        if (!count(n, 2)) return false;
        mesh.uvs.resize(n);
        for (auto& uv : mesh.uvs)
            if (!numbers(uv.data(), 2)) return false;
        return members([&](std::string_view) { return skipObject(); }, [](std::string_view) {});
    }

    bool materialListObject(RawMesh& mesh) {
        std::string name;
        if (!objectHeader(name)) return false;
        uint32_t materialCount, indexCount;
        if (!count(materialCount, 1) || !count(indexCount, 1)) return false;
        mesh.faceMaterials.resize(indexCount);
        for (uint32_t& m : mesh.faceMaterials) {
            double v;
            if (!number(v)) return false;
            // An index past the list leaves the face with the default material.
            m = v >= 0 && v == std::floor(v) && v < double(materialCount) ? uint32_t(v) : UINT32_MAX;
        }
        return members(
            [&](std::string_view type) {
                if (type != "Material") return skipObject();
                MaterialSlot slot;
                if (!materialObject(slot.material)) return false;
                // Inline materials and references go into one list in file order, because
                // faceMaterials refers to slots by position.
                mesh.materials.push_back(std::move(slot));
                return true;
            },
            [&](std::string_view ref) {
                MaterialSlot slot;
                slot.reference = std::string(ref);
                mesh.materials.push_back(std::move(slot));
            });
    }

    Lexer& lex_;
    Token peeked_;
    bool hasPeek_ = false;
};

// ---- Expansion into parts --------------------------------------------------------------------------------

using Vec3 = std::array<double, 3>;

Vec3 sub(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return {double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]};
}
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
std::array<float, 3> normalised(const Vec3& v) {
    // The negated comparison also catches a length that is not a number. Zero-length input gives
    // straight up, so there is no division by zero.
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(len > 1e-20)) return {0, 1, 0};
    return {float(v[0] / len), float(v[1] / len), float(v[2] / len)};
}

// The transform a mesh's vertices go through: its frame's, then each enclosing frame's.
Mat4d frameToModel(const std::vector<FrameNode>& frames, int frame) {
    Mat4d m = kIdentity;
    // The walk goes from the mesh's frame outwards and multiplies each parent on the right, so the
    // innermost transform is applied first. A frame of -1 gives the identity. The guard bounds the
    // number of steps by the size of the list.
    for (int guard = 0; frame >= 0 && guard <= int(frames.size()); ++guard) {
        m = multiply(m, frames[size_t(frame)].local);
        frame = frames[size_t(frame)].parent;
    }
    return m;
}

// A mesh's model transform with what is derived from it once per mesh: the matrix for normals and
// whether the triangle order has to be flipped.
struct Transform {
    Mat4d m;
    std::array<double, 9> normalMatrix; // inverse transpose of the upper 3x3, for row-vector normals
    bool mirrors;

    explicit Transform(const Mat4d& mat) : m(mat) {
        const double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9],
                     i = m[10];
        const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
        // A negative determinant means handedness changes: a scale of (-1, 1, 1) gives -1.
        mirrors = det < 0;
        // A flattened frame, such as a scale of (1, 1, 0), has no inverse. The plain 3x3 stands in
        // for it, and normalised() deals with any normal that becomes zero.
        if (std::fabs(det) < 1e-30) {
            normalMatrix = {a, b, c, d, e, f, g, h, i};
            return;
        }
        // (M^-1)^T = cofactor matrix / det
        normalMatrix = {(e * i - f * h) / det,  -(d * i - f * g) / det, (d * h - e * g) / det,
                        -(b * i - c * h) / det, (a * i - c * g) / det,  -(a * h - b * g) / det,
                        (b * f - c * e) / det,  -(a * f - c * d) / det, (a * e - b * d) / det};
    }
    std::array<float, 3> point(const std::array<float, 3>& p) const {
        std::array<float, 3> r;
        // The point counts as having a fourth component of 1, which adds the translation in m[12]
        // to m[14]; the fourth column is not used.
        for (int j = 0; j < 3; ++j)
            r[j] = float(p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + m[12 + j]);
        return r;
    }
    std::array<float, 3> normal(const std::array<float, 3>& n) const {
        Vec3 r;
        for (int j = 0; j < 3; ++j)
            r[j] = n[0] * normalMatrix[j] + n[1] * normalMatrix[3 + j] + n[2] * normalMatrix[6 + j];
        return normalised(r);
    }
};

// Area-weighted vertex normals for meshes that bring none (or faces whose normal list does not fit).
std::vector<std::array<float, 3>> smoothNormals(const RawMesh& mesh) {
    std::vector<Vec3> sum(mesh.positions.size(), Vec3{0, 0, 0});
    for (size_t f = 0; f + 1 < mesh.faceStarts.size(); ++f) {
        const uint32_t* c = &mesh.corners[mesh.faceStarts[f]];
        const uint32_t n = mesh.faceStarts[f + 1] - mesh.faceStarts[f];
        // Fans the face from its first corner. Writing k + 1 < n avoids the unsigned wrap of n - 1
        // for an empty face; faces with fewer than three corners add nothing.
        for (uint32_t k = 1; k + 1 < n; ++k) {
            // The cross product is as long as twice the triangle's area, so summing it
            // unnormalised does the weighting: legs of 2 and 3 at a right angle add a vector of
            // length 6.
            const Vec3 fn = cross(sub(mesh.positions[c[k]], mesh.positions[c[0]]),
                                  sub(mesh.positions[c[k + 1]], mesh.positions[c[0]]));
            for (uint32_t v : {c[0], c[k], c[k + 1]})
                for (int j = 0; j < 3; ++j)
                    sum[v][j] += fn[j];
        }
    }
    std::vector<std::array<float, 3>> out(sum.size());
    // A vertex that belongs to no triangle has a zero sum and gets the upward default.
    for (size_t i = 0; i < sum.size(); ++i)
        out[i] = normalised(sum[i]);
    return out;
}

XMaterial resolveMaterial(const MaterialSlot& slot, const std::unordered_map<std::string, XMaterial>& named) {
    if (slot.reference.empty()) return slot.material;
    const auto it = named.find(slot.reference);
    // An unknown name gives a default material and not an error, so the slots after it keep their
    // positions.
    return it != named.end() ? it->second : XMaterial{};
}

// Builds one output part: vertices shared between faces where position and normal agree, and
// triangles grouped by material into index ranges. Positions that no triangle uses are left out.
XPart expand(const RawMesh& mesh, const Transform& xf,
             const std::unordered_map<std::string, XMaterial>& named) {
    XPart part;
    part.name = mesh.name;
    for (const MaterialSlot& slot : mesh.materials)
        part.materials.push_back(resolveMaterial(slot, named));

    const size_t faceCount = mesh.faceStarts.empty() ? 0 : mesh.faceStarts.size() - 1;
    // Without a normals object normalFaceStarts is empty while faceStarts holds at least the
    // leading 0, so the sizes differ and the computed normals are used.
    const bool normalFacesFit = mesh.normalFaceStarts.size() == mesh.faceStarts.size();
    std::vector<std::array<float, 3>> computed;

    // One output vertex per distinct (position, normal) pair; normal index ~0u means the computed one.
    std::unordered_map<uint64_t, uint32_t> vertexOf;
    auto vertex = [&](uint32_t pos, uint32_t normal) {
        // Position in the high half, normal in the low half: position 3 with normal 5 gives
        // 0x300000005. A cube with 8 positions and 6 face normals thus becomes 24 vertices. ~0u
        // cannot clash with a real normal, as index() keeps those below the count.
        const uint64_t key = uint64_t(pos) << 32 | normal;
        const auto [it, added] = vertexOf.try_emplace(key, uint32_t(part.positions.size()));
        if (added) {
            // Computed at the first vertex that needs it, so meshes with a full set of normals
            // skip the work.
            if (normal == ~0u && computed.empty()) computed = smoothNormals(mesh);
            part.positions.push_back(xf.point(mesh.positions[pos]));
            part.normals.push_back(xf.normal(normal == ~0u ? computed[pos] : mesh.normals[normal]));
            // Texture coordinates go by position, so they need no place in the key. Positions past
            // the end of the list get (0, 0).
            part.uvs.push_back(pos < mesh.uvs.size() ? mesh.uvs[pos] : std::array<float, 2>{0, 0});
        }
        return it->second;
    };

    // Triangles gathered per material; the last bucket holds faces without a usable material.
    std::vector<std::vector<uint32_t>> buckets(part.materials.size() + 1);
    for (size_t f = 0; f < faceCount; ++f) {
        uint32_t material = UINT32_MAX;
        if (!mesh.faceMaterials.empty()) // a short list repeats its last entry
            material = mesh.faceMaterials[std::min(f, mesh.faceMaterials.size() - 1)];
        // This test sends both UINT32_MAX and an index beyond the materials actually read to the
        // last bucket.
        std::vector<uint32_t>& bucket = material < part.materials.size() ? buckets[material] : buckets.back();

        const uint32_t first = mesh.faceStarts[f], n = mesh.faceStarts[f + 1] - first;
        const bool ownNormals =
            normalFacesFit && mesh.normalFaceStarts[f + 1] - mesh.normalFaceStarts[f] == n;
        auto corner = [&](uint32_t k) {
            return vertex(mesh.corners[first + k],
                          ownNormals ? mesh.normalCorners[mesh.normalFaceStarts[f] + k] : ~0u);
        };
        // A quad 0, 1, 2, 3 becomes (0, 1, 2) and (0, 2, 3), or (0, 2, 1) and (0, 3, 2) in a
        // mirroring frame.
        for (uint32_t k = 1; k + 1 < n; ++k) {
            const uint32_t a = corner(0), b = corner(k), c = corner(k + 1);
            // A mirroring frame turns the faces inside out; swapping two corners keeps them facing out.
            bucket.insert(bucket.end(), {a, xf.mirrors ? c : b, xf.mirrors ? b : c});
        }
    }
    for (size_t m = 0; m < buckets.size(); ++m) {
        if (buckets[m].empty()) continue;
        const int material = m < part.materials.size() ? int(m) : -1;
        // The start is taken before the indices are appended. With two materials and buckets of 6,
        // 0 and 3 indices, the ranges are {0, 6, 0} and {6, 3, -1}; -1 marks faces without a
        // material.
        part.ranges.push_back({uint32_t(part.indices.size()), uint32_t(buckets[m].size()), material});
        part.indices.insert(part.indices.end(), buckets[m].begin(), buckets[m].end());
    }
    return part;
}

} // namespace

std::optional<XModel> parseX(const std::vector<uint8_t>& bytes, std::string* error) {
    constexpr size_t kHeaderSize = 16;
    // The size test comes first, so the reads at offsets 0, 8 and 12 stay inside the buffer. Bytes
    // 4 to 7 are not examined.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), "xof ", 4) != 0) {
        setError(error, "not a .x model");
        return std::nullopt;
    }
    const std::string_view format(reinterpret_cast<const char*>(bytes.data()) + 8, 4);
    // Used for the binary form alone: "0064" selects 8-byte floats, anything else 4-byte ones.
    const std::string_view floatSize(reinterpret_cast<const char*>(bytes.data()) + 12, 4);
    std::unique_ptr<Lexer> lexer;
    if (format == "txt ")
        lexer = std::make_unique<TextLexer>(bytes.data() + kHeaderSize, bytes.size() - kHeaderSize);
    else if (format == "bin ")
        lexer = std::make_unique<BinaryLexer>(bytes.data() + kHeaderSize, bytes.size() - kHeaderSize,
                                              floatSize == "0064");
    else {
        setError(error, "unsupported .x encoding (compressed?)");
        return std::nullopt;
    }

    // The parser keeps a reference to the lexer, and the lexer points into bytes; both outlive it
    // here.
    Parser parser(*lexer);
    if (!parser.parseFile()) {
        setError(error, ".x parse error: " + parser.error);
        return std::nullopt;
    }
    XModel model;
    model.parts.reserve(parser.meshes.size());
    for (const RawMesh& mesh : parser.meshes)
        model.parts.push_back(
            expand(mesh, Transform(frameToModel(parser.frames, mesh.frame)), parser.namedMaterials));
    return model;
}

std::optional<XModel> loadX(const std::string& gamePath, std::string* error) {
    const std::optional<std::vector<uint8_t>> bytes = storage::ReadGameFile(gamePath);
    if (!bytes) {
        setError(error, "cannot read " + gamePath);
        return std::nullopt;
    }
    // The buffer lives until parseX returns, and the model holds its own copies of names and data.
    return parseX(*bytes, error);
}

} // namespace eng
