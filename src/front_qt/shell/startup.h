// The program's life from entry to exit: create the application object, build and show the main
// form, run the loop, tear down. An error that escapes start-up ends in the fatal error box and
// exit code 1.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace dirpad::shell {

using FormFactory = std::function<std::unique_ptr<QWidget>()>;

// Returns the process's exit code: 0 after a normal close, 1 after the fatal error box.
int runProgram(int& argc, char** argv, const FormFactory& createMainForm);

} // namespace dirpad::shell
