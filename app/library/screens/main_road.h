#pragma once

namespace torvane {

// Fills the route factories of the main road (home, login, catalogue loading) and makes the
// splash screen the first route of every AppRoot. Call once at start-up, before the root exists.
void registerMainRoad();

}  // namespace torvane
