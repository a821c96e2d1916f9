// fake-iptv-service: serves a generated IPTV catalogue on 127.0.0.1 for demos and benchmarks.
//
//   fake-iptv-service [--live N] [--movies N] [--series N] [--seed S] [--port N] [--media-dir DIR]
//
// Prints "listening on 127.0.0.1:<port>" once every list answer is built and the port answers;
// sign in with demo / demo. Without --media-dir it serves the media it makes with ffmpeg on first
// run (see default_media.h). Runs until interrupted (SIGINT or SIGTERM).
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "fake-iptv-service/default_media.h"
#include "fake-iptv-service/fake_iptv_service.h"

namespace {

std::atomic<bool> stopRequested{false};

void onSignal(int) {
  stopRequested = true;
}

[[noreturn]] void usage(const char* program, int code) {
  std::fprintf(code ? stderr : stdout,
               "usage: %s [--live N] [--movies N] [--series N] [--seed S] [--port N] [--media-dir DIR]\n"
               "  --live N        live channels (default 200)\n"
               "  --movies N      movies (default 500)\n"
               "  --series N      series (default 100)\n"
               "  --live-categories N, --movie-categories N, --series-categories N (defaults 50, 300, 60)\n"
               "  --seed S        catalogue seed (default 1)\n"
               "  --port N        port on 127.0.0.1 (default: any free port)\n"
               "  --media-dir DIR files served for stream URLs (stream.ts, movie.mp4, tracks.mkv, hls/);\n"
               "                  default: media made with ffmpeg on first run in the cache folder\n"
               "Accounts: demo/demo (active), expired/expired, disabled/disabled, banned/banned.\n",
               program);
  std::exit(code);
}

long long numberArgument(const char* program, const char* name, const char* text, long long max) {
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (!end || *end != '\0' || value < 0 || value > max) {
    std::fprintf(stderr, "%s: bad value for %s: %s\n", program, name, text);
    usage(program, 2);
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  torvane::fake::CatalogueOptions options;
  std::string mediaDir;
  int port = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") usage(argv[0], 0);
    if (i + 1 >= argc) usage(argv[0], 2);
    const char* value = argv[++i];
    constexpr long long maxItems = 10'000'000;
    if (arg == "--live")
      options.live = int(numberArgument(argv[0], "--live", value, maxItems));
    else if (arg == "--movies")
      options.movies = int(numberArgument(argv[0], "--movies", value, maxItems));
    else if (arg == "--series")
      options.series = int(numberArgument(argv[0], "--series", value, maxItems));
    else if (arg == "--live-categories")
      options.liveCategories = int(numberArgument(argv[0], arg.c_str(), value, 100000));
    else if (arg == "--movie-categories")
      options.movieCategories = int(numberArgument(argv[0], arg.c_str(), value, 100000));
    else if (arg == "--series-categories")
      options.seriesCategories = int(numberArgument(argv[0], arg.c_str(), value, 100000));
    else if (arg == "--seed")
      options.seed = static_cast<uint64_t>(numberArgument(argv[0], "--seed", value, 1LL << 62));
    else if (arg == "--port")
      port = int(numberArgument(argv[0], "--port", value, 65535));
    else if (arg == "--media-dir")
      mediaDir = value;
    else
      usage(argv[0], 2);
  }

  if (mediaDir.empty()) {
    std::string problem;
    mediaDir = torvane::fake::defaultMediaDir(problem);
    if (mediaDir.empty())
      std::fprintf(stderr, "no media (%s): streams answer 404; pass --media-dir DIR\n", problem.c_str());
    else
      std::fprintf(stderr, "media: %s\n", mediaDir.c_str());
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  try {
    const auto started = std::chrono::steady_clock::now();
    torvane::fake::FakeIptvServer server(options, mediaDir, port);
    server.service().prepare();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    std::fprintf(stderr,
                 "catalogue: %d live, %d movies, %d series; get_vod_streams %zu bytes; built in %lld ms\n",
                 options.live, options.movies, options.series,
                 server.service().cachedAnswer("get_vod_streams")->size(), static_cast<long long>(ms));
    std::printf("listening on 127.0.0.1:%d\n", server.port());
    std::fflush(stdout);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Streaming responses end at their next chunk, but a client that stopped reading (a paused
    // player) holds its worker in a send for up to the write time-out. Nothing is left to save:
    // past the deadline the process ends without waiting for it.
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      std::fprintf(stderr, "stopped (a client that stopped reading was cut off)\n");
      std::_Exit(0);
    }).detach();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fake-iptv-service: %s\n", e.what());
    return 1;
  }
  return 0;
}
