/*
 * Finds the running program's path, gives the module and offset of a code address, and turns
 * termination signals into bytes in a pipe that ordinary code can read. The signal handler reaches
 * the pipe only through g_writeEnd, which the constructor sets and the destructor clears, so only
 * one TerminationPipe can be live at a time.
 */
#include "platform/process.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace dirpad::platform {

std::string executablePath()
{
    std::string path(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0)
        return {};
    path.resize(static_cast<std::size_t>(n));
    // A program whose file was replaced while it runs (a rebuild) is still the same program.
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted))
        path.resize(path.size() - kDeleted.size());
    return path;
}

CodeOrigin codeOrigin(const void* address, std::string_view fallbackModule)
{
    CodeOrigin origin {std::string(fallbackModule), 0};
    Dl_info info {};
    if (!address || ::dladdr(address, &info) == 0 || !info.dli_fbase)
        return origin;
    // Counted from the module's load address, so it doesn't depend on where the module was loaded.
    origin.offset = reinterpret_cast<std::uintptr_t>(address)
        - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    std::string_view name = info.dli_fname ? info.dli_fname : "";
    if (auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (!name.empty())
        origin.module = name;
    return origin;
}

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_writeEnd = -1;

extern "C" void onTerminationSignal(int signal)
{
    // The handler may interrupt code that is about to look at errno, which write() can change.
    const int saved = errno;
    auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a pending request; one is enough.
    [[maybe_unused]] ssize_t n = ::write(g_writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

TerminationPipe::TerminationPipe()
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    // Set before the handlers are installed, as a signal may arrive right after sigaction().
    g_writeEnd = m_pipe[1];
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

TerminationPipe::~TerminationPipe()
{
    if (m_pipe[0] < 0)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // The handlers go before the descriptors are closed; otherwise a late signal could write to a
    // closed or reused descriptor.
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    g_writeEnd = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void TerminationPipe::drain()
{
    unsigned char buffer[64];
    // The read end is non-blocking, so an empty pipe ends the loop instead of waiting.
    while (m_pipe[0] >= 0 && ::read(m_pipe[0], buffer, sizeof buffer) > 0) { }
}

} // namespace dirpad::platform
