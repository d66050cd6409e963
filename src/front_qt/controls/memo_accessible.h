// Screen-reader access to TMemo through Qt's text and editable-text interfaces. Offsets count
// UTF-16 units of the decoded text (an undecodable byte counts as one); the memo's offset index
// is built on the first question, never on load, and costs at most one block's decoding per
// question after that.
#pragma once

#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QAccessibleWidget>
#include <cstdint>

class TMemo;

namespace dirpad::front_qt {

class MemoAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit MemoAccessible(TMemo* memo);

    // Registers the interface for TMemo; the first call does it, later ones nothing.
    static void install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    [[nodiscard]] QString text(QAccessible::Text kind) const override;
    [[nodiscard]] QAccessible::State state() const override;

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
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
        int* endOffset) const override;
    [[nodiscard]] int characterCount() const override;
    [[nodiscard]] QRect characterRect(int offset) const override;
    [[nodiscard]] int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    [[nodiscard]] TMemo* memo() const;
    [[nodiscard]] int offsetOf(std::uint64_t position) const;
    [[nodiscard]] std::uint64_t positionOf(int offset) const;
    [[nodiscard]] QString range(std::uint64_t start, std::uint64_t end) const;
    // The span of the given kind around a position; false when there is none.
    [[nodiscard]] bool boundaries(std::uint64_t position, QAccessible::TextBoundaryType type,
        std::uint64_t* start, std::uint64_t* end) const;
};

} // namespace dirpad::front_qt
