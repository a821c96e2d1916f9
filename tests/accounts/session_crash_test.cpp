/*
 * Starts a child process that saves two sign-in sessions in turn, kills it at a random moment and
 * reads back what the preferences file holds. The two sessions differ in every value that is
 * checked, so one value from the wrong session shows that a save was split. The current user read
 * back decides which session the other three values are held to.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include "accounts/account_store.h"
#include "accounts/test_account_services.h"
#include "platform/preferences_store.h"
#include "support/temp_home.h"

namespace torvane {
namespace {

// What one stored session says about itself, key by key.
struct SessionView {
  QString currentUser, userDataUser, activeHost, playerApi;
};

SessionView readSession(const QString& path) {
  // The kit adds the file name itself, so it gets only the folder. It is declared before the store
  // and so outlives it. A value that cannot be loaded stays an empty string, which matches neither
  // session.
  test::TestAccountServices kit(QFileInfo(path).absolutePath());
  const AccountStore store(kit.services());
  SessionView view;
  if (auto account = store.loadCurrentAccount()) view.currentUser = account->userName;
  if (auto info = store.loadUserInfo()) view.userDataUser = info->userInfo.username;
  view.activeHost = store.loadActiveHost().value_or(QString());
  view.playerApi = store.loadPlayerApiUrl().value_or(QString());
  return view;
}

TEST(SessionCrash, KilledMidSaveLeavesTheOldOrTheNewSessionNeverAMix) {
  test::TempDir dir;
  const QString path = dir.filePath(QStringLiteral("preferences.sqlite"));
  int sawAlice = 0;
  int sawBob = 0;
  // The file stays between rounds, so each later child opens what the previous kill left.
  for (int round = 0; round < 8; ++round) {
    QProcess child;
    child.start(QStringLiteral(SESSION_SAVE_CHILD), {path});
    ASSERT_TRUE(child.waitForStarted(10000));
    // Output may arrive in pieces, so it is gathered until the word is complete; the 20 s limit
    // applies to each wait, not to the whole loop.
    QByteArray out;
    while (!out.contains("ready") && child.waitForReadyRead(20000)) out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("ready")) << child.readAllStandardError().toStdString();
    // The upper bound is exclusive: 5 to 119 ms, so that the kills land at different points of the
    // endless saving.
    QThread::msleep(QRandomGenerator::global()->bounded(5, 120));
    child.kill();  // SIGKILL: no clean-up of any kind
    ASSERT_TRUE(child.waitForFinished(10000));

    const SessionView view = readSession(path);
    if (view.currentUser == QLatin1String("alice")) {
      ++sawAlice;
      EXPECT_EQ(view.userDataUser, QStringLiteral("alice"));
      EXPECT_EQ(view.activeHost, QStringLiteral("http://a.example"));
      EXPECT_EQ(view.playerApi, QStringLiteral("http://a.example/player_api.php"));
    } else {
      // An empty or unknown user lands here too and fails the first expectation.
      ++sawBob;
      EXPECT_EQ(view.currentUser, QStringLiteral("bob"));
      EXPECT_EQ(view.userDataUser, QStringLiteral("bob"));
      EXPECT_EQ(view.activeHost, QStringLiteral("http://b.example:8080"));
      EXPECT_EQ(view.playerApi, QStringLiteral("http://b.example:8080/player_api.php"));
    }
  }
  EXPECT_EQ(sawAlice + sawBob, 8);
}

}  // namespace
}  // namespace torvane
