/*
 * Keeps only the first error taken between begin and end, which rethrows it.
 */
#include "shell_core/start_up_errors.h"

#include <utility>

namespace dirpad::shell_core {

void StartUpErrors::begin()
{
    m_starting = true;
    m_first = nullptr;
}

StartUpErrors::Fate StartUpErrors::take(std::exception_ptr error)
{
    if (!m_starting)
        return Fate::Show;
    if (!m_first)
        m_first = std::move(error);
    return Fate::Held;
}

void StartUpErrors::end()
{
    m_starting = false;
    // m_first is emptied before the throw, so calling end again throws nothing.
    if (std::exception_ptr first = std::exchange(m_first, nullptr))
        std::rethrow_exception(first);
}

} // namespace dirpad::shell_core
