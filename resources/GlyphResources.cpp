// The glyph strips are compiled in by the build; this unit gives the library a body.
namespace qtk {
const char* GlyphResourcePrefix() { return ":/res/"; }
}  // namespace qtk
