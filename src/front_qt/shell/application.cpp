#include "shell/application.h"

#include "base/code_page.h"
#include "controls/call_handler.h"
#include "controls/qt_text.h"
#include "controls/xpm_image.h"
#include "platform/process.h"
#include "shell/error_box.h"
#include "shell/termination_signals.h"
#include "shell_core/application_title.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    m_title = dirpad::shell_core::applicationTitle(
        dirpad::platform::executablePath(), '/', dirpad::CodePage::current());
    // The title names the program in the window list; the display name is left unset because
    // Qt would append it to the window's caption. The application name is also the class of the
    // X window, which the desktop file's StartupWMClass must match.
    setApplicationName(dirpad::front_qt::toQString(m_title));
    setDesktopFileName(QStringLiteral("dirpad"));
    const QImage icon = dirpad::front_qt::readXpm(QStringLiteral(":/dirpad/dirpad.xpm"));
    setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    dirpad::front_qt::setErrorReceiver([](std::exception_ptr error) {
        if (TApplication* app = instance())
            app->handleException(error);
    });
    m_signals = new dirpad::shell::TerminationSignals(this);
    connect(m_signals, &dirpad::shell::TerminationSignals::terminateRequested, this,
        &TApplication::closeMainForm);
    // The session manager's question at log-off is left to Qt, which answers yes; its end of
    // the session then closes the main form as a normal close does.
}

TApplication::~TApplication()
{
    dirpad::front_qt::setErrorReceiver(nullptr);
}

TApplication* TApplication::instance()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::setMainForm(QWidget* form)
{
    m_mainForm = form;
    if (form)
        form->setWindowIconText(dirpad::front_qt::toQString(m_title));
}

void TApplication::handleException(std::exception_ptr error)
{
    if (m_startUp.take(error) == dirpad::shell_core::StartUpErrors::Fate::Held)
        return;
    dirpad::ErrorReport report = dirpad::describeError(error);
    QWidget* owner = activeWindow() ? activeWindow() : m_mainForm.data();
    dirpad::shell::showErrorBox(m_title, report.message, owner);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
        return true;
    }
}

void TApplication::closeMainForm()
{
    if (m_mainForm)
        m_mainForm->close();
    else
        quit();
}
