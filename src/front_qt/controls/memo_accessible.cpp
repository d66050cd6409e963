/*
 * Presents a TMemo to screen readers through Qt's text and editable-text interfaces. Readers count
 * characters in int, while the memo works in the session's 64-bit positions, so offsetOf() and
 * positionOf() stand between the two. Reading goes to the session, and changes go through the
 * memo's public commands, so the view follows them. boundaries() finds the unit around a position,
 * and the three methods that read at, before and after an offset build on it. install() has to run
 * before Qt can create this interface for a memo; the memo's constructor calls it.
 */
#include "controls/memo_accessible.h"

#include "controls/memo.h"
#include "controls/qt_text.h"

#include <algorithm>
#include <climits>

namespace dirpad::front_qt {

using dirpad::editor::TextPos;

namespace {

QAccessibleInterface* memoFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TMemo") && object && object->isWidgetType())
        return new MemoAccessible(static_cast<TMemo*>(object));
    // A null result tells Qt that this factory does not serve the class, so it goes on looking.
    return nullptr;
}

} // namespace

MemoAccessible::MemoAccessible(TMemo* memo)
    : QAccessibleWidget(memo, QAccessible::EditableText)
{
}

void MemoAccessible::install()
{
    // The static's initialiser runs once, so the factory is registered a single time however many
    // memos are created.
    static const bool installed = [] {
        QAccessible::installFactory(memoFactory);
        return true;
    }();
    (void)installed;
}

TMemo* MemoAccessible::memo() const
{
    return static_cast<TMemo*>(widget());
}

// The result travels as void*, and Qt casts it back to the interface it asked for. Each
// static_cast therefore has to name exactly that base, as the bases lie at different addresses
// within the object.
void* MemoAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString MemoAccessible::text(QAccessible::Text kind) const
{
    // The value of a text editor is its text; readers get it through the text interface in
    // pieces instead of as one string of the whole text.
    if (kind == QAccessible::Value)
        return {};
    return QAccessibleWidget::text(kind);
}

QAccessible::State MemoAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

// Offsets beyond int are held at INT_MAX: character 3,000,000,000 is reported as 2,147,483,647.
int MemoAccessible::offsetOf(std::uint64_t position) const
{
    return static_cast<int>(
        std::min<std::uint64_t>(memo()->session().characterOffset(position), INT_MAX));
}

std::uint64_t MemoAccessible::positionOf(int offset) const
{
    // A negative offset becomes 0; cast directly, -1 would turn into a huge unsigned number.
    return memo()->session().positionOfCharacter(static_cast<std::uint64_t>(std::max(0, offset)));
}

QString MemoAccessible::range(std::uint64_t start, std::uint64_t end) const
{
    // Reversed bounds give an empty string as well, so callers need not put them in order.
    if (end <= start)
        return {};
    return toQString(memo()->session().text(start, end), memo()->session().page());
}

void MemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // The memo has at most one selection, with index 0. For another index, or with nothing
    // selected, both offsets stay 0.
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    const dirpad::editor::TextRange selected = memo()->selection();
    *startOffset = offsetOf(selected.from);
    *endOffset = offsetOf(selected.to);
}

int MemoAccessible::selectionCount() const
{
    const dirpad::editor::TextRange selected = memo()->selection();
    return selected.from != selected.to ? 1 : 0;
}

void MemoAccessible::addSelection(int startOffset, int endOffset)
{
    // There is no second selection to add, so the new one replaces the old.
    setSelection(0, startOffset, endOffset);
}

void MemoAccessible::removeSelection(int selectionIndex)
{
    // Setting the caret to where it already stands collapses the selection without moving it.
    if (selectionIndex == 0)
        memo()->setCaretPosition(memo()->caretPosition());
}

void MemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The start becomes the anchor and the end becomes the caret.
    if (selectionIndex == 0)
        memo()->setSelection(positionOf(startOffset), positionOf(endOffset));
}

int MemoAccessible::cursorPosition() const
{
    return offsetOf(memo()->caretPosition());
}

void MemoAccessible::setCursorPosition(int position)
{
    memo()->setCaretPosition(positionOf(position));
}

QString MemoAccessible::text(int startOffset, int endOffset) const
{
    return range(positionOf(startOffset), positionOf(endOffset));
}

// Gives the unit that holds `position` as a half-open range, or false when there is none. The end
// of the text is a valid position, but no character starts there.
bool MemoAccessible::boundaries(std::uint64_t position, QAccessible::TextBoundaryType type,
    std::uint64_t* start, std::uint64_t* end) const
{
    const dirpad::editor::EditSession& text = memo()->session();
    if (position > text.size())
        return false;
    switch (type) {
    case QAccessible::CharBoundary:
        if (position >= text.size())
            return false;
        *start = position;
        *end = text.nextCharacter(position);
        return true;
    case QAccessible::WordBoundary: {
        const dirpad::editor::TextRange word = text.wordAt(position);
        *start = word.from;
        *end = word.to;
        return *end > *start;
    }
    case QAccessible::NoBoundary:
        *start = 0;
        *end = text.size();
        return true;
    default: {
        // Sentences and paragraphs are lines in a plain-text editor; a line keeps its break.
        const std::uint64_t line = text.lineOf(position);
        *start = text.lineStart(line);
        *end = line + 1 < text.lineCount() ? text.lineStart(line + 1) : text.size();
        // In "ab", a line break and "cd", position 1 gives 0 to 3 with a one-byte break, and
        // position 4 gives 3 to 5. An empty last line still counts as a unit, so a caret after a
        // final break gets an empty line and not a failure.
        return *end > *start || line + 1 == text.lineCount();
    }
    }
}

QString MemoAccessible::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    // On failure both offsets stay -1, set before the search.
    if (!boundaries(positionOf(offset), boundaryType, &start, &end))
        return {};
    *startOffset = offsetOf(start);
    *endOffset = offsetOf(end);
    return range(start, end);
}

QString MemoAccessible::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    if (!boundaries(positionOf(offset), boundaryType, &start, &end) || start == 0)
        return {};
    const TextPos before = memo()->session().previousCharacter(start);
    return textAtOffset(offsetOf(before), boundaryType, startOffset, endOffset);
}

QString MemoAccessible::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    if (!boundaries(positionOf(offset), boundaryType, &start, &end)
        || end >= memo()->session().size())
        return {};
    // Ranges are half-open, so the end of this unit is the place where the next one starts.
    return textAtOffset(offsetOf(end), boundaryType, startOffset, endOffset);
}

int MemoAccessible::characterCount() const
{
    return offsetOf(memo()->session().size());
}

// The width is the distance to the next character's caret: carets at x 10 and 18 give a right edge
// of 17, hence a width of 8, as QRect counts its right edge in. When the next caret is on another
// row, or the text ends here, the caret's own rectangle is kept.
QRect MemoAccessible::characterRect(int offset) const
{
    const std::uint64_t position = positionOf(offset);
    const QRect at = memo()->caretRect(position);
    QRect rect = at;
    if (position < memo()->session().size()) {
        const QRect after = memo()->caretRect(memo()->session().nextCharacter(position));
        if (after.y() == at.y())
            rect.setRight(std::max(at.x(), after.x() - 1));
    }
    // Readers expect screen coordinates; moveTo() shifts the rectangle and keeps its size.
    rect.moveTo(memo()->viewport()->mapToGlobal(rect.topLeft()));
    return rect;
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = memo()->viewport()->mapFromGlobal(point);
    if (!memo()->viewport()->rect().contains(local))
        return -1;
    return offsetOf(memo()->positionAtPoint(local));
}

void MemoAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The start is scrolled to last, so it is the end that stays in view when the range does not
    // fit.
    memo()->ensureVisible(positionOf(endIndex));
    memo()->ensureVisible(positionOf(startIndex));
}

QString MemoAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // Plain text: one run without attributes.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void MemoAccessible::deleteText(int startOffset, int endOffset)
{
    // Deleting is done as a user would do it: select the range, then run the Delete command.
    memo()->setSelection(positionOf(startOffset), positionOf(endOffset));
    memo()->deleteSelection();
}

void MemoAccessible::insertText(int offset, const QString& text)
{
    // Setting the caret collapses the selection first; otherwise insertUnicode() would replace the
    // selected text.
    memo()->setCaretPosition(positionOf(offset));
    memo()->insertUnicode(text);
}

void MemoAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    memo()->setSelection(positionOf(startOffset), positionOf(endOffset));
    memo()->insertUnicode(text);
}

} // namespace dirpad::front_qt
