#pragma once

#include "torvane_engine.h"

// Registers the six native plugins, in their fixed order, each with its own registrar.
void registerNativePlugins(TorvaneEngine* engine);
