// The platform's published properties and events on the suite's components and the demo's
// standard controls: form files that set them read, write and read again to the same text,
// in each class's order, and a form read from a file behaves as they say under real events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "DragDrop.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "Forms.h"
#include "Menus.h"
#include "QTK_Colsel.h"
#include "QTK_RotLab.h"
#include "QTK_gradfl.h"
#include "QTK_onoffbut.h"
#include "StdCtrls.h"

namespace qtk {
namespace {

using ::testing::ElementsAre;

// A form with a handler of every event type the platform publishes.
class TEventsForm : public TForm {
  // Declares StaticClass and ClassType, whose definitions follow the class.
  QTK_CLASS_INFO();

 public:
  // Enters each handler under the name that form files put to the right of an event, so these
  // strings must match texts such as OnStartDock = StartDock. One entry can serve several events:
  // EndDrag answers both OnEndDock and OnEndDrag, Notify both OnMouseEnter and OnMouseLeave.
  explicit TEventsForm(TComponent* owner) : TForm(owner) {
    methods_.Add("Notify", this, &TEventsForm::Notify);
    methods_.Add("ContextPopup", this, &TEventsForm::ContextPopup);
    methods_.Add("DragOver", this, &TEventsForm::DragOver);
    methods_.Add("DragDrop", this, &TEventsForm::DragDrop);
    methods_.Add("EndDrag", this, &TEventsForm::EndDrag);
    methods_.Add("StartDrag", this, &TEventsForm::StartDrag);
    methods_.Add("StartDock", this, &TEventsForm::StartDock);
  }
  // Hands out the address of a member, so the table is valid no longer than the form, and its
  // entries are bound to this one instance.
  const TMethodTable* MethodTable() const override { return &methods_; }

  void Notify(TObject* sender) { Log(sender, "notify"); }
  // The flag is unnamed and stays as the caller set it, so the handler does not claim the click
  // and the popup menu can still open after it.
  void ContextPopup(TObject* sender, TPoint p, bool&) {
    Log(sender, "context " + std::to_string(p.X) + "," + std::to_string(p.Y));
  }
  void DragOver(TObject* sender, TObject* source, int, int, TDragState state, bool& accept) {
    accept = dynamic_cast<TLabel*>(sender) != nullptr;  // plain labels take drops, nothing else
    // The answer is given in every drag state but logged for dsDragMove alone; otherwise entering
    // and leaving a control would add lines to the log that the live test compares exactly.
    if (state == TDragState::dsDragMove) Log(sender, std::string(accept ? "accepts " : "refuses ") + NameOf(source));
  }
  void DragDrop(TObject* sender, TObject* source, int, int) { Log(sender, "drop of " + NameOf(source)); }
  void EndDrag(TObject* sender, TObject* target, int, int) { Log(sender, "end on " + NameOf(target)); }
  // Leaves the drag object reference untouched, so the drag goes on with whatever the caller had
  // put there.
  void StartDrag(TObject* sender, TDragObject*&) { Log(sender, "start"); }
  void StartDock(TObject* sender, TDragDockObject*&) { Log(sender, "dock"); }

  std::vector<std::string> log;

 private:
  // A null pointer and an object that is no component both come out as "nil", because dynamic_cast
  // gives null for either; EndDrag can thus log a drag that ended on no target.
  static std::string NameOf(TObject* o) {
    auto* c = dynamic_cast<TComponent*>(o);
    return c ? c->Name() : "nil";
  }
  void Log(TObject* sender, const std::string& what) { log.push_back(NameOf(sender) + " " + what); }
  TMethodTable methods_;
};

// The info is a local static, built on the first call. Its argument calls TForm::StaticClass
// first, so the parent's info exists by then, whatever order the program's files are initialised
// in.
const TClassInfo& TEventsForm::StaticClass() {
  static const TClassInfo info("TEventsForm", &TForm::StaticClass(), {}, ComponentFactory<TEventsForm>());
  return info;
}
const TClassInfo& TEventsForm::ClassType() const { return StaticClass(); }

class CommonProperties : public ::testing::Test {
 protected:
  // GoogleTest runs this once for each suite that uses the fixture, and CommonPropertiesRoundTrip
  // inherits it as a suite of its own. The registrations are therefore repeated within one process
  // and must tolerate that.
  static void SetUpTestSuite() {
    Application->Initialize();
    RegisterGradFill();
    RegisterOnOffBut();
    RegisterColSel();
    RegisterClass(TRotLab::StaticClass());
    RegisterClass(TEventsForm::StaticClass());
    // Matches PixelsPerInch = 96 in the form text, so that positions and font heights do not
    // depend on the display of the machine running the tests.
    Screen->SetPixelsPerInch(96);
  }
};

// What every control publishes: written after Left, Top, Width and Height.
constexpr std::string_view kCommon =
    "    Cursor = crHandPoint\n"
    "    Hint = 'Tip|The long tip'\n"
    "    HelpType = htKeyword\n"
    "    HelpKeyword = 'topic'\n"
    "    HelpContext = 12\n";

std::string Form(std::string_view objects) {
  return "object F: TEventsForm\n"
         "  Left = 0\n"
         "  Top = 0\n"
         "  Width = 408\n"
         "  Height = 232\n"
         "  Color = clBtnFace\n"
         "  Font.Charset = DEFAULT_CHARSET\n"
         "  Font.Color = clWindowText\n"
         "  Font.Height = -11\n"
         "  Font.Name = 'MS Sans Serif'\n"
         "  Font.Style = []\n"
         "  PixelsPerInch = 96\n"
         "  TextHeight = 13\n" +
         std::string(objects) +
         "  object Menu1: TPopupMenu\n"
         "    object Item1: TMenuItem\n"
         "      Caption = 'Item'\n"
         "    end\n"
         "  end\n"
         "end\n";
}

// The rotated label writes its properties in the order of its table.
TEST_F(CommonProperties, ARotatedLabelWritesEveryPropertyInItsOrder) {
  // The values have to agree with each other to survive reading: 200 by 100 lies within the
  // constraints (50 to 300 wide, 20 to 150 high), and PosX = 100 and PosY = 50 are the middle of
  // that box, in step with AutoCenter = True.
  const std::string label =
      "  object MyRotLab: TRotLab\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 200\n"
      "    Height = 100\n" +
      std::string(kCommon) +
      "    Alignment = taCenter\n"
      "    Anchors = [akLeft, akTop, akRight]\n"
      "    AntiAlias = True\n"
      "    AutoCenter = True\n"
      "    Constraints.MaxHeight = 150\n"
      "    Constraints.MaxWidth = 300\n"
      "    Constraints.MinHeight = 20\n"
      "    Constraints.MinWidth = 50\n"
      "    DragCursor = crMultiDrag\n"
      "    DragKind = dkDock\n"
      "    DragMode = dmAutomatic\n"
      "    Font.Charset = DEFAULT_CHARSET\n"
      "    Font.Color = clWindowText\n"
      "    Font.Height = -15\n"
      "    Font.Name = 'Arial'\n"
      "    Font.Style = []\n"
      "    FrameStyle = fsLowered\n"
      "    ParentFont = False\n"
      "    ParentShowHint = False\n"
      "    PopupMenu = Menu1\n"
      "    ShowHint = True\n"
      "    PosX = 100\n"
      "    PosY = 50\n"
      "    TextAngle = 0\n"
      "    OnContextPopup = ContextPopup\n"
      "    OnDragDrop = DragDrop\n"
      "    OnDragOver = DragOver\n"
      "    OnEndDock = EndDrag\n"
      "    OnEndDrag = EndDrag\n"
      "    OnMouseEnter = Notify\n"
      "    OnMouseLeave = Notify\n"
      "    OnStartDock = StartDock\n"
      "    OnStartDrag = StartDrag\n"
      "  end\n";
  TEventsForm form(nullptr);
  ReadComponentText(&form, Form(label), "LABEL");
  // Compares the whole file, so a property out of order, missing or written in addition fails the
  // test, in the form's header as well.
  EXPECT_EQ(WriteComponentText(&form), Form(label));
}

// Each class, with every platform property it publishes set away from its default, reads,
// writes and reads again to the same text, which holds every line that was set.
struct RoundTripCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::string object;
};

// Takes WithParamInterface instead of TestWithParam because CommonProperties already derives from
// ::testing::Test.
class CommonPropertiesRoundTrip : public CommonProperties, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CommonPropertiesRoundTrip, ReadWriteReadGivesTheSameText) {
  const std::string text = Form(GetParam().object);
  TEventsForm first(nullptr);
  ReadComponentText(&first, text, "FIRST");
  const std::string written = WriteComponentText(&first);
  TEventsForm second(nullptr);
  ReadComponentText(&second, written, "SECOND");
  // The second text is held against the first written one, not against the input: the writer may
  // order lines differently or add some that the input lacks. The loop below then looks for the
  // input's own lines.
  EXPECT_EQ(WriteComponentText(&second), written);
  std::size_t from = 0;  // each set line, in the order it was given
  for (std::size_t end = 0; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    // The line break is kept in the searched piece so that a value cannot match as the start of a
    // longer one: "HelpContext = 12" would also be found in "HelpContext = 120".
    const std::string line = text.substr(from, end - from + 1);
    // Skips the "object" and "end" lines, which set nothing.
    if (line.find(" = ") != std::string::npos) {
      EXPECT_NE(written.find(line), std::string::npos) << line << written;
    }
  }
}

// Puts the class's own lines after the common ones; they need four spaces of indent and a closing
// line break each, since they are joined as they stand.
std::string Object(const char* name, const char* cls, std::string_view own) {
  return std::string("  object ") + name + ": " + cls +
         "\n    Left = 8\n    Top = 8\n    Width = 120\n    Height = 40\n" + std::string(kCommon) +
         std::string(own) + "  end\n";
}

// ShowHint = True goes with ParentShowHint = False because a control that follows its parent does
// not write ShowHint. The maximum width of 300 leaves the 120 wide controls as they are.
constexpr std::string_view kDragAndMenu =
    "    Constraints.MaxWidth = 300\n"
    "    DragCursor = crMultiDrag\n"
    "    DragKind = dkDock\n"
    "    DragMode = dmAutomatic\n"
    "    ParentShowHint = False\n"
    "    PopupMenu = Menu1\n"
    "    ShowHint = True\n"
    "    OnContextPopup = ContextPopup\n"
    "    OnDragDrop = DragDrop\n"
    "    OnDragOver = DragOver\n"
    "    OnEndDock = EndDrag\n"
    "    OnEndDrag = EndDrag\n"
    "    OnStartDock = StartDock\n"
    "    OnStartDrag = StartDrag\n";

// The label also switches AutoSize off, so that its 120 by 40 box is not fitted to its caption.
INSTANTIATE_TEST_SUITE_P(
    Classes, CommonPropertiesRoundTrip,
    ::testing::Values(
        RoundTripCase{"GradFill", Object("GradFill1", "TGradFill", "    ParentShowHint = False\n    ShowHint = True\n")},
        RoundTripCase{"OnOffBut", Object("OOBut1", "TOnOffBut",
                                         "    Anchors = [akRight, akBottom]\n    ParentShowHint = False\n"
                                         "    PopupMenu = Menu1\n    ShowHint = True\n")},
        RoundTripCase{"ColSel", Object("CSel1", "TColSel",
                                       "    Anchors = [akLeft, akTop, akRight]\n    ParentShowHint = False\n"
                                       "    ShowHint = True\n")},
        RoundTripCase{"Label", Object("Label1", "TLabel", "    AutoSize = False\n" + std::string(kDragAndMenu))},
        RoundTripCase{"ScrollBar", Object("SBar1", "TScrollBar", kDragAndMenu)},
        RoundTripCase{"ComboBox", Object("Combo1", "TComboBox", kDragAndMenu)},
        RoundTripCase{"Edit", Object("Edit1", "TEdit", kDragAndMenu)},
        RoundTripCase{"Button", Object("Button1", "TButton", kDragAndMenu)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommonProperties, ValuesOutsideTheirTypeRaiseClearErrors) {
  const std::pair<std::string, std::string> cases[] = {
      {"    Cursor = crPointer\n", "F(15:14): MyRotLab.Cursor: expected an integer or a named value, found 'crPointer'"},
      {"    Cursor = 40000\n", "F(15:14): MyRotLab.Cursor: integer 40000 is out of range -32768..32767"},
      {"    Constraints.MinWidth = -1\n", "F(15:28): MyRotLab.Constraints.MinWidth: integer -1 is out of range 0..2147483647"},
      {"    DragKind = dkFloat\n", "F(15:16): MyRotLab.DragKind: expected a TDragKind identifier, found 'dkFloat'"},
      {"    HelpType = htNone\n", "F(15:16): MyRotLab.HelpType: expected a THelpType identifier, found 'htNone'"},
  };
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line);
    TEventsForm form(nullptr);
    try {
      ReadComponentText(&form, Form("  object MyRotLab: TRotLab\n" + line + "  end\n"), "F");
      // Reached when the read did not throw. ADD_FAILURE does not return, so the remaining cases
      // still run.
      ADD_FAILURE() << "read without an error";
    } catch (const EReadError& e) {
      // The message is a std::string, so the texts are compared and not two pointers.
      EXPECT_EQ(e.what(), message);
    }
  }
}

// ---- a form of the suite's components under real events --------------------------------

constexpr std::string_view kLive =
    "  object GradFill1: TGradFill\n"
    "    Left = 0\n"
    "    Top = 0\n"
    "    Width = 400\n"
    "    Height = 200\n"
    "    Align = alClient\n"
    "  end\n"
    "  object MyRotLab: TRotLab\n"
    "    Left = 8\n"
    "    Top = 8\n"
    "    Width = 200\n"
    "    Height = 100\n"
    "    Cursor = crHandPoint\n"
    "    Hint = 'Turned text|Drag it onto the label'\n"
    "    Anchors = [akLeft, akTop, akRight, akBottom]\n"
    "    Constraints.MaxWidth = 260\n"
    "    DragMode = dmAutomatic\n"
    "    ParentShowHint = False\n"
    "    PopupMenu = Menu1\n"
    "    ShowHint = True\n"
    "    OnContextPopup = ContextPopup\n"
    "    OnDragOver = DragOver\n"
    "    OnEndDrag = EndDrag\n"
    "    OnStartDrag = StartDrag\n"
    "  end\n"
    "  object Label1: TLabel\n"
    "    Left = 280\n"
    "    Top = 150\n"
    "    Width = 100\n"
    "    Height = 40\n"
    "    Anchors = [akRight, akBottom]\n"
    "    AutoSize = False\n"
    "    Caption = 'Drop here'\n"
    "    OnDragDrop = DragDrop\n"
    "    OnDragOver = DragOver\n"
    "  end\n";

// One pass over a single form whose steps build on each other: the handlers log into the same list
// throughout, and it is checked once, after the drag.
TEST_F(CommonProperties, AFormOfTheSuitesComponentsBehavesAsItsFileSays) {
  TEventsForm form(nullptr);
  ReadComponentText(&form, Form(kLive), "LIVE");
  form.Show();
  QWidget* w = form.Widget();
  w->activateWindow();
  // Qt shows tooltips in the active window by default, so the tooltip step needs the activation to
  // have happened.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  // Exists once the form has been shown. Events sent to the window, not to a widget, let Qt itself
  // find the receiver.
  QWindow* window = w->windowHandle();
  auto* label = dynamic_cast<TRotLab*>(form.FindComponent("MyRotLab"));
  auto* target = dynamic_cast<TLabel*>(form.FindComponent("Label1"));
  ASSERT_TRUE(label && target);

  // The cursor and the tooltip over the label.
  QTest::mouseMove(window, QPoint(52, 52));
  // This point lies in the rotated label, which spans (8, 8) to (208, 108).
  QTest::mouseMove(window, QPoint(50, 50));
  EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);
  // Keeps the event loop running while it waits, as the tooltip appears only after Qt's delay.
  ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
  EXPECT_EQ(QToolTip::text(), "Turned text");
  EXPECT_EQ(Application->Hint(), "Drag it onto the label");

  // A right click: OnContextPopup, then the menu, whose item runs.
  bool ran = false;
  // Item1 is nested in Menu1 in the file, yet it is looked up through the form.
  dynamic_cast<TMenuItem*>(form.FindComponent("Item1"))->OnClick = TNotifyEvent([&](TObject*) { ran = true; });
  // Queued before the click so that it fires from the event loop while the menu is open; set
  // afterwards, it would come too late for the check of ran.
  QTimer::singleShot(0, [] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      menu->setActiveAction(menu->actions().front());
      QTest::keyClick(menu, Qt::Key_Return);
    }
  });
  QTest::mouseClick(window, Qt::RightButton, {}, QPoint(50, 50));
  EXPECT_TRUE(ran);

  // A drag: the rotated label refuses itself, the gradient has no say (refuses), the
  // plain label takes it.
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(50, 50));
  // The press alone has started the drag, as DragMode is dmAutomatic, and the label has already
  // been asked and has refused.
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
  // Right of the rotated label's edge at 208 and above the plain label's top at 150, so just the
  // gradient lies here.
  QTest::mouseMove(window, QPoint(300, 50));
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
  // Inside the plain label, which spans (280, 150) to (380, 190).
  QTest::mouseMove(window, QPoint(300, 160));
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::DragMoveCursor);
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(300, 160));
  // The context position is relative to the control: 50 - 8 = 42 both ways. The gradient has no
  // OnDragOver, so crossing it leaves no line.
  EXPECT_THAT(form.log, ElementsAre("MyRotLab context 42,42", "MyRotLab start", "MyRotLab refuses MyRotLab",
                                    "Label1 accepts MyRotLab", "Label1 accepts MyRotLab", "Label1 drop of MyRotLab",
                                    "MyRotLab end on Label1"));

  // The window grows: the rotated label stretches up to its maximum width, the plain label
  // keeps its distance to the right and bottom edges.
  w->resize(w->width() + 100, w->height() + 50);
  // Lets the resize reach the form and its controls before their bounds are read.
  QApplication::processEvents();
  // Anchored on all sides, it would become 300 by 150; the maximum width stops it at 260, while
  // the height has no limit.
  EXPECT_EQ(label->BoundsRect(), Bounds(8, 8, 260, 150));
  // Moves by the full growth, 280 + 100 and 150 + 50, and keeps its size.
  EXPECT_EQ(target->BoundsRect(), Bounds(380, 200, 100, 40));
  // The tooltip is shared by the whole application and could otherwise still be showing in a later
  // test.
  QToolTip::hideText();
}

}  // namespace
}  // namespace qtk
