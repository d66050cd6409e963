// dirpad.exe: the application object, Form1, the message loop, and the exit code.
#include "Unit1.h"
#include "platform/volumes.h"
#include "shell/application.h"

#include <memory>
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    using dirpad::front_win32::Application;
    try {
        dirpad::platform::askVolumesAhead();
        Application application(instance);
        // Declared outside the inner try, so the form lives on through run() and is destroyed
        // before the application.
        std::unique_ptr<TForm1> form;
        try {
            application.beginStartUp();
            form = std::make_unique<TForm1>();
            application.setMainForm(form->handle());
            form->show();
            application.endStartUp();
        } catch (...) {
            // A failed start is reported here while the application object still exists; the outer
            // handler runs after both objects are gone.
            return dirpad::front_win32::showFatalError(std::current_exception());
        }
        Application::endProcess(application.run());
    } catch (...) {
        return dirpad::front_win32::showFatalError(std::current_exception());
    }
}
