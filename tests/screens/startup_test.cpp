/*
 * Runs the application's start against real services that keep their files in a temporary folder.
 * One test makes the libmpv load fail and expects a printed notice and no window; another follows
 * a full start through window options, language and root widget, then closes and shuts down. The
 * last one checks the window options on bare widgets. In the first two, the folder is declared
 * before the services, so it is destroyed after them.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include "core/app_language.h"
#include "core/playback_engine_start.h"
#include "core/preference_keys.h"
#include "core/widgets/app_root.h"
#include "core/widgets/app_title_bar.h"
#include "core/widgets/window_service.h"
#include "library/startup/app_main.h"
#include "library/startup/app_services.h"
#include "platform/mpv_library.h"
#include "platform/preferences_store.h"
#include "support/temp_home.h"

namespace torvane {
namespace {

// Uses the real loader with names that do not exist, so the failure comes from MpvLibrary::load
// itself.
std::shared_ptr<const MpvLibrary> loadMissingLibmpv() {
  // Stands for LIBMPV_LIBRARY_PATH at a missing file and no libmpv on the search path.
  return MpvLibrary::load(QStringLiteral("/nonexistent/libmpv.so.2"),
                          {QStringLiteral("libmpv-missing.so.9"), QStringLiteral("mpv-missing.so.9")})
      .library;
}

// Keeps preferences, key and metadata cache inside the given folder, so tests share no stored
// state. The folder must outlive the services built from these options.
AppServices::Options servicesIn(const test::TempDir& dir) {
  AppServices::Options options;
  options.preferencesPath = dir.filePath(QStringLiteral("preferences.sqlite"));
  options.secretKeyPath = dir.filePath(QStringLiteral("secret.key"));
  options.metadataCachePath = dir.filePath(QStringLiteral("metadata_cache.sqlite"));
  options.backend = BackendDomainService::Options();
  return options;
}

TEST(Startup, LibmpvNotFoundPrintsTheNoticeAndShowsNoWindow) {
  test::TempDir dir;
  AppServices services(servicesIn(dir));
  // Capturing has to begin before the start and end before the checks, or the notice would be
  // missed.
  testing::internal::CaptureStdout();
  const std::unique_ptr<QWidget> window = startApplication(services, {&loadMissingLibmpv});
  const std::string out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(window, nullptr);
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
  const std::string rule(80, '-');
  const size_t first = out.find(rule + "\n");
  ASSERT_NE(first, std::string::npos) << out;
  // Starts 81 characters further on, past the 80 dashes and their line break; from the same
  // position it would find the first rule again.
  const size_t second = out.find(rule + "\n", first + rule.size() + 1);
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_NE(out.substr(first, second - first).find("not found"), std::string::npos);
  EXPECT_NE(out.find(kLibmpvNotFoundMessage, second), std::string::npos) << out;
}

TEST(Startup, WindowOptionsThenLanguageThenRoot) {
  test::TempDir dir;
  AppServices services(servicesIn(dir));
  // Written before the start, which reads the language while building the window.
  ASSERT_TRUE(services.preferences().setString(PreferenceKeys::settingsLanguage, "ar"));
  std::unique_ptr<QWidget> window = startApplication(services);
  ASSERT_NE(window, nullptr) << "libmpv is installed on the test machine";
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isFullScreen());
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window->windowTitle(), "Torvane");
  EXPECT_EQ(window->minimumSize(), QSize(1000, 650));
  EXPECT_EQ(appLanguage().value(), "ar");
  AppRoot* root = window->findChild<AppRoot*>();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->titleBar()->height(), AppTitleBar::kHeight);
  // Follows from the stored "ar": the routed area is mirrored for Arabic.
  EXPECT_EQ(root->routedArea()->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x10, 0x10, 0x10))
      << "the theme is applied";

  QTest::mouseClick(root->titleBar()->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(window->isVisible());
  // Closing merely hid the window. It is destroyed here so that no widget still uses the services
  // when they shut down.
  window.reset();
  EXPECT_TRUE(services.shutDown());
  // The language is shared by the whole process, so it is put back for the tests that run later.
  appLanguage().set("en");
}

TEST(WindowService, StartupOptionsLeaveOtherStatesForFullScreen) {
  QWidget window;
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
  // Centres are whole pixels, so an even size can land one off. The comparison needs the cursor to
  // be on the primary screen.
  EXPECT_LE((plain.geometry().center() - screen.center()).manhattanLength(), 1);
}

}  // namespace
}  // namespace torvane
