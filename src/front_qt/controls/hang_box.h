// The box that asks whether to wait on for a file whose volume does not answer, as a modal Qt
// message box over the window; the window goes on painting and answering while it is up.
#pragma once

#include "editor/file_deadline.h"

class QWidget;

namespace dirpad::front_qt {

class HangBox : public dirpad::editor::HangBox {
public:
    explicit HangBox(QWidget* parent)
        : m_parent(parent)
    {
    }
    dirpad::editor::HangAnswer ask(
        const dirpad::editor::HangQuestion& question, const std::function<bool()>& ended) override;

private:
    QWidget* m_parent;
};

} // namespace dirpad::front_qt
