// LeftClickOnly: keeps a navigator list to one selection, chosen with the left button. Of the
// presses, releases, double-clicks and drags that reach a list's viewport (or a closed combo box),
// only those of a plain left click pass. A middle click is how this desktop pastes, a right click
// has its menu come by an event of its own, and a Ctrl or Shift click would toggle or extend a
// selection: none of them may move the entry that "save" writes to.
#pragma once

#include <QObject>

class QMouseEvent;
class QWidget;

namespace dirpad::front_qt {

// A left-button press, release or double-click with neither Ctrl nor Shift held.
[[nodiscard]] bool isPlainLeftClick(const QMouseEvent& event);

class LeftClickOnly final : public QObject {
public:
    // Filters the mouse events of `target` for as long as it lives.
    explicit LeftClickOnly(QWidget* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The buttons now held began with a plain left press, so the left button's events pass.
    bool m_leftGesture = false;
};

} // namespace dirpad::front_qt
