// Switches the process's C locale for one test and back, and skips the test when the locale is
// not installed on this machine.
#pragma once

#include "support/locale_scope.h"

#include <gtest/gtest.h>

// Use at the top of a test: switches to `name` or skips the test with the reason.
#define DIRPAD_USE_LOCALE(name)                                                               \
    ::dirpad::testing::LocaleScope dirpadLocale_(name);                                       \
    if (!dirpadLocale_.ok())                                                                  \
    GTEST_SKIP() << "locale " name " is not installed (scripts/setup.sh generates it with "  \
                    "localedef -f BIG5 -i zh_TW zh_TW.BIG5)"
