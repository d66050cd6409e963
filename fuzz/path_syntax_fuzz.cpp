// Path splitting and joining in both path syntaxes, in the C locale. The first byte picks the
// syntax; the rest is a directory and a name split at the first NUL.
#include "fuzz_check.h"
#include "navigator/path_syntax.h"

#include <cstdint>
#include <string>

using dirpad::CodePage;
using dirpad::navigator::PathSyntax;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const CodePage page = CodePage::current();
    const PathSyntax syntax = (data[0] & 1) ? PathSyntax::windows(page) : PathSyntax::posix(page);
    const char sep = syntax.separator();
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t nul = input.find('\0');
    const std::string_view directory = input.substr(0, nul);
    const std::string_view name = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

    for (const std::string_view path : {directory, input}) {
        const std::size_t drive = syntax.drivePartLength(path);
        FUZZ_CHECK(drive <= path.size());
        const std::string root = syntax.root(path);
        FUZZ_CHECK(root == std::string(path.substr(0, drive)) + sep);
        FUZZ_CHECK(syntax.endsWithSeparator(root));

        // The names are the non-empty pieces between separators after the drive part.
        std::string rebuilt;
        for (const std::string& piece : syntax.names(path)) {
            FUZZ_CHECK(!piece.empty());
            FUZZ_CHECK(piece.find(sep) == std::string::npos);
            rebuilt += piece;
        }
        std::string expected;
        for (char c : path.substr(drive))
            if (c != sep)
                expected += c;
        FUZZ_CHECK(rebuilt == expected);

        const std::string trimmed = syntax.withoutTrailingSeparator(path);
        FUZZ_CHECK(trimmed == path || (trimmed.size() + 1 == path.size() && path.back() == sep));
        FUZZ_CHECK(syntax.sameDirectory(path, path, true));
        FUZZ_CHECK(syntax.sameDrive(path, path));
    }

    const std::string joined = syntax.join(directory, name);
    if (syntax.endsWithSeparator(directory))
        FUZZ_CHECK(joined == std::string(directory) + std::string(name));
    else
        FUZZ_CHECK(joined == std::string(directory) + sep + std::string(name));

    // A plain name joined to a directory is that directory's last name, as long as the join
    // does not move the end of the drive part (as "\\server" + "share" does).
    if (!name.empty() && name.find(sep) == std::string_view::npos
        && syntax.drivePartLength(joined) == syntax.drivePartLength(directory)) {
        auto names = syntax.names(directory);
        names.emplace_back(name);
        FUZZ_CHECK(syntax.names(joined) == names);
    }
    return 0;
}
