/*
 * Checks a font object from three sides: its attributes and change events, the platform font
 * handle it creates or is given, and the Qt font built from a platform record. The three meet in
 * the LOGFONTA record. Attributes are turned into a record for a handle, a handle set from outside
 * is read back into attributes, and QFontFromLogFont turns a record into what Qt draws with.
 * SampleRecord supplies a rotated, styled record, because rotation lives in the record and has no
 * attribute of its own, so it shows whether a handle was kept or rebuilt. One test changes the
 * default pixels per inch and puts 96 in its place for the tests after it.
 */
#include "Font.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <array>
#include <cstring>
#include <string>

#include "TypInfo.h"

namespace qtk {
namespace {

// The braces zero the whole record first, so the bytes behind the face name are known and the
// handle tests can compare all 60 with memcmp. The escapement of 900 is in tenths of a degree, a
// quarter turn. Bold, italic and strikeout are on while underline is off, so a mixed-up style flag
// shows.
LOGFONTA SampleRecord() {
  LOGFONTA r{};
  r.lfHeight = -18;
  r.lfWidth = 0;
  r.lfEscapement = 900;
  r.lfOrientation = 900;
  r.lfWeight = FW_BOLD;
  r.lfItalic = 1;
  r.lfUnderline = 0;
  r.lfStrikeOut = 1;
  r.lfCharSet = ANSI_CHARSET;
  r.lfQuality = ANTIALIASED_QUALITY;
  std::strcpy(r.lfFaceName, "Times New Roman");
  return r;
}

// One row of the size table: points at a resolution and the height they must give. Heights are
// negative because a negative height means character height, a positive one cell height.
struct SizeCase {
  int ppi;
  int points;
  int height;
  // GoogleTest finds this by argument-dependent lookup when it prints a parameter. Name also
  // supplies the test suffix, such as 8pt_at_96ppi, so it may hold only letters, digits and
  // underscores and must differ for each row.
  friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << Name(c); }
  static std::string Name(const SizeCase& c) {
    return std::to_string(c.points) + "pt_at_" + std::to_string(c.ppi) + "ppi";
  }
};

class FontSizeTest : public ::testing::TestWithParam<SizeCase> {};

// Height is -(points * ppi / 72), rounded, and size is the reverse. 8 points at 96 give 10.67, so
// -11; back, 11 * 72 / 96 is 8.25, so 8. Every row has to survive the round trip although both
// directions round.
TEST_P(FontSizeTest, PointsAndPixelsConvertThroughPixelsPerInch) {
  const SizeCase c = GetParam();
  TFont font;
  font.SetPixelsPerInch(c.ppi);
  font.SetSize(c.points);
  EXPECT_EQ(font.Height(), c.height);
  font.SetHeight(c.height);
  EXPECT_EQ(font.Size(), c.points);
}

// The rows round both ways: 14 points at 120 are 23.33 and go down to 23, while 11 points at 96
// are 14.67 and go up to 15. 9 points at 120 are exactly 15.
INSTANTIATE_TEST_SUITE_P(Table, FontSizeTest,
                         ::testing::Values(SizeCase{96, 8, -11}, SizeCase{96, 10, -13}, SizeCase{96, 11, -15},
                                           SizeCase{96, 12, -16}, SizeCase{120, 8, -13}, SizeCase{120, 9, -15},
                                           SizeCase{120, 11, -18}, SizeCase{120, 14, -23}),
                         [](const auto& info) { return SizeCase::Name(info.param); });

TEST(Font, SizeRoundsHalvesAwayFromZeroAndCellHeightsGiveNegativeSizes) {
  TFont font;
  font.SetPixelsPerInch(96);
  font.SetHeight(-14);  // 10.5 points
  EXPECT_EQ(font.Size(), 11);
  font.SetHeight(20);  // a cell height is not a character height
  EXPECT_EQ(font.Size(), -15);
  // At 72 pixels per inch a point is a pixel, so the scaling drops out and only the change of sign
  // is left to test.
  font.SetPixelsPerInch(72);
  font.SetHeight(INT32_MIN);
  EXPECT_EQ(font.Size(), INT32_MIN);  // wraps as the platform's integers do
}

// The default is read when the font is constructed, so setting it back to 96 leaves this font at
// 120. 11 points then give 18.33, hence -18, where 96 would give -15.
TEST(Font, NewFontUsesTheScreenPixelsPerInch) {
  SetFontPixelsPerInch(120);
  TFont font;
  SetFontPixelsPerInch(96);
  EXPECT_EQ(font.PixelsPerInch(), 120);
  font.SetSize(11);
  EXPECT_EQ(font.Height(), -18);
}

// Seven changes are one each for name, height, style, colour, charset, pitch and quality. Repeated
// values add nothing, and neither does SetSize(Size()): at 96 pixels per inch -20 is 15 points,
// which converts back to -20.
TEST(Font, OnChangeFiresOncePerRealChange) {
  TFont font;
  int changes = 0;
  font.OnChange = TNotifyEvent([&](TObject* sender) {
    EXPECT_EQ(sender, &font);
    ++changes;
  });
  font.SetName("Arial");
  font.SetName("Arial");
  font.SetHeight(-20);
  font.SetSize(font.Size());
  font.SetStyle({TFontStyle::fsBold});
  font.SetStyle({TFontStyle::fsBold});
  font.SetColor(clRed);
  font.SetColor(clRed);
  font.SetCharset(ANSI_CHARSET);
  font.SetPitch(TFontPitch::fpFixed);
  font.SetQuality(TFontQuality::fqAntialiased);
  font.SetQuality(TFontQuality::fqAntialiased);
  EXPECT_EQ(changes, 7);
}

// Seven attributes change but the event fires once, so a listener never sees a half-copied font.
// Assigning the same source again finds nothing different and stays silent.
TEST(Font, AssignCopiesEveryAttributeAndReportsTheChange) {
  TFont source;
  source.SetName("Courier New");
  source.SetHeight(-21);
  source.SetStyle({TFontStyle::fsItalic, TFontStyle::fsUnderline});
  source.SetColor(clMaroon);
  source.SetCharset(SYMBOL_CHARSET);
  source.SetPitch(TFontPitch::fpFixed);
  source.SetQuality(TFontQuality::fqAntialiased);
  TFont font;
  int changes = 0;
  font.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  font.Assign(&source);
  EXPECT_EQ(font.Name(), "Courier New");
  EXPECT_EQ(font.Height(), -21);
  EXPECT_EQ(font.Style(), (TFontStyles{TFontStyle::fsItalic, TFontStyle::fsUnderline}));
  EXPECT_EQ(font.Color(), clMaroon);
  EXPECT_EQ(font.Charset(), SYMBOL_CHARSET);
  EXPECT_EQ(font.Pitch(), TFontPitch::fpFixed);
  EXPECT_EQ(font.Quality(), TFontQuality::fqAntialiased);
  EXPECT_EQ(changes, 1);
  font.Assign(&source);
  EXPECT_EQ(changes, 1);
}

// The message names both classes, source first. FAIL sits inside the try block to catch the case
// where Assign returns without raising. A null source raises the same error class.
TEST(Font, AssignFromAnotherClassRaises) {
  TFont font;
  TPersistent other;
  try {
    font.Assign(&other);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TPersistent to a TFont");
  }
  EXPECT_THROW(font.Assign(nullptr), EConvertError);
}

// Rotation exists only in the record behind the handle, so Assign has to carry it across
// separately from the attributes. The second Assign comes from an unrotated font and must clear
// the 900 taken from the first.
TEST(Font, AssignDropsOwnRotationAndTakesTheSourcesRotation) {
  TFont rotated;
  rotated.SetHandle(CreateFontIndirectA(SampleRecord()));
  TFont plain;
  plain.SetName("Arial");

  TFont font;
  font.Assign(&rotated);
  EXPECT_EQ(font.LogFont().lfEscapement, 900);
  EXPECT_NE(font.Handle(), rotated.Handle());  // a copy: each font frees its own
  font.Assign(&plain);
  EXPECT_EQ(font.LogFont().lfEscapement, 0);
  EXPECT_EQ(font.Name(), "Arial");
}

// The list is compared as a whole, so a property added, removed or reordered fails here. Pitch and
// quality are attributes but are not published. Values go through the same setters the class
// offers, with enums and sets passed as integers.
TEST(Font, PublishedPropertiesInFormFileOrder) {
  const auto& props = TFont::StaticClass().Properties();
  std::vector<std::string_view> names;
  for (const TPropInfo& p : props) names.push_back(p.Name);
  EXPECT_EQ(names, (std::vector<std::string_view>{"Charset", "Color", "Height", "Name", "Style"}));

  TFont font;
  const TClassInfo& cls = TFont::StaticClass();
  cls.FindProperty("Charset")->Set(font, std::int64_t{ANSI_CHARSET});
  cls.FindProperty("Color")->Set(font, std::int64_t{clMaroon});
  cls.FindProperty("Height")->Set(font, std::int64_t{-18});
  cls.FindProperty("Name")->Set(font, std::string("Arial"));
  cls.FindProperty("Style")->Set(font, std::int64_t{TFontStyles{TFontStyle::fsBold, TFontStyle::fsStrikeOut}.Bits()});
  EXPECT_EQ(font.Charset(), ANSI_CHARSET);
  EXPECT_EQ(font.Color(), clMaroon);
  EXPECT_EQ(font.Height(), -18);
  EXPECT_EQ(font.Name(), "Arial");
  EXPECT_EQ(font.Style(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsStrikeOut}));
  // A set is stored as one bit per member, in the order of the enum. fsBold is bit 0 and
  // fsStrikeOut bit 3, so the value is 1 + 8 = 9, and name 3 has to be fsStrikeOut.
  EXPECT_EQ(cls.FindProperty("Style")->Get(font).Int(), 0b1001);
  EXPECT_EQ(cls.FindProperty("Style")->Enum->Names[3], "fsStrikeOut");
  EXPECT_EQ(font.ClassName(), "TFont");
}

TEST(FontHandle, GetObjectCopiesAtMostTheRecord) {
  const LOGFONTA record = SampleRecord();
  HFONT handle = CreateFontIndirectA(record);

  std::array<unsigned char, 64> buffer;
  // The fill value marks bytes that must stay untouched. The call returns the number of bytes
  // copied: 60 for a 64-byte buffer, with byte 60 still 0xAB, and 8 when only 8 are asked for.
  buffer.fill(0xAB);
  EXPECT_EQ(GetObjectA(handle, static_cast<int>(buffer.size()), buffer.data()), 60);
  EXPECT_EQ(std::memcmp(buffer.data(), &record, 60), 0);
  EXPECT_EQ(buffer[60], 0xAB);

  buffer.fill(0xAB);
  EXPECT_EQ(GetObjectA(handle, 8, buffer.data()), 8);
  EXPECT_EQ(std::memcmp(buffer.data(), &record, 8), 0);
  EXPECT_EQ(buffer[8], 0xAB);

  // A null handle, a zero size and a negative size each copy nothing and return 0.
  EXPECT_EQ(GetObjectA(nullptr, 60, buffer.data()), 0);
  EXPECT_EQ(GetObjectA(handle, 0, buffer.data()), 0);
  EXPECT_EQ(GetObjectA(handle, -1, buffer.data()), 0);
  DeleteObject(handle);
  DeleteObject(nullptr);
}

// The name field has 32 bytes and the last must hold the terminator. The limit applies both ways:
// on a record that fills all 32 bytes, and on a 40-character name written into a record.
TEST(FontHandle, UnterminatedFaceNameIsCutToThirtyOneCharacters) {
  LOGFONTA record = SampleRecord();
  std::memset(record.lfFaceName, 'x', sizeof record.lfFaceName);
  TFont font;
  font.SetHandle(CreateFontIndirectA(record));
  EXPECT_EQ(font.Name(), std::string(31, 'x'));
  font.SetName(std::string(40, 'y'));
  const LOGFONTA back = font.LogFont();
  EXPECT_EQ(std::string(back.lfFaceName), std::string(31, 'y'));
}

// A handle set from outside overwrites the attributes and fires one change. Colour has no field in
// the record, so the navy set before stays.
TEST(FontHandle, SetHandleReadsTheAttributesBackAndKeepsTheRotation) {
  TFont font;
  font.SetColor(clNavy);
  int changes = 0;
  font.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  HFONT handle = CreateFontIndirectA(SampleRecord());
  font.SetHandle(handle);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(font.Handle(), handle);
  EXPECT_EQ(font.Name(), "Times New Roman");
  EXPECT_EQ(font.Height(), -18);
  EXPECT_EQ(font.Style(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsStrikeOut}));
  EXPECT_EQ(font.Charset(), ANSI_CHARSET);
  EXPECT_EQ(font.Quality(), TFontQuality::fqAntialiased);
  EXPECT_EQ(font.Color(), clNavy);
  const LOGFONTA drawn = font.LogFont();
  EXPECT_EQ(drawn.lfEscapement, 900);
  EXPECT_EQ(drawn.lfOrientation, 900);

  // The colour is not part of the platform font; any other attribute is.
  font.SetColor(clRed);
  EXPECT_EQ(font.Handle(), handle);
  // Changing the height drops the handle that was set, and the next record is built from the
  // attributes. Rotation is lost with it, but the weight stays bold because SetHandle had read it
  // into the style.
  font.SetHeight(-20);
  EXPECT_EQ(font.LogFont().lfEscapement, 0);
  EXPECT_EQ(font.LogFont().lfHeight, -20);
  EXPECT_EQ(font.LogFont().lfWeight, FW_BOLD);
}

// SetHandle takes over the handle passed in, so callers must not delete it themselves. Clearing it
// with null keeps the attributes read from the last record, hence the name, but not its rotation.
TEST(FontHandle, TheFontOwnsItsHandles) {
  TFont font;
  HFONT created = font.Handle();
  EXPECT_EQ(font.Handle(), created);  // made once, on demand
  font.SetHandle(created);            // the same handle again is kept, not freed
  EXPECT_EQ(font.Handle(), created);
  font.SetHandle(CreateFontIndirectA(SampleRecord()));  // frees the one it held
  font.SetHandle(CreateFontIndirectA(SampleRecord()));
  font.SetHandle(nullptr);  // back to the attributes
  EXPECT_EQ(font.LogFont().lfEscapement, 0);
  EXPECT_EQ(font.Name(), "Times New Roman");
  font.SetHandle(CreateFontIndirectA(SampleRecord()));  // freed by the destructor
}

TEST(FontHandle, RecordFromAttributes) {
  TFont font;
  font.SetName("Arial");
  font.SetHeight(-18);
  font.SetStyle({TFontStyle::fsUnderline});
  font.SetPitch(TFontPitch::fpVariable);
  font.SetQuality(TFontQuality::fqNonAntialiased);
  LOGFONTA r{};
  ASSERT_EQ(GetObjectA(font.Handle(), sizeof r, &r), 60);
  EXPECT_EQ(r.lfHeight, -18);
  EXPECT_EQ(r.lfWeight, FW_NORMAL);
  EXPECT_EQ(r.lfItalic, 0);
  EXPECT_EQ(r.lfUnderline, 1);
  EXPECT_EQ(r.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(r.lfQuality, NONANTIALIASED_QUALITY);
  EXPECT_EQ(r.lfPitchAndFamily, 2);
  EXPECT_EQ(r.lfEscapement, 0);
  EXPECT_STREQ(r.lfFaceName, "Arial");
}

// The lookup ignores case, as the arial row shows, and a face outside the table, such as DejaVu
// Sans, comes back unchanged.
TEST(FontFace, SubstitutionTable) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"MS Sans Serif", "Liberation Sans"},   {"Arial", "Liberation Sans"},
      {"arial", "Liberation Sans"},           {"Helvetica", "Liberation Sans"},
      {"Tahoma", "Liberation Sans"},          {"Verdana", "Liberation Sans"},
      {"Segoe UI", "Liberation Sans"},        {"Microsoft Sans Serif", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
      {"Courier", "Liberation Mono"},         {"DejaVu Sans", "DejaVu Sans"},
      {"", ""},
  };
  for (const auto& [from, to] : cases) EXPECT_EQ(SubstituteFace(from), to) << from;
}

TEST(QtFont, HeightsBecomePixelSizes) {
  LOGFONTA r{};
  std::strcpy(r.lfFaceName, "Arial");
  r.lfHeight = -18;
  EXPECT_EQ(QFontFromLogFont(r).pixelSize(), 18);
  EXPECT_EQ(QFontInfo(QFontFromLogFont(r)).family(), "Liberation Sans");
  r.lfHeight = 0;
  EXPECT_GT(QFontFromLogFont(r).pixelSize(), 8);
  // This value has no positive counterpart in 32 bits, so a plain change of sign would not give a
  // usable pixel size.
  r.lfHeight = INT32_MIN;
  EXPECT_GT(QFontFromLogFont(r).pixelSize(), 0);
  // Whole-pixel metrics skip some cell heights (Liberation Sans has none of 13 pixels):
  // then the largest cell below.
  for (int cell : {9, 13, 20, 21, 37, 100}) {
    r.lfHeight = cell;
    const QFontMetrics m(QFontFromLogFont(r));
    // The cell is ascent plus descent, so the pixel size has to be searched for rather than
    // copied: a cell of 20 gives 18 pixels. The result may fall one pixel short but never exceed
    // the request.
    EXPECT_LE(m.ascent() + m.descent(), cell) << cell;
    EXPECT_GE(m.ascent() + m.descent(), cell - 1) << cell;
  }
  r.lfHeight = 20;
  EXPECT_EQ(QFontFromLogFont(r).pixelSize(), 18);
}

TEST(QtFont, StyleAndQuality) {
  LOGFONTA r = SampleRecord();
  QFont f = QFontFromLogFont(r);
  EXPECT_EQ(f.weight(), QFont::Bold);
  EXPECT_TRUE(f.italic());
  EXPECT_FALSE(f.underline());
  EXPECT_TRUE(f.strikeOut());
  r.lfWeight = 0;  // "don't care"
  EXPECT_EQ(QFontFromLogFont(r).weight(), QFont::Normal);

  // Default, draft and proof leave smoothing to the desktop's font settings.
  const std::pair<std::uint8_t, QFont::StyleStrategy> qualities[] = {
      {DEFAULT_QUALITY, QFont::PreferDefault},      {1, QFont::PreferDefault},
      {2, QFont::PreferDefault},                    {NONANTIALIASED_QUALITY, QFont::NoAntialias},
      {ANTIALIASED_QUALITY, QFont::PreferAntialias}, {5, QFont::PreferAntialias},
      {6, QFont::PreferAntialias},
  };
  for (const auto& [quality, strategy] : qualities) {
    r.lfQuality = quality;
    EXPECT_EQ(QFontFromLogFont(r).styleStrategy(), strategy) << int(quality);
  }
}

}  // namespace
}  // namespace qtk
