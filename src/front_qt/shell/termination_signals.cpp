/*
 * Turns a readable pipe into terminateRequested(), or stays silent when there is no read end.
 */
#include "shell/termination_signals.h"

#include <QSocketNotifier>

namespace dirpad::shell {

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (m_pipe.readEnd() < 0)
        return;
    m_notifier = new QSocketNotifier(m_pipe.readEnd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        // Bytes left unread would fire the notifier again.
        m_pipe.drain();
        emit terminateRequested();
    });
}

} // namespace dirpad::shell
