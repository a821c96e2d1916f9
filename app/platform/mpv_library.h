#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include <mpv/client.h>
#include <mpv/render.h>

namespace torvane {

// The libmpv functions the app calls, resolved at run time. Names follow the C API.
struct MpvApi {
#define TORVANE_MPV_FN(name) decltype(&::name) name = nullptr;
  TORVANE_MPV_FN(mpv_client_api_version)
  TORVANE_MPV_FN(mpv_error_string)
  TORVANE_MPV_FN(mpv_free)
  TORVANE_MPV_FN(mpv_create)
  TORVANE_MPV_FN(mpv_initialize)
  TORVANE_MPV_FN(mpv_destroy)
  TORVANE_MPV_FN(mpv_terminate_destroy)
  TORVANE_MPV_FN(mpv_set_option)
  TORVANE_MPV_FN(mpv_set_option_string)
  TORVANE_MPV_FN(mpv_command)
  TORVANE_MPV_FN(mpv_command_node)
  TORVANE_MPV_FN(mpv_command_async)
  TORVANE_MPV_FN(mpv_command_node_async)
  TORVANE_MPV_FN(mpv_abort_async_command)
  TORVANE_MPV_FN(mpv_set_property)
  TORVANE_MPV_FN(mpv_set_property_string)
  TORVANE_MPV_FN(mpv_set_property_async)
  TORVANE_MPV_FN(mpv_get_property)
  TORVANE_MPV_FN(mpv_get_property_string)
  TORVANE_MPV_FN(mpv_get_property_async)
  TORVANE_MPV_FN(mpv_observe_property)
  TORVANE_MPV_FN(mpv_unobserve_property)
  TORVANE_MPV_FN(mpv_event_name)
  TORVANE_MPV_FN(mpv_request_log_messages)
  TORVANE_MPV_FN(mpv_wait_event)
  TORVANE_MPV_FN(mpv_wakeup)
  TORVANE_MPV_FN(mpv_set_wakeup_callback)
  TORVANE_MPV_FN(mpv_free_node_contents)
  TORVANE_MPV_FN(mpv_render_context_create)
  TORVANE_MPV_FN(mpv_render_context_set_update_callback)
  TORVANE_MPV_FN(mpv_render_context_update)
  TORVANE_MPV_FN(mpv_render_context_render)
  TORVANE_MPV_FN(mpv_render_context_report_swap)
  TORVANE_MPV_FN(mpv_render_context_free)
#undef TORVANE_MPV_FN
};

// Loads libmpv: LIBMPV_LIBRARY_PATH first, then the platform names (Windows "libmpv-2.dll",
// "mpv-2.dll", "mpv-1.dll"; Linux "libmpv.so.2", "libmpv.so.1"). "Not found" is a value.
class MpvLibrary {
 public:
  struct LoadResult {
    std::shared_ptr<const MpvLibrary> library;  // null when not found
    QStringList tried;                          // every path or name tried, in order
    QString error;                              // why the last one failed
  };

  static QStringList platformNames();
  // `explicitPath` stands for LIBMPV_LIBRARY_PATH (read from the environment when absent).
  static LoadResult load(std::optional<QString> explicitPath = std::nullopt,
                         QStringList names = platformNames());

  // The process-wide library, loaded on first call (empty when not found).
  static std::shared_ptr<const MpvLibrary> shared();

  ~MpvLibrary();
  const MpvApi& api() const { return api_; }
  QString loadedFrom() const { return loadedFrom_; }

 private:
  MpvLibrary() = default;
  void* handle_ = nullptr;
  MpvApi api_;
  QString loadedFrom_;
};

}  // namespace torvane
