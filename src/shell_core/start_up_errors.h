// Errors raised while the program starts are held back rather than shown one box after another:
// the first one is kept for the fatal error box, which the end of start-up raises, and the ones
// after it are what it caused. Both application objects hand every error they catch here first.
#pragma once

#include <exception>

namespace dirpad::shell_core {

class StartUpErrors {
public:
    void begin();
    // While starting, keeps the error when it is the first and answers Held; otherwise answers
    // Show, and the caller shows it in the error box.
    enum class Fate { Held, Show };
    [[nodiscard]] Fate take(std::exception_ptr error);
    // Ends start-up and throws the first error held, if any.
    void end();
    [[nodiscard]] bool starting() const { return m_starting; }

private:
    bool m_starting = false;
    std::exception_ptr m_first;
};

} // namespace dirpad::shell_core
