/*
 * Makes the demo media once with ffmpeg and finds it again on later runs. defaultMediaDir looks
 * for the finished folder in the user's cache; if it is missing, generate runs three ffmpeg steps
 * in a temporary folder, which is then renamed into place. The HLS playlist comes from the last
 * step, so its presence marks a complete set.
 */
#include "fake-iptv-service/default_media.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace torvane::fake {

namespace fs = std::filesystem;

namespace {

// Runs ffmpeg with `arguments` in `dir`, its output discarded; true when it exits with 0.
bool runFfmpeg(const fs::path& dir, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"ffmpeg", "-nostdin", "-loglevel", "error", "-y"});
  // The pointers lead into the strings of `arguments`, which must not change from here on. The
  // list is built before fork so that the child does not have to allocate.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    if (chdir(dir.c_str()) != 0) _exit(126);
    execvp("ffmpeg", argv.data());
    // _exit skips the exit handlers and buffers copied from the parent. Both 126 and 127 make the
    // parent return false.
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

fs::path cacheHome() {
  // A relative or empty XDG_CACHE_HOME is passed over and HOME is tried; an empty path means that
  // neither can be used.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache";
  return {};
}

bool generate(const fs::path& dir) {
  const std::string seconds = "120";
  if (!runFfmpeg(
          dir,
          {"-f",       "lavfi",    "-i",        "testsrc2=size=640x360:rate=25:duration=" + seconds,
           "-f",       "lavfi",    "-i",        "sine=frequency=440:sample_rate=48000:duration=" + seconds,
           "-c:v",     "libx264",  "-preset",   "ultrafast",
           "-pix_fmt", "yuv420p",  "-g",        "50",
           "-b:v",     "600k",     "-c:a",      "aac",
           "-b:a",     "64k",      "-shortest", "-f",
           "mpegts",   "stream.ts"}))
    return false;
  // Copies the encoded streams of stream.ts into another container without encoding again, so this
  // step and the HLS step need the first one done.
  if (!runFfmpeg(dir, {"-i", "stream.ts", "-c", "copy", "-movflags", "+faststart", "-f", "mp4", "movie.mp4"}))
    return false;
  std::error_code ec;
  fs::create_directory(dir / "hls", ec);
  return !ec && runFfmpeg(dir / "hls", {"-i", "../stream.ts", "-c", "copy", "-f", "hls", "-hls_time", "4",
                                        "-hls_list_size", "0", "-hls_playlist_type", "vod",
                                        "-hls_segment_filename", "segment%03d.ts", "index.m3u8"});
}

}  // namespace

std::string defaultMediaDir(std::string& problem) {
  const fs::path cache = cacheHome();
  if (cache.empty()) {
    problem = "no cache folder (neither XDG_CACHE_HOME nor HOME is set)";
    return {};
  }
  const fs::path dir = cache / "torvane-fake-iptv-service" / "media-v1";
  std::error_code ec;
  if (fs::is_regular_file(dir / "hls" / "index.m3u8", ec)) return dir.string();

  // Made in a folder of its own and renamed when complete, so a run that stops half-way or a
  // second first run never leaves a partial folder in place.
  const fs::path part = dir.string() + ".part-" + std::to_string(getpid());
  // Clears what an earlier run with the same process id may have left.
  fs::remove_all(part, ec);
  fs::create_directories(part, ec);
  if (ec) {
    problem = "cannot create " + part.string() + ": " + ec.message();
    return {};
  }
  std::fprintf(stderr, "making the demo media with ffmpeg in %s (first run only)\n", dir.c_str());
  if (!generate(part)) {
    fs::remove_all(part, ec);
    problem = "ffmpeg is missing or failed";
    return {};
  }
  fs::rename(part, dir, ec);
  if (ec) fs::remove_all(part, ec);  // another run finished first: use its folder
  // Decides success by the playlist and not by the rename, so a folder put there by another run
  // counts as well.
  if (!fs::is_regular_file(dir / "hls" / "index.m3u8", ec)) {
    problem = "cannot move the media to " + dir.string();
    return {};
  }
  return dir.string();
}

}  // namespace torvane::fake
