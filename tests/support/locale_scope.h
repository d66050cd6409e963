// Puts the process in a named C locale for the length of a scope, and back afterwards: the one
// way a test switches locale. A GoogleTest test that cannot run without the locale starts with
// DIRPAD_USE_LOCALE, which skips it when the locale is not installed here.
#pragma once

#include <clocale>
#include <string>

namespace dirpad::testing {

class LocaleScope {
public:
    explicit LocaleScope(const char* name)
        : m_saved(std::setlocale(LC_ALL, nullptr))
        , m_ok(std::setlocale(LC_ALL, name) != nullptr)
    {
    }
    ~LocaleScope() { std::setlocale(LC_ALL, m_saved.c_str()); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

    [[nodiscard]] bool ok() const { return m_ok; }

private:
    std::string m_saved;
    bool m_ok;
};

// A Big5 name whose second byte has the backslash's code (0x5C): U+8A31, "xu".
inline const std::string kBig5TrailBackslash = "\xB3\x5C";
// Another one, U+529F, "gong".
inline const std::string kBig5TrailBackslash2 = "\xA5\x5C";
inline constexpr const char* kBig5Locale = "zh_TW.BIG5";
inline constexpr const char* kBig5Missing
    = "the zh_TW.BIG5 locale is missing (make it with: localedef -f BIG5 -i zh_TW zh_TW.BIG5)";

} // namespace dirpad::testing

// Use at the top of a GoogleTest test: switches to `name` until the test ends, or skips the test
// with the reason.
#define DIRPAD_USE_LOCALE(name)                                                                    \
    ::dirpad::testing::LocaleScope dirpadLocale_(name);                                            \
    if (!dirpadLocale_.ok())                                                                       \
    GTEST_SKIP() << "locale " name " is not installed (scripts/setup.sh generates it with "        \
                    "localedef -f BIG5 -i zh_TW zh_TW.BIG5)"
