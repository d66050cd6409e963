/*
 * Answers a screen reader's questions about an editor by turning each into Scintilla messages.
 * Scintilla counts in byte positions and the reader in UTF-16 offsets, so an offset that comes in
 * passes through positionOf before it is used, and a position that goes out passes through
 * offsetOf. In a code page other than UTF-8 the two are the same number, and the character index
 * is not built. The factory below makes the object when Qt asks for it; from then on the editor
 * reports its updates through notifyUpdate, and the reader calls back with its questions.
 */
#include "editor/memo_accessible.h"

#include <Qsci/qsciscintillabase.h>

namespace {

using Sci = QsciScintillaBase;

// Returning null passes the object on to the factories installed earlier. The widget test and the
// class name together are what the unchecked cast below relies on.
QAccessibleInterface* memoFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TMemo") && object && object->isWidgetType())
        return new MemoAccessible(static_cast<QsciScintillaBase*>(object));
    return nullptr;
}

} // namespace

// The code page is read once, here, and the conversions and decoding depend on it afterwards, so
// the editor's code page must be set before its interface is made.
MemoAccessible::MemoAccessible(QsciScintillaBase* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText),
      m_utf8(editor->SendScintilla(Sci::SCI_GETCODEPAGE) == Sci::SC_CP_UTF8)
{
}

void MemoAccessible::ensureIndex() const
{
    // Qt makes this interface for every focus change, screen reader or not; the index costs a
    // pass over the text, so it is built when the first offset is asked for. Afterwards
    // Scintilla keeps it current as the text changes.
    if (m_indexed)
        return;
    // Scintilla counts each allocation of this index, so the flag also keeps it at one per
    // interface. The index belongs to the document, and the flag is not cleared if the editor is
    // given another one.
    send(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF16);
    m_indexed = true;
}

void MemoAccessible::install()
{
    // Factories installed later are asked first, and the editor library installs its own when
    // its first widget is made: so this runs from each TMemo's constructor. Qt keeps one entry.
    QAccessible::installFactory(memoFactory);
}

void MemoAccessible::notifyUpdate(QsciScintillaBase* editor, bool contentChanged)
{
    // Tested first because the query below would make an interface, and later events would ask for
    // offsets, with nobody to hear them.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(editor);
    // The query may give null or an interface from another factory; the cast yields null for both.
    auto* memo = dynamic_cast<MemoAccessible*>(iface);
    if (memo == nullptr)
        return;
    if (contentChanged) {
        QAccessibleEvent changed(editor, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&changed);
    }
    // Sent on each update that gets this far, moved caret or not. In UTF-8, asking for the caret's
    // offset here is enough to have the index built.
    QAccessibleTextCursorEvent moved(editor, memo->cursorPosition());
    QAccessible::updateAccessibility(&moved);
}

QsciScintillaBase* MemoAccessible::editor() const
{
    return static_cast<QsciScintillaBase*>(widget());
}

long MemoAccessible::send(unsigned int message, unsigned long wParam, long lParam) const
{
    return editor()->SendScintilla(message, wParam, lParam);
}

void* MemoAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters: the caller gets an untyped pointer and reads it as the text interface,
    // which is the second base and does not start where the object does.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString MemoAccessible::text(QAccessible::Text kind) const
{
    // The value of a text editor is its text; readers get it through the text interface in
    // pieces instead of as one string of the whole document.
    if (kind == QAccessible::Value)
        return {};
    return QAccessibleWidget::text(kind);
}

// Adds the offset of the line's start, from the index, to the code units counted from there to the
// position. In UTF-8 "é\r\nab€c", the c is at byte 9: its line starts at byte 4 and offset 3, and
// a, b and € add 3 units, which gives offset 6.
long MemoAccessible::offsetOf(long position) const
{
    if (!m_utf8)
        return position;
    ensureIndex();
    const long line = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long lineStart = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return send(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
               Sci::SC_LINECHARACTERINDEX_UTF16)
        + send(Sci::SCI_COUNTCODEUNITS, static_cast<unsigned long>(lineStart), position);
}

// The inverse of offsetOf, by the same line. In the example there, offset 6 falls in the line that
// starts at offset 3 and byte 4; 3 code units on from byte 4 is byte 9.
long MemoAccessible::positionOf(long offset) const
{
    if (!m_utf8)
        return offset;
    ensureIndex();
    const long line = send(Sci::SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(offset),
        Sci::SC_LINECHARACTERINDEX_UTF16);
    const long lineOffset = send(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
        Sci::SC_LINECHARACTERINDEX_UTF16);
    const long lineStart = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return send(Sci::SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(lineStart),
        offset - lineOffset);
}

// Takes byte positions, not offsets. The pointer is good only until the text changes, so the bytes
// are decoded into a string of their own at once. Latin-1 gives one code unit per byte, which
// keeps the string as long as the offsets say it is.
QString MemoAccessible::range(long start, long end) const
{
    if (end <= start)
        return {};
    const auto* bytes = reinterpret_cast<const char*>(
        send(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    const auto size = static_cast<qsizetype>(end - start);
    return m_utf8 ? QString::fromUtf8(bytes, size) : QString::fromLatin1(bytes, size);
}

void MemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    *startOffset = static_cast<int>(offsetOf(send(Sci::SCI_GETSELECTIONSTART)));
    *endOffset = static_cast<int>(offsetOf(send(Sci::SCI_GETSELECTIONEND)));
}

int MemoAccessible::selectionCount() const
{
    return send(Sci::SCI_GETSELECTIONSTART) != send(Sci::SCI_GETSELECTIONEND) ? 1 : 0;
}

// One selection is all this interface offers, so adding one replaces the current one.
void MemoAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void MemoAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        send(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(send(Sci::SCI_GETCURRENTPOS)));
}

void MemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The start becomes the anchor and the end the caret.
    if (selectionIndex == 0)
        send(Sci::SCI_SETSEL, static_cast<unsigned long>(positionOf(startOffset)),
            positionOf(endOffset));
}

int MemoAccessible::cursorPosition() const
{
    return static_cast<int>(offsetOf(send(Sci::SCI_GETCURRENTPOS)));
}

void MemoAccessible::setCursorPosition(int position)
{
    send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(positionOf(position)));
}

QString MemoAccessible::text(int startOffset, int endOffset) const
{
    return range(positionOf(startOffset), positionOf(endOffset));
}

// Finds the unit around a byte position, as byte positions. The position may equal the length,
// since the caret can stand behind the last character. False means there is no unit there, and
// callers must then not use the two results.
bool MemoAccessible::boundaries(
    long position, QAccessible::TextBoundaryType type, long* start, long* end) const
{
    const long length = send(Sci::SCI_GETLENGTH);
    if (position < 0 || position > length)
        return false;
    switch (type) {
    case QAccessible::CharBoundary:
        *start = position;
        *end = send(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
        return *end > *start;
    // The 1 asks for word characters only. In "ab  cd", position 2 still touches the word from 0
    // to 2, but position 3, between the spaces, gives 3 to 3 and so false.
    case QAccessible::WordBoundary:
        *start = send(Sci::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(position), 1);
        *end = send(Sci::SCI_WORDENDPOSITION, static_cast<unsigned long>(position), 1);
        return *end > *start;
    case QAccessible::NoBoundary:
        *start = 0;
        *end = length;
        return true;
    default: {
        // Sentences and paragraphs are lines in a plain-text editor.
        const long line = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
        *start = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        *end = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
        // A negative answer means there is no such line, so the last line runs to the end of the
        // text.
        if (*end < 0)
            *end = length;
        return *end > *start;
    }
    }
}

QString MemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
    int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    long start = 0;
    long end = 0;
    // The search and the reading stay in bytes; only the reported ends are converted. For a line
    // in the example at offsetOf, offset 4 is byte 5, the line is bytes 4 to 10, and offsets 3 and
    // 7 are reported.
    if (!boundaries(positionOf(offset), boundaryType, &start, &end))
        return {};
    *startOffset = static_cast<int>(offsetOf(start));
    *endOffset = static_cast<int>(offsetOf(end));
    return range(start, end);
}

QString MemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
    int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    long start = 0;
    long end = 0;
    if (!boundaries(positionOf(offset), boundaryType, &start, &end) || start == 0)
        return {};
    // Steps back a whole character, not a byte, so as not to land inside a UTF-8 sequence. For a
    // line this lands in the break of the line before, which is then returned with its break.
    const long before = send(Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(start));
    return textAtOffset(static_cast<int>(offsetOf(before)), boundaryType, startOffset, endOffset);
}

QString MemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
    int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    long start = 0;
    long end = 0;
    // A line's end is the start of the next line. When the text ends in a break, the empty line
    // behind it counts as nothing after.
    if (!boundaries(positionOf(offset), boundaryType, &start, &end)
        || end >= send(Sci::SCI_GETLENGTH))
        return {};
    return textAtOffset(static_cast<int>(offsetOf(end)), boundaryType, startOffset, endOffset);
}

int MemoAccessible::characterCount() const
{
    return static_cast<int>(offsetOf(send(Sci::SCI_GETLENGTH)));
}

QRect MemoAccessible::characterRect(int offset) const
{
    const long position = positionOf(offset);
    const int x = static_cast<int>(send(Sci::SCI_POINTXFROMPOSITION, 0, position));
    const int y = static_cast<int>(send(Sci::SCI_POINTYFROMPOSITION, 0, position));
    const long after = send(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
    // At a line break the next position is back at the left of the line below, and at the end of
    // the text it is the same one; the width comes out negative or zero and is raised to 1 below.
    const int width = static_cast<int>(send(Sci::SCI_POINTXFROMPOSITION, 0, after)) - x;
    const int height = static_cast<int>(send(Sci::SCI_TEXTHEIGHT, 0));
    QRect rect(x, y, qMax(width, 1), height);
    rect.moveTo(editor()->viewport()->mapToGlobal(rect.topLeft()));
    return rect;
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint p = editor()->viewport()->mapFromGlobal(point);
    const long position =
        send(Sci::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(p.x()), p.y());
    // Scintilla answers -1 when no character is close to the point, and that must not be converted
    // as if it were a position.
    return position < 0 ? -1 : static_cast<int>(offsetOf(position));
}

void MemoAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The second position is the one Scintilla favours when both do not fit in the view, so the
    // start of the substring goes there.
    send(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(positionOf(endIndex)),
        positionOf(startIndex));
}

QString MemoAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // Plain text: one run without attributes.
    *startOffset = 0;
    *endOffset = characterCount();
    Q_UNUSED(offset);
    return {};
}
