/*
 * Checks that the per-user folder getters return fixed paths below the test home and that the
 * folders exist once the getters have returned.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "support/temp_home.h"

namespace torvane {
namespace {

TEST(Folders, PerUserFoldersLiveInTheHomeAndAreCreated) {
  const QString home = test::testHome();
  ASSERT_FALSE(home.isEmpty());
  // The getters run while this table is built, so the loop below finds folders that they have
  // already made.
  const struct {
    const char* name;
    QString path;
    QString expected;
  } cases[] = {
      {"documents", Folders::documents(), home + QStringLiteral("/Documents")},
      {"appData", Folders::appData(), home + QStringLiteral("/.local/share/torvane")},
      {"cache", Folders::cache(), home + QStringLiteral("/.cache/torvane")},
      {"config", Folders::config(), home + QStringLiteral("/.config/torvane")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.path, c.expected) << c.name;
    EXPECT_TRUE(QFileInfo(c.path).isDir()) << c.name;
  }
  EXPECT_TRUE(QFileInfo(Folders::temp()).isDir());
  EXPECT_EQ(Folders::assets(), QCoreApplication::applicationDirPath() + QStringLiteral("/assets"));
}

TEST(Folders, RecreatedWhenRemoved) {
  // The first call only names the folder to delete; the second has to make it again, so a getter
  // that created it just once per process would fail.
  QDir(Folders::cache()).removeRecursively();
  EXPECT_TRUE(QFileInfo(Folders::cache()).isDir());
}

}  // namespace
}  // namespace torvane
