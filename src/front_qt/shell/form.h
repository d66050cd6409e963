// TForm: a top-level window laid out by hand, as a form description gives it. The controls sit
// on the client area at their designed places; when the window is smaller than the controls
// reach, the client area scrolls (AutoScroll). Closing the program's main form ends the program,
// and a right-click that no control takes opens the form's popup menu.
#pragma once

#include <QRect>
#include <QWidget>
#include <vector>

namespace dirpad::shell_core {
struct FormDescription;
}

class QMenu;
class QScrollArea;

class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    // The parent of the form's controls; its top-left corner is where control positions count
    // from, and it reaches as far as the controls do.
    [[nodiscard]] QWidget* clientArea() const { return m_client; }
    [[nodiscard]] QScrollArea* scrollArea() const { return m_scrollArea; }

    [[nodiscard]] QMenu* popupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu* menu);

    // The window's outer rectangle, frame and title bar included, as designed.
    void setDesignedBounds(const QRect& outer);

    // The controls that `description` describes, in its order: the layout places them.
    void setControls(
        const dirpad::shell_core::FormDescription& description, std::vector<QWidget*> controls);
    // Places the controls at their described places scaled by numerator / denominator, each
    // keeping or scaling its height as the description says; the label, which sizes itself to
    // its caption, only moves.
    void changeScale(int numerator, int denominator);
    // Measures the text height of "0" in the form's font and scales the layout from the designed
    // text height to it.
    void scaleToFont();

    // A control without a menu of its own: a right-click on it neither opens, selects nor
    // presses anything in it, and reaches the form as a request for the popup menu.
    void routeRightClickToForm(QWidget* control);

    // The reach of the controls: the largest right and bottom edges of the visible ones.
    [[nodiscard]] QSize scrollRange() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateScrollRange();
    void openContextMenuFromKeyboard();
    void fitOuterSize();

    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_client = nullptr;
    QMenu* m_popupMenu = nullptr;
    const dirpad::shell_core::FormDescription* m_description = nullptr;
    std::vector<QWidget*> m_controls;
    QRect m_designedOuter;
    bool m_outerSizePending = false;
    bool m_closing = false;
};
