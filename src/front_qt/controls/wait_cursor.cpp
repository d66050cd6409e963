/*
 * Pushes onto Qt's stack of override cursors and pops it again, so nested objects leave the outer
 * one's cursor standing.
 */
#include "controls/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace dirpad::front_qt {

WaitCursor::WaitCursor()
    : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
{
    if (m_shown)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace dirpad::front_qt
