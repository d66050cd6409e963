// The error kinds of dirpad. Each carries the message that the user reads in the error box;
// they are thrown where an operation fails and caught only by the application object.
#pragma once

#include <exception>
#include <string>

namespace dirpad {

class Exception : public std::exception {
public:
    // Records the code address that built the error, so that an error escaping start-up can
    // name where it arose. The constructor is out of line for that reason.
    explicit Exception(std::string message);
    [[nodiscard]] const char* what() const noexcept override { return m_message.c_str(); }
    [[nodiscard]] const std::string& message() const { return m_message; }
    // The kind's name, as the fatal error box shows it.
    [[nodiscard]] virtual const char* className() const { return "Exception"; }
    // A code address inside the function that raised the error.
    [[nodiscard]] const void* origin() const { return m_origin; }

private:
    std::string m_message;
    const void* m_origin = nullptr;
};

// The arguments are a class's name and its base, which parentheses would not let compile.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define DIRPAD_ERROR_KIND(Kind, Base)                                                              \
    class Kind : public Base {                                                                     \
    public:                                                                                        \
        using Base::Base;                                                                          \
        [[nodiscard]] const char* className() const override { return #Kind; }                     \
    };
// NOLINTEND(bugprone-macro-parentheses)

// A directory could not be entered; the message comes from the I/O error table.
class EInOutError : public Exception {
public:
    EInOutError(std::string message, int errorCode)
        : Exception(std::move(message))
        , m_errorCode(errorCode)
    {
    }
    [[nodiscard]] const char* className() const override { return "EInOutError"; }
    [[nodiscard]] int errorCode() const { return m_errorCode; }

private:
    int m_errorCode;
};

DIRPAD_ERROR_KIND(EStreamError, Exception)
DIRPAD_ERROR_KIND(EFileStreamError, EStreamError)
DIRPAD_ERROR_KIND(EFOpenError, EFileStreamError)
DIRPAD_ERROR_KIND(EFCreateError, EFileStreamError)
DIRPAD_ERROR_KIND(EFilerError, EStreamError)
DIRPAD_ERROR_KIND(EWriteError, EFilerError)
DIRPAD_ERROR_KIND(EInvalidOperation, Exception)
DIRPAD_ERROR_KIND(EOutOfResources, Exception)
DIRPAD_ERROR_KIND(EOutOfMemory, Exception)

#undef DIRPAD_ERROR_KIND

} // namespace dirpad
