#include "controls/left_click_only.h"

#include <QMouseEvent>
#include <QWidget>

namespace dirpad::front_qt {

bool isPlainLeftClick(const QMouseEvent& event)
{
    return event.button() == Qt::LeftButton
        && !(event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
}

LeftClickOnly::LeftClickOnly(QWidget* target)
    : QObject(target)
{
    target->installEventFilter(this);
}

bool LeftClickOnly::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        // The first button down decides the gesture; another one pressed meanwhile joins nothing.
        if (mouse.buttons() == mouse.button())
            m_leftGesture = isPlainLeftClick(mouse);
        return !(m_leftGesture && mouse.button() == Qt::LeftButton);
    }
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        const bool pass = m_leftGesture && mouse.button() == Qt::LeftButton;
        if (mouse.buttons() == Qt::NoButton)
            m_leftGesture = false;
        return !pass;
    }
    case QEvent::MouseMove:
        // A move with no button held is hovering, which chooses nothing.
        return static_cast<const QMouseEvent&>(*event).buttons() != Qt::NoButton && !m_leftGesture;
    default:
        return false;
    }
}

} // namespace dirpad::front_qt
