/*
 * Checks the text a user sees when a file can't be opened or created, from its parts up to the
 * whole message. Two tables pin the path expansion and the trimming of system text, each row run
 * under its own trace. The message tests then join both parts, and are built per platform because
 * the path form and the error texts differ.
 */
#include "editor/file_error.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/system_text.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(file_error, absolute_path_expands_without_resolving_links)
{
    struct Row {
        const char* name;
        const char* path;
        const char* cwd;
        const char* expected;
    };
    // The working directory is passed in, so no row depends on where the test runs. For
    // "../../../a" under "/home", the first ".." takes "home" off and the other two find nothing
    // left to take.
    const Row rows[] = {
        {"empty path stays empty", "", "/home/u", ""},
        {"relative name", "a.txt", "/home/u", "/home/u/a.txt"},
        {"absolute path kept", "/etc/x", "/home/u", "/etc/x"},
        {"dot and double slash dropped", "./d//a.txt", "/home/u", "/home/u/d/a.txt"},
        {"dot-dot takes a name off", "../v/a.txt", "/home/u", "/home/v/a.txt"},
        {"dot-dot stops at the root", "../../../a", "/home", "/a"},
        {"root working directory", "a", "/", "/a"},
        {"the root itself", "/", "/home", "/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dirpad::editor::absolutePath(row.path, row.cwd), row.expected);
    }
}

TEST(file_error, system_text_is_cut_after_its_last_real_character)
{
    struct Row {
        const char* name;
        std::string text;
        std::string expected;
    };
    // The last two rows pin the limit: a text one byte too long comes back empty, not shortened to
    // 255 bytes.
    const Row rows[] = {
        {"period, CR and LF go", "Access is denied.\r\n", "Access is denied"},
        {"blanks and periods go", "Text ... . ", "Text"},
        {"inner periods stay", "a.b.c", "a.b.c"},
        {"nothing left", " .\t", ""},
        {"255 bytes fit", std::string(255, 'x'), std::string(255, 'x')},
        {"256 bytes do not fit", std::string(256, 'x'), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dirpad::editor::cutSystemText(row.text), row.expected);
    }
}

#ifdef _WIN32
// The path in the system's full form (the drive's working directory taken in), and the system's
// text for ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED and ERROR_SHARING_VIOLATION.
TEST(file_error, messages_follow_the_templates)
{
    using dirpad::editor::cutSystemText;
    using dirpad::platform::systemErrorText;
    const std::string full = dirpad::platform::systemFullPathName("\\x\\a.txt").value_or("");
    // The drive letter is left out of the comparison, since it depends on the current drive.
    ASSERT_EQ(full.substr(1), ":\\x\\a.txt");
    for (int error : {2, 5, dirpad::platform::kSharingViolation}) {
        SCOPED_TRACE(error);
        const std::string text = cutSystemText(systemErrorText(error));
        // With an empty text, the comparisons below would pass without showing any reason for the
        // error.
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(dirpad::editor::openErrorMessage("\\x\\a.txt", error),
            "Cannot open file \"" + full + "\". " + text);
        EXPECT_EQ(
            dirpad::editor::createErrorMessage("", error), "Cannot create file \"\". " + text);
    }
}
#else
TEST(file_error, messages_follow_the_templates)
{
    EXPECT_EQ(dirpad::editor::openErrorMessage("/x/a.txt", ENOENT),
        std::string("Cannot open file \"/x/a.txt\". ") + std::strerror(ENOENT));
    EXPECT_EQ(dirpad::editor::createErrorMessage("", EACCES),
        std::string("Cannot create file \"\". ") + std::strerror(EACCES));
    // Here the expected reason is a fixed sentence, not one from strerror.
    EXPECT_EQ(dirpad::editor::openErrorMessage("/a", dirpad::platform::kSharingViolation),
        "Cannot open file \"/a\". The file is in use by another program");
}
#endif

} // namespace
