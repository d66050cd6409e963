// TMemo: the plain-text editor control, a Qt view of an EditSession. The session holds the text
// (bytes in the locale's code set, never converted), the caret, the selection and the meaning of
// every command; the control turns Qt's keys, mouse, wheel, input methods, clipboards and screen
// readers into the session's commands, and paints and scrolls. Every key, caret move and paint
// costs what the visible part of the text costs, whatever the size of the text or the length of
// its lines.
#pragma once

#include "controls/clipboard_transfer.h"
#include "controls/memo_clipboard.h"
#include "controls/memo_scroller.h"
#include "editor/edit_session.h"
#include "editor/file_deadline.h"
#include "editor/memo_controller.h"
#include "editor/paste_arrival.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dirpad::front_qt {
class GlyphCache;
} // namespace dirpad::front_qt

class TMemo : public QAbstractScrollArea,
              private dirpad::editor::PasteArrival,
              private dirpad::editor::MemoView {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    // The editing model behind the control, for reading.
    [[nodiscard]] const dirpad::editor::EditSession& session() const { return m_session; }

    // The whole text, exactly.
    [[nodiscard]] std::string textBytes() const { return m_session.text(); }
    // Replaces the whole text in one step unless it already equals `text` (then caret,
    // selection and scroll stay). Throws dirpad::EInvalidOperation "Text exceeds memo capacity"
    // when it does not fit; the previous text is then kept whole.
    void setTextBytes(std::string_view text);
    // Loads a file through the line-break rule under the same rules as setTextBytes.
    void loadFromFile(const std::string& path);
    void saveToFile(const std::string& path);

    // The largest text the memo takes. Lowered by tests to reach the capacity error.
    void setCapacity(std::uint64_t bytes) { m_session.setCapacity(bytes); }
    [[nodiscard]] std::uint64_t capacity() const { return m_session.capacity(); }

    [[nodiscard]] std::uint64_t lengthBytes() const { return m_session.size(); }
    [[nodiscard]] std::uint64_t caretPosition() const { return m_session.caret(); }
    // Collapses the selection and keeps the caret in view.
    void setCaretPosition(std::uint64_t pos);
    [[nodiscard]] dirpad::editor::TextRange selection() const { return m_session.selection(); }
    void setSelection(std::uint64_t anchor, std::uint64_t caret);
    [[nodiscard]] std::uint64_t firstVisibleLine() const;
    // While true (the default), the selection is drawn only while the memo has the focus.
    void setHideSelection(bool hide);
    [[nodiscard]] bool hideSelection() const
    {
        return m_controller.hideSelection() == dirpad::editor::HideSelection::Yes;
    }

    // The editing commands of the keys and the editing menu.
    void undo();
    void redo();
    void cut();
    void copy() const;
    void paste();
    void deleteSelection();
    void selectAll();
    // Does the clipboard hold something to paste?
    [[nodiscard]] bool canPaste() const;

    // Replaces the selection by `text` (encoded into the code set) as a screen reader's
    // insertion. Returns false, inserting nothing, when a character cannot be held in the code
    // set.
    bool insertUnicode(const QString& text);

    // The caret's rectangle for a position, in viewport coordinates.
    [[nodiscard]] QRect caretRect(dirpad::editor::TextPos pos) const;
    // The position nearest to a viewport point.
    [[nodiscard]] dirpad::editor::TextPos positionAtPoint(QPoint point) const;
    // Scrolls so that `pos` is in view.
    void ensureVisible(dirpad::editor::TextPos pos);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Carries out what an input or a command asks of the view; throws the editor's errors.
    void carryOut(const dirpad::editor::ViewUpdate& update)
    {
        m_controller.carryOut(update, *this);
    }
    void apply(const dirpad::editor::EditResult& result)
    {
        carryOut(dirpad::editor::ViewUpdate::of(result));
    }
    // The view's steps of an update (editor/memo_controller.h).
    void dropPaste() override { m_transfer.reset(); }
    void beep() override;
    void scrollBy(std::int64_t lines, std::int64_t columns) override;
    void restart() override { m_scroller.restart(); }
    void updateRanges() override { updateScrollBars(); }
    void keepInView(dirpad::editor::TextPos pos) override { ensureVisible(pos); }
    void redraw(dirpad::editor::TextRange range) override;
    void settle(const dirpad::editor::ViewUpdate& update) override;
    void offerCopy(const dirpad::editor::TextSnapshot& copied) override { putOnClipboard(copied); }
    void offerSelection() override { m_selectionOffer.publish(); }
    void readClipboard(dirpad::editor::PasteSource source) override;
    void putOnClipboard(const dirpad::editor::TextSnapshot& copied) const;
    void pasteFrom(QClipboard::Mode mode);
    void pasteReceived(dirpad::front_qt::ClipboardTransfer::Outcome outcome);
    // Gives up a paste on its way.
    void dropTransfer();
    void awaitArrival() override;
    void updateScrollBars();
    void tellTextChanged(const dirpad::editor::TextChange& change);
    void tellCaretMoved();
    [[nodiscard]] int visibleRows() const;
    void autoScroll();
    void measureAhead();
    void measureView();

    std::unique_ptr<dirpad::front_qt::GlyphCache> m_glyphs;
    dirpad::editor::MemoController m_controller;
    dirpad::editor::EditSession& m_session;
    // Loads and saves run under a deadline that asks the user through this box.
    std::unique_ptr<dirpad::editor::HangBox> m_hangBox;
    std::unique_ptr<dirpad::editor::FileDeadline> m_deadline;
    dirpad::front_qt::SelectionOffer m_selectionOffer;
    dirpad::front_qt::MemoScroller m_scroller;
    // Repeats a drag whose pointer is outside the view.
    QTimer m_autoScroll;
    // Measures long lines that were drawn in part, a little at a time while the window is idle.
    QTimer m_measureAhead;
    QString m_preedit;
    // Another program's text on its way from an X selection or the Wayland clipboard; a new paste,
    // Esc, a key of the editor or a click in it gives it up, and a save, a load or a new text waits
    // for it.
    std::unique_ptr<dirpad::front_qt::ClipboardTransfer> m_transfer;
};
