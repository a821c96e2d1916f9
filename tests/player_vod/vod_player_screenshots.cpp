// Manual check under Xvfb: draws the episode player with its episodes panel, the movie player's
// error card, and a movie at its end and continued from a second before its end, through the real
// video view, and saves them as PNG files.
//
//   Xvfb :93 -screen 0 1600x1000x24 & DISPLAY=:93 QT_QPA_PLATFORM=xcb \
//     build/test/tests/player_vod/vod_player_screenshots <output folder>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <clocale>

#include "accounts/playback_block_state.h"
#include "platform/async.h"
#include "platform/http_client.h"
#include "platform/preferences_store.h"
#include "player/screens/episode_player_screen.h"
#include "player/screens/movie_player_screen.h"
#include "player/video_player.h"
#include "support/http_test_server.h"
#include "support/temp_home.h"
#include "support/test_media.h"

using namespace torvane;

namespace {

// Polls the condition between rounds of event processing. The last call of done decides, so a
// condition that comes true just at the time limit still counts.
bool waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// A condition that never holds makes waitFor process events for the whole time.
void pump(int ms) {
  waitFor([] { return false; }, ms);
}

}  // namespace

int main(int argc, char** argv) {
  test::isolateHomeForProcess();
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  // On Unix QApplication takes the locale from the environment, and mpv needs a decimal point in
  // numbers, so this has to follow the constructor.
  std::setlocale(LC_NUMERIC, "C");
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  QDir().mkpath(out);
  int failures = 0;
  {
    // The enclosing block destroys the server and the preferences before closeThreadManager runs,
    // while the QApplication still exists.
    test::HttpTestServer server;
    // The same file answers any series address, whatever its episode id.
    server.get("^/series/.*", test::HttpTestServer::file(test::testMedia().bars.toStdString()));
    server.get("^/movie/.*", test::HttpTestServer::file(test::testMedia().mp4.toStdString()));
    test::TempDir dir;
    // A database in a fresh folder keeps player choices stored by earlier runs out of the
    // pictures.
    PreferencesStore prefs(dir.filePath(QStringLiteral("preferences.sqlite")));
    PlaybackBlockState block(prefs);

    EpisodePlayerRequest request;
    request.series.seriesId = QStringLiteral("77");
    request.series.name = QStringLiteral("Harbour Lights");
    const auto entry = [](const QString& id, const QString& title, const QString& season) {
      return EpisodePlaylistEntry{id, title, season, QStringLiteral("ts")};
    };
    // Seasons 1, 2 and 10 tell number order from text order, which would be 1, 10, 2. The third
    // title of season 1 is far longer than the others.
    request.playlist = {
        {QStringLiteral("1"),
         {entry("11", "Pilot: The Lighthouse Keeper", "1"), entry("12", "Fog over the Bay", "1"),
          entry("13", "The Long Night Watch of the Northern Pier and Its Keepers", "1")}},
        {QStringLiteral("2"), {entry("21", "Return of the Tide", "2")}},
        {QStringLiteral("10"), {entry("101", "Anniversary Special", "10")}}};
    request.seasonKey = QStringLiteral("1");
    request.episodeId = QStringLiteral("12");
    request.server = server.baseUrl();
    request.userName = QStringLiteral("demo");
    request.password = QStringLiteral("demo");

    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* episodes = new EpisodePlayerScreen(request, {prefs, block});
    layout->addWidget(episodes);
    window.show();
    // The position is checked as well, so the picture is taken at least 1.5 s into the episode. A
    // timeout is counted but does not stop the run, so the later pictures are still made.
    if (!waitFor([&] { return episodes->engine()->isPlaying() && episodes->position() > 1.5; }, 30000)) {
      qWarning("the episode did not play");
      ++failures;
    }
    episodes->toggleEpisodeList();
    // Gives the panel 400 ms of events to open and paint before the grab.
    pump(400);
    window.grab().save(out + QStringLiteral("/episode_player_panel.png"));

    MoviePlayerRequest movie;
    movie.movie.streamId = QStringLiteral("5");
    movie.movie.name = QStringLiteral("The Quiet Orchard");
    movie.server = server.baseUrl();
    movie.userName = QStringLiteral("demo");
    movie.containerExtension = QStringLiteral("mp4");  // no password: the card shows at once
    QWidget movieWindow;
    movieWindow.resize(1280, 720);
    auto* movieLayout = new QVBoxLayout(&movieWindow);
    movieLayout->setContentsMargins(0, 0, 0, 0);
    auto* player = new MoviePlayerScreen(movie, {prefs, block});
    movieLayout->addWidget(player);
    movieWindow.show();
    if (!waitFor([&] { return player->hasError(); }, 10000)) ++failures;
    pump(600);
    movieWindow.grab().save(out + QStringLiteral("/movie_error_card.png"));
    window.close();
    movieWindow.close();
    // Deleting the screens ends both players before the loop starts more of them. A deleted widget
    // leaves its parent, so the windows do not delete it a second time.
    delete episodes;
    delete player;

    // The 6 s film played to its end, then "Continue" from its 5th second: both end on Play.
    movie.password = QStringLiteral("demo");
    for (const bool resume : {false, true}) {
      movie.resume = resume;
      movie.movie.watchProgress = resume ? 5 : 0;
      QWidget endWindow;
      endWindow.resize(1280, 720);
      auto* endLayout = new QVBoxLayout(&endWindow);
      endLayout->setContentsMargins(0, 0, 0, 0);
      auto* ending = new MoviePlayerScreen(movie, {prefs, block});
      endLayout->addWidget(ending);
      endWindow.show();
      const QString name =
          resume ? QStringLiteral("movie_continued_near_end") : QStringLiteral("movie_ended");
      if (resume) {
        // 5.2 s lies past the resume point of 5 s and leaves 0.8 s of the film, so this picture
        // shows it still playing.
        if (!waitFor([&] { return ending->engine()->isPlaying() && ending->position() >= 5.2; }, 30000))
          ++failures;
        endWindow.grab().save(out + QStringLiteral("/%1_playing.png").arg(name));
      }
      // An error ends the wait too, so a failed player does not use up the 30 seconds; the second
      // test then counts it as a failure.
      if (!waitFor([&] { return ending->hasEnded() || ending->hasError(); }, 30000) || ending->hasError())
        ++failures;
      pump(600);
      endWindow.grab().save(out + QStringLiteral("/%1.png").arg(name));
      endWindow.close();
      delete ending;
      // Tasks that outlive the deleted screen get up to 10 s to end while the preferences and the
      // server still exist.
      waitForDetachedTasks(10000);
    }
    waitForDetachedTasks(10000);
  }
  HttpClient::closeThreadManager();
  return failures == 0 ? 0 : 1;
}
