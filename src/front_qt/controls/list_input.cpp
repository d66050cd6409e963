/*
 * Turns Qt key and mouse events into the neutral terms of the list's behaviour, in place of
 * QListView's own handling. A key is tried as a list key, then as an action key, then as typed
 * text, and the first match ends the search. A press is reduced to the row under the pointer, the
 * button and the modifiers. Until setBehaviour() has been called, keys stay unaccepted and a
 * single press only takes the focus.
 */
#include "controls/list_input.h"

#include "controls/typed_key.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace dirpad::front_qt {

using navigator::KeyTaken;
using navigator::ListActionKey;

namespace {

navigator::ListModifiers listModifiers(Qt::KeyboardModifiers modifiers)
{
    return {.shift = modifiers.testFlag(Qt::ShiftModifier),
        .control = modifiers.testFlag(Qt::ControlModifier),
        .alt = modifiers.testFlag(Qt::AltModifier)};
}

std::optional<ListActionKey> actionKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ListActionKey::Return;
    case Qt::Key_Escape:
        return ListActionKey::Escape;
    case Qt::Key_Backspace:
        return ListActionKey::Backspace;
    default:
        return std::nullopt;
    }
}

} // namespace

BehaviourListView::BehaviourListView(QWidget* parent)
    : QListView(parent)
{
    // An unstarted QElapsedTimer gives no meaningful elapsed time, so it starts before a key can
    // ask keyClockMs().
    m_keyClock.start();
}

std::size_t BehaviourListView::pageRows() const
{
    return navigator::rowsShown(viewport()->height(), rowHeight());
}

navigator::ListPress BehaviourListView::pressOf(const QMouseEvent& event) const
{
    navigator::ListPress press;
    // A point that meets no item leaves the row as ListPress initialises it.
    if (const QModelIndex index = indexAt(event.position().toPoint()); index.isValid())
        press.row = static_cast<std::size_t>(index.row());
    switch (event.button()) {
    case Qt::LeftButton:
        press.button = navigator::ListButton::Left;
        break;
    case Qt::RightButton:
        press.button = navigator::ListButton::Right;
        break;
    // Every button other than left and right, such as back or forward, counts as the middle one.
    default:
        press.button = navigator::ListButton::Middle;
        break;
    }
    press.modifiers = listModifiers(event.modifiers());
    return press;
}

void BehaviourListView::keyPressEvent(QKeyEvent* event)
{
    KeyTaken taken = KeyTaken::No;
    const auto modifiers = listModifiers(event->modifiers());
    if (!m_behaviour) {
        taken = KeyTaken::No;
    } else if (const auto key = listKey(event->key())) {
        taken = m_behaviour->key(*key, modifiers, pageRows());
    } else if (const auto action = actionKey(event->key())) {
        taken = m_behaviour->actionKey(*action, modifiers, keyClockMs());
    } else if (const auto typed = typedKeyBytes(*event, typedCodePage())) {
        m_behaviour->type(*typed, keyClockMs());
        taken = KeyTaken::Yes;
    }
    // Key events arrive accepted, so the flag must be cleared for Qt to offer an untaken key to
    // the parent widget.
    event->setAccepted(taken == KeyTaken::Yes);
}

void BehaviourListView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (m_behaviour)
        m_behaviour->press(pressOf(*event));
}

void BehaviourListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_behaviour)
        m_behaviour->doublePress(pressOf(*event));
}

void BehaviourListView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void BehaviourListView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace dirpad::front_qt
