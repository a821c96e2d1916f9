/*
 * Loads the machine's real libmpv through MpvLibrary and checks which candidates are tried, in
 * what order, and what is reported when none fits. The tests need libmpv.so.2 and libsqlite3.so.0
 * to be installed. The candidates depend on the arguments and on LIBMPV_LIBRARY_PATH, which is
 * process-wide state that the fixture clears around each test.
 */
#include "platform/mpv_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <clocale>

namespace torvane {
namespace {

// Where the dynamic linker found libmpv by name on this machine.
QString realLibmpvPath() {
  const auto byName = MpvLibrary::load(QString(), {QStringLiteral("libmpv.so.2")});
  if (!byName.library) return {};
  // dladdr finds the file that an address was loaded from, so any function of the library will do.
  // Its name belongs to the linker's data and is copied while `byName` still holds the library.
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(byName.library->api().mpv_create), &info) || !info.dli_fname) return {};
  return QString::fromLocal8Bit(info.dli_fname);
}

class MpvLibraryTest : public ::testing::Test {
 protected:
  // A value inherited from the shell would be tried ahead of the names and change every `tried`
  // list.
  void SetUp() override { qunsetenv("LIBMPV_LIBRARY_PATH"); }
  void TearDown() override { qunsetenv("LIBMPV_LIBRARY_PATH"); }
};

TEST_F(MpvLibraryTest, PlatformNames) {
  EXPECT_EQ(MpvLibrary::platformNames(), (QStringList{"libmpv.so.2", "libmpv.so.1"}));
}

TEST_F(MpvLibraryTest, LoadsByNameAndTheLibraryWorks) {
  const auto result = MpvLibrary::load();
  ASSERT_TRUE(result.library) << result.error.toStdString();
  // The search stops at the first success, so libmpv.so.1 does not show up.
  EXPECT_EQ(result.tried, QStringList{QStringLiteral("libmpv.so.2")});
  EXPECT_EQ(result.library->loadedFrom(), QStringLiteral("libmpv.so.2"));
  EXPECT_TRUE(result.error.isEmpty());

  const MpvApi& api = result.library->api();
  // The major version sits above the low 16 bits: 0x20003 >> 16 is 2.
  EXPECT_EQ(api.mpv_client_api_version() >> 16, 2u);
  // libmpv refuses to create a handle unless the numeric locale is "C".
  std::setlocale(LC_NUMERIC, "C");
  mpv_handle* mpv = api.mpv_create();
  ASSERT_NE(mpv, nullptr);
  // The null outputs let the player start without a display or a sound device. They are set before
  // initialization so that it already uses them.
  EXPECT_EQ(api.mpv_set_option_string(mpv, "vo", "null"), 0);
  EXPECT_EQ(api.mpv_set_option_string(mpv, "ao", "null"), 0);
  EXPECT_EQ(api.mpv_initialize(mpv), 0);
  char* version = api.mpv_get_property_string(mpv, "mpv-version");
  ASSERT_NE(version, nullptr);
  EXPECT_TRUE(QByteArray(version).startsWith("mpv"));
  // The string was allocated by libmpv and has to go back through its own function, not free().
  api.mpv_free(version);
  api.mpv_terminate_destroy(mpv);
}

TEST_F(MpvLibraryTest, ExplicitPathComesFirst) {
  const QString path = realLibmpvPath();
  ASSERT_TRUE(QFileInfo(path).isAbsolute()) << path.toStdString();

  const auto byArgument = MpvLibrary::load(path);
  ASSERT_TRUE(byArgument.library) << byArgument.error.toStdString();
  EXPECT_EQ(byArgument.library->loadedFrom(), path);
  EXPECT_EQ(byArgument.tried, QStringList{path});

  qputenv("LIBMPV_LIBRARY_PATH", QFile::encodeName(path));
  const auto byEnvironment = MpvLibrary::load();
  ASSERT_TRUE(byEnvironment.library) << byEnvironment.error.toStdString();
  EXPECT_EQ(byEnvironment.library->loadedFrom(), path);
  EXPECT_EQ(byEnvironment.tried, QStringList{path});

  // The variable is set but empty here, which must lead to the search by name and not to an
  // attempt with an empty path.
  qputenv("LIBMPV_LIBRARY_PATH", "");
  EXPECT_EQ(MpvLibrary::load().tried, QStringList{QStringLiteral("libmpv.so.2")})
      << "an empty variable is unset";
}

TEST_F(MpvLibraryTest, NotFoundIsAValueListingEveryAttempt) {
  const QStringList bogus{QStringLiteral("libmpv-bogus.so.9"), QStringLiteral("/nowhere/also-bogus.so")};
  // Passing a list of its own replaces the platform names; with those, an installed libmpv would
  // be found and nothing would fail.
  const auto result = MpvLibrary::load(QStringLiteral("/nonexistent/libmpv.so.2"), bogus);
  EXPECT_FALSE(result.library);
  EXPECT_EQ(result.tried,
            (QStringList{"/nonexistent/libmpv.so.2", "libmpv-bogus.so.9", "/nowhere/also-bogus.so"}));
  EXPECT_TRUE(result.error.contains(QStringLiteral("also-bogus.so"))) << result.error.toStdString();
}

TEST_F(MpvLibraryTest, LibraryWithoutTheMpvSymbolsIsSkipped) {
  // SQLite is a genuine shared library, so opening it succeeds and the refusal comes from the
  // symbol lookup. The search must then go on to the next name.
  const auto result =
      MpvLibrary::load(QString(), {QStringLiteral("libsqlite3.so.0"), QStringLiteral("libmpv.so.2")});
  ASSERT_TRUE(result.library);
  EXPECT_EQ(result.library->loadedFrom(), QStringLiteral("libmpv.so.2"));
  EXPECT_EQ(result.tried, (QStringList{"libsqlite3.so.0", "libmpv.so.2"}));

  const auto alone = MpvLibrary::load(QString(), {QStringLiteral("libsqlite3.so.0")});
  EXPECT_FALSE(alone.library);
  EXPECT_EQ(alone.error, QStringLiteral("libsqlite3.so.0: missing symbol mpv_client_api_version"));
}

TEST_F(MpvLibraryTest, SharedLoadsOnce) {
  const auto first = MpvLibrary::shared();
  ASSERT_TRUE(first);
  // `first` keeps the library alive, so equal pointers mean the same object and not a reused
  // address.
  EXPECT_EQ(MpvLibrary::shared(), first);
}

}  // namespace
}  // namespace torvane
