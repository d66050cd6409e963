/*
 * Asks in a modal message box whether to wait on or give up, while a timer in the box's event loop
 * keeps checking if the pending call has ended. If it has, the box closes itself and the answer is
 * WaitOn.
 */
#include "controls/hang_box.h"

#include "controls/qt_text.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace dirpad::front_qt {

using dirpad::editor::FileDeadline;
using dirpad::editor::HangAnswer;

HangAnswer HangBox::ask(
    const dirpad::editor::HangQuestion& question, const std::function<bool()>& ended)
{
    QMessageBox box(QMessageBox::Warning, toQString(question.title), toQString(question.text),
        QMessageBox::NoButton, m_parent ? m_parent->window() : nullptr);
    // A path is shown as it is, never read as markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton* waitOn = box.addButton(toQString(question.waitOn), QMessageBox::AcceptRole);
    QPushButton* giveUp = box.addButton(toQString(question.giveUp), QMessageBox::RejectRole);
    box.setDefaultButton(waitOn);
    // Escape gives up, while Enter, through the default button, waits on.
    box.setEscapeButton(giveUp);
    bool callEnded = false;
    QTimer poll;
    poll.setInterval(static_cast<int>(FileDeadline::kPoll.count()));
    QObject::connect(&poll, &QTimer::timeout, &box, [&] {
        if (ended()) {
            // done(0) closes the box with no button clicked, so this flag is what keeps the result
            // from reading as GiveUp.
            callEnded = true;
            box.done(0);
        }
    });
    poll.start();
    // The load's wait cursor stands back while the user is asked.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    // Removes only the arrow pushed above, so the cursor set before it shows again.
    QGuiApplication::restoreOverrideCursor();
    if (callEnded || box.clickedButton() == waitOn)
        return HangAnswer::WaitOn;
    return HangAnswer::GiveUp;
}

} // namespace dirpad::front_qt
