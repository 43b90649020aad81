/*
 * Checks colour values: their names and text forms, the table behind the system colours, and the
 * order of the channels. Text and values are converted both ways, and system colours are resolved
 * to RGB through either the application's table or one put in place by a scope. Since some tests
 * change the application's table, the fixture restores it after each test.
 */
#include "Colors.h"

#include <gtest/gtest.h>

#include <set>

namespace qtk {
namespace {

class ColorsTest : public ::testing::Test {
 protected:
  // The table outlives a test, so a changed entry would otherwise leak into the next one.
  void TearDown() override { ResetSysColors(); }
};

TEST_F(ColorsTest, StandardColorsKeepTheDropDownOrder) {
  const auto standard = StandardColors();
  // Asserted because the samples below index up to 46.
  ASSERT_EQ(standard.size(), 47u);
  const std::vector<std::pair<int, TColorIdent>> samples = {
      {0, {clBlack, "clBlack"}},           {15, {clWhite, "clWhite"}},          {19, {clMedGray, "clMedGray"}},
      {20, {clActiveBorder, "clActiveBorder"}}, {29, {clDefault, "clDefault"}}, {40, {clNone, "clNone"}},
      {42, {cl3DDkShadow, "cl3DDkShadow"}}, {46, {clWindowText, "clWindowText"}}};
  for (const auto& [index, ident] : samples) {
    SCOPED_TRACE(index);
    EXPECT_EQ(standard[index].Value, ident.Value);
    EXPECT_EQ(standard[index].Name, ident.Name);
  }
  // The full list adds the five remaining system colours after the standard ones.
  const auto all = ColorIdents();
  ASSERT_EQ(all.size(), 52u);
  std::set<TColor> values;
  for (const auto& c : all) values.insert(c.Value);
  // A set drops duplicates, so equal sizes prove the values distinct. Conversion back to a name
  // needs this to be unambiguous.
  EXPECT_EQ(values.size(), all.size()) << "every identifier names a different colour";
  for (TColor c : {clHotLight, clGradientActiveCaption, clGradientInactiveCaption, clMenuHighlight, clMenuBar})
    EXPECT_TRUE(ColorToIdent(c).has_value()) << std::hex << c;
}

TEST_F(ColorsTest, EveryIdentifierRoundTrips) {
  for (const TColorIdent& c : ColorIdents()) {
    EXPECT_EQ(ColorToString(c.Value), c.Name);
    EXPECT_EQ(StringToColor(c.Name), c.Value) << c.Name;
  }
}

TEST_F(ColorsTest, ColorToStringFallsBackToHex) {
  // A value without a name is written as '$' and eight hex digits, zeros included, even when it
  // looks like a system colour, as 0xFF000019 does.
  const std::vector<std::pair<TColor, std::string>> cases = {
      {0x000000, "clBlack"},      {0x0000FF, "clRed"},        {0x123456, "$00123456"},
      {0xFF000019, "$FF000019"},  {0xFF00001F, "$FF00001F"},  {0x00ABCDEF, "$00ABCDEF"},
      {0xFFFFFFFF, "$FFFFFFFF"},  {0x1FFFFFFE, "$1FFFFFFE"},
  };
  for (const auto& [color, text] : cases) EXPECT_EQ(ColorToString(color), text);
}

TEST_F(ColorsTest, StringToColorParsesIdentifiersHexAndDecimal) {
  // Decimal text may run from -2147483648 to 4294967295, and negative numbers wrap to 32 bits:
  // -16777201 is 15 above -16777216, which gives 0xFF00000F, or clBtnFace. Names ignore case,
  // while trailing blanks and the 0x prefix are refused.
  const std::vector<std::pair<std::string, std::optional<TColor>>> cases = {
      {"clRed", clRed},
      {"CLRED", clRed},
      {"clbtnface", clBtnFace},
      {"$00FF00", 0x00FF00},
      {"$ff00000f", clBtnFace},
      {"$FFFFFFFF", 0xFFFFFFFF},
      {"255", 255},
      {"+255", 255},
      {"-16777201", 0xFF00000F},
      {"-2147483648", 0x80000000},
      {"4294967295", 0xFFFFFFFF},
      {"", std::nullopt},
      {"$", std::nullopt},
      {"$1FFFFFFFF", std::nullopt},
      {"$12G4", std::nullopt},
      {"-", std::nullopt},
      {"--5", std::nullopt},
      {"-2147483649", std::nullopt},
      {"4294967296", std::nullopt},
      {"12 ", std::nullopt},
      {"clNoSuchColour", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& [text, color] : cases) EXPECT_EQ(StringToColor(text), color) << '"' << text << '"';
}

TEST_F(ColorsTest, DefaultSystemPaletteIsTheClassicGreyDesktop) {
  const std::vector<std::pair<TColor, TColor>> pinned = {
      {clBtnFace, 0xC0C0C0},  {clBtnShadow, 0x808080},   {clBtnHighlight, 0xFFFFFF},  {cl3DDkShadow, 0x000000},
      {cl3DLight, 0xDFDFDF},  {clWindow, 0xFFFFFF},      {clWindowText, 0x000000},    {clHighlight, clNavy},
      {clHighlightText, 0xFFFFFF}, {clGrayText, 0x808080}, {clBtnText, 0x000000},     {clInfoBk, 0xE1FFFF},
  };
  for (const auto& [sys, rgb] : pinned) EXPECT_EQ(ColorToRGB(sys), rgb) << ColorToString(sys);
}

TEST_F(ColorsTest, ColorToRGBResolvesOnlySystemColours) {
  SetSysColor(15, 0x123456);
  EXPECT_EQ(ColorToRGB(clBtnFace), 0x123456u);
  EXPECT_EQ(GetSysColor(15), 0x123456u);
  ResetSysColors();
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0u);

  // Out-of-table system numbers resolve to black; everything else passes unchanged.
  EXPECT_EQ(ColorToRGB(0xFF000040), clBlack);
  // A system colour needs the top byte 0xFF; 0x80000005 and 0xFE00000F do not have it and pass
  // through.
  for (TColor c : {clRed, clNone, clDefault, TColor{0x80000005}, TColor{0xFE00000F}}) EXPECT_EQ(ColorToRGB(c), c);

  // Indices outside the table are ignored, never written.
  SetSysColor(-1, 0x123456);
  // The count is the first index past the end of the table.
  SetSysColor(kSysColorCount, 0x123456);
  EXPECT_EQ(GetSysColor(-1), clBlack);
  EXPECT_EQ(GetSysColor(kSysColorCount), clBlack);
}

// A window with a palette of its own resolves system colours through its table while it
// paints; null stands for the application's, scopes nest, and a change made meanwhile goes
// to the application's table.
TEST_F(ColorsTest, AScopeResolvesThroughItsTableUntilItEnds) {
  // A copy of the defaults, so entries not changed here still resolve, as clBtnShadow does below.
  TSysColors window = DefaultSysColors();
  window[15] = 0x323232;
  {
    const TSysColorScope outer(&window);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0x323232u);
    EXPECT_EQ(ColorToRGB(clBtnShadow), 0x808080u);
    // Goes to the application's table, so it stays hidden until a null scope or the end of the
    // outer scope brings that table back.
    SetSysColor(15, 0x123456);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0x323232u);
    {
      const TSysColorScope application(nullptr);
      EXPECT_EQ(ColorToRGB(clBtnFace), 0x123456u);
    }
    EXPECT_EQ(GetSysColor(15), 0x323232u);
  }
  EXPECT_EQ(ColorToRGB(clBtnFace), 0x123456u);
}

TEST_F(ColorsTest, ChannelHelpers) {
  // Red is the lowest byte: 0x12 + (0x34 << 8) + (0x56 << 16) = 0x563412.
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
  EXPECT_EQ(GetRValue(0x563412), 0x12);
  EXPECT_EQ(GetGValue(0x563412), 0x34);
  EXPECT_EQ(GetBValue(0x563412), 0x56);
}

}  // namespace
}  // namespace qtk
