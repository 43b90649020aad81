// What a program saves loads as what it saved: for a form file f, the form read from
// write(read(f)) writes the same text again, for every class of the suite and the demo.
// Each case is a file whose first reading once left state that the writer could not
// express; it checks the value the first reading gives and that the round trip holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FormReader.h"
#include "FormWriter.h"
#include "QTK_RotLab.h"
#include "QTK_onoffbut.h"
#include "StdCtrls.h"
#include "mainfrm.h"

using namespace qtk;

namespace {

class FormRoundTripTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterFormClasses();
    RegisterDemoClasses();
    Screen->SetPixelsPerInch(96);
  }
  static std::unique_ptr<TForm> Read(const std::string& text) {
    auto form = std::make_unique<TForm>(nullptr);
    ReadComponentText(form.get(), text, "ROUNDTRIP");
    return form;
  }
  // Reads `text`, then what was written, and checks the second writing equals the first.
  static std::unique_ptr<TForm> ReadStable(const std::string& text) {
    auto first = Read(text);
    const std::string once = WriteComponentText(first.get());
    const std::string twice = WriteComponentText(Read(once).get());
    EXPECT_EQ(twice, once);
    return first;
  }
  // A form at `ppi` holding one component C of class `cls` with the property lines `body`.
  static std::string OneComponent(const char* ppi, const char* cls, const char* body) {
    return std::string("object Form: TForm\n  PixelsPerInch = ") + ppi + "\n  object C: " + cls + "\n    " + body +
           "\n  end\nend\n";
  }
  // A file, and the two coordinates its component ends with.
  struct TPlaceCase {
    const char* name;
    const char* ppi;
    const char* body;
    int x, y;
  };
  template <class T>
  static T* Find(TForm* form, std::string_view name) {
    auto* c = dynamic_cast<T*>(form->FindComponent(name));
    EXPECT_TRUE(c) << name;
    return c;
  }
};

// An auto-centred label whose file gives a coordinate before its size, or whose form is
// scaled: the anchor ends at the centre of the final bounds, or, with no coordinate stored,
// at the constructor's (10, 10), as a file can hold either.
TEST_F(FormRoundTripTest, AutoCentredAnchorIsWhatTheFileCanHold) {
  const TPlaceCase cases[] = {
      {"coordinate before the size", "96", "PosY = 5\n    Width = 1000\n    Height = 60", 500, 30},
      {"coordinate after the size", "96", "Width = 1000\n    Height = 60\n    PosY = 5", 500, 30},
      {"AutoCenter turned on before the size", "96",
       "AutoCenter = False\n    AutoCenter = True\n    Width = 300\n    Height = 40", 150, 20},
      {"no coordinate on a scaled form", "48", "Width = 100\n    Height = 100", 10, 10},
      {"coordinate on a scaled form", "48", "Width = 100\n    Height = 100\n    PosX = 3", 100, 100},
      {"AutoCenter off: the anchor scales", "48", "Width = 100\n    Height = 100\n    AutoCenter = False\n    PosX = 3",
       6, 20},
  };
  for (const TPlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto form = ReadStable(OneComponent(c.ppi, "TRotLab", c.body));
    const auto* lab = Find<TRotLab>(form.get(), "C");
    ASSERT_TRUE(lab);
    EXPECT_EQ(lab->PosX(), c.x);
    EXPECT_EQ(lab->PosY(), c.y);
  }
}

// A word wider than an auto-sized, word-wrapped label widens it; at the new width the
// label measures and paints fewer lines, and its height says so at once.
TEST_F(FormRoundTripTest, WrappedLabelTakesTheSizeItPaints) {
  const auto form = ReadStable(R"(object Form: TForm
  object Lbl: TLabel
    Width = 30
    Caption = 'ab cd extraordinarily'
    WordWrap = True
  end
end
)");
  auto* lbl = Find<TLabel>(form.get(), "Lbl");
  ASSERT_TRUE(lbl);
  TCanvas canvas;
  canvas.Font()->Assign(lbl->Font());
  TRect measured = Rect(0, 0, lbl->Width(), 0);
  DrawText(&canvas, lbl->Caption(), measured, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(measured.Right, lbl->Width());
  EXPECT_EQ(measured.Bottom, lbl->Height());
  EXPECT_EQ(lbl->Height(), 2 * canvas.TextHeight("Wg")) << "'ab cd' beside each other, then the long word";
}

// Tab orders as a file gives them, repeated or out of range, are sorted once the file is
// read (ties in file order; a control without one keeps its place, one out of range goes
// last) rather than applied one after the other as they come.
TEST_F(FormRoundTripTest, TabOrdersAreSortedOnceRead) {
  struct Case {
    const char* orders;  // TabOrder of A, B, C; '-' for none
    const char* expected;
  };
  const Case cases[] = {
      {"210", "CBA"}, {"00-", "ABC"}, {"1-0", "CAB"}, {"9-0", "CBA"}, {"-12", "ABC"}, {"220", "CAB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orders);
    std::string text = "object Form: TForm\n";
    for (int i = 0; i < 3; ++i) {
      text += std::string("  object ") + "ABC"[i] + ": TEdit\n";
      if (c.orders[i] != '-') text += std::string("    TabOrder = ") + c.orders[i] + "\n";
      text += "  end\n";
    }
    text += "end\n";
    const auto form = ReadStable(text);
    std::string order(3, '?');
    for (const char* name : {"A", "B", "C"})
      if (const auto* edit = Find<TEdit>(form.get(), name); edit && edit->TabOrder() >= 0 && edit->TabOrder() < 3)
        order[static_cast<std::size_t>(edit->TabOrder())] = name[0];
    EXPECT_EQ(order, c.expected);
  }
}

// A label turned see-through by Transparent False, then True, stores Transparent = True;
// read back, it is see-through again rather than painting its background as a new label does.
TEST_F(FormRoundTripTest, SeeThroughLabelReadsBackSeeThrough) {
  const char* text = "object Form: TForm\n  Color = clWhite\n  object Lab: TRotLab\n    Left = 10\n    Top = 10\n"
                     "    Width = 50\n    Height = 50\n    Color = clLime\n    FrameStyle = fsNone\n  end\nend\n";
  // The label's middle: its own colour where it paints its background, else the form's.
  auto middle = [](TForm& form) {
    form.Invalidate();
    form.PaintInvalid();
    return form.Surface()->PixelAt(35, 35);
  };
  auto saved = Read(text);
  auto* lab = Find<TRotLab>(saved.get(), "Lab");
  ASSERT_TRUE(lab);
  EXPECT_EQ(middle(*saved), clLime) << "a new label paints its background";
  lab->SetTransparent(false);
  lab->SetTransparent(true);
  ASSERT_EQ(middle(*saved), clWhite);
  const auto loaded = ReadStable(WriteComponentText(saved.get()));
  EXPECT_EQ(middle(*loaded), clWhite);
}

// An on/off button's spaces as reading leaves them are spaces its setters take: a space the
// form's scaling carries past the scaled size ends at that size, and a negative one that
// centring gave before AutoCenter went off ends at 0.
TEST_F(FormRoundTripTest, OnOffButtonSpacesAreWhatTheSettersTake) {
  const TPlaceCase cases[] = {
      {"constructor's TopSpace past a scaled height", "48", "Height = 17\n    AutoCenter = False", 70, 34},
      {"centred into negative spaces, then AutoCenter off", "96",
       "Width = 10\n    Height = 10\n    LeftSpace = 3\n    AutoCenter = False", 0, 0},
  };
  for (const TPlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto form = ReadStable(OneComponent(c.ppi, "TOnOffBut", c.body));
    const auto* b = Find<TOnOffBut>(form.get(), "C");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->LeftSpace(), c.x);
    EXPECT_EQ(b->TopSpace(), c.y);
  }
}

// The demo's own form, at its design resolution and scaled.
TEST_F(FormRoundTripTest, DemoFormHolds) {
  for (const int ppi : {96, 120, 144}) {
    SCOPED_TRACE(ppi);
    Screen->SetPixelsPerInch(ppi);
    TForm1 first(nullptr);
    ReadComponentResource(&first, "TFORM1");
    const std::string once = WriteComponentText(&first);
    TForm1 second(nullptr);
    ReadComponentText(&second, once, "WRITTEN");
    EXPECT_EQ(WriteComponentText(&second), once);
  }
  Screen->SetPixelsPerInch(96);
}

}  // namespace
