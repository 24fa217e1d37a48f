// A module with no sources of its own yet still builds as a library.
namespace {
[[maybe_unused]] int nv_empty_module;
}
