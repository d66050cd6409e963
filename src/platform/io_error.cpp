/*
 * Throws the message and code that ioErrorFromErrno() picks for a system error number.
 */
#include "platform/io_error.h"

#include "base/exceptions.h"

namespace dirpad::platform {

void raiseInOutError(int error)
{
    IoError e = ioErrorFromErrno(error);
    throw EInOutError(std::move(e.message), e.code);
}

} // namespace dirpad::platform
