// The running demo as a screen reader meets it: on a real X server with the accessibility
// bus up, its tree read over AT-SPI, a switch worked through AT-SPI's action interface, the
// events that a reader announces, and rectangles that lie on the controls on the screen.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <string>
#include <utility>
#include <vector>

#include "AtSpiBus.h"
#include "XDisplay.h"

using namespace qtk::test;

namespace {

std::string Str(const QJsonValue& v) { return v.toString().toStdString(); }

bool Has(const QJsonObject& node, const char* key, const char* value) {
  return node[key].toArray().contains(QJsonValue(value));
}

QRect Extents(const QJsonObject& node) {
  const QJsonArray e = node["extents"].toArray();
  return e.size() == 4 ? QRect(e[0].toInt(), e[1].toInt(), e[2].toInt(), e[3].toInt()) : QRect();
}

const QJsonObject* Named(const std::vector<QJsonObject>& nodes, const std::string& role, const std::string& name) {
  for (const QJsonObject& n : nodes)
    if (Str(n["role"]) == role && Str(n["name"]) == name) return &n;
  return nullptr;
}

std::vector<QJsonObject> Children(const QJsonObject& node) {
  std::vector<QJsonObject> children;
  for (const QJsonValue& c : node["children"].toArray()) children.push_back(c.toObject());
  return children;
}

// The demo's window as the application's only frame.
QJsonObject Frame(const QJsonObject& tree) {
  const auto frames = Children(tree);
  return frames.size() == 1 ? frames[0] : QJsonObject();
}

struct TSeen {
  std::string Role, Name;
  std::vector<const char*> States;  ///< that it must have
};

class DemoAtSpi : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoAtSpi, AScreenReaderFindsReadsAndWorksEveryControl) {
  const QString scale = GetParam();
  TXDisplay x(96);
  if (!x.Running()) GTEST_SKIP() << x.Error();
  TAccessibilityBus bus(x.Environment(), QTK_ATSPI_PROBE);
  if (!bus.Running()) GTEST_SKIP() << bus.Error();
  ASSERT_TRUE(x.Launch(QTK_DEMO_PATH, "Rotatable Label", {}, bus.Settings() << "QT_SCALE_FACTOR=" + scale))
      << x.Error();

  const QJsonObject seen = bus.Probe("qtk-demo");
  ASSERT_FALSE(seen.isEmpty()) << bus.ProbeError();
  const QJsonObject frame = Frame(seen["tree"].toObject());
  EXPECT_EQ(Str(frame["role"]), "frame");
  EXPECT_EQ(Str(frame["name"]), "Rotatable Label");

  // Every control once, in the form's order; the gradient is not there.
  const std::vector<TSeen> expected = {
      {"label", "Hello World!", {"showing"}},
      {"label", "Frame Style", {}},
      {"label", "Text Alignment", {}},
      {"label", "Background Color", {}},
      {"check box", "AutoCenter", {"enabled"}},
      {"check box", "Transparent", {"checked"}},
      {"label", "You can drag the label text with the mouse", {}},
      {"check box", "Enabled", {"checked"}},
      {"check box", "AntiAlias", {"checked"}},
      {"label", "Text Angle", {}},
      {"scroll bar", "Text Angle", {"focusable"}},
      {"push button", "Select Font", {}},
      {"combo box", "fsNone", {}},
      {"combo box", "Centered", {}},
      {"text", "Caption", {"editable"}},
      {"combo box", "clSilver", {}},
  };
  const auto children = Children(frame);
  ASSERT_EQ(children.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].Name);
    EXPECT_EQ(Str(children[i]["role"]), expected[i].Role);
    EXPECT_EQ(Str(children[i]["name"]), expected[i].Name);
    for (const char* state : expected[i].States) EXPECT_TRUE(Has(children[i], "states", state)) << state;
    if (expected[i].Role == "check box") {
      EXPECT_EQ(children[i]["actions"].toArray(), QJsonArray{"Toggle"});
      EXPECT_EQ(Has(children[i], "states", "checked"), expected[i].Name != "AutoCenter");
    }
  }
  // Labels point at the controls they name, and a combo box, which Qt names by its text,
  // back at its label, so that a reader says "Frame Style, fsNone combo box".
  EXPECT_EQ(Named(children, "label", "Background Color")->value("labelFor").toArray(), QJsonArray{"clSilver"});
  EXPECT_EQ(Named(children, "label", "Text Angle")->value("labelFor").toArray(), QJsonArray{"Text Angle"});
  for (const auto& [combo, label] : {std::pair{"fsNone", "Frame Style"}, std::pair{"Centered", "Text Alignment"},
                                     std::pair{"clSilver", "Background Color"}}) {
    EXPECT_EQ(Named(children, "combo box", combo)->value("labelledBy").toArray(), QJsonArray{label}) << combo;
    EXPECT_EQ(Named(children, "label", label)->value("labelFor").toArray(), QJsonArray{combo}) << label;
  }
  const auto lists = Children(*Named(children, "combo box", "clSilver"));
  ASSERT_EQ(lists.size(), 1u);
  const auto rows = Children(lists[0]);
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(Str(rows[0]["name"]), "clBlack");
  EXPECT_NE(Named(rows, "list item", "clSilver"), nullptr);

  // Rectangles in Qt's screen coordinates, as its own widgets': the switch stands where the
  // colour selector does (both at 272 on the form), and the label's rectangle, taken to the
  // screen's pixels, frames its silver background in what the screen shows.
  const QRect window = Extents(frame);
  const QRect autoCenter = Extents(*Named(children, "check box", "AutoCenter"));
  EXPECT_EQ(autoCenter.left(), Extents(*Named(children, "combo box", "clSilver")).left());
  const double ratio = scale.toDouble();
  const QRect label = Extents(*Named(children, "label", "Hello World!"));
  const QRect onScreen(QPoint(qRound((label.left() - window.left()) * ratio), qRound((label.top() - window.top()) * ratio)),
                       QSize(qRound(label.width() * ratio), qRound(label.height() * ratio)));
  const QImage shot = x.WindowShot();
  const QRgb silver = qRgb(0xC0, 0xC0, 0xC0);
  for (const QPoint& corner : {onScreen.topLeft(), onScreen.topRight(), onScreen.bottomLeft(), onScreen.bottomRight()}) {
    const QPoint inward(corner.x() == onScreen.left() ? 1 : -1, corner.y() == onScreen.top() ? 1 : -1);
    EXPECT_EQ(shot.pixel(corner + inward), silver) << corner.x() << "," << corner.y();
    EXPECT_NE(shot.pixel(corner - 2 * inward), silver) << corner.x() << "," << corner.y();
  }

  // Toggling AutoCenter through AT-SPI is a click: the switch turns on, the demo's handler
  // runs (the feedback label says so), and the reader hears both.
  const QJsonObject toggled = bus.Probe("qtk-demo", "AutoCenter");
  ASSERT_TRUE(toggled["acted"].toBool()) << bus.ProbeError();
  bool checked = false, renamed = false;
  for (const QJsonValue& e : toggled["events"].toArray()) {
    const QJsonObject event = e.toObject();
    checked |= Str(event["type"]) == "object:state-changed:checked" && Str(event["source"]) == "AutoCenter" &&
               event["detail1"].toInt() == 1;
    renamed |= Str(event["type"]) == "object:property-change:accessible-name" &&
               Str(event["source"]) == "The label is auto-centered";
  }
  EXPECT_TRUE(checked);
  EXPECT_TRUE(renamed);
  const auto after = Children(Frame(toggled["after"].toObject()));
  ASSERT_EQ(after.size(), expected.size());
  EXPECT_TRUE(Has(after[4], "states", "checked"));
  EXPECT_EQ(Str(after[6]["name"]), "The label is auto-centered");
}

INSTANTIATE_TEST_SUITE_P(Scale, DemoAtSpi, ::testing::Values("1", "2"), [](const auto& info) {
  return std::string("x") + info.param;
});

}  // namespace
