/*
 * Finds a usable libmpv at run time and fills a table of function pointers from it. load() walks a
 * list of candidates: each is opened through Loader, resolve() looks up the whole table, and the
 * first candidate that passes both steps becomes the result. A candidate that fails either step
 * leaves its reason in the result and the walk goes on. shared() runs this search once and keeps
 * its outcome for the life of the process.
 */
#include "platform/mpv_library.h"

#include <QFile>
#include <QLoggingCategory>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace torvane {
namespace {

// The platform's loader behind one small surface.
struct Loader {
  // Loader has no destructor, so the handle stays open until close() is called; load() relies on
  // this when it hands the handle to the library object.
  void* handle = nullptr;
  QString error;

#ifdef _WIN32
  bool open(const QString& candidate) {
    handle = reinterpret_cast<void*>(LoadLibraryW(reinterpret_cast<const wchar_t*>(candidate.utf16())));
    if (!handle)
      error = QStringLiteral("%1: LoadLibrary failed (error %2)").arg(candidate).arg(GetLastError());
    return handle != nullptr;
  }
  void* symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
  }
  void close() {
    if (handle) FreeLibrary(static_cast<HMODULE>(handle));
    handle = nullptr;
  }
#else
  bool open(const QString& candidate) {
    // Clears any earlier error, so the message read below belongs to this dlopen.
    dlerror();
    // RTLD_NOW binds all undefined functions here, so an unmet dependency fails while another
    // candidate can still be tried; RTLD_LOCAL keeps the library's symbols out of later lookups by
    // other libraries.
    handle = dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* message = dlerror();
      error = message ? QString::fromLocal8Bit(message) : candidate + QStringLiteral(": cannot be loaded");
    }
    return handle != nullptr;
  }
  void* symbol(const char* name) const {
    return dlsym(handle, name);
  }
  void close() {
    if (handle) dlclose(handle);
    handle = nullptr;
  }
#endif
};

// Resolves every member of `api`; the name of the first missing symbol, or null when all resolved.
const char* resolve(const Loader& loader, MpvApi& api) {
// The member name doubles as the symbol name, and a failed lookup returns from resolve() at once,
// leaving later members null.
#define TORVANE_MPV_RESOLVE(name)                                        \
  api.name = reinterpret_cast<decltype(api.name)>(loader.symbol(#name)); \
  if (!api.name) return #name;
  TORVANE_MPV_RESOLVE(mpv_client_api_version)
  TORVANE_MPV_RESOLVE(mpv_error_string)
  TORVANE_MPV_RESOLVE(mpv_free)
  TORVANE_MPV_RESOLVE(mpv_create)
  TORVANE_MPV_RESOLVE(mpv_initialize)
  TORVANE_MPV_RESOLVE(mpv_destroy)
  TORVANE_MPV_RESOLVE(mpv_terminate_destroy)
  TORVANE_MPV_RESOLVE(mpv_set_option)
  TORVANE_MPV_RESOLVE(mpv_set_option_string)
  TORVANE_MPV_RESOLVE(mpv_command)
  TORVANE_MPV_RESOLVE(mpv_command_node)
  TORVANE_MPV_RESOLVE(mpv_command_async)
  TORVANE_MPV_RESOLVE(mpv_command_node_async)
  TORVANE_MPV_RESOLVE(mpv_abort_async_command)
  TORVANE_MPV_RESOLVE(mpv_set_property)
  TORVANE_MPV_RESOLVE(mpv_set_property_string)
  TORVANE_MPV_RESOLVE(mpv_set_property_async)
  TORVANE_MPV_RESOLVE(mpv_get_property)
  TORVANE_MPV_RESOLVE(mpv_get_property_string)
  TORVANE_MPV_RESOLVE(mpv_get_property_async)
  TORVANE_MPV_RESOLVE(mpv_observe_property)
  TORVANE_MPV_RESOLVE(mpv_unobserve_property)
  TORVANE_MPV_RESOLVE(mpv_event_name)
  TORVANE_MPV_RESOLVE(mpv_request_log_messages)
  TORVANE_MPV_RESOLVE(mpv_wait_event)
  TORVANE_MPV_RESOLVE(mpv_wakeup)
  TORVANE_MPV_RESOLVE(mpv_set_wakeup_callback)
  TORVANE_MPV_RESOLVE(mpv_free_node_contents)
  TORVANE_MPV_RESOLVE(mpv_render_context_create)
  TORVANE_MPV_RESOLVE(mpv_render_context_set_update_callback)
  TORVANE_MPV_RESOLVE(mpv_render_context_update)
  TORVANE_MPV_RESOLVE(mpv_render_context_render)
  TORVANE_MPV_RESOLVE(mpv_render_context_report_swap)
  TORVANE_MPV_RESOLVE(mpv_render_context_free)
#undef TORVANE_MPV_RESOLVE
  return nullptr;
}

}  // namespace

// The order is the order of trial, so a higher library version wins when several are installed.
QStringList MpvLibrary::platformNames() {
#ifdef _WIN32
  return {QStringLiteral("libmpv-2.dll"), QStringLiteral("mpv-2.dll"), QStringLiteral("mpv-1.dll")};
#else
  return {QStringLiteral("libmpv.so.2"), QStringLiteral("libmpv.so.1")};
#endif
}

MpvLibrary::LoadResult MpvLibrary::load(std::optional<QString> explicitPath, QStringList names) {
  // An explicit path, even an empty one, keeps the environment from being read; an empty path just
  // leaves the names.
  const QString path = explicitPath ? *explicitPath : qEnvironmentVariable("LIBMPV_LIBRARY_PATH");
  QStringList candidates;
  if (!path.isEmpty()) candidates.append(path);
  candidates.append(names);

  LoadResult result;
  for (const QString& candidate : candidates) {
    // Skipped before it is recorded, so `tried` holds real attempts only.
    if (candidate.isEmpty()) continue;
    result.tried.append(candidate);
    Loader loader;
    if (!loader.open(candidate)) {
      result.error = loader.error;
      continue;
    }
    // A new object for each candidate keeps pointers from a rejected library out of the next one.
    // The private constructor rules out make_shared.
    std::shared_ptr<MpvLibrary> library(new MpvLibrary());
    if (const char* missing = resolve(loader, library->api_)) {
      result.error = QStringLiteral("%1: missing symbol %2").arg(candidate, QLatin1String(missing));
      loader.close();
      continue;
    }
    library->handle_ = loader.handle;
    library->loadedFrom_ = candidate;
    result.library = std::move(library);
    // Drops the reason left by an earlier candidate; `tried` still lists it.
    result.error.clear();
    return result;
  }
  if (result.tried.isEmpty()) result.error = QStringLiteral("no libmpv path or name to try");
  return result;
}

std::shared_ptr<const MpvLibrary> MpvLibrary::shared() {
  // Initialisation of a local static is thread-safe and happens once, so a failed search is kept
  // too: later calls return null without trying again.
  static const std::shared_ptr<const MpvLibrary> library = load().library;
  return library;
}

// The handle stays open on purpose: libmpv and the libraries it pulls in (GPU drivers, ffmpeg)
// leave threads and exit handlers behind that crash when their code is unmapped.
MpvLibrary::~MpvLibrary() = default;

}  // namespace torvane
