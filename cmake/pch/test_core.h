// Precompiled for test targets without widgets: the logic set, GoogleTest and cpp-httplib. Not
// Qt Test: its headers test QT_TESTCASE_BUILDDIR, which Qt defines per folder, so one header
// could not serve every test folder.
#pragma once

#include "logic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
