// The conversions between the suite's values and Qt's: colours both ways (red stays red,
// whatever form Qt's colour comes in), system colours resolved, and UTF-8 text.
#include "QtConvert.h"

#include <gtest/gtest.h>

#include <QColor>

namespace qtk {
namespace {

TEST(QtConvert, ColoursKeepTheirChannelsBothWays) {
  struct Case {
    const char* name;
    QColor qt;
    TColor suite;
  };
  const Case cases[] = {
      {"red", QColor(Qt::red), clRed},           {"green", QColor(0, 128, 0), clGreen},
      {"blue", QColor(Qt::blue), clBlue},        {"cream", QColor(255, 251, 240), clCream},
      {"navy", QColor(0, 0, 128), clNavy},       {"white", QColor(Qt::white), clWhite},
      {"a mixed one", QColor(0x12, 0x34, 0x56), 0x563412},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToTColor(c.qt), c.suite);
    EXPECT_EQ(ToTColor(c.qt.rgb()), c.suite);  // a QRgb number
    EXPECT_EQ(ToQColor(c.suite), c.qt);
  }
  EXPECT_EQ(ToTColor(Qt::red), clRed);  // Qt's colour names are colours, not numbers
  EXPECT_EQ(ToTColor(QColor::fromHsv(0, 255, 255)), clRed);  // any colour model
  EXPECT_EQ(ToTColor(QColor(255, 0, 0, 40)), clRed);  // alpha is dropped
  EXPECT_EQ(ToTColor(QColor()), clNone);
}

TEST(QtConvert, SystemColoursResolveThroughTheColoursInForce) {
  TSysColors colors = DefaultSysColors();
  colors[15] = RGB(10, 20, 30);  // button face
  const TSysColorScope scope(&colors);
  EXPECT_EQ(ToQColor(clBtnFace), QColor(10, 20, 30));
}

TEST(QtConvert, TextIsUtf8) {
  const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80";  // Grüße € and an emoji
  const QString q = ToQString(text);
  EXPECT_EQ(q, QString::fromUtf8("Grüße € 😀"));
  EXPECT_EQ(ToStdString(q), text);
  EXPECT_EQ(ToQString(std::string_view("a\0b", 3)).size(), 3);
}

}  // namespace
}  // namespace qtk
