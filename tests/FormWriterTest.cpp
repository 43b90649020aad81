// The form writer: string syntax, stored rules and defaults, and write(read(f)) == f.
#include <gtest/gtest.h>

#include <memory>

#include "FormFixtures.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "StdCtrls.h"

namespace qtk::test {
namespace {

// Checks the text that the form writer produces, first for single strings, then for whole forms,
// by comparing it with exact expected text and by feeding it back to the reader. Class
// registration and the screen resolution are set once for the suite, while each test gets a new,
// empty form to fill in code or from text. The resolution is 96 because the form text below stores
// PixelsPerInch = 96: with equal values, reading scales nothing and the coordinates can come back
// unchanged.
class FormWriterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterFixtures();
    Screen->SetPixelsPerInch(96);
  }
  void SetUp() override { form_ = std::make_unique<TTestForm>(nullptr); }

  std::unique_ptr<TTestForm> form_;
};

TEST_F(FormWriterTest, StringSyntax) {
  // Each pair holds the raw text, then its written form. A quote is doubled inside quotes, so a
  // lone one becomes four; a control character closes the quotes and goes out as # and its decimal
  // code, as in 'a'#13#10'b'.
  const std::pair<std::string, std::string> cases[] = {
      {"", "''"},
      {"plain", "'plain'"},
      {"it's", "'it''s'"},
      {"'", "''''"},
      {"a\r\nb", "'a'#13#10'b'"},
      {"\t", "#9"},
      {"end\n", "'end'#10"},
      {"\xC3\xA9t\xC3\xA9", "'\xC3\xA9t\xC3\xA9'"},  // UTF-8 stays as it is
  };
  for (const auto& [text, written] : cases) {
    SCOPED_TRACE(written);
    EXPECT_EQ(FormString(text), written);
    // And the reader takes it back.
    auto* g = new TGadget(form_.get());
    // The path "G.Text" finds the gadget by this name.
    g->SetName("G");
    SetPropertyByPath(form_.get(), "G.Text", written);
    EXPECT_EQ(g->Text(), text);
    // Frees the name G for the next case's gadget.
    delete g;
  }
  // Bytes that are not UTF-8, which a reader refuses, go out as U+FFFD.
  EXPECT_EQ(FormString("a\xFF" "b\xED\xA0\x80"), "'a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD'");
}

// Only what differs from a property's default, or what its stored rule asks for.
TEST_F(FormWriterTest, FollowsStoredRulesAndDefaults) {
  form_->SetName("F");
  auto* a = new TGadget(form_.get());
  a->SetName("A");
  auto* b = new TGadget(form_.get());
  b->SetName("B");
  // This alone drops the Font lines from B; A, left as constructed, writes all five.
  b->SetOwnFont(false);
  b->SetCount(4);
  b->OnChange = TNotifyEvent([](TObject*) {});  // assigned in code: no name to write
  const std::string text = WriteComponentText(form_.get());
  const std::string expected =
      "  object A: TGadget\n"
      "    Flag = False\n"
      "    Font.Charset = DEFAULT_CHARSET\n"
      "    Font.Color = clWindowText\n"
      "    Font.Height = -11\n"
      "    Font.Name = 'MS Sans Serif'\n"
      "    Font.Style = []\n"
      "  end\n"
      "  object B: TGadget\n"
      "    Count = 4\n"
      "    Flag = False\n"
      "    OwnFont = False\n"
      "  end\n"
      "end\n";
  // Only the tail is compared, which leaves out the form's own properties. A shorter text would
  // make the unsigned subtraction below wrap around and substr throw.
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected) << text;
}

TEST_F(FormWriterTest, RoundTrip) {
  // The comparison is exact, so this text must keep the writer's own property order, indentation
  // and string syntax.
  const std::string file = R"(object F: TTestForm
  Left = 10
  Top = 20
  Width = 300
  Height = 200
  Caption = 'It''s a '#9'test'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 16
  object Box: TBox
    Left = 8
    Top = 8
    Width = 100
    Height = 60
    Color = clCream
    ParentColor = False
    TabOrder = 0
    object Inner: TProbe
      Left = 2
      Top = 2
      Width = 20
      Height = 20
      OnResize = ProbeResize
    end
  end
  object P: TProbe
    Left = 120
    Top = 8
    Width = 40
    Height = 40
    Font.Charset = ANSI_CHARSET
    Font.Color = clMaroon
    Font.Height = -18
    Font.Name = 'Arial'
    Font.Style = [fsBold, fsItalic]
    ParentFont = False
  end
  object G: TGadget
    Count = 3
    Flag = True
    Shade = shDark
    Color = $00123456
    Text = 'line 1'#13#10'line 2'
    Items.Strings = (
      'one'
      'it''s two')
    Styles = [fsUnderline]
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clRed
    Font.Height = -11
    Font.Name = 'Arial'
    Font.Style = []
    OnChange = GadgetChange
    OnCount = GadgetCount
  end
end
)";
  ReadComponentText(form_.get(), file, "ROUNDTRIP");
  EXPECT_EQ(WriteComponentText(form_.get()), file);
}

// Plain labels and the standard controls, with own fonts, item lists, sets and events.
TEST_F(FormWriterTest, RoundTripOfStandardControls) {
  // The log outlives a test, so earlier entries must go before the exact comparison below.
  Log().clear();
  ReadComponentResource(form_.get(), "CONTROLS");
  EXPECT_EQ(Log(), std::vector<std::string>{"Loaded Controls"}) << "no handler runs while loading";
  const auto* combo = dynamic_cast<TComboBox*>(form_->FindComponent("ComboBox1"));
  const auto* bar = dynamic_cast<TScrollBar*>(form_->FindComponent("SBarAngle"));
  // Stops here if either lookup gave null, as both pointers are dereferenced next.
  ASSERT_TRUE(combo && bar);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(bar->Position(), 25);
  EXPECT_EQ(WriteComponentText(form_.get()), *FindResourceData("CONTROLS"));
}

}  // namespace
}  // namespace qtk::test
