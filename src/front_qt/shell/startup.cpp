#include "shell/startup.h"

#include "base/exceptions.h"
#include "base/message_text.h"
#include "shell/application.h"
#include "shell/error_box.h"

#include <QtGlobal>
#include <clocale>
#include <unistd.h>

namespace dirpad::shell {

namespace {

QtMessageHandler g_previousHandler = nullptr;

// Qt ends the process when no display can be opened. While the application object is being
// created, that end becomes the fatal error box on standard error and exit code 1.
void startUpMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        if (g_previousHandler)
            g_previousHandler(type, context, text);
        return;
    }
    std::exception_ptr error = std::make_exception_ptr(
        EOutOfResources(std::string(messageText(Message::CannotOpenDisplay))));
    showFatalErrorBox(fatalErrorTextFor(describeError(error)), Display::None);
    _exit(1);
}

std::unique_ptr<TApplication> createApplication(int& argc, char** argv)
{
    g_previousHandler = qInstallMessageHandler(startUpMessageHandler);
    auto app = std::make_unique<TApplication>(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    return app;
}

} // namespace

int runProgram(int& argc, char** argv, const FormFactory& createMainForm)
{
    std::setlocale(LC_ALL, "");
    std::unique_ptr<TApplication> app;
    std::unique_ptr<QWidget> form;
    try {
        app = createApplication(argc, argv);
        app->beginStartUp();
        form = createMainForm();
        app->setMainForm(form.get());
        form->show();
        app->endStartUp();
    } catch (...) {
        std::string text = fatalErrorTextFor(describeError(std::current_exception()));
        // Nothing of the failed start survives the box.
        form.reset();
        showFatalErrorBox(text, app ? Display::Open : Display::None);
        return 1;
    }
    app->exec();
    form.reset();
    app.reset();
    return 0;
}

} // namespace dirpad::shell
