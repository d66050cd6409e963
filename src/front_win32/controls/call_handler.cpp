/*
 * Keeps the one process-wide function that callHandler passes caught errors to, and ends the
 * program while none is set.
 */
#include "controls/call_handler.h"

namespace dirpad::front_win32 {

namespace {

[[noreturn]] void unshown(std::exception_ptr)
{
    std::terminate();
}

ErrorReceiver g_receiver = nullptr;

} // namespace

void setErrorReceiver(ErrorReceiver receiver)
{
    g_receiver = receiver;
}

ErrorReceiver errorReceiver()
{
    return g_receiver ? g_receiver : unshown;
}

} // namespace dirpad::front_win32
