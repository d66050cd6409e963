/*
 * Checks how PathSyntax takes paths apart, joins them and compares them, for POSIX paths and for
 * Windows drive and share paths. Each test opens a LocaleScope first and only then asks for
 * CodePage::current(), which it hands to the syntax under test, so the bytes of a path are read in
 * the code set that the test chose. One table covers splitting, and the last test repeats
 * splitting and joining with Big5 names.
 */
#include "navigator/path_syntax.h"
#include "support/locale_scope.h"

#include <gtest/gtest.h>

using dirpad::CodePage;
using dirpad::navigator::PathStyle;
using dirpad::navigator::PathSyntax;
using dirpad::testing::LocaleScope;

namespace {

// One path and the parts expected of it; `name` only labels a failure.
struct SplitRow {
    const char* name;
    PathStyle style;
    std::string path;
    // A share's root is expected with a closing separator even where the path has none:
    // \\server\share gives \\server\share\.
    std::string root;
    std::vector<std::string> names;
    bool endsWithSeparator;
    std::string trimmed;
};

TEST(PathSyntax, splits_both_syntaxes)
{
    LocaleScope locale("C.UTF-8");
    const std::vector<SplitRow> rows = {
        {"posix root", PathStyle::Posix, "/", "/", {}, true, "/"},
        {"posix nested", PathStyle::Posix, "/home/ann/notes", "/", {"home", "ann", "notes"}, false,
            "/home/ann/notes"},
        {"posix trailing", PathStyle::Posix, "/home/", "/", {"home"}, true, "/home"},
        {"drive root", PathStyle::Windows, "C:\\", "C:\\", {}, true, "C:\\"},
        {"drive path", PathStyle::Windows, "C:\\Work\\Notes", "C:\\", {"Work", "Notes"}, false,
            "C:\\Work\\Notes"},
        {"share root", PathStyle::Windows, "\\\\server\\share", "\\\\server\\share\\", {}, false,
            "\\\\server\\share"},
        {"share root with separator", PathStyle::Windows, "\\\\server\\share\\",
            "\\\\server\\share\\", {}, true, "\\\\server\\share"},
        {"share path", PathStyle::Windows, "\\\\server\\share\\Notes\\Old", "\\\\server\\share\\",
            {"Notes", "Old"}, false, "\\\\server\\share\\Notes\\Old"},
    };
    for (const SplitRow& row : rows) {
        SCOPED_TRACE(row.name);
        const PathSyntax syntax(row.style, CodePage::current());
        EXPECT_EQ(syntax.root(row.path), row.root);
        EXPECT_EQ(syntax.names(row.path), row.names);
        EXPECT_EQ(syntax.endsWithSeparator(row.path), row.endsWithSeparator);
        EXPECT_EQ(syntax.withoutTrailingSeparator(row.path), row.trimmed);
    }
}

TEST(PathSyntax, joins_with_one_separator)
{
    LocaleScope locale("C.UTF-8");
    const PathSyntax posix = PathSyntax::posix(CodePage::current());
    // The root already ends in a separator, so none is added; "/home" does not, so one is.
    EXPECT_EQ(posix.join("/", "home"), "/home");
    EXPECT_EQ(posix.join("/home", "ann"), "/home/ann");
    const PathSyntax windows = PathSyntax::windows(CodePage::current());
    EXPECT_EQ(windows.join("C:\\", "Work"), "C:\\Work");
    EXPECT_EQ(windows.join("C:\\Work", "Notes"), "C:\\Work\\Notes");
}

TEST(PathSyntax, compares_directories_and_drives)
{
    LocaleScope locale("C.UTF-8");
    const PathSyntax windows = PathSyntax::windows(CodePage::current());
    // The last argument says whether case counts: the same C:\WORK pair is equal with false and
    // different with true. This pair differs only in the closing separator.
    EXPECT_TRUE(windows.sameDirectory("\\\\server\\share\\", "\\\\server\\share", true));
    EXPECT_TRUE(windows.sameDirectory("C:\\WORK", "c:\\work", false));
    EXPECT_FALSE(windows.sameDirectory("C:\\WORK", "c:\\work", true));
    EXPECT_TRUE(windows.sameDrive("c:\\", "C:\\"));
    const PathSyntax posix = PathSyntax::posix(CodePage::current());
    EXPECT_FALSE(posix.sameDrive("/mnt/USB", "/mnt/usb"));
}

// In Big5 the second byte of some characters is 0x5C; it must never be taken for a separator.
TEST(PathSyntax, big5_trail_byte_is_not_a_separator)
{
    LocaleScope locale(dirpad::testing::kBig5Locale);
    if (!locale.ok())
        GTEST_SKIP() << dirpad::testing::kBig5Missing;
    const std::string name = dirpad::testing::kBig5TrailBackslash;
    const PathSyntax windows = PathSyntax::windows(CodePage::current());
    // The path ends in the name's trail byte 0x5C, so a look at the last byte alone would find a
    // separator there, and a plain byte search would cut inside both names.
    const std::string path = "C:\\" + name + "\\" + name;
    EXPECT_EQ(windows.names(path), (std::vector<std::string> {name, name}));
    EXPECT_FALSE(windows.endsWithSeparator(path));
    EXPECT_EQ(windows.withoutTrailingSeparator(path), path);
    EXPECT_EQ(windows.join(path, "x"), path + "\\x");
    const std::string share = "\\\\" + name + "\\" + name + "\\Notes";
    EXPECT_EQ(windows.root(share), "\\\\" + name + "\\" + name + "\\");
}

} // namespace
