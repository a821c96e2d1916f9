// Usage: live_player_snapshot <output.png>   (under a real X display, e.g. Xvfb)
#include <QApplication>
#include <QScreen>
#include <QTest>

#include "accounts/playback_block_state.h"
#include "core/widgets/theme.h"
#include "fake-iptv-service/fake_iptv_service.h"
#include "platform/async.h"
#include "platform/http_client.h"
#include "platform/preferences_store.h"
#include "player/screens/live_player_screen.h"
#include "support/temp_home.h"
#include "support/test_media.h"

using namespace torvane;

// Plays a channel from a local fake IPTV server in the live player, opens the channel list and the
// live controls over it, and saves a picture of the display. The server, preferences and block
// state live in the inner block, so the screen is deleted and detached work awaited before they
// go. The exit code is 0 only when the picture was saved.
int main(int argc, char** argv) {
  test::isolateHomeForProcess();
  QApplication app(argc, argv);
  Theme::current().applyTo(app);
  const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("live_player.png");
  int result = 1;
  {
    fake::FakeIptvServer iptv(fake::CatalogueOptions{}, test::testMedia().dir.toStdString());
    test::TempDir dir;
    PreferencesStore prefs(dir.filePath(QStringLiteral("preferences.sqlite")));
    PlaybackBlockState block(prefs);
    LivePlayerRequest request;
    const QStringList names{"Nordic News 24",    "City Sports HD", "Ocean Documentary", "Jazz Lounge",
                            "Kids Cartoon Club", "World Cinema",   "Weather Now",       "Mountain Travel",
                            "Retro Music TV",    "Science Today",  "Cooking Live",      "Evening Talk"};
    for (int i = 0; i < names.size(); ++i) {
      Channel c;
      c.id = i + 1;
      c.streamId = QString::number(i + 1);
      c.name = names[i];
      request.channelList << c;
    }
    // Index 2 is the channel with id 3 and stream id "3", which must match the key of the
    // programme guide entry below.
    request.channel = request.channelList[2];
    request.server = QString::fromStdString(iptv.baseUrl());
    request.username = QStringLiteral("demo");
    request.password = QStringLiteral("demo");
    request.title = QStringLiteral("Documentaries");
    request.streamFormat = QStringLiteral("ts");
    const QDateTime now = QDateTime::currentDateTime();
    // The first programme began 20 minutes ago and runs 45, so it is on air with 25 minutes left
    // when the picture is taken.
    const QDateTime start = now.addSecs(-20 * 60);
    request.epgByStreamId.insert(
        QStringLiteral("3"),
        {{QStringLiteral("Deep Blue: Life Below the Waves"), start, start.addSecs(45 * 60)},
         {QStringLiteral("Coral Cities"), start.addSecs(45 * 60), start.addSecs(90 * 60)}});
    LivePlayerServices services{.preferences = prefs, .playbackBlock = block};
    auto* screen = new LivePlayerScreen(request, services);
    screen->resize(1440, 810);
    screen->show();
    QTest::qWaitFor([&] { return screen->engine()->isPlaying(); }, 30000);
    screen->toggleChannelList();
    QTest::qWait(1500);
    // Raised last, so the grab follows 400 ms after the controls appear, not 1.9 s.
    screen->showLiveControls();
    QTest::qWait(400);
    if (QScreen* display = QGuiApplication::primaryScreen()) {
      // Window 0 means the whole screen, so anything else on the display is in the picture too.
      result = display->grabWindow(0).save(output) ? 0 : 1;
    }
    delete screen;
    waitForDetachedTasks(30000);
  }
  HttpClient::closeThreadManager();
  return result;
}
