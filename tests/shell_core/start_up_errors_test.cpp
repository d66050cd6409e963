/*
 * Checks that errors taken between begin and end are held and the first is raised by end, while
 * errors taken at other times are to be shown at once.
 */
#include "shell_core/start_up_errors.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using dirpad::shell_core::StartUpErrors;
using Fate = StartUpErrors::Fate;

std::exception_ptr errorSaying(const char* text)
{
    return std::make_exception_ptr(std::runtime_error(text));
}

std::string messageOf(const std::exception_ptr& error)
{
    // An exception_ptr gives no access to its exception, so the text is read by throwing it again.
    // The pointer must not be null.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST(StartUpErrors, an_error_outside_start_up_is_shown)
{
    StartUpErrors errors;
    EXPECT_EQ(errors.take(errorSaying("before")), Fate::Show);
    errors.begin();
    errors.end();
    EXPECT_EQ(errors.take(errorSaying("after")), Fate::Show);
}

TEST(StartUpErrors, the_end_of_start_up_raises_the_first_error_held)
{
    StartUpErrors errors;
    errors.begin();
    EXPECT_TRUE(errors.starting());
    EXPECT_EQ(errors.take(errorSaying("first")), Fate::Held);
    EXPECT_EQ(errors.take(errorSaying("second")), Fate::Held);
    std::exception_ptr raised;
    try {
        errors.end();
    } catch (...) {
        raised = std::current_exception();
    }
    // Stops the test when end raised nothing, because messageOf cannot take a null pointer.
    ASSERT_TRUE(raised);
    EXPECT_EQ(messageOf(raised), "first");
    // Start-up is over even though end left by an exception.
    EXPECT_FALSE(errors.starting());
    // What was raised once is gone: a second start-up begins clean.
    errors.begin();
    EXPECT_NO_THROW(errors.end());
}

} // namespace
