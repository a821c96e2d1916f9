/*
 * Makes engine-default preview players and a VideoView for each, or a null view where VideoView
 * reports it cannot render.
 */
#include "library/screens/live_tv_preview_factory.h"

#include "player/widgets/video_view.h"

namespace torvane {

PreviewPlayerFactory videoViewPreviewFactory() {
  return {[] { return std::make_unique<VideoPlayer>(); },
          [](VideoPlayer* player) -> QWidget* {
            return VideoView::canRender() ? new VideoView(player) : nullptr;
          }};
}

}  // namespace torvane
