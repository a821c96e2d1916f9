/*
 * Gets the libmpv library from the given loader or, without one, from the shared instance, and
 * prints a framed notice when the result is null. That null is passed on unchanged, so the caller
 * must test it before use.
 */
#include "core/playback_engine_start.h"

#include <cstdio>
#include <string>

namespace torvane {

const char* const kLibmpvNotFoundMessage =
    "Cannot find libmpv-2.dll in your system %PATH%. One way to deal with this is to ship "
    "libmpv-2.dll with your compiled executable or script in the same directory.";

namespace {

void printNotFoundNotice() {
  const std::string rule(80, '-');
  std::fprintf(stdout, "%s\n%s\n%s\n%s\n", rule.c_str(),
               "The libraries required by the video playback engine (libmpv) were not found.\n"
               "Install libmpv or set LIBMPV_LIBRARY_PATH to the path of the library.",
               rule.c_str(), kLibmpvNotFoundMessage);
  // Flushed now so the notice is not left in the buffer if the process then ends abnormally.
  std::fflush(stdout);
}

}  // namespace

std::shared_ptr<const MpvLibrary> initializePlaybackEngine(
    const std::function<std::shared_ptr<const MpvLibrary>()>& loader) {
  std::shared_ptr<const MpvLibrary> library = loader ? loader() : MpvLibrary::shared();
  if (!library) printNotFoundNotice();
  return library;
}

}  // namespace torvane
