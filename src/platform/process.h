// What the system tells about the running program: its executable, the module behind a code
// address, and a pipe that the termination signals write into.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dirpad::platform {

// The running program's executable, as /proc/self/exe names it; empty when it cannot be read.
[[nodiscard]] std::string executablePath();

// The module (shared object or executable) that holds a code address, by its file name
// without folder, and the address counted from the module's start.
struct CodeOrigin {
    std::string module;
    std::uintptr_t offset = 0;
};

// `fallbackModule` names the module when the address is unknown or its module has no name
// (the main program, on some systems).
[[nodiscard]] CodeOrigin codeOrigin(const void* address, std::string_view fallbackModule);

// SIGTERM, SIGHUP and SIGINT written as one byte each into a pipe while an object lives: a signal
// handler may do almost nothing, so the program watches the pipe's read end instead.
class TerminationPipe {
public:
    TerminationPipe();
    ~TerminationPipe();
    TerminationPipe(const TerminationPipe&) = delete;
    TerminationPipe& operator=(const TerminationPipe&) = delete;

    // The end to watch for reading; -1 when no pipe could be made (the signals then keep their
    // default action).
    [[nodiscard]] int readEnd() const { return m_pipe[0]; }
    // Empties the pipe after a signal.
    void drain();

private:
    int m_pipe[2] = {-1, -1};
};

} // namespace dirpad::platform
