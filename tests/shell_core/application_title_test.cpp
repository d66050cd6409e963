/*
 * Checks how an application title is made from a program's path: the part after the last
 * separator, cut at its first dot, with the first character as it stands and the rest in lower
 * case. A second test checks the form of the path that the running process reports for itself.
 */
#include "platform/process.h"
#include "shell_core/application_title.h"

#include <gtest/gtest.h>

namespace {

struct TitleCase {
    const char* name;
    const char* path;
    char separator;
    const char* title;
};

TEST(ApplicationTitle, follows_the_title_rule)
{
    // Only dots in the last name count: /opt/v1.2/Dirpad gives Dirpad, while .hidden has nothing
    // before its dot and gives an empty title.
    const TitleCase cases[] = {
        {"upper case", "C:\\Tools\\EDITOR.EXE", '\\', "Editor"},
        {"cut at the first dot", "C:\\tool.old.exe", '\\', "tool"},
        {"mixed case", "D:\\Apps\\Notes.exe", '\\', "Notes"},
        {"viewer", "VIEWER.EXE", '\\', "Viewer"},
        {"two dots", "\\\\server\\share\\my.tool.exe", '\\', "my"},
        {"first character keeps its case", "/usr/local/bin/dirpad", '/', "dirpad"},
        {"posix upper", "/opt/DIRPAD.BIN", '/', "Dirpad"},
        {"dot in a folder name", "/opt/v1.2/Dirpad", '/', "Dirpad"},
        {"no folder", "x", '/', "x"},
        {"empty", "", '/', ""},
        {"name starting with a dot", "/home/u/.hidden", '/', ""},
    };
    dirpad::CodePage page = dirpad::CodePage::current();
    for (const TitleCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dirpad::shell_core::applicationTitle(row.path, row.separator, page), row.title);
    }
}

TEST(ApplicationTitle, executable_path_names_this_test)
{
    std::string path = dirpad::platform::executablePath();
    // Stops here on an empty path, since substr(1, 2) would throw and front() needs a character.
    ASSERT_FALSE(path.empty());
#ifdef _WIN32
    EXPECT_EQ(path.substr(1, 2), ":\\") << path;
    EXPECT_TRUE(path.ends_with("\\application_title_test.exe")) << path;
#else
    EXPECT_EQ(path.front(), '/');
    EXPECT_TRUE(path.ends_with("/application_title_test")) << path;
#endif
}

} // namespace
