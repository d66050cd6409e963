// The mask matcher against a plain recursive reference, in the C locale, where every byte is a
// character and only A to Z have a case. The input is a mask and a name, split at the first
// newline.
#include "fuzz_check.h"
#include "navigator/mask.h"

#include <cstdint>
#include <string>
#include <vector>

using dirpad::CodePage;

namespace {

char fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Does name[n..] match pattern[p..end)? Memoised over (p, n), so it stays quadratic.
bool glob(std::string_view pattern, std::string_view name, std::size_t p, std::size_t n,
    std::vector<signed char>& memo)
{
    signed char& seen = memo[p * (name.size() + 1) + n];
    if (seen >= 0)
        return seen != 0;
    bool result;
    if (p == pattern.size())
        result = n == name.size();
    else if (pattern[p] == '*')
        result = glob(pattern, name, p + 1, n, memo)
            || (n < name.size() && glob(pattern, name, p, n + 1, memo));
    else
        result = n < name.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))
            && glob(pattern, name, p + 1, n + 1, memo);
    seen = result ? 1 : 0;
    return result;
}

bool globMatches(std::string_view pattern, std::string_view name)
{
    std::vector<signed char> memo((pattern.size() + 1) * (name.size() + 1), -1);
    return glob(pattern, name, 0, 0, memo);
}

// The reference: an empty pattern matches nothing, and "x.*" also matches what "x" matches.
bool reference(std::string_view pattern, std::string_view name)
{
    if (pattern.empty())
        return false;
    if (globMatches(pattern, name))
        return true;
    return pattern.size() >= 2 && pattern.ends_with(".*")
        && globMatches(pattern.substr(0, pattern.size() - 2), name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const CodePage page = CodePage::current();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    if (cut == std::string_view::npos || size > 1024)
        return 0;
    const std::string_view mask = input.substr(0, cut);
    const std::string_view name = input.substr(cut + 1);

    const std::vector<std::string> patterns = dirpad::navigator::splitMask(mask, page);
    std::string joined;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        FUZZ_CHECK(patterns[i].find(';') == std::string::npos);
        joined += (i ? ";" : "") + patterns[i];
    }
    FUZZ_CHECK(joined == mask);

    for (const std::string& pattern : patterns) {
        const dirpad::navigator::Pattern prepared(pattern, page);
        FUZZ_CHECK(prepared.matches(name) == reference(pattern, name));
        FUZZ_CHECK(
            dirpad::navigator::matchesPattern(name, pattern, page) == prepared.matches(name));
    }
    return 0;
}
