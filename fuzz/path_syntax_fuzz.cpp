// Path splitting and joining in both path syntaxes, in the C locale, or in Big5 when built with
// PATH_FUZZ_LOCALE="zh_TW.BIG5" (where a trail byte may equal "\\"). The first byte picks the
// syntax; the rest is a directory and a name split at the first NUL.
#include "fuzz_check.h"
#include "navigator/path_syntax.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <string>

using dirpad::CodePage;
using dirpad::navigator::PathSyntax;

namespace {

const CodePage* page = nullptr;

// The path after its drive part with every separator character taken out, walking by whole
// characters.
std::string withoutSeparators(std::string_view path, char sep)
{
    std::string out;
    for (std::size_t i = 0; i < path.size();) {
        const std::size_t n = page->charLength(path.substr(i));
        if (!(n == 1 && path[i] == sep))
            out.append(path.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
#ifdef PATH_FUZZ_LOCALE
    if (!std::setlocale(LC_ALL, PATH_FUZZ_LOCALE)) {
        std::fprintf(stderr, "SKIPPED: the %s locale is not installed\n", PATH_FUZZ_LOCALE);
        return 0;
    }
#endif
    static const CodePage current = CodePage::current();
    page = &current;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || !page)
        return 0;
    const PathSyntax syntax = (data[0] & 1) ? PathSyntax::windows(*page) : PathSyntax::posix(*page);
    const char sep = syntax.separator();
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t nul = input.find('\0');
    const std::string_view directory = input.substr(0, nul);
    const std::string_view name
        = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

    for (const std::string_view path : {directory, input}) {
        const std::size_t drive = syntax.drivePartLength(path);
        FUZZ_CHECK(drive <= path.size());
        const std::string root = syntax.root(path);
        FUZZ_CHECK(root == std::string(path.substr(0, drive)) + sep);
        // After a lone lead byte (a name cut inside a character) the separator would join it.
        const bool cutCharacterBefore = drive > 0 && page->isMultiByte()
            && static_cast<unsigned char>(path[drive - 1]) >= 0x80;
        if (!cutCharacterBefore)
            FUZZ_CHECK(syntax.endsWithSeparator(root));

        // The names are the non-empty pieces between separators after the drive part.
        std::string rebuilt;
        for (const std::string& piece : syntax.names(path)) {
            FUZZ_CHECK(!piece.empty());
            FUZZ_CHECK(page->findChar(piece, sep) == std::string::npos);
            rebuilt += piece;
        }
        FUZZ_CHECK(rebuilt == withoutSeparators(path.substr(drive), sep));

        const std::string trimmed = syntax.withoutTrailingSeparator(path);
        FUZZ_CHECK(trimmed == path
            || (trimmed.size() + 1 == path.size() && syntax.endsWithSeparator(path)));
        FUZZ_CHECK(syntax.sameDirectory(path, path, true));
        FUZZ_CHECK(syntax.sameDrive(path, path));
    }

    const std::string joined = syntax.join(directory, name);
    if (syntax.endsWithSeparator(directory))
        FUZZ_CHECK(joined == std::string(directory) + std::string(name));
    else
        FUZZ_CHECK(joined == std::string(directory) + sep + std::string(name));

    // A plain name joined to a directory is that directory's last name, as long as the join
    // does not move the end of the drive part (as "\\server" + "share" does) and the added
    // separator stands as a character of its own (after a lone lead byte it would not).
    const std::string withSeparator = std::string(directory) + sep;
    if (!name.empty() && page->findChar(name, sep) == std::string_view::npos
        && page->lastCharStart(withSeparator) == directory.size()
        && syntax.drivePartLength(joined) == syntax.drivePartLength(directory)) {
        auto names = syntax.names(directory);
        names.emplace_back(name);
        FUZZ_CHECK(syntax.names(joined) == names);
    }
    return 0;
}
