#pragma once

namespace torvane {

// Start-up of the application: toolkit, window, root. Returns the exit code.
int runApplication(int argc, char** argv);

}  // namespace torvane
