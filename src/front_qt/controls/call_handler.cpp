/*
 * Holds the one receiver pointer, unlocked, that callHandler reads at each call.
 */
#include "controls/call_handler.h"

namespace dirpad::front_qt {

namespace {
ErrorReceiver g_receiver = nullptr;
} // namespace

void setErrorReceiver(ErrorReceiver receiver)
{
    g_receiver = receiver;
}

ErrorReceiver errorReceiver()
{
    return g_receiver;
}

} // namespace dirpad::front_qt
