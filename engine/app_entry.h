#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Runs the application until its last window closes; returns the process exit code.
__attribute__((visibility("default"))) int torvane_app_main(int argc, char** argv);

#ifdef __cplusplus
}
#endif
