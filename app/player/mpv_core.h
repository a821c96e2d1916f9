#pragma once

#include <memory>

#include "platform/mpv_library.h"

namespace torvane {

// One libmpv core, shared by the VideoPlayer that drives it and the VideoView that renders it.
// The core is destroyed when the last owner lets go, so a view that outlives its player (or the
// other way round) never renders into a freed core. Holds the library so it stays loaded.
class MpvCore {
 public:
  MpvCore(std::shared_ptr<const MpvLibrary> library, mpv_handle* handle)
      : library_(std::move(library)), handle_(handle) {}
  ~MpvCore() {
    if (handle_) library_->api().mpv_terminate_destroy(handle_);
  }
  MpvCore(const MpvCore&) = delete;
  MpvCore& operator=(const MpvCore&) = delete;

  mpv_handle* handle() const { return handle_; }
  const MpvApi& api() const { return library_->api(); }
  const std::shared_ptr<const MpvLibrary>& library() const { return library_; }

 private:
  std::shared_ptr<const MpvLibrary> library_;
  mpv_handle* handle_;
};

}  // namespace torvane
