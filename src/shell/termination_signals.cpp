/*
 * Carries signals into the Qt event loop: the handler writes a byte to a pipe, the notifier sees
 * it and drain emits terminateRequested. The handler finds the pipe through one global descriptor,
 * so the code serves one object at a time.
 */
#include "shell/termination_signals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace dirpad {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_writeEnd = -1;

extern "C" void onTerminationSignal(int signal)
{
    // write may change errno, which the interrupted code may be about to read.
    int saved = errno;
    auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a pending request; one is enough.
    [[maybe_unused]] ssize_t n = write(g_writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Set before the handlers are installed, so that they find an open pipe.
    g_writeEnd = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (m_pipe[0] < 0)
        return;
    // The default actions return before the pipe closes; otherwise a late signal could write to a
    // closed descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
    g_writeEnd = -1;
    close(m_pipe[0]);
    close(m_pipe[1]);
}

void TerminationSignals::drain()
{
    unsigned char buffer[64];
    // The read end does not block, so the loop stops once the pipe is empty; several waiting
    // signals give one request.
    while (read(m_pipe[0], buffer, sizeof buffer) > 0) { }
    emit terminateRequested();
}

} // namespace dirpad
