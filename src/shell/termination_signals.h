// SIGTERM, SIGHUP and SIGINT as a request to close the program normally. A signal handler may do
// almost nothing, so it writes the signal's number into a pipe whose other end the event loop
// watches; the close then runs as an ordinary event.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace dirpad {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminateRequested();

private:
    void drain();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace dirpad
