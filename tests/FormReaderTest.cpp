// The form reader: values of every kind, the loading protocol (properties in file order,
// events linked last, Loaded once per component afterwards), parenting, malformed files
// and setting properties by path.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "FormFixtures.h"
#include "FormReader.h"
#include "Menus.h"
#include "StdCtrls.h"

namespace qtk::test {
namespace {

// Feeds form text to the reader and compares what comes out: the component tree, the property
// values, the order of entries in the shared log, or the text of the error raised. Each test
// starts with an empty log and an unnamed root form, which the reader fills in rather than
// creates. Whole files go through Read and single values through SetPropertyByPath. Components are
// then fetched by name from the root. Tests that look at events clear the log between the loading
// phase and the later one, so that the two are compared apart.
class FormReaderTest : public ::testing::Test {
 protected:
  // Must run before the first read, because the reader looks up the class names in the text among
  // the registered classes; an unknown one ends in "class ... not found".
  static void SetUpTestSuite() { RegisterFixtures(); }
  void SetUp() override {
    // The log outlives the fixture object, so entries left by an earlier test would otherwise turn
    // up in the exact comparisons below.
    Log().clear();
    form_ = std::make_unique<TTestForm>(nullptr);
  }
  // "TEST" is the source name the reader puts before the line and column, which is why the
  // expected errors begin with forms like TEST(2:3).
  void Read(std::string_view text) { ReadComponentText(form_.get(), text, "TEST"); }
  // Asking the root is enough even for nested controls, since the root owns them whatever their
  // parent is. The cast gives null both for an unknown name and for a component of another class.
  // EXPECT_NE records that but does not stop the test, so callers check the pointer before they
  // use it.
  template <class T>
  T* Find(std::string_view name) const {
    auto* c = dynamic_cast<T*>(form_->FindComponent(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  // Created with a null owner, so this pointer alone frees the form.
  std::unique_ptr<TTestForm> form_;
};

// One property of each kind on a non-visual component, plus dotted paths that go through the Font
// object to its own properties.
TEST_F(FormReaderTest, AppliesValuesOfEveryKind) {
  Read(R"(object Gadgets: TTestForm
  Caption = 'Gadgets'
  object G: TGadget
    Count = -12
    Flag = True
    Shade = shDeep
    Color = clRed
    Text = 'it''s'#13#10'ok'
    Items.Strings = (
      'one'
      'two')
    Styles = [fsBold, fsUnderline]
    Font.Charset = SYMBOL_CHARSET
    Font.Color = $00123456
    Font.Height = -20
    Font.Name = 'Arial'
    Font.Style = [fsItalic]
  end
end
)");
  // The name comes from the object header, not from a Name property.
  EXPECT_EQ(form_->Name(), "Gadgets");
  EXPECT_EQ(form_->Caption(), "Gadgets");
  const TGadget* g = Find<TGadget>("G");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Owner(), form_.get());
  EXPECT_EQ(g->Count(), -12);
  EXPECT_TRUE(g->Flag());
  EXPECT_EQ(g->Shade(), TShade::shDeep);
  EXPECT_EQ(g->Color(), clRed);
  // In the file a doubled quote stands for one quote, and #13#10 between two quoted parts adds a
  // carriage return and a line feed without any operator: 'it''s'#13#10'ok' becomes it's, CR, LF,
  // ok.
  EXPECT_EQ(g->Text(), "it's\r\nok");
  EXPECT_EQ(g->Items(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(g->Styles(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline}));
  EXPECT_EQ(g->Font()->Charset(), SYMBOL_CHARSET);
  EXPECT_EQ(g->Font()->Color(), TColor{0x123456});
  EXPECT_EQ(g->Font()->Height(), -20);
  EXPECT_EQ(g->Font()->Name(), "Arial");
  EXPECT_EQ(g->Font()->Style(), TFontStyles{TFontStyle::fsItalic});
}

// Setters run in file order while loading; handlers are linked only after every property,
// so even a component that raises events from its setters runs no handler; Loaded comes
// once per component after the whole tree, the root's last.
TEST_F(FormReaderTest, LinksEventsLastAndCallsLoadedAfterTheWholeTree) {
  // G1 names its handler before Count on purpose. A reader that linked OnChange where it stands in
  // the file would run GadgetChange when Count = 1 is set, and an extra entry would appear in the
  // log.
  Read(R"(object F: TTestForm
  object G1: TGadget
    OnChange = GadgetChange
    Count = 1
  end
  object P: TProbe
    Left = 10
    Top = 20
    Width = 30
    Height = 40
    OnResize = ProbeResize
  end
  object G2: TGadget
    Count = 2
    OnCount = GadgetCount
  end
end
)");
  // The whole log is compared, so a handler call during loading would fail here as well. Both
  // Count entries come before the first Loaded, and the Loaded entries follow file order with the
  // root at the end.
  EXPECT_EQ(Log(), (std::vector<std::string>{"G1.Count=1 loading", "G2.Count=2 loading", "Loaded G1", "Loaded P",
                                             "Loaded G2", "Loaded F"}));
  auto* g1 = Find<TGadget>("G1");
  auto* g2 = Find<TGadget>("G2");
  auto* p = Find<TProbe>("P");
  ASSERT_TRUE(g1 && g2 && p);
  // Four bounds properties were set on P during the load, yet none of them may lead to a resize
  // notification at that time.
  EXPECT_FALSE(p->ResizedWhileLoading);
  EXPECT_EQ(p->BoundsRect(), Bounds(10, 20, 30, 40));
  EXPECT_EQ(p->Parent(), form_.get());
  // The casts give the list one element type; without them the four different pointer types could
  // not form an initializer list.
  for (TComponent* c : {static_cast<TComponent*>(form_.get()), static_cast<TComponent*>(g1),
                        static_cast<TComponent*>(p), static_cast<TComponent*>(g2)})
    EXPECT_FALSE(c->IsLoading()) << c->Name();
  EXPECT_EQ(form_->LoadedCalls, 1);

  // Second phase: the same setters after loading, starting from an empty log, must now reach the
  // linked handlers.
  Log().clear();
  g1->SetCount(3);
  p->SetWidth(50);
  g2->SetCount(4);
  // The setter's own entry comes before that of its handler. G1 has only OnChange linked and G2
  // only OnCount, so each write gives exactly one handler entry, and GadgetCount also receives the
  // new value 4.
  EXPECT_EQ(Log(), (std::vector<std::string>{"G1.Count=3", "GadgetChange G1", "ProbeResize P", "G2.Count=4",
                                             "GadgetCount G2 4"}));
}

// Parent and owner differ here: the parent is the nearest enclosing windowed control, while the
// owner is the root at every depth.
TEST_F(FormReaderTest, ParentsControlsToTheEnclosingWindowedControl) {
  Read(R"(object F: TTestForm
  object Box: TBox
    Left = 5
    Width = 100
    Height = 50
    object Inner: TProbe
      Left = 1
    end
  end
  object Outer: TProbe
  end
  object G: TGadget
  end
end
)");
  auto* box = Find<TBox>("Box");
  auto* inner = Find<TProbe>("Inner");
  auto* outer = Find<TProbe>("Outer");
  ASSERT_TRUE(box && inner && outer);
  EXPECT_EQ(box->Parent(), form_.get());
  EXPECT_EQ(inner->Parent(), box);
  EXPECT_EQ(outer->Parent(), form_.get());
  EXPECT_EQ(inner->Owner(), form_.get());
  // Box, Inner, Outer and G. Inner counts although it sits inside Box, because the root owns it.
  EXPECT_EQ(form_->ComponentCount(), 4);
  EXPECT_NE(box->Widget(), nullptr);
  // The parenting must hold among the Qt widgets too, not just among the suite's own objects.
  EXPECT_EQ(box->Widget()->parentWidget(), form_->Widget());
}

TEST_F(FormReaderTest, ValueSyntax) {
  auto* g = new TGadget(form_.get());
  g->SetName("G");
  // A non-null string means the row checks Text; otherwise number is compared with Count or Color,
  // depending on prop.
  struct Case {
    const char* prop;
    const char* text;
    std::int64_t number;
    const char* string;
  };
  // Some rows worked out: -$10 is minus hexadecimal 10, so -16. -2147483648 has to pass although
  // 2147483648 without the sign is out of range, so the limit applies to the signed value. In
  // colours the low byte is red, hence 255 is clRed and $00FF0000 is clBlue. #55357#56832 is the
  // pair D83D DE00: $3D * $400 + $200 + $10000 = $1F600, four bytes in UTF-8. The last expected
  // string is split in two because the letter b would otherwise be taken into the hex escape
  // before it.
  const Case cases[] = {
      {"Count", "-5", -5, nullptr},
      {"Count", "+7", 7, nullptr},
      {"Count", "$7FFFFFFF", 0x7FFFFFFF, nullptr},
      {"Count", "-$10", -16, nullptr},
      {"Count", "-2147483648", INT32_MIN, nullptr},
      {"Color", "clBtnFace", clBtnFace, nullptr},
      {"Color", "$00FF0000", clBlue, nullptr},
      {"Color", "255", clRed, nullptr},
      {"Color", "-16777201", clBtnFace, nullptr},  // a system colour as older files write it
      {"Text", "''", 0, ""},
      {"Text", "'it''s'", 0, "it's"},
      {"Text", "#65#66'c'", 0, "ABc"},
      {"Text", "#$41", 0, "A"},
      {"Text", "'a'#13#10'b'", 0, "a\r\nb"},
      {"Text", "'ab' +\n  'cd' + #33", 0, "abcd!"},
      {"Text", "#233#8364", 0, "\xC3\xA9\xE2\x82\xAC"},  // code points, kept as UTF-8
      {"Text", "'\xC3\xA9'", 0, "\xC3\xA9"},
      {"Text", "#55357#56832", 0, "\xF0\x9F\x98\x80"},  // a surrogate pair: one character
      {"Text", "'a'#$D83D#$DE00'b'", 0, "a\xF0\x9F\x98\x80" "b"},
  };
  // All rows write to the same component, each replacing the value of the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prop) + " = " + c.text);
    SetPropertyByPath(form_.get(), std::string("G.") + c.prop, c.text);
    // Tests the pointer, not the length: the row for '' expects an empty but non-null string and
    // so still checks Text.
    if (c.string)
      EXPECT_EQ(g->Text(), c.string);
    else if (std::string(c.prop) == "Count")
      EXPECT_EQ(g->Count(), c.number);
    else
      EXPECT_EQ(g->Color(), static_cast<TColor>(c.number));
  }
}

// Each malformed file raises EReadError naming the source, the line, the place and what was
// expected; the components it created are freed again and the form reads a good file after.
TEST_F(FormReaderTest, MalformedFilesRaiseClearErrors) {
  struct Case {
    const char* name;
    const char* text;
    // Fragments that start with TEST(line:column) pin the place as well; the others check only the
    // path and the wording.
    const char* message;  // a fragment of the message
  };
  const Case cases[] = {
      {"unknown class", "object F: TTestForm\n  object X: TBogus\n  end\nend\n", "TEST(2:3): X: class TBogus not found"},
      {"abstract class", "object F: TTestForm\n  object X: TAbstractGadget\n  end\nend\n",
       "TEST(2:3): X: class TAbstractGadget cannot be created"},
      {"unknown property", "object F: TTestForm\n  Bogus = 1\nend\n", "TEST(2:3): F.Bogus: TTestForm has no property Bogus"},
      {"unknown sub-property", "object F: TTestForm\n  object G: TGadget\n    Font.Size2 = 1\n  end\nend\n",
       "TEST(3:5): G.Font.Size2: TFont has no property Size2"},
      {"path through a value", "object F: TTestForm\n  Tag.X = 1\nend\n", "F.Tag.X: Tag is not an object property"},
      {"value for an object", "object F: TTestForm\n  object G: TGadget\n    Font = 3\n  end\nend\n",
       "G.Font: Font is an object property"},
      {"string for an integer", "object F: TTestForm\n  Tag = 'x'\nend\n",
       "TEST(2:9): F.Tag: expected an integer, found the string 'x'"},
      {"number for a boolean", "object F: TTestForm\n  object G: TGadget\n    Flag = 1\n  end\nend\n",
       "G.Flag: expected True or False, found '1'"},
      {"bad identifier", "object F: TTestForm\n  object G: TGadget\n    Shade = shBogus\n  end\nend\n",
       "TEST(3:13): G.Shade: expected a TShade identifier, found 'shBogus'"},
      {"identifier for a string", "object F: TTestForm\n  Caption = Hello\nend\n",
       "F.Caption: expected a string, found 'Hello'"},
      {"bad colour", "object F: TTestForm\n  Color = clBogus\nend\n", "F.Color: expected a colour, found 'clBogus'"},
      {"bad set element", "object F: TTestForm\n  object G: TGadget\n    Styles = [fsBold,\n      fsBogus]\n  end\nend\n",
       "TEST(4:7): G.Styles: expected a TFontStyle identifier, found 'fsBogus'"},
      {"set without comma", "object F: TTestForm\n  object G: TGadget\n    Styles = [fsBold fsItalic]\n  end\nend\n",
       "G.Styles: expected ',' or ']' in a set, found 'fsItalic'"},
      {"number in a set", "object F: TTestForm\n  Font.Style = [1]\nend\n",
       "F.Font.Style: expected a set element identifier, found '1'"},
      {"integer out of range", "object F: TTestForm\n  Tag = 2147483648\nend\n",
       "F.Tag: integer 2147483648 is out of range -2147483648..2147483647"},
      {"charset out of range", "object F: TTestForm\n  Font.Charset = 256\nend\n", "is out of range 0..255"},
      {"huge integer", "object F: TTestForm\n  Tag = 123456789012345678901234567890\nend\n", "is out of range"},
      {"malformed number", "object F: TTestForm\n  Tag = 12ab\nend\n", "F.Tag: malformed number '12a'"},
      {"unterminated string", "object F: TTestForm\n  Caption = 'abc\nend\n", "TEST(2:13): F.Caption: unterminated string"},
      {"bad character code", "object F: TTestForm\n  Caption = #1114112\nend\n", "character code #1114112 is out of range"},
      {"missing character code", "object F: TTestForm\n  Caption = 'a'#\nend\n", "expected a character code after '#'"},
      {"dangling plus", "object F: TTestForm\n  Caption = 'a' +\nend\n", "expected a string after '+', found 'end'"},
      {"list item not a string", "object F: TTestForm\n  object G: TGadget\n    Items.Strings = (\n      'a'\n      12)\n  end\nend\n",
       "TEST(5:7): G.Items.Strings: expected a string item, found '12'"},
      {"unclosed list", "object F: TTestForm\n  object G: TGadget\n    Items.Strings = (\n      'a'\n",
       "TEST(4:10): G.Items.Strings: expected ')' to close the item list, found end of file"},
      {"missing equals", "object F: TTestForm\n  Tag 5\nend\n", "TEST(2:7): F.Tag: expected '=', found '5'"},
      {"missing value", "object F: TTestForm\n  Tag =\n", "TEST(2:8): F.Tag: expected a value, found end of file"},
      {"stray symbol", "object F: TTestForm\n  Tag = @\nend\n", "F.Tag: expected a value, found '@'"},
      {"missing end", "object F: TTestForm\n  object G: TGadget\n    Count = 1\n  end\n",
       "TEST(4:6): F: expected 'end', found end of file"},
      {"truncated header", "object F:", "TEST(1:10): F: expected a class name, found end of file"},
      {"empty file", "", "TEST(1:1): expected 'object', found end of file"},
      {"inherited object", "inherited F: TTestForm\nend\n", "TEST(1:1): 'inherited' objects are not supported"},
      {"text after the end", "object F: TTestForm\nend\nobject G: TGadget\nend\n",
       "TEST(3:1): F: expected end of file, found 'object'"},
      {"wrong root class", "object F: TOtherForm\nend\n", "TEST(1:1): F: expected an object of class TTestForm, found TOtherForm"},
      {"duplicate name", "object F: TTestForm\n  object A: TGadget\n  end\n  object A: TGadget\n  end\nend\n",
       "TEST(4:3): A: A component named A already exists"},
      {"invalid name", "object F: TTestForm\n  object G: TGadget\n    Name = '1st'\n  end\nend\n",
       "TEST(3:5): G.Name: ''1st'' is not a valid component name"},
      {"unknown handler", "object F: TTestForm\n  object G: TGadget\n    OnChange = Nope\n  end\nend\n",
       "TEST(3:16): G.OnChange: TTestForm has no handler Nope"},
      {"handler of another type", "object F: TTestForm\n  object G: TGadget\n    OnChange = GadgetCount\n  end\nend\n",
       "G.OnChange: handler GadgetCount of TTestForm does not take the parameters of OnChange"},
      {"string for a handler", "object F: TTestForm\n  object G: TGadget\n    OnChange = 'GadgetChange'\n  end\nend\n",
       "G.OnChange: expected a handler name, found the string 'GadgetChange'"},
      {"floating-point number", "object F: TTestForm\n  Tag = 22.5\nend\n",
       "TEST(2:9): F.Tag: expected an integer, found the floating-point number 22.5"},
      {"negative exponent", "object F: TTestForm\n  Tag = -1e-3\nend\n", "TEST(2:9): F.Tag: expected an integer, found the floating-point number -1e-3"},
      {"inline object", "object F: TTestForm\n  inline G: TGadget\n  end\nend\n",
       "TEST(2:3): F: 'inline' objects are not supported"},
      {"inherited child", "object F: TTestForm\n  inherited G: TGadget\n  end\nend\n",
       "TEST(2:3): F: 'inherited' objects are not supported"},
      {"order index", "object F: TTestForm\n  object G: TGadget [2]\n  end\nend\n",
       "TEST(2:21): G: the order index [n] after the class name is not supported"},
      {"binary data", "object F: TTestForm\n  object G: TGadget\n    Text = {\n      0A0B}\n  end\nend\n",
       "TEST(3:12): G.Text: binary data {...} is not supported: no property takes it"},
      {"collection", "object F: TTestForm\n  Tag = <\n    item\n    end>\nend\n",
       "TEST(2:9): F.Tag: collections <...> are not supported: no property takes them"},
      {"byte not UTF-8 in a string", "object F: TTestForm\n  Caption = '\xC3\xA9t\xE9'\nend\n",
       "TEST(2:16): F.Caption: the string holds the byte $E9, which is not UTF-8"},
      {"byte not UTF-8 outside a string", "object F: TTestForm\n  Tag = \xFF\nend\n",
       "TEST(2:9): F.Tag: expected a value, found the byte $FF, which is not UTF-8"},
      {"character outside ASCII", "object F: TTestForm\n  Tag = \xC3\xA9\nend\n", "TEST(2:9): F.Tag: expected a value, found '\xC3\xA9'"},
      {"lone first half of a pair", "object F: TTestForm\n  Caption = #55357'x'\nend\n",
       "TEST(2:13): F.Caption: character code #55357 is the first half of a surrogate pair, not followed by its second"},
      {"lone second half of a pair", "object F: TTestForm\n  Caption = 'x'#56832\nend\n",
       "TEST(2:13): F.Caption: character code #56832 is the second half of a surrogate pair"},
      {"reference into another form", "object F: TTestForm\n  PopupMenu = Form2.M\nend\n",
       "TEST(2:15): F.PopupMenu: Form2.M names a component of Form2"},
      {"control inside a graphic control", "object F: TTestForm\n  object P: TProbe\n    object Q: TProbe\n    end\n  end\nend\n",
       "TEST(3:5): Q: P cannot hold the control Q"},
  };
  // Nesting as deep as this ran the stack out.
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "object A: TTestForm\n";
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // The row keeps a pointer into deep, so deep must not be changed or destroyed while the loop
  // below runs.
  all.push_back({"nested too deep", deep.c_str(), "TEST(101:1): A: objects nested deeper than 100 levels"});
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    // One form serves every row, so anything a failed read leaves behind would disturb the next.
    // An exception of another type is not caught here and fails the test.
    try {
      Read(c.text);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // Also covers files whose fault comes late, such as the duplicate name, where the first A was
    // in order and still has to go.
    EXPECT_EQ(form_->ComponentCount(), 0);
    // A loading state left on would keep later property writes from being treated as ordinary
    // ones.
    EXPECT_FALSE(form_->IsLoading());
  }
  Log().clear();
  // After all those failures a good file must load as on a new form, with no entries from
  // components of earlier rows.
  Read("object F: TTestForm\n  object G: TGadget\n    Count = 1\n  end\nend\n");
  EXPECT_EQ(Log(), (std::vector<std::string>{"G.Count=1 loading", "Loaded G", "Loaded F"}));
}

// The same fault reads at the same line and column with any line end, after a byte-order
// mark too, and columns count characters, not bytes.
TEST_F(FormReaderTest, ErrorPlacesCountLinesAndCharacters) {
  // CR LF is listed twice because the name, not the line end, decides whether the text gets a
  // byte-order mark.
  const std::pair<const char*, const char*> cases[] = {
      {"LF", "\n"}, {"CR", "\r"}, {"CR LF", "\r\n"}, {"byte-order mark and CR LF", "\r\n"}};
  for (const auto& [name, eol] : cases) {
    SCOPED_TRACE(name);
    // rfind with position 0 can match only at the start, so this asks whether the name begins with
    // "byte".
    std::string text = std::string(name).rfind("byte", 0) == 0 ? "\xEF\xBB\xBF" : "";
    text += std::string("object F: TTestForm") + eol + "  Caption = '\xC3\xA9\xC3\xA9'" + eol + eol +
            "  Tag = 'x'" + eol + "end" + eol;
    try {
      Read(text);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      // The full message is compared here, so every variant must give exactly the same text.
      EXPECT_STREQ(e.what(), "TEST(4:9): F.Tag: expected an integer, found the string 'x'");
    }
    // A new form for each variant, so that nothing from the failed read carries over.
    form_ = std::make_unique<TTestForm>(nullptr);
  }
  // Mixes line ends in one file: CR LF twice, then a single CR between the value 3 and end.
  Read("\xEF\xBB\xBFobject F: TTestForm\r\n  Caption = '\xC3\xA9'\r\n  Tag = 3\rend\r\n");
  EXPECT_EQ(form_->Caption(), "\xC3\xA9");
  EXPECT_EQ(form_->Tag(), 3);
  try {
    // The two accented letters take two bytes each. Bogus is the 20th character of its line but
    // starts at byte 22, so 2:20 shows that characters are counted.
    Read("object F: TTestForm\n  Caption = '\xC3\xA9\xC3\xA9' + Bogus\nend\n");
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "TEST(2:20): F.Caption: expected a string after '+', found 'Bogus'");
  }
}

// A reference may name the form first (Form.Component), as other writers store it.
TEST_F(FormReaderTest, QualifiedReferencesResolve) {
  // Both references stand before the objects they name, so they can be resolved only once Menu1
  // and Edit1 exist. The prefix F is the name this same file gives the root.
  Read("object F: TTestForm\n  PopupMenu = F.Menu1\n  object L: TLabel\n    FocusControl = F.Edit1\n  end\n"
       "  object Edit1: TEdit\n  end\n  object Menu1: TPopupMenu\n  end\nend\n");
  EXPECT_EQ(static_cast<TComponent*>(form_->PopupMenu()), form_->FindComponent("Menu1"));
  // Needed beside the comparison above, which would also hold if both the property and the lookup
  // gave null.
  EXPECT_NE(form_->PopupMenu(), nullptr);
  const auto* label = Find<TLabel>("L");
  ASSERT_TRUE(label);
  EXPECT_EQ(static_cast<TComponent*>(label->FocusControl()), form_->FindComponent("Edit1"));
  EXPECT_NE(label->FocusControl(), nullptr);
}

// A resource that cannot be found raises its own exception type with a plain message, without the
// source and position that read errors carry.
TEST_F(FormReaderTest, MissingResource) {
  try {
    ReadComponentResource(form_.get(), "NOSUCHFORM");
    ADD_FAILURE() << "no error";
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource NOSUCHFORM not found");
  }
}

TEST_F(FormReaderTest, SetPropertyByPath) {
  // Gives the root the name that the path F.Tag below starts with. A path may begin with a
  // component, with a property of the root, or with the root's own name.
  form_->SetName("F");
  auto* g = new TGadget(form_.get());
  g->SetName("G");
  SetPropertyByPath(form_.get(), "G.Font.Color", "clRed");
  SetPropertyByPath(form_.get(), "Caption", "'Root'");
  SetPropertyByPath(form_.get(), "F.Tag", "7");
  // The list is written as in a file, in parentheses and without commas, but the path names Items
  // without the .Strings suffix.
  SetPropertyByPath(form_.get(), "G.Items", "('x' 'y')");
  // Linked during this call, not put off as in a file load; the write to Count below depends on
  // that.
  SetPropertyByPath(form_.get(), "G.OnChange", "GadgetChange");
  EXPECT_EQ(g->Font()->Color(), clRed);
  EXPECT_EQ(form_->Caption(), "Root");
  EXPECT_EQ(form_->Tag(), 7);
  EXPECT_EQ(g->Items(), (std::vector<std::string>{"x", "y"}));
  // Not loading: the setter's event reaches the handler just linked.
  Log().clear();
  SetPropertyByPath(form_.get(), "G.Count", "2");
  EXPECT_EQ(Log(), (std::vector<std::string>{"G.Count=2", "GadgetChange G"}));

  // Unlike the file tests, message is the complete text: it starts with the path as given and has
  // no source, line or column.
  struct Case {
    const char* path;
    const char* value;
    const char* message;
  };
  // A value must be used up completely, so "1 2" is refused at the 2, and an empty value reads as
  // the end of the file. An unknown first part of a path is reported as neither a component nor a
  // property, since it could have been either.
  const Case cases[] = {
      {"Bogus.Caption", "'x'", "Bogus.Caption: TTestForm has no component or property named Bogus"},
      {"G.Bogus", "1", "G.Bogus: TGadget has no property Bogus"},
      {"G.Shade", "shBogus", "G.Shade: expected a TShade identifier, found 'shBogus'"},
      {"G.Text", "'abc", "G.Text: unterminated string"},
      {"G.Count", "1 2", "G.Count: expected end of value, found '2'"},
      {"G.Count", "", "G.Count: expected a value, found end of file"},
      {"G.OnChange", "Nope", "G.OnChange: TTestForm has no handler Nope"},
      {"G.Font", "'Arial'", "G.Font: Font is an object property; set its own properties (Font.Name = ...)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " = " + c.value);
    try {
      SetPropertyByPath(form_.get(), c.path, c.value);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace qtk::test
