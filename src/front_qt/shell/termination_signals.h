// SIGTERM, SIGHUP and SIGINT as a request to close the program normally: the event loop watches
// the pipe that the signals write into, so the close runs as an ordinary event.
#pragma once

#include "platform/process.h"

#include <QObject>

class QSocketNotifier;

namespace dirpad::shell {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);

signals:
    void terminateRequested();

private:
    platform::TerminationPipe m_pipe;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace dirpad::shell
