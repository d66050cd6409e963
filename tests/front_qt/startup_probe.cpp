// A program that starts as dirpad does, through the same start-up code, with a main form that
// fails: being built ("create") or being first shown ("show"). It closes the fatal error box as a
// user would and prints what the box showed as "title|text" on standard output.
#include "base/exceptions.h"
#include "shell/startup.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <string>

namespace {

class FailsWhenShown : public QWidget {
protected:
    void showEvent(QShowEvent*) override { throw dirpad::EFOpenError("Cannot open file x"); }
};

void closeTheBoxWhenItOpens()
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        std::printf("%s|%s", qPrintable(box->windowTitle()), qPrintable(box->text()));
        std::fflush(stdout);
        box->button(QMessageBox::Ok)->click();
    });
    poll->start(10);
}

} // namespace

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "create";
    return dirpad::shell::runProgram(argc, argv, [mode]() -> std::unique_ptr<QWidget> {
        closeTheBoxWhenItOpens();
        if (mode == "create")
            throw dirpad::EInOutError("File not found", 2);
        return std::make_unique<FailsWhenShown>();
    });
}
