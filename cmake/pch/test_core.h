// Precompiled for test targets without widgets: the logic set, GoogleTest and cpp-httplib (not Qt
// Test, whose target defines QT_TESTCASE_BUILDDIR differently in every test folder).
#pragma once

#include "logic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
