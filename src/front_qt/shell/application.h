// TApplication: the application object. It names the program (title, icon), catches every error
// that leaves the handling of an event and shows it in the error box, and closes the main form
// when the session or a signal asks the program to end.
#pragma once

#include "shell_core/start_up_errors.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <string>

namespace dirpad::shell {
class TerminationSignals;
}

class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    [[nodiscard]] static TApplication* instance();
    [[nodiscard]] const std::string& title() const { return m_title; }

    [[nodiscard]] QWidget* mainForm() const { return m_mainForm; }
    // The main form also carries the title as its icon name, which window lists show for it.
    void setMainForm(QWidget* form);

    // While starting, an error is kept for the fatal error box instead of being shown; the end
    // of start-up throws the first one kept.
    void beginStartUp() { m_startUp.begin(); }
    void endStartUp() { m_startUp.end(); }

    // Shows the error box for an error that left an event handler; the program carries on.
    void handleException(std::exception_ptr error);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void closeMainForm();

    std::string m_title;
    QPointer<QWidget> m_mainForm;
    dirpad::shell::TerminationSignals* m_signals = nullptr;
    dirpad::shell_core::StartUpErrors m_startUp;
};
