// TMemo: the plain-text editor. It shows and edits a TextStore, bytes in the locale's code set
// that are never converted: characters are decoded only to be drawn, and text that comes in is
// encoded into the code set or refused. Every key, caret move and paint costs what the visible
// part of the text costs, whatever the size of the text or the length of its lines.
#pragma once

#include "editor/char_offset_index.h"
#include "editor/text_chars.h"
#include "editor/text_store.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QMimeData;

namespace dirpad::controls {
class GlyphCache;
class MemoLayout;
} // namespace dirpad::controls

class TMemo : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    // The whole text, exactly.
    [[nodiscard]] std::string textBytes() const;
    // Replaces the whole text in one step unless it already equals `text` (then caret,
    // selection and scroll stay). Throws dirpad::EInvalidOperation "Text exceeds memo capacity"
    // when it does not fit; the previous text is then kept whole.
    void setTextBytes(std::string_view text);
    // Loads a file through the line-break rule under the same rules as setTextBytes.
    void loadFromFile(const std::string& path);
    void saveToFile(const std::string& path) const;

    // The largest text the memo takes. Lowered by tests to reach the capacity error.
    void setCapacity(std::uint64_t bytes) { m_capacity = bytes; }
    [[nodiscard]] std::uint64_t capacity() const { return m_capacity; }

    [[nodiscard]] std::uint64_t lengthBytes() const { return m_store.size(); }
    [[nodiscard]] std::uint64_t caretPosition() const { return m_caret; }
    // Collapses the selection and keeps the caret in view.
    void setCaretPosition(std::uint64_t pos);
    [[nodiscard]] dirpad::editor::TextRange selection() const;
    void setSelection(std::uint64_t anchor, std::uint64_t caret);
    [[nodiscard]] const dirpad::editor::TextStore& store() const { return m_store; }
    [[nodiscard]] std::uint64_t firstVisibleLine() const;
    // While true (the default), the selection is drawn only while the memo has the focus.
    void setHideSelection(bool hide);
    [[nodiscard]] bool hideSelection() const { return m_hideSelection; }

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

    // Replaces the selection by `text` (encoded into the code set) as the input of a key, an
    // input method, a paste or a screen reader would. Returns false, inserting nothing, when a
    // character cannot be held in the code set.
    bool insertUnicode(const QString& text);

    // Character offsets (UTF-16 units) of byte positions and back, for screen readers.
    [[nodiscard]] std::uint64_t characterOffset(dirpad::editor::TextPos pos) const;
    [[nodiscard]] dirpad::editor::TextPos positionOfCharacter(std::uint64_t offset) const;
    [[nodiscard]] const dirpad::editor::TextChars& chars() const { return m_chars; }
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
    enum class Extend { No, Yes };
    enum class Typing { No, Yes };

    [[nodiscard]] dirpad::controls::MemoLayout layout() const;
    void takeStore(dirpad::editor::TextStore store);
    void replaceSelection(std::string_view bytes, Typing typing);
    void afterEdit(dirpad::editor::TextPos from);
    void moveCaret(dirpad::editor::TextPos pos, Extend extend, bool keepDesiredX = false);
    void moveVertically(std::int64_t lines, Extend extend);
    void pasteFrom(QClipboard::Mode mode);
    [[nodiscard]] QMimeData* mimeFor(dirpad::editor::TextRange range) const;
    void publishSelection();
    void updateScrollBars();
    void takeBack(std::optional<dirpad::editor::TextRange> range);
    void tellTextChanged(
        dirpad::editor::TextPos at, const QString& removed, const QString& inserted);
    void tellCaretMoved();
    [[nodiscard]] double horizontalOffset() const;
    void setHorizontalOffset(double x);
    [[nodiscard]] int visibleRows() const;
    [[nodiscard]] double contentWidth() const;
    void growContentWidth(double x);
    void autoScroll();
    bool handleEditingKey(QKeyEvent* event);
    bool handleMovementKey(QKeyEvent* event);
    void paintLine(
        QPainter& painter, std::uint64_t line, int top, dirpad::editor::TextRange selection);

    dirpad::editor::TextStore m_store;
    dirpad::editor::TextChars m_chars;
    std::unique_ptr<dirpad::controls::GlyphCache> m_glyphs;
    mutable dirpad::editor::CharOffsetIndex m_offsets;
    std::uint64_t m_capacity;
    dirpad::editor::TextPos m_caret = 0;
    dirpad::editor::TextPos m_anchor = 0;
    // The x that Up, Down, PageUp and PageDown keep; negative when the next one takes the caret's.
    double m_desiredX = -1;
    // The widest line measured, or reached by the caret, since the text was replaced.
    double m_measuredWidth = 0;
    int m_horizontalScale = 1;
    bool m_hideSelection = true;
    bool m_scrollBarsPending = false;
    bool m_dragging = false;
    QPoint m_dragPoint;
    QTimer m_autoScroll;
    QString m_preedit;
    // What the memo gave the system's selection clipboard, while it is there.
    QPointer<QMimeData> m_selectionData;
};
