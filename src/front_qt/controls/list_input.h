// The directory list's and the file list's input as their behaviour takes it: a Qt key press or
// mouse press turned into the core's terms and handed on.
#pragma once

#include "base/code_page.h"
#include "navigator/list_box.h"

#include <QElapsedTimer>
#include <QListView>
#include <cstddef>
#include <cstdint>
#include <optional>

class QKeyEvent;
class QMouseEvent;

namespace dirpad::front_qt {

// A list view whose mouse and keys go to the list's behaviour, not to the view's own handling,
// which would move the selection on a right-click, a click below the rows or a drag, and copy a
// name on Ctrl+C, where the list box does none of these. A key the behaviour leaves goes on to the
// form.
class BehaviourListView : public QListView {
public:
    explicit BehaviourListView(QWidget* parent);

protected:
    void setBehaviour(navigator::ListControl& behaviour) { m_behaviour = &behaviour; }
    // Type-ahead's clock.
    [[nodiscard]] std::int64_t keyClockMs() const { return m_keyClock.elapsed(); }
    [[nodiscard]] virtual int rowHeight() const = 0;
    // The code page that typed characters are taken in.
    [[nodiscard]] virtual CodePage typedCodePage() const = 0;
    [[nodiscard]] std::size_t pageRows() const;

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] navigator::ListPress pressOf(const QMouseEvent& event) const;

    navigator::ListControl* m_behaviour = nullptr;
    QElapsedTimer m_keyClock;
};

} // namespace dirpad::front_qt
