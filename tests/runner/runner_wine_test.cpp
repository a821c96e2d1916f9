// The Windows runner under Wine: the runner is linked against a test engine and six test plugins
// that log what they see (TORVANE_TEST_LOG), and against a logging dwmapi.dll.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "runner/wine_session.h"

namespace torvane::test {
namespace {

const QString kRunnerBin = QStringLiteral(TORVANE_WINDOWS_RUNNER_BIN);

// The states the light theme value can have in the registry: missing, a number for dark or light,
// or a text "0" that must not be read as the number 0.
enum class Theme { absent, dark, light, textZero };

struct RunnerCase {
  const char* name;
  // 96 is a scale of 1. At 144 the window of 1280x720 at 10,10 becomes 1920x1080 at 15,15.
  int logPixels;
  Theme theme;
  // Where the test engine fails: "", "engine", "controller" or "view".
  QString failAt;
  // The messages the test engine sends the runner's window after the first frame.
  QString script;
  QStringList arguments;
  // Lines of the log, in this order (other lines may come between them).
  QStringList expected;
  // Beginnings of lines that must not be in the log.
  QStringList absent;
  int exitCode;
};

QString registryText(const RunnerCase& c) {
  // The DPI is written as eight hexadecimal digits, so 144 becomes dword:00000090. The text ends
  // with the heading of the theme key, so the line chosen in the switch below lands under that
  // key.
  QString text =
      QStringLiteral(
          "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n") +
      QStringLiteral("\"LogPixels\"=dword:%1\n\n").arg(c.logPixels, 8, 16, QLatin1Char('0')) +
      QStringLiteral(
          "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize]\n");
  switch (c.theme) {
    case Theme::absent:
      // A minus sign after the equals sign deletes the value. Leaving the line out would keep
      // whatever an earlier case had imported into the same prefix.
      return text + QStringLiteral("\"AppsUseLightTheme\"=-\n");
    case Theme::dark:
      return text + QStringLiteral("\"AppsUseLightTheme\"=dword:00000000\n");
    case Theme::light:
      return text + QStringLiteral("\"AppsUseLightTheme\"=dword:00000001\n");
    case Theme::textZero:
      return text + QStringLiteral("\"AppsUseLightTheme\"=\"0\"\n");
  }
  return text;
}

// Empty when `expected` appear in `lines` in order; otherwise the first line not found.
QString firstMissing(const QStringList& lines, const QStringList& expected) {
  // The position only moves forward and steps past each match, so a line expected twice needs two
  // entries in the log. The first case uses this: the dark title bar line has to appear at the
  // start and again after the colourisation message.
  qsizetype at = 0;
  for (const QString& line : expected) {
    while (at < lines.size() && lines[at] != line) ++at;
    if (at == lines.size()) return line;
    ++at;
  }
  return {};
}

// Matched in this order, so the list also fixes the sequence in which the plugins are registered.
const QStringList kPluginRegistrations = {
    QStringLiteral("registrar TorvaneMpvLibraries channel torvane/plugins: torvane_mpv_libraries view=1"),
    QStringLiteral("registrar TorvaneVideoView channel torvane/plugins: torvane_video_view view=1"),
    QStringLiteral("registrar TorvaneScreenInfo channel torvane/plugins: torvane_screen_info view=1"),
    QStringLiteral("registrar TorvaneSqliteLoader channel torvane/plugins: torvane_sqlite_loader view=1"),
    QStringLiteral("registrar TorvaneSystemVolume channel torvane/plugins: torvane_system_volume view=1"),
    QStringLiteral("registrar TorvaneWindowManager channel torvane/plugins: torvane_window_manager view=1"),
};
// Compared as one whole line, so the paths must reach the engine relative and with backslashes,
// just as written here.
const QString kProject = QStringLiteral(
    "project assets=data\\assets icu=data\\icudtl.dat program=data\\app.so entry= options=0,0,0");
// The sense is reversed from the registry, where 0 means dark: a theme value of 0 leads to value=1
// here.
const QString kDark = QStringLiteral("dwm attribute=20 size=4 value=1");
const QString kLight = QStringLiteral("dwm attribute=20 size=4 value=0");
// Nothing is shown, nothing registered, no frame when the engine side fails.
const QStringList kNeverShown = {QStringLiteral("shown"), QStringLiteral("registrar "),
                                 QStringLiteral("frame")};

// Arguments are logged as the hexadecimal form of their UTF-8 bytes, so "héllo" appears as
// 68c3a96c6c6f and an empty argument as "argument " with nothing after the space. The failing
// cases expect exit code 1, and also that whatever had been created before the failure is
// destroyed again.
const QList<RunnerCase> kCases = {
    {"150 % DPI, dark title bar, arguments, messages",
     144,
     Theme::dark,
     {},
     QStringLiteral("dpi,resize,font,handled,colorization,close"),
     {QStringLiteral("héllo"), QStringLiteral("日本 語"), QString(), QStringLiteral("a\"b")},
     QStringList{QStringLiteral("monitor dpi 144"), kDark, kProject, QStringLiteral("arguments 4"),
                 QStringLiteral("argument 68c3a96c6c6f"), QStringLiteral("argument e697a5e69cac20e8aa9e"),
                 QStringLiteral("argument "), QStringLiteral("argument 612262")} +
         kPluginRegistrations +
         QStringList{QStringLiteral("frame visible=0 view created at client size=1"), QStringLiteral("shown"),
                     QStringLiteral("after frame visible=1 window 15,15 1920x1080 view fills client"),
                     QStringLiteral("keyboard focus on view=1"),
                     QStringLiteral("after dpi change: window 100,50 1600x900 view fills client"),
                     QStringLiteral("after resize: window 100,50 1000x700 view fills client"),
                     QStringLiteral("torvane_window_manager delegate sees font change"),
                     QStringLiteral("engine sees font change"), QStringLiteral("reload system fonts"),
                     QStringLiteral("handled message result=4660"), kDark,
                     QStringLiteral("view controller destroyed"), QStringLiteral("engine destroyed"),
                     QStringLiteral("runner class registered=0")},
     {},
     0},
    {"96 DPI, light title bar, no arguments",
     96,
     Theme::light,
     {},
     QStringLiteral("close"),
     {},
     QStringList{QStringLiteral("monitor dpi 96"), kLight, kProject, QStringLiteral("arguments 0")} +
         kPluginRegistrations +
         QStringList{QStringLiteral("frame visible=0 view created at client size=1"), QStringLiteral("shown"),
                     QStringLiteral("after frame visible=1 window 10,10 1280x720 view fills client"),
                     QStringLiteral("engine destroyed"), QStringLiteral("runner class registered=0")},
     {QStringLiteral("argument ")},
     0},
    // 10 × 1.25 = 12.5: the origin is truncated, not rounded.
    {"125 % DPI",
     120,
     Theme::dark,
     {},
     QStringLiteral("close"),
     {},
     {QStringLiteral("monitor dpi 120"),
      QStringLiteral("after frame visible=1 window 12,12 1600x900 view fills client")},
     {},
     0},
    {"no theme value: title bar left alone, also on colourisation changes",
     96,
     Theme::absent,
     {},
     QStringLiteral("colorization,close"),
     {},
     {QStringLiteral("after frame visible=1 window 10,10 1280x720 view fills client"),
      QStringLiteral("runner class registered=0")},
     {QStringLiteral("dwm ")},
     0},
    {"theme value as text: title bar left alone",
     96,
     Theme::textZero,
     {},
     QStringLiteral("close"),
     {},
     {QStringLiteral("after frame visible=1 window 10,10 1280x720 view fills client")},
     {QStringLiteral("dwm ")},
     0},
    {"engine fails",
     96,
     Theme::dark,
     QStringLiteral("engine"),
     QStringLiteral("close"),
     {},
     {QStringLiteral("engine fails"), QStringLiteral("runner class registered=0")},
     kNeverShown + QStringList{QStringLiteral("view controller")},
     1},
    {"view controller fails",
     96,
     Theme::dark,
     QStringLiteral("controller"),
     QStringLiteral("close"),
     {},
     {QStringLiteral("view controller fails"), QStringLiteral("engine destroyed"),
      QStringLiteral("runner class registered=0")},
     kNeverShown,
     1},
    {"view missing",
     96,
     Theme::dark,
     QStringLiteral("view"),
     QStringLiteral("close"),
     {},
     {QStringLiteral("view fails"), QStringLiteral("view controller destroyed"),
      QStringLiteral("engine destroyed"), QStringLiteral("runner class registered=0")},
     kNeverShown,
     1},
};

class WineRunnerTest : public testing::Test {
 protected:
  // A fatal failure in here makes GoogleTest skip the test body, so no run is attempted without a
  // display or a prefix.
  void SetUp() override {
    ASSERT_TRUE(session_.hasDisplay()) << "Xvfb did not start";
    ASSERT_TRUE(session_.isPrefixReady()) << "the Wine prefix is made by the runner.prefix test";
  }

  WineSession session_;
};

// Makes the shared prefix once per run (the other tests require it as their fixture).
TEST(WinePrefix, Prepared) {
  // Uses its own session instead of the fixture, because the fixture insists on a prefix that this
  // test has yet to make.
  WineSession session;
  ASSERT_TRUE(session.hasDisplay()) << "Xvfb did not start";
  EXPECT_TRUE(session.preparePrefix());
}

TEST_F(WineRunnerTest, CasesTable) {
  // The cases share one session and run one after the other. A failed ASSERT ends the whole table,
  // while a failed EXPECT lets the next case run.
  for (const RunnerCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Has to happen before the runner starts. Each text sets or deletes both the DPI and the
    // theme, so nothing carries over from the case before.
    ASSERT_TRUE(session_.importRegistry(registryText(c)));
    // A new folder for each case, so the log holds the lines of this run alone.
    QTemporaryDir folder;
    const QString logPath = folder.filePath(QStringLiteral("runner.log"));
    QProcessEnvironment environment;
    // The programs under Wine need the path in Windows form, while the test opens the same file
    // through logPath further down.
    environment.insert(QStringLiteral("TORVANE_TEST_LOG"), WineSession::windowsPath(logPath));
    environment.insert(QStringLiteral("TORVANE_TEST_FAIL"), c.failAt);
    environment.insert(QStringLiteral("TORVANE_TEST_FIRST_FRAME_MS"), QStringLiteral("500"));
    environment.insert(QStringLiteral("TORVANE_TEST_SCRIPT"), c.script);

    const WineSession::Result result =
        session_.run(kRunnerBin + QStringLiteral("/torvane.exe"), c.arguments, environment);
    QFile file(logPath);
    // Without a log there are no lines to compare, so the output of Wine is the only hint at what
    // went wrong.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no log; Wine said:\n" << result.output.toStdString();
    // The file is read without text mode, so a carriage return would stay on the line and break
    // the comparison with the expected lines, which are matched whole.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QString log = lines.join(QLatin1Char('\n'));

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, c.exitCode) << log.toStdString();
    const QString missing = firstMissing(lines, c.expected);
    EXPECT_TRUE(missing.isEmpty()) << "missing or out of order: " << missing.toStdString() << "\nlog:\n"
                                   << log.toStdString();
    // Unwanted lines are matched by their beginning, so "dwm " rules out every attribute and
    // value. The trailing space matters in "argument ", which must not match the expected line
    // "arguments 0".
    for (const QString& prefix : c.absent)
      for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(prefix)) << "unexpected: " << line.toStdString();
  }
}

TEST_F(WineRunnerTest, VersionBlockAndManifest) {
  // The reader is itself a Windows program and gets the runner's path as its argument, so that
  // path has to be converted as well.
  const WineSession::Result result =
      session_.run(kRunnerBin + QStringLiteral("/version_reader.exe"),
                   {WineSession::windowsPath(kRunnerBin + QStringLiteral("/torvane.exe"))});
  ASSERT_TRUE(result.finished);
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
  // Carriage returns are dropped first, because the lines below are compared whole.
  const QString output = QString::fromUtf8(result.output).remove(QLatin1Char('\r'));
  const QStringList lines = output.split(QLatin1Char('\n'));
  // These lines may come in any order, but each has to match completely: FileVersion=1.0.2 without
  // the +3 would not do.
  for (const char* line :
       {"CompanyName=Torvane", "FileDescription=Torvane", "FileVersion=1.0.2+3", "InternalName=Torvane",
        "OriginalFilename=torvane.exe", "ProductName=Torvane", "ProductVersion=1.0.2+3", "IconGroup101=1"})
    EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << "\n" << output.toStdString();
  // The manifest entries are searched for as fragments of the whole output, so their position and
  // the text around them do not matter.
  EXPECT_TRUE(output.contains(QStringLiteral("level=\"asInvoker\""))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral(">PerMonitorV2</dpiAwareness>")));
  // Windows 10's id among the supported systems.
  EXPECT_TRUE(output.contains(QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")));
}

}  // namespace
}  // namespace torvane::test
