// Screen-reader access to TMemo whose cost per key and caret move does not grow with the caret's
// position in the text. Character offsets come from Scintilla's per-line character index, which
// is built only once a screen reader asks for an offset, so the line's own length bounds the
// cost of every question.
#pragma once

#include <QAccessibleTextInterface>
#include <QAccessibleWidget>
#include <QPointer>

class QsciScintillaBase;

class MemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MemoAccessible(QsciScintillaBase* editor);

    // Registers the interface for TMemo ahead of the editor library's own one.
    static void install();
    // Tells a screen reader that the caret moved or the text changed; cheap when none listens.
    static void notifyUpdate(QsciScintillaBase* editor, bool contentChanged);

    void* interface_cast(QAccessible::InterfaceType type) override;
    [[nodiscard]] QString text(QAccessible::Text kind) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    [[nodiscard]] int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    [[nodiscard]] int cursorPosition() const override;
    void setCursorPosition(int position) override;
    [[nodiscard]] QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
        int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
        int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
        int* startOffset, int* endOffset) const override;
    [[nodiscard]] int characterCount() const override;
    [[nodiscard]] QRect characterRect(int offset) const override;
    [[nodiscard]] int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Conversions between byte positions and character offsets (UTF-16 code units).
    [[nodiscard]] long offsetOf(long position) const;
    [[nodiscard]] long positionOf(long offset) const;

private:
    [[nodiscard]] QsciScintillaBase* editor() const;
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    [[nodiscard]] bool boundaries(long position, QAccessible::TextBoundaryType type, long* start,
        long* end) const;
    [[nodiscard]] QString range(long start, long end) const;
    void ensureIndex() const;

    bool m_utf8;
    mutable bool m_indexed = false;
};
