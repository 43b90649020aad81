// Forms and the application: creating a form from its resource, the window and its client
// size, scaling to the screen's resolution, and the event loop ending with the main form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "FormFixtures.h"
#include "Canvas.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "Numerics.h"

namespace qtk::test {
namespace {

class FormsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterFixtures(); }
  void SetUp() override {
    Log().clear();
    Screen->SetPixelsPerInch(120);
  }
  void TearDown() override {
    while (Application->ComponentCount() > 0) delete Application->Components(Application->ComponentCount() - 1);
    Screen->SetPixelsPerInch(0);
  }
};

TEST_F(FormsTest, CreatesTheFormFromItsResourceByClassName) {
  TTestForm* ref = nullptr;
  TTestForm* form = Application->CreateForm(&ref);
  EXPECT_EQ(ref, form);
  EXPECT_EQ(Application->MainForm(), form);
  EXPECT_EQ(form->Owner(), Application);
  EXPECT_EQ(form->Name(), "TestForm");
  EXPECT_EQ(form->Caption(), "Test form");
  EXPECT_EQ(form->ComponentCount(), 3);
  EXPECT_FALSE(form->Visible());

  // A second form of the class is named beside the first; the main form stays the first.
  TForm* second = nullptr;
  Application->CreateForm(TTestForm::StaticClass(), &second);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Name(), "TestForm_1");
  EXPECT_EQ(Application->MainForm(), form);

  delete form;
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(FormsTest, MissingFormResource) {
  TOtherForm* ref = nullptr;
  try {
    Application->CreateForm(&ref);
    ADD_FAILURE() << "no error";
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource TOTHERFORM not found");
  }
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(Application->ComponentCount(), 0);
  EXPECT_EQ(Application->MainForm(), nullptr);
}

// The stored size is the outer one: a frame of 4 pixels each side and a 24-pixel caption.
TEST_F(FormsTest, ShowsAWindowWithTheClientArea) {
  TTestForm* form = Application->CreateForm<TTestForm>();
  form->Show();
  Application->ProcessMessages();
  QWidget* w = form->Widget();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->isWindow());
  EXPECT_EQ(w->size(), QSize(429, 291));
  EXPECT_EQ(form->ClientWidth(), 429);
  EXPECT_EQ(form->ClientHeight(), 291);
  EXPECT_EQ(w->windowTitle(), "Test form");
  EXPECT_EQ(form->BoundsRect(), Bounds(100, 50, 437, 323));
  EXPECT_EQ(w->geometry().topLeft(), QPoint(104, 78));  // as designed: the client area inside the frame

  form->SetClientWidth(300);
  EXPECT_EQ(form->Width(), 308);
  EXPECT_EQ(w->width(), 300);
  form->Close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(form->Visible());
}

// Designed at 120 pixels per inch: positions and sizes follow the ratio of the resolutions,
// never below 1; fonts take the fitted height of that ratio.
TEST_F(FormsTest, ScalesToTheScreenResolution) {
  for (const int ppi : {120, 96, 144, 192}) {
    SCOPED_TRACE(ppi);
    Screen->SetPixelsPerInch(ppi);
    TTestForm* form = Application->CreateForm<TTestForm>();
    auto* own = static_cast<TControl*>(form->FindComponent("Own"));
    auto* shared = static_cast<TControl*>(form->FindComponent("Shared"));
    const int m = std::max(ppi, 120), d = 120;
    auto edges = [&](int left, int top, int width, int height) {
      const int l = MulDiv(left, m, d), t = MulDiv(top, m, d);
      return Rect(l, t, MulDiv(left + width, m, d), MulDiv(top + height, m, d));
    };
    TFont designed;
    designed.SetName("MS Sans Serif");
    designed.SetHeight(-13);
    TFont ownDesigned;
    ownDesigned.Assign(own->Font());
    ownDesigned.SetHeight(-18);

    EXPECT_EQ(form->Font()->Height(), FittedFontHeight(designed, m, d));
    EXPECT_EQ(own->BoundsRect(), edges(8, 32, 249, 113));
    EXPECT_EQ(shared->BoundsRect(), edges(272, 172, 145, 25));
    EXPECT_EQ(own->Font()->Height(), FittedFontHeight(ownDesigned, m, d));
    EXPECT_EQ(shared->Font()->Height(), form->Font()->Height());
    EXPECT_EQ(form->ClientWidth(), MulDiv(429, m, d));
    EXPECT_EQ(form->ClientHeight(), MulDiv(291, m, d));
    EXPECT_EQ(form->Left(), 100);
    EXPECT_EQ(form->PixelsPerInch(), ppi);
    if (ppi != 120) {
      EXPECT_EQ(form->TextHeight(), FontTextHeight(*form->Font()));
    }
    EXPECT_EQ(Log(), (std::vector<std::string>{"Loaded Own", "Loaded Shared", "Loaded G", "Loaded TestForm"}));
    Log().clear();
    delete form;
  }
}

// The fitted height is the largest whose text grows no more than the ratio, wide and high.
TEST_F(FormsTest, FittedFontHeightIsTheLargestThatKeepsTheTextInItsRoom) {
  const std::string sample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  auto extent = [&](const TFont& f) {
    TCanvas c;
    c.Font()->Assign(&f);
    return std::pair{c.TextWidth(sample), c.TextHeight("0")};
  };
  struct Case {
    const char* face;
    int height, m, d;
  } cases[] = {{"MS Sans Serif", -13, 6, 5}, {"MS Sans Serif", -13, 8, 5}, {"Arial", -18, 6, 5},
               {"Arial", -18, 8, 5},         {"Arial", -13, 4, 5},         {"Times New Roman", 20, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height) + " by " + std::to_string(c.m) + "/" +
                 std::to_string(c.d));
    TFont font;
    font.SetName(c.face);
    font.SetHeight(c.height);
    const auto [w0, h0] = extent(font);
    const int fitted = FittedFontHeight(font, c.m, c.d);
    EXPECT_LE(std::abs(fitted), std::abs(MulDiv(c.height, c.m, c.d)));
    EXPECT_EQ(fitted < 0, c.height < 0);
    TFont probe;
    probe.Assign(&font);
    probe.SetHeight(fitted);
    const auto [w, h] = extent(probe);
    EXPECT_LE(w * c.d, w0 * c.m);
    EXPECT_LE(h * c.d, h0 * c.m);
    if (fitted != MulDiv(c.height, c.m, c.d)) {  // one pixel more would not fit
      probe.SetHeight(fitted + (fitted < 0 ? -1 : 1));
      const auto [wb, hb] = extent(probe);
      EXPECT_TRUE(wb * c.d > w0 * c.m || hb * c.d > h0 * c.m);
    }
  }
  TFont font;
  font.SetHeight(-13);
  EXPECT_EQ(FittedFontHeight(font, 5, 5), -13);
  font.SetHeight(0);  // the default height stays the default
  EXPECT_EQ(FittedFontHeight(font, 8, 5), 0);
}

// A window opens on the screen (the offscreen one is 800 x 800): a designed place partly off
// it moves in as far as the window fits; a centred one is centred.
TEST_F(FormsTest, WindowsOpenOnTheScreen) {
  const struct {
    const char* name;
    TPosition position;
    TRect designed, shown;
  } cases[] = {
      {"on the screen", TPosition::poDesigned, Bounds(100, 50, 437, 323), Bounds(100, 50, 437, 323)},
      {"beyond the right and bottom", TPosition::poDesigned, Bounds(600, 700, 437, 323), Bounds(363, 477, 437, 323)},
      {"beyond the left and top", TPosition::poDesigned, Bounds(-50, -9, 437, 323), Bounds(0, 0, 437, 323)},
      {"larger than the screen", TPosition::poDesigned, Bounds(30, 40, 900, 820), Bounds(0, 0, 900, 820)},
      {"centred", TPosition::poScreenCenter, Bounds(700, 700, 437, 323), Bounds(181, 238, 437, 323)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TForm form(nullptr);
    form.SetPosition(c.position);
    form.SetBounds(c.designed.Left, c.designed.Top, static_cast<int>(c.designed.Width()),
                   static_cast<int>(c.designed.Height()));
    form.Show();
    EXPECT_EQ(form.BoundsRect(), c.shown);
  }
}

TEST_F(FormsTest, RunEndsWhenTheMainFormCloses) {
  // Not created through CreateForm: the first form the application owns is the main form.
  auto* form = new TTestForm(Application);
  auto* other = new TTestForm(Application);
  bool closed = false;
  bool shown = false;
  form->OnClose = TNotifyEvent([&](TObject*) { closed = true; });
  form->OnShow = TNotifyEvent([&](TObject*) { shown = true; });
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(form->Widget()->isVisible());
    other->Show();
    other->Close();  // another form's closing leaves the loop running
    QTimer::singleShot(0, [&] { form->Close(); });
  });
  Application->Run();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(closed);
  // Run frees the forms the application owns.
  EXPECT_EQ(Application->ComponentCount(), 0);
  EXPECT_EQ(Application->MainForm(), nullptr);
}

// Qt shows its tooltips, menus and dialogs in the application font, and lays out a line
// edit's text in it before the edit takes its own.
TEST_F(FormsTest, TheApplicationFontFollowsTheMainFormOnlyInAnApplicationTheSuiteMade) {
  struct TCase {
    const char* name;
    QStringList arguments;
    int pixels;
  };
  for (const TCase& c : {TCase{"read from its form file", {}, 13}, TCase{"made in code, main form at Run", {"--in-code"}, 20}}) {
    QProcess probe;
    probe.start(QTK_APP_FONT_PROBE, c.arguments);
    ASSERT_TRUE(probe.waitForFinished(30000)) << c.name;
    ASSERT_EQ(probe.exitCode(), 0) << c.name << ": " << probe.readAllStandardError().toStdString();
    const QStringList fonts = QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(fonts.size(), 2) << c.name;
    EXPECT_EQ(fonts[0].toStdString(), fonts[1].toStdString()) << c.name;
    QFont form;
    ASSERT_TRUE(form.fromString(fonts[1])) << c.name;
    EXPECT_EQ(form.pixelSize(), c.pixels) << c.name;
  }

  // This process made its own QApplication: its font stays.
  const QFont before = QApplication::font();
  TTestForm* form = Application->CreateForm<TTestForm>();
  EXPECT_NE(form->Widget()->font(), before);
  EXPECT_EQ(QApplication::font(), before);
}

// Stored forms often give the client size after the outer one; it wins, and the writer
// keeps to Width and Height.
TEST_F(FormsTest, ReadsTheClientSize) {
  TForm form(nullptr);
  ReadComponentText(&form,
                    "object F: TForm\n  Width = 500\n  Height = 400\n  BorderStyle = bsSingle\n"
                    "  ClientHeight = 200\n  ClientWidth = 300\nend\n",
                    "client.dfm");
  EXPECT_EQ(form.ClientWidth(), 300);
  EXPECT_EQ(form.ClientHeight(), 200);
  EXPECT_EQ(form.Width(), 300 + 2 * TForm::kFrameWidth);
  EXPECT_EQ(form.Height(), 200 + 2 * TForm::kFrameWidth + TForm::kCaptionHeight);
  const std::string written = WriteComponentText(&form);
  EXPECT_EQ(written.find("Client"), std::string::npos) << written;
  EXPECT_NE(written.find("Width = 308"), std::string::npos) << written;
}

}  // namespace
}  // namespace qtk::test
