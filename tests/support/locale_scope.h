// Puts the process in a named C locale for the length of a scope, and back afterwards: the one
// way a test switches locale. A GoogleTest test that cannot run without the locale starts with
// DIRPAD_USE_LOCALE, which skips it when the locale is not installed here.
//
// On Windows the code page is the system's ANSI code page, which a program cannot switch: there a
// locale counts as there only when its code set is that code page (zh_TW.BIG5 under Wine started
// with LC_ALL=zh_TW.BIG5, whose code page is 950), and nothing is switched.
#pragma once

#include <clocale>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace dirpad::testing {

// Whether the tests take only the locale of the system's own code page (Windows).
#ifdef _WIN32
inline constexpr bool kSystemCodePageOnly = true;
#else
inline constexpr bool kSystemCodePageOnly = false;
#endif

#ifdef _WIN32
// The Windows code page of a locale's code set; 0 when it has none here.
inline unsigned codePageOfLocale(std::string_view name)
{
    struct Known {
        std::string_view codeSet;
        unsigned codePage;
    };
    static constexpr Known kKnown[] = {{".BIG5", 950}, {".GB18030", 54936}, {".GBK", 936},
        {".EUC-JP", 20932}, {".EUC-KR", 51949}, {".UTF-8", 65001}, {".ISO-8859-1", 28591}};
    for (const Known& known : kKnown) {
        if (name.ends_with(known.codeSet))
            return known.codePage;
    }
    return 0;
}

class LocaleScope {
public:
    explicit LocaleScope(const char* name)
        : m_ok(codePageOfLocale(name) == GetACP())
    {
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

    [[nodiscard]] bool ok() const { return m_ok; }

private:
    bool m_ok;
};
#else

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
#endif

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
