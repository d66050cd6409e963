#include "base/exceptions.h"

namespace dirpad {

// Kept out of line: the return address is then a place in the code that raised the error,
// whichever error kind it built.
[[gnu::noinline]] Exception::Exception(std::string message)
    : m_message(std::move(message))
    , m_origin(__builtin_return_address(0))
{
}

} // namespace dirpad
