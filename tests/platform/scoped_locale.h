// Switches the process's C locale for one test and back, and skips the test when the locale is
// not installed on this machine.
#pragma once

#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace dirpad::test {

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name)
    {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        m_previous = previous ? previous : "C";
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    [[nodiscard]] bool ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok = false;
};

} // namespace dirpad::test

// Use at the top of a test: switches to `name` or skips the test with the reason.
#define DIRPAD_USE_LOCALE(name)                                                               \
    ::dirpad::test::ScopedLocale dirpadLocale_(name);                                         \
    if (!dirpadLocale_.ok())                                                                  \
    GTEST_SKIP() << "locale " name " is not installed (scripts/setup.sh generates it with "  \
                    "localedef -f BIG5 -i zh_TW zh_TW.BIG5)"
