// The demo's resources are compiled in by the build; this unit gives the library a body.
namespace qtk {
const char* DemoResourcePrefix() { return ":/res/"; }
}  // namespace qtk
