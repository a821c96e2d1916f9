// Precompiled for test targets with widgets: the test set and the widget set.
#pragma once

#include "test_core.h"
#include "ui.h"
