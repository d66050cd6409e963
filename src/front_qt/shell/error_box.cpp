/*
 * Presents errors in modal message boxes, for a program that carries on and for a start-up that
 * failed. The first kind restores the active window and the focus afterwards; the second has its
 * text built from an error report and also written to standard error.
 */
#include "shell/error_box.h"

#include "base/error_text.h"
#include "base/exceptions.h"
#include "base/message_text.h"
#include "controls/qt_text.h"
#include "platform/process.h"
#include "shell_core/application_title.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace dirpad::shell {

namespace {

// The executable's file name: "/usr/bin/dirpad" gives "dirpad", and a path without a slash is
// returned whole.
std::string moduleFallback()
{
    std::string path = platform::executablePath();
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void showErrorBox(const std::string& title, const std::string& message, QWidget* owner)
{
    // A control that holds the mouse (in the middle of a drag) would keep it past the box.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // exec() runs an event loop in which these widgets may be destroyed; a QPointer then becomes
    // null instead of dangling.
    QPointer<QWidget> focus = QApplication::focusWidget();
    QPointer<QWidget> active = QApplication::activeWindow();

    QMessageBox box(QMessageBox::Critical, front_qt::toQString(title),
        front_qt::toQString(withFullStop(message, CodePage::current())), QMessageBox::Ok, owner);
    // A file name may hold anything, markup included: the text is never interpreted.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();

    if (active) {
        active->activateWindow();
        // The focus is restored only if the control still belongs to the window that was active.
        if (focus && focus->window() == active)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

std::string fatalErrorTextFor(const ErrorReport& report)
{
    platform::CodeOrigin where = platform::codeOrigin(report.origin, moduleFallback());
    return fatalErrorText(report.kind, where.module, where.offset, report.message);
}

// Standard error comes first, so the text is out before the box blocks or turns out to be
// impossible. A message box needs a QApplication, which may not exist yet when start-up fails.
void showFatalErrorBox(const std::string& text, Display display)
{
    const std::string_view title = messageText(Message::ApplicationErrorTitle);
    // The title is a string_view, which need not end in a null character, so its length is passed
    // along.
    std::fprintf(stderr, "%.*s\n%s", static_cast<int>(title.size()), title.data(), text.c_str());
    std::fflush(stderr);
    if (display == Display::None || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QMessageBox box(QMessageBox::Critical, front_qt::toQString(title), front_qt::toQString(text),
        QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace dirpad::shell
