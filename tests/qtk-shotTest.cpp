// The headless driver as its users call it: a separate process with arguments.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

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

// The usage goes to standard output and names every action, with a form-file value.
TEST(QtkShot, HelpListsEveryAction) {
  for (const char* flag : {"-h", "--help"}) {
    SCOPED_TRACE(flag);
    const ShotResult r = Shot({flag});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* action : {"set:", "press:", "move:", "release:", "click:", "dblclick:", "rclick:", "focus:",
                               "key:", "type:", "wait:", "select:", "scroll:", "resize:", "--ppi", "--dump",
                               "set:MyRotLab.Caption='Hi'"})
      EXPECT_NE(r.out.find(action), std::string::npos) << action;
  }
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    const ShotResult r = Shot({png, "click:10,10", c.arg});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.arg), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(QFile::exists(png));
  }
  EXPECT_EQ(Shot({}).status, 2);
  EXPECT_EQ(Shot({"--ppi", "abc", png}).status, 2);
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

}  // namespace
