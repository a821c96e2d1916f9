/*
 * Gives player tests a media server, a catalogue and a way to open player screens as routes. A
 * test first maps a stream id to a file with serve, stores a movie row if it needs one, then opens
 * the screen, which asks the server for that id. The map is filled by the test and read by the
 * server's handler, so both take the mutex. A popped route leaves its result in routeResult.
 */
#pragma once

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QVariant>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "catalogue/catalogue_database.h"
#include "catalogue/catalogue_fixture.h"
#include "core/widgets/app_root.h"
#include "core/widgets/navigator.h"
#include "player/screens/episode_player_screen.h"
#include "player/screens/movie_player_screen.h"
#include "player_vod/vod_media.h"
#include "screens/screens_fixture.h"
#include "support/http_test_server.h"
#include "support/test_media.h"

namespace torvane::test {

// The movie and episode players headless (vo=null, ao=null) over the app's services, a loopback
// media server and the catalogue file of the test home. Streams: /movie/demo/demo/<id>.<ext> and
// /series/demo/demo/<id>.<ext>, each id mapped to a file by `serve`.
class VodPlayerTest : public ScreensTest {
 public:
  void SetUp() override {
    ScreensTest::SetUp();
    media.get("^/(movie|series)/.*", [this](const httplib::Request& req, httplib::Response& res) {
      std::string path;
      {
        // The path is copied out under the lock, which is released before the file is sent.
        std::lock_guard lock(mutex);
        // The id is the last path segment up to its first dot: /movie/demo/demo/30.mp4 gives 30.
        // The extension plays no part, so an mkv file can answer an mp4 address.
        const std::string name = req.path.substr(req.path.rfind('/') + 1);
        const std::string id = name.substr(0, name.find('.'));
        auto it = files.find(id);
        if (it != files.end()) path = it->second;
      }
      HttpTestServer::file(path)(req, res);
    });
    startApp(new QWidget);
    database = std::make_shared<CatalogueDatabase>();
  }

  void TearDown() override {
    database.reset();
    ScreensTest::TearDown();
  }

  void serve(const QString& id, const QString& path) {
    std::lock_guard lock(mutex);
    files[id.toStdString()] = path.toStdString();
  }

  QString server() const { return media.baseUrl(); }

  OnDemandPlayerServices playerServices() { return {prefs(), services->playbackBlock()}; }

  static OnDemandPlayerConfig headless() {
    OnDemandPlayerConfig config;
    config.headless = true;
    return config;
  }

  // Pushes a screen; the route's result lands in `routeResult`.
  template <typename S>
  S* push(S* screen) {
    // The guarded pointer turns null if the screen is deleted while it is being pushed, so the
    // caller gets null and not a dangling pointer.
    QPointer<S> pushed(screen);
    routeResult.reset();
    // The pointers are passed as arguments because a coroutine's frame keeps its parameters, while
    // captures would die with this temporary lambda.
    routeTask.emplace([](Navigator* nav, QWidget* s, std::optional<QVariant>* out) -> QCoro::Task<> {
      auto task = nav->push(s);
      *out = co_await task;
    }(navigator(), screen, &routeResult));
    return pushed.data();
  }

  MoviePlayerScreen* openMovie(const Movy& movie, bool resume, OnDemandPlayerConfig config = headless(),
                               const QString& password = QStringLiteral("demo")) {
    MoviePlayerRequest request{movie, server(), QStringLiteral("demo"), password, QStringLiteral("mp4"),
                               resume};
    return push(new MoviePlayerScreen(request, playerServices(), std::move(config)));
  }

  // A movie row in the catalogue with this resume point.
  Movy storeMovie(const QString& streamId, qint64 watchProgress) {
    awaitTask(
        database->insert(movie(streamId, QStringLiteral("Film ") + streamId, QStringLiteral("1700000000"))));
    if (watchProgress > 0) awaitTask(database->setMovieProgress(streamId, watchProgress, 0, 1));
    // Reading the row back returns it with the progress just written.
    auto row = awaitTask(database->getMovieByStreamId(streamId));
    EXPECT_TRUE(row.has_value());
    return row.value_or(Movy{});
  }

  Movy readMovie(const QString& streamId) {
    return awaitTask(database->getMovieByStreamId(streamId)).value_or(Movy{});
  }

  // Waits for the resume step of the screen's next open to end; its seek target (-1: none).
  static std::optional<double> waitForResumeStep(OnDemandPlayerScreen* screen, int openId = -1) {
    // The call has to come before the step ends, as a signal sent earlier is missed. An empty
    // result means that 60 seconds passed, while -1 means that the step ended without a seek. With
    // an openId of 0 or more, the signals of other opens are ignored.
    std::optional<double> target;
    // Destroying the context on return drops the connection, whose lambda refers to locals of this
    // call.
    QObject context;
    QObject::connect(screen, &OnDemandPlayerScreen::resumeStepEnded, &context, [&](int id, double seekedTo) {
      if (openId < 0 || id == openId) target = seekedTo;
    });
    waitUntil([&] { return target.has_value(); }, 60000);
    return target;
  }

  HttpTestServer media;
  std::mutex mutex;
  std::map<std::string, std::string> files;
  std::shared_ptr<CatalogueDatabase> database;
  std::optional<QVariant> routeResult;
  std::optional<QCoro::Task<>> routeTask;
};

}  // namespace torvane::test
