/*
 * Runs the application's start sequence and checks what it leaves behind. With a loader that finds
 * no libmpv, startApplication prints a framed notice and returns no window; with its default
 * loader it returns a visible full-screen window whose root follows the saved language. The last
 * test drives WindowService on plain widgets. Preferences and the app language are shared by the
 * whole process, so the test that changes them puts them back.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include "core/app_language.h"
#include "core/playback_engine_start.h"
#include "core/preference_keys.h"
#include "core/widgets/app_main.h"
#include "core/widgets/app_root.h"
#include "core/widgets/app_title_bar.h"
#include "core/widgets/window_service.h"
#include "platform/mpv_library.h"
#include "platform/preferences_store.h"

namespace torvane {
namespace {

std::shared_ptr<const MpvLibrary> loadMissingLibmpv() {
  // Stands for LIBMPV_LIBRARY_PATH at a missing file and no libmpv on the search path.
  return MpvLibrary::load(QStringLiteral("/nonexistent/libmpv.so.2"),
                          {QStringLiteral("libmpv-missing.so.9"), QStringLiteral("mpv-missing.so.9")})
      .library;
}

TEST(Startup, LibmpvNotFoundPrintsTheNoticeAndShowsNoWindow) {
  // Capture has to begin before the start call, because the notice is printed during it.
  testing::internal::CaptureStdout();
  const std::unique_ptr<QWidget> window = startApplication({&loadMissingLibmpv});
  const std::string out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(window, nullptr);
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
  const std::string rule(80, '-');
  const size_t first = out.find(rule + "\n");
  ASSERT_NE(first, std::string::npos) << out;
  // The search resumes 81 characters on, past the 80 dashes and their newline, so the opening rule
  // is not found a second time.
  const size_t second = out.find(rule + "\n", first + rule.size() + 1);
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_NE(out.substr(first, second - first).find("not found"), std::string::npos);
  EXPECT_NE(out.find(kLibmpvNotFoundMessage, second), std::string::npos) << out;
  EXPECT_EQ(AppRoot::instance(), nullptr) << "no screen is shown";
}

TEST(Startup, WindowOptionsThenLanguageThenRoot) {
  // Saved before the start, which reads it to set the language. Arabic runs right to left, so the
  // layout direction below shows that the root follows it too.
  PreferencesStore::instance().setString(PreferenceKeys::settingsLanguage, "ar");
  const std::unique_ptr<QWidget> window = startApplication();
  ASSERT_NE(window, nullptr) << "libmpv is installed on the test machine";
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isFullScreen());
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window->windowTitle(), "Torvane");
  EXPECT_EQ(window->minimumSize(), QSize(1000, 650));
  EXPECT_EQ(appLanguage().value(), "ar");
  AppRoot* root = window->findChild<AppRoot*>();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(AppRoot::instance(), root);
  EXPECT_EQ(root->titleBar()->height(), AppTitleBar::kHeight);
  EXPECT_EQ(root->routedArea()->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x10, 0x10, 0x10))
      << "the theme is applied";

  QTest::mouseClick(root->titleBar()->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(window->isVisible());
  PreferencesStore::instance().remove(PreferenceKeys::settingsLanguage);
  appLanguage().set("en");
}

TEST(WindowService, StartupOptionsLeaveOtherStatesForFullScreen) {
  QWidget window;
  // Starting maximised shows that the options clear this state and do not just add full screen to
  // it.
  window.setWindowState(Qt::WindowMaximized);
  WindowService service(&window);
  applyStartupWindowOptions(service);
  EXPECT_FALSE(window.isMaximized());
  EXPECT_TRUE(service.isFullScreen());
  EXPECT_FALSE(window.isVisible()) << "showing is the next step's";

  QWidget plain;
  WindowService centred(&plain);
  centred.setSize(QSize(1200, 760));
  centred.centerOnCursorScreen();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Integer centres can round by a pixel, hence the tolerance of 1. The comparison expects the
  // cursor to be on the primary screen.
  EXPECT_LE((plain.geometry().center() - screen.center()).manhattanLength(), 1);
}

}  // namespace
}  // namespace torvane
