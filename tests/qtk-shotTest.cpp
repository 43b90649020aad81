// The headless driver as its users call it: a separate process with arguments.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <deque>

#include "DemoHost.h"
#include "Menus.h"
#include "ShotDriver.h"

namespace {

struct ShotResult {
  int status;
  std::string out, err;
};

ShotResult Shot(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(QTK_SHOT_PATH), args);
  p.waitForFinished(60000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
          p.readAllStandardError().toStdString()};
}

// The dump's text of component `name`, up to the next component.
std::string DumpOf(const std::string& dump, const std::string& name) {
  const auto begin = dump.find("object " + name + ":");
  if (begin == std::string::npos) return {};
  return dump.substr(begin, dump.find("object ", begin + 1) - begin);
}

TEST(QtkShot, WritesTheClientAreaAfterTheActions) {
  QTemporaryDir dir;
  const QString png = dir.filePath("shot.png");
  const ShotResult r = Shot({"--dump", png, "scroll:SBarAngle=90", "set:MyRotLab.Font.Color=clRed", "select:ComboBox1=1",
                      "press:100,80", "move:120,90", "release:120,90", "resize:500,320"});
  ASSERT_EQ(r.status, 0) << r.err;
  const QImage image(png);
  EXPECT_EQ(image.size(), QSize(500, 320));
  EXPECT_NE(r.out.find("TextAngle = 90"), std::string::npos);
  EXPECT_NE(r.out.find("FrameStyle = fsSimple"), std::string::npos);
  EXPECT_NE(r.out.find("Font.Color = clRed"), std::string::npos);
  EXPECT_NE(r.out.find("PosX = 112"), std::string::npos);  // 120 - the label's left edge 8
  EXPECT_NE(r.out.find("PosY = 58"), std::string::npos);   // 90 - its top edge 32
}

TEST(QtkShot, DefaultRunShowsTheDesignedClientArea) {
  QTemporaryDir dir;
  const QString png = dir.filePath("shot.png");
  ASSERT_EQ(Shot({png}).status, 0);
  EXPECT_EQ(QImage(png).size(), QSize(429, 291));
}

// A palette from the start and a switch in mid-run: the dark picture differs, switching to
// dark and back gives the default picture byte for byte, and the form writes the same text.
TEST(QtkShot, PalettesFromTheStartAndSwitchedMidRun) {
  QTemporaryDir dir;
  const auto run = [&](const QString& name, QStringList args) {
    const QString png = dir.filePath(name);
    const ShotResult r = Shot(QStringList{"--dump"} << args.replaceInStrings("OUT", png));
    EXPECT_EQ(r.status, 0) << r.err;
    return std::pair{QImage(png), r.out};
  };
  const auto [plain, plainForm] = run("plain.png", {"OUT"});
  const auto [light, lightForm] = run("light.png", {"--palette", "light", "OUT"});
  const auto [dark, darkForm] = run("dark.png", {"--palette", "dark", "OUT"});
  const auto [switched, switchedForm] = run("switched.png", {"OUT", "palette:dark"});
  const auto [back, backForm] = run("back.png", {"OUT", "palette:dark", "palette:light"});
  ASSERT_FALSE(plain.isNull());
  EXPECT_EQ(light, plain);
  EXPECT_NE(dark, plain);
  EXPECT_EQ(switched, dark);
  EXPECT_EQ(back, plain);
  // The colour selector's face shows the palette's window colour beside the name.
  const QPoint face(272 + 145 - 30, 144 + 4);
  EXPECT_EQ(plain.pixelColor(face), QColor(Qt::white));
  EXPECT_EQ(dark.pixelColor(face), QColor(0x24, 0x24, 0x24));
  for (const std::string* form : {&lightForm, &darkForm, &switchedForm, &backForm}) EXPECT_EQ(*form, plainForm);
}

// --scale shows the window as a screen of that device pixel ratio does: the PNG holds its
// device pixels, the actions keep their logical coordinates, and --ppi scales the form first.
TEST(QtkShot, ScaleWritesTheDevicePixelsOfAScreenOfThatRatio) {
  QTemporaryDir dir;
  const QString png = dir.filePath("shot.png"), plain = dir.filePath("plain.png");
  ASSERT_EQ(Shot({plain}).status, 0);
  ASSERT_EQ(Shot({"--scale", "1", png}).status, 0);
  QFile a(plain), b(png);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_TRUE(a.readAll() == b.readAll()) << "a ratio of 1 draws the very same bytes";

  const struct {
    QStringList args;
    QSize size;
  } cases[] = {
      {{"--scale", "2"}, {858, 582}},   {{"--scale", "1.5"}, {644, 437}}, {{"--scale", "1.25"}, {536, 364}},
      {{"--scale", "3"}, {1287, 873}}, {{"--scale", "2", "--ppi", "192"}, {1372, 932}},  // 686 x 466 at 192
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const ShotResult r = Shot(c.args + QStringList{png});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(QImage(png).size(), c.size);
  }
  // A click on the AutoCenter switch at its logical place, at 2 as at 1.
  const ShotResult r = Shot({"--scale", "2", "--dump", png, "click:280,40"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(DumpOf(r.out, "MyRotLab").find("AutoCenter = True"), std::string::npos);

  for (const char* bad : {"0.5", "4.5", "x", "2x", "", "nan"}) {
    SCOPED_TRACE(bad);
    const ShotResult refused = Shot({"--scale", bad, png});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--scale: expected a number from 1 to 4"), std::string::npos) << refused.err;
  }
  EXPECT_EQ(Shot({png, "--scale"}).status, 2);
}

// Keyboard use of the demo's windowed controls; the dump shows what the form's handlers did.
TEST(QtkShot, KeyboardActionsReachTheFocusedControl) {
  QTemporaryDir dir;
  const QString png = dir.filePath("shot.png");
  const struct {
    QStringList actions;
    const char* dumped;
  } cases[] = {
      {{"focus:CBoxAlignment", "key:Up"}, "Alignment = taRightJustify"},
      {{"focus:ComboBox1", "key:Tab", "key:Home"}, "Alignment = taLeftJustify"},  // Tab reaches CBoxAlignment
      {{"focus:ComboBox1", "key:F4", "key:Down", "key:Return"}, "FrameStyle = fsSimple"},
      {{"focus:ComboBox1", "key:F4", "key:Down", "key:Escape"}, "FrameStyle = fsNone"},
      {{"focus:EdCaption", "key:End", "type:, hi"}, "Caption = 'Hello World!, hi'"},
      {{"focus:EdCaption", "key:Ctrl+a", "type:x"}, "Caption = 'x'"},
      // Typed characters select a row by its beginning; a pause starts a new search.
      {{"focus:ComboBox1", "type:fsr"}, "FrameStyle = fsRaised"},
      {{"focus:ComboBox1", "type:fsr", "type:fse"}, "FrameStyle = fsRaised"},
      {{"focus:ComboBox1", "type:fsr", "wait:600", "type:fse"}, "FrameStyle = fsEmbossed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.actions.join(' ').toStdString());
    const ShotResult r = Shot(QStringList{"--dump", png} + c.actions);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(c.dumped), std::string::npos);
  }
}

// A row is picked whatever list an earlier click or key left open, also when the pointer
// still rests on that row from an earlier pick.
TEST(QtkShot, SelectPicksTheRowWhateverListIsOpen) {
  QTemporaryDir dir;
  const QString png = dir.filePath("shot.png");
  const QStringList before[] = {{},
                                {"click:240,235"},
                                {"click:80,235"},
                                {"focus:ComboBox1", "key:F4"},
                                {"select:ComboBox1=4", "focus:ComboBox1", "key:Up", "click:240,235"}};
  for (const QStringList& actions : before) {
    SCOPED_TRACE(actions.join(' ').toStdString());
    const ShotResult r = Shot(QStringList{"--dump", png} + actions + QStringList{"select:ComboBox1=4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(DumpOf(r.out, "MyRotLab").find("FrameStyle = fsEmbossed"), std::string::npos);
  }
}

// Any Unicode text arrives as keys carrying their characters; control characters act as
// their keys do (Backspace, Delete) or are ignored by the edit field, never abort the run.
TEST(QtkShot, TypeAndKeySendAnyUnicodeText) {
  QTemporaryDir dir;
  const QString png = dir.filePath("shot.png");
  const struct {
    QStringList actions;
    const char* caption;
  } cases[] = {
      {{"type:é漢字😀"}, "Hello World!é漢字😀"},
      {{"type:a\x01\x1f\x7f\u0085b"}, "Hello World!ab"},
      {{"type:ab\bc"}, "Hello World!ac"},
      {{"key:é", "key:Shift+Ω", "key:😀"}, "Hello World!éΩ😀"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.actions.join(' ').toStdString());
    const ShotResult r = Shot(QStringList{"--dump", png, "focus:EdCaption", "key:End"} + c.actions);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(DumpOf(r.out, "MyRotLab").find("Caption = '" + std::string(c.caption) + "'"), std::string::npos)
        << DumpOf(r.out, "MyRotLab");
  }
}

// A dialog or popup menu that an action opens never blocks the run: the answer after the
// action closes it, or it is cancelled with a note. Keys reach the form again afterwards.
TEST(QtkShot, DialogsAndMenusAreAnsweredOrCancelled) {
  QTemporaryDir dir;
  const QString png = dir.filePath("shot.png");
  const QString selectFont = "click:344,184", barMenu = "rclick:100,186", editMenu = "rclick:50,260";
  const struct {
    QStringList actions;
    const char* label;  // in the label's dump
    bool noted;
  } cases[] = {
      {{selectFont}, "Font.Name = 'Arial'", true},
      {{selectFont, "dialog:cancel"}, "Font.Name = 'Arial'", false},
      {{selectFont, "dialog:accept"}, "Font.Name = 'MS Sans Serif'", false},  // the dialog's font as is
      {{"focus:ButSelFont", "key:Space", "dialog:accept"}, "Font.Name = 'MS Sans Serif'", false},
      {{"focus:ButSelFont", "type: ", "dialog:accept"}, "Font.Name = 'MS Sans Serif'", false},
      {{"focus:ButSelFont", "type:  ", "dialog:cancel", "dialog:accept"}, "Font.Name = 'MS Sans Serif'", false},
      {{selectFont, "dialog:cancel", "key:Space", "dialog:accept"}, "Font.Name = 'MS Sans Serif'", false},
      {{barMenu}, "TextAngle = 25", true},
      {{barMenu, "dialog:accept", selectFont, "dialog:accept"}, "Font.Name = 'MS Sans Serif'", false},
      {{"focus:EdCaption", editMenu, "type:!"}, "Caption = 'Hello World!!'", true},
      {{"focus:EdCaption", editMenu, "dialog:cancel", "type:!"}, "Caption = 'Hello World!!'", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.actions.join(' ').toStdString());
    const ShotResult r = Shot(QStringList{"--dump", png} + c.actions);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(DumpOf(r.out, "MyRotLab").find(c.label), std::string::npos) << DumpOf(r.out, "MyRotLab");
    EXPECT_EQ(r.err.find("is cancelled: no dialog:accept or dialog:cancel follows") != std::string::npos, c.noted)
        << r.err;
  }
}

// A hint set on a component shows as the tooltip where the pointer rests; its text goes to
// standard error. Qt's own menus take a menu:CAPTION answer too.
TEST(QtkShot, HoverShowsTheTooltipAndMenuPicksAnItemByCaption) {
  QTemporaryDir dir;
  const QString png = dir.filePath("shot.png");
  const ShotResult r = Shot({"--dump", png, "set:MyRotLab.Hint='Drag me|Drag the text with the left button'",
                             "set:MyRotLab.ShowHint=True", "hover:100,80", "hover:300,230", "focus:EdCaption",
                             "rclick:50,260", "menu:select all", "type:Bye"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("qtk-shot: hover:100,80: hint \"Drag me\"\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("qtk-shot: hover:300,230: no hint\n"), std::string::npos) << r.err;
  EXPECT_NE(DumpOf(r.out, "MyRotLab").find("Caption = 'Bye'"), std::string::npos) << DumpOf(r.out, "MyRotLab");
  EXPECT_NE(DumpOf(r.out, "MyRotLab").find("Hint = 'Drag me|Drag the text with the left button'"), std::string::npos);
  EXPECT_NE(DumpOf(r.out, "MyRotLab").find("ShowHint = True"), std::string::npos);
}

TEST(QtkShot, BadArgumentsExitWithTwoAndWriteNothing) {
  QTemporaryDir dir;
  const QString png = dir.filePath("shot.png");
  const struct {
    const char* arg;
    const char* says;
  } cases[] = {
      {"jump:1,2", "unknown action"},
      {"click:1", "X,Y"},
      {"set:Nobody.Caption='x'", "Nobody"},
      {"set:MyRotLab.Colour=clRed", "Colour"},
      {"set:MyRotLab.FrameStyle=fsBogus", "fsBogus"},
      {"select:ComboBox1=6", "row"},
      {"select:MyRotLab=0", "MyRotLab"},
      {"scroll:SBarAngle=361", "position"},
      {"resize:0,10", "size"},
      {"focus:Nobody", "Nobody"},
      {"focus:MyRotLab", "MyRotLab"},
      {"key:Bogus", "unknown key"},
      {"key:Ctrl+", "unknown key"},
      {"wait:abc", "milliseconds"},
      {"wait:-5", "milliseconds"},
      {"dialog:accept", "no dialog or popup menu is open"},
      {"dialog:yes", "expected dialog:accept or dialog:cancel"},
      {"palette:blue", "expected palette:light or palette:dark"},
      {"menu:Copy", "no popup menu is open"},
      {"hover:1", "X,Y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    const ShotResult r = Shot({png, "click:10,10", c.arg});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.arg), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(QFile::exists(png));
  }
  const ShotResult empty = Shot({png, "set:Width=0", "set:Height=0"});
  EXPECT_EQ(empty.status, 2);
  EXPECT_NE(empty.err.find("the client area is empty (0 x 0)"), std::string::npos) << empty.err;
  EXPECT_FALSE(QFile::exists(png));
  EXPECT_EQ(Shot({}).status, 2);
  EXPECT_EQ(Shot({"--ppi", "abc", png}).status, 2);
  const ShotResult palette = Shot({"--palette", "blue", png});
  EXPECT_EQ(palette.status, 2);
  EXPECT_NE(palette.err.find("--palette: expected light or dark"), std::string::npos) << palette.err;
  // Typed keys would be lost while no control has the focus (with every windowed control
  // disabled, none has).
  QStringList disabled{png};
  for (const char* name : {"SBarAngle", "ButSelFont", "ComboBox1", "CBoxAlignment", "EdCaption", "CSelBakColor"})
    disabled << QString("set:%1.Enabled=False").arg(name);
  const ShotResult typed = Shot(disabled << "type:abc");
  EXPECT_EQ(typed.status, 2);
  EXPECT_NE(typed.err.find("focus"), std::string::npos) << typed.err;
  EXPECT_FALSE(QFile::exists(png));
}

// The usage goes to standard output and names every action, with a form-file value.
TEST(QtkShot, HelpListsEveryAction) {
  for (const char* flag : {"-h", "--help"}) {
    SCOPED_TRACE(flag);
    const ShotResult r = Shot({flag});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* action : {"set:", "press:", "move:", "release:", "click:", "dblclick:", "rclick:", "hover:",
                               "focus:", "key:", "type:", "wait:", "select:", "scroll:", "resize:", "dialog:accept",
                               "dialog:cancel", "menu:", "palette:light|dark", "--ppi", "--scale", "--palette",
                               "--dump", "set:MyRotLab.Caption='Hi'"})
      EXPECT_NE(r.out.find(action), std::string::npos) << action;
  }
}

// The colour selector's dialog opens for a custom entry, which only a program can mark, so
// this runs the driver in process. Accepting confirms the colour the dialog holds as it is,
// which raises the selector's change: the label takes the selector's colour again.
TEST(QtkShotDriver, AnswersTheColourSelectorsDialog) {
  int argc = 1;
  char arg0[] = "qtk-shot";
  char* argv[] = {arg0, nullptr};
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accept" : "cancel");
    qtk::DemoHost host(argc, argv, 120);
    qtk::TColSel* sel = host.Form()->CSelBakColor;
    sel->SetCustomColor(sel->SelectedEntry(), true);
    std::vector<std::string> notes;
    qtk::ShotDriver driver(host, [&](const std::string& note) { notes.push_back(note); });
    const QPoint bar = host.ComponentWidget("CSelBakColor")->geometry().topLeft() + QPoint(4, 8);
    const std::string at = std::to_string(bar.x()) + "," + std::to_string(bar.y());
    std::deque<std::string> actions{"set:MyRotLab.Color=clRed", "move:0,0", "move:" + at, "click:" + at,
                                    accept ? "dialog:accept" : "dialog:cancel", "key:Escape"};
    try {
      while (!actions.empty()) driver.Step(actions);
    } catch (const qtk::ShotError& e) {
      FAIL() << e.argument << ": " << e.message;
    }
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(host.Form()->MyRotLab->Color(), accept ? qtk::clSilver : qtk::clRed);
    EXPECT_EQ(sel->SelColor(), qtk::clSilver);
  }
}

// A program's popup menu on the label: a right click opens it, dialog:accept chooses its
// first enabled item, menu:CAPTION any enabled item (in a submenu too), and an unknown
// caption is a bad argument. The menu is the program's, so this runs the driver in process.
TEST(QtkShotDriver, AnswersAProgramsPopupMenu) {
  int argc = 1;
  char arg0[] = "qtk-shot";
  char* argv[] = {arg0, nullptr};
  qtk::DemoHost host(argc, argv, 120);
  auto* menu = new qtk::TPopupMenu(host.Form());
  std::vector<std::string> chosen;
  auto item = [&](qtk::TMenuItem* parent, const std::string& caption, bool enabled) {
    auto* i = new qtk::TMenuItem(host.Form());
    i->SetCaption(caption);
    i->SetEnabled(enabled);
    i->OnClick = qtk::TNotifyEvent([&chosen, caption](qtk::TObject*) { chosen.push_back(caption); });
    parent->Add(i);
    return i;
  };
  item(menu->Items(), "&Off", false);
  item(menu->Items(), "&First", true);
  qtk::TMenuItem* more = item(menu->Items(), "&More", true);
  item(more, "&Deep", true);
  host.Form()->MyRotLab->SetPopupMenu(menu);
  std::vector<std::string> notes;
  qtk::ShotDriver driver(host, [&](const std::string& note) { notes.push_back(note); });
  std::deque<std::string> actions{"rclick:100,80", "dialog:accept", "rclick:100,80", "menu:deep",
                                  "rclick:100,80", "dialog:cancel", "rclick:100,80"};
  try {
    while (!actions.empty()) driver.Step(actions);
  } catch (const qtk::ShotError& e) {
    FAIL() << e.argument << ": " << e.message;
  }
  EXPECT_EQ(chosen, (std::vector<std::string>{"&First", "&More", "&Deep"}));  // More clicks as it opens
  ASSERT_EQ(notes.size(), 1u);  // the last menu had no answer
  EXPECT_NE(notes[0].find("the popup menu is cancelled"), std::string::npos) << notes[0];

  std::deque<std::string> bad{"rclick:100,80", "menu:Off"};  // disabled
  try {
    driver.Step(bad);
    ADD_FAILURE() << "no error";
  } catch (const qtk::ShotError& e) {
    EXPECT_EQ(e.argument, "menu:Off");
    EXPECT_EQ(e.message, "the popup menu has no enabled item 'Off'");
  }
  EXPECT_TRUE(bad.empty());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace
