/*
 * Checks the wording of error reports, from the final full stop to the text shown for a fatal
 * error. The expected texts stand in tables or literals that are compared with what the functions
 * under test return. One test raises a real error and looks up the address recorded in it, which
 * ties its numbers to how this program was built. The last test feeds stored exceptions of several
 * types to one function and compares the kind and message it reports.
 */
#include "base/error_text.h"
#include "base/exceptions.h"
#include "base/message_text.h"
#include "platform/process.h"
#include "support/locale_scope.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

struct FullStopCase {
    const char* name;
    std::string message;
    std::string shown;
};

class ErrorText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // On a platform limited to the system's code page a missing UTF-8 locale skips the test;
        // elsewhere the assertion below makes it a failure.
        if (dirpad::testing::kSystemCodePageOnly && !m_locale.ok())
            GTEST_SKIP() << "the texts are UTF-8, and the system's code page is another";
        ASSERT_TRUE(m_locale.ok());
    }

    dirpad::testing::LocaleScope m_locale {"C.UTF-8"};
};

TEST_F(ErrorText, full_stop_rule)
{
    // The rows meet at an edge in the ASCII order: a text ending in '.' (0x2E) or a lower
    // character stays as it is, while '/' (0x2F), digits, ':' and letters get a full stop. A last
    // character beyond ASCII gets one too, and an empty text stays empty.
    const FullStopCase cases[] = {
        {"letter", "Text exceeds memo capacity", "Text exceeds memo capacity."},
        {"full stop already", "No help keyword specified.", "No help keyword specified."},
        {"closing parenthesis", "List index out of bounds (3)", "List index out of bounds (3)"},
        {"exclamation mark", "Disk full!", "Disk full!"},
        {"space", "Trailing space ", "Trailing space "},
        {"control character", "Tab\t", "Tab\t"},
        {"hyphen", "Cut -", "Cut -"},
        {"comma", "a,", "a,"},
        {"slash", "/tmp/", "/tmp/."},
        {"digit", "I/O error 21", "I/O error 21."},
        {"colon", "Failed:", "Failed:."},
        {"chinese last character", "無法開啟檔案", "無法開啟檔案."},
        {"empty", "", ""},
    };
    dirpad::CodePage page = dirpad::CodePage::current();
    for (const FullStopCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dirpad::withFullStop(row.message, page), row.shown);
    }
}

TEST_F(ErrorText, fatal_text_follows_the_template)
{
    // The address is padded to eight upper-case hexadecimal digits, so 0x1A2B reads 00001A2B. The
    // message goes through the full stop rule, which is why "Done." below keeps its single stop.
    EXPECT_EQ(dirpad::fatalErrorText("EInOutError", "dirpad", 0x1A2B, "File not found"),
        "Exception EInOutError in module dirpad at 00001A2B.\r\nFile not found.\r\n");
    EXPECT_EQ(dirpad::fatalErrorText("EFOpenError", "dirpad", 0xABCDEF12, "Done."),
        "Exception EFOpenError in module dirpad at ABCDEF12.\r\nDone.\r\n");
    // An empty message still leaves its line, so the text ends in two line breaks.
    EXPECT_EQ(dirpad::fatalErrorText("Exception", "x", 0, ""),
        "Exception Exception in module x at 00000000.\r\n\r\n");
}

// Kept out of line so that the throw has a function of its own, whose start the test can compare
// with the recorded address. Inlined into the test's body, the throw would lie outside the range
// checked there.
[[gnu::noinline]] void raiseHere()
{
    throw dirpad::EFCreateError("Cannot create file");
}

TEST_F(ErrorText, origin_names_the_module_that_raised_the_error)
{
    try {
        raiseHere();
        FAIL() << "no error";
    } catch (const dirpad::Exception& e) {
        EXPECT_STREQ(e.className(), "EFCreateError");
        dirpad::platform::CodeOrigin origin = dirpad::platform::codeOrigin(e.origin(), "fallback");
        // The module's name is that of the test program itself, so renaming the program means
        // changing this text.
        EXPECT_EQ(origin.module, "error_text_test");
        dirpad::platform::CodeOrigin function
            = dirpad::platform::codeOrigin(reinterpret_cast<const void*>(&raiseHere), "fallback");
        EXPECT_NE(origin.offset, 0u);
#ifdef __OPTIMIZE__
        // The kind's constructor is inlined, so the address lies inside raiseHere, a little after
        // its start. Unoptimised, it lies in the kind's constructor, called from there.
        EXPECT_GT(origin.offset, function.offset);
        EXPECT_LT(origin.offset, function.offset + 256);
#endif
    }
    // A null address belongs to no module, so the name handed in comes back.
    EXPECT_EQ(dirpad::platform::codeOrigin(nullptr, "dirpad").module, "dirpad");
}

// The kind and message of each sort of error, the same for both programs.
TEST_F(ErrorText, describes_each_sort_of_error)
{
    struct Row {
        const char* name;
        std::exception_ptr error;
        std::string kind;
        std::string message;
    };
    // An error of the program's own gives its class name, and std::bad_alloc is renamed and takes
    // the program's message instead of what(). Another standard error keeps its qualified type
    // name and its what(). A thrown int carries no text, so it gets the general kind and message.
    const Row rows[] = {
        {"our error kind", std::make_exception_ptr(dirpad::EInOutError("File not found", 2)),
            "EInOutError", "File not found"},
        {"out of memory", std::make_exception_ptr(std::bad_alloc()), "EOutOfMemory",
            std::string(dirpad::messageText(dirpad::Message::OutOfMemory))},
        {"another standard error", std::make_exception_ptr(std::range_error("out of range")),
            "std::range_error", "out of range"},
        {"anything else", std::make_exception_ptr(42), "Exception",
            std::string(dirpad::messageText(dirpad::Message::UnknownError))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const dirpad::ErrorReport report = dirpad::describeError(row.error);
        EXPECT_EQ(report.kind, row.kind);
        EXPECT_EQ(report.message, row.message);
    }
}

} // namespace
