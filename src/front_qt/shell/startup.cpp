#include "shell/startup.h"

#include "base/exceptions.h"
#include "base/message_text.h"
#include "shell/application.h"
#include "shell/error_box.h"

#include <QGuiApplication>
#include <QtGlobal>
#include <clocale>
#include <cstdio>
#include <string>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace dirpad::shell {

namespace {

QtMessageHandler g_previousHandler = nullptr;
// What the toolkit said while the application object was being made: which displays it tried
// and why each failed, and which platform plugins it has. A failed start shows it in its box.
std::string g_startUpWords;
// Set when the program itself asked the Wayland platform for no buffer integration.
bool g_noBufferIntegration = false;

// The toolkit's notice that the buffer integration that the program asked it to leave out was
// left out.
bool isNoBufferIntegrationNotice(const QMessageLogContext& context, const QString& text)
{
    return g_noBufferIntegration && qstrcmp(context.category, "qt.qpa.wayland") == 0
        && (text.startsWith(QLatin1String("Failed to load client buffer integration"))
            || text.startsWith(QLatin1String("Available client buffer integrations")));
}

// Each message as a sentence of its own, on one line.
void keepWords(const QString& text)
{
    QString words = text.simplified();
    if (words.isEmpty())
        return;
    if (!words.endsWith(QLatin1Char('.')) && !words.endsWith(QLatin1Char('!')))
        words += QLatin1Char('.');
    if (!g_startUpWords.empty())
        g_startUpWords += ' ';
    g_startUpWords += words.toStdString();
}

// For the program's whole life: the notice of the buffer integration left out is no news.
void quietMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (isNoBufferIntegrationNotice(context, text))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// Qt ends the process when no display can be opened. While the application object is being
// created, that end becomes the fatal error box on standard error and exit code 1, with what the
// toolkit said on the way.
void startUpMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (isNoBufferIntegrationNotice(context, text))
        return;
    keepWords(text);
    if (type != QtFatalMsg) {
        if (g_previousHandler)
            g_previousHandler(type, context, text);
        return;
    }
    std::string message(messageText(Message::CannotOpenDisplay));
    if (!g_startUpWords.empty()) {
        // A last full stop is the error box's own.
        std::string words = g_startUpWords;
        if (words.back() == '.')
            words.pop_back();
        message += ": " + words;
    }
    std::exception_ptr error = std::make_exception_ptr(EOutOfResources(message));
    showFatalErrorBox(fatalErrorTextFor(describeError(error)), Display::None);
    _exit(1);
}

// The window is drawn by the processor into shared memory on every platform. On Wayland the
// toolkit would still load EGL, and with it the graphics drivers' compiler (about 50 MB), for
// a buffer integration that such a window never uses; unless the user chose one, none is loaded.
void leaveOutGraphicsDrivers()
{
    if (qEnvironmentVariableIsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"))
        return;
    qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
    g_noBufferIntegration = true;
}

// The end of a program on Wayland, its windows gone: the toolkit's teardown of its connection
// to the compositor can wait forever for the toolkit's own event thread (each left waiting in
// libwayland's read for the other), and the program would never end. Nothing of the connection
// is the user's (a copy in the clipboard goes with the program there in any case), so the
// process ends here and the system closes the connection.
[[noreturn]] void endLeavingTheDisplay()
{
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check that the end of the process would have made.
    __lsan_do_leak_check();
#endif
    _exit(0);
}

std::unique_ptr<TApplication> createApplication(int& argc, char** argv)
{
    leaveOutGraphicsDrivers();
    g_previousHandler = qInstallMessageHandler(startUpMessageHandler);
    auto app = std::make_unique<TApplication>(argc, argv);
    qInstallMessageHandler(g_noBufferIntegration ? quietMessageHandler : g_previousHandler);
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
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        endLeavingTheDisplay();
    app.reset();
    return 0;
}

} // namespace dirpad::shell
