/*
 * Implements a multi-line text editor widget that keeps its content as bytes in a text store and
 * addresses it by byte position. A load or an assignment builds a complete new store and swaps it
 * in, while edits change the present store through its undo groups. Both paths then refresh the
 * scroll bars, repaint the viewport and inform assistive technology. Caret and anchor together
 * form the selection, and caret moves without a change of text go through one method that ends the
 * undo run and scrolls the caret into view. Widths are estimated from the longest line and
 * corrected as real positions are measured.
 */
#include "controls/memo.h"

#include "base/exceptions.h"
#include "base/message_text.h"
#include "controls/glyph_cache.h"
#include "controls/memo_accessible.h"
#include "controls/memo_layout.h"
#include "controls/qt_text.h"
#include "controls/wait_cursor.h"
#include "editor/text_file.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <new>

using dirpad::controls::GlyphCache;
using dirpad::controls::MemoAccessible;
using dirpad::controls::WaitCursor;
using dirpad::editor::TextPos;
using dirpad::editor::TextRange;

namespace {

const std::string kCapacityMessage(messageText(dirpad::Message::TextExceedsMemoCapacity));
// What a screen reader is told of the text an edit removed or inserted, at most.
constexpr TextPos kAccessibleEditLimit = 64 * 1024;

[[noreturn]] void throwCapacity()
{
    throw dirpad::EInvalidOperation(kCapacityMessage);
}

} // namespace

TMemo::TMemo(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_chars(dirpad::CodePage::current())
    , m_glyphs(std::make_unique<GlyphCache>(font()))
    , m_capacity(static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
{
    MemoAccessible::install();
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    m_autoScroll.setInterval(50);
    connect(&m_autoScroll, &QTimer::timeout, this, &TMemo::autoScroll);
    // The initial text is one empty line and its break.
    m_store = dirpad::editor::TextStore(std::string_view("\r\n"));
    updateScrollBars();
}

TMemo::~TMemo() = default;

dirpad::controls::MemoLayout TMemo::layout() const
{
    // Made afresh for each use, so that it works on the glyph cache in force at that moment; a
    // font change replaces the cache.
    return dirpad::controls::MemoLayout(m_store, m_chars, *m_glyphs);
}

std::string TMemo::textBytes() const
{
    return m_store.bytes();
}

void TMemo::setTextBytes(std::string_view text)
{
    // Setting the text already held is no change: caret, selection, scroll position and undo
    // history all stay.
    if (m_store.equals(text))
        return;
    if (text.size() > m_capacity)
        throwCapacity();
    // The new store is made whole before the old one goes, so a failure keeps the old text.
    dirpad::editor::TextStore fresh;
    try {
        fresh = dirpad::editor::TextStore(text);
    } catch (const std::bad_alloc&) {
        throwCapacity();
    }
    takeStore(std::move(fresh));
}

void TMemo::loadFromFile(const std::string& path)
{
    const WaitCursor wait;
    dirpad::editor::LoadedText loaded;
    try {
        // Only a lack of memory is turned into the capacity error. Other exceptions of the load
        // pass to the caller, and the memo still holds its old text then.
        loaded = dirpad::editor::loadText(path, m_chars.page());
    } catch (const std::bad_alloc&) {
        throwCapacity();
    }
    if (m_store.equals(loaded.bytes.view()))
        return;
    if (loaded.bytes.size > m_capacity)
        throwCapacity();
    dirpad::editor::TextStore fresh;
    try {
        fresh = dirpad::editor::TextStore(std::move(loaded));
    } catch (const std::bad_alloc&) {
        throwCapacity();
    }
    takeStore(std::move(fresh));
}

void TMemo::saveToFile(const std::string& path) const
{
    const WaitCursor wait;
    dirpad::editor::saveText(path, m_store);
}

void TMemo::takeStore(dirpad::editor::TextStore store)
{
    // The old text and its undo history go with the old store: nothing of it is kept.
    m_store = std::move(store);
    // Positions into the old text mean nothing in the new one, so caret, anchor, measured width
    // and cached offsets are reset first. The calls below read them.
    m_caret = m_anchor = 0;
    m_desiredX = -1;
    m_measuredWidth = 0;
    m_offsets.clear();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    tellTextChanged(0, QString(), QString());
}

TextRange TMemo::selection() const
{
    return {std::min(m_caret, m_anchor), std::max(m_caret, m_anchor)};
}

void TMemo::setCaretPosition(std::uint64_t pos)
{
    // A position past the end is clamped to the text's size, then passed through the layout's
    // boundary before it becomes the caret.
    moveCaret(layout().boundary(std::min(pos, m_store.size())), Extend::No);
}

void TMemo::setSelection(std::uint64_t anchor, std::uint64_t caret)
{
    const dirpad::controls::MemoLayout lay = layout();
    // The anchor is set first because moveCaret with Extend::Yes leaves it alone and already
    // repaints and reports with it in place.
    m_anchor = lay.boundary(std::min(anchor, m_store.size()));
    moveCaret(lay.boundary(std::min(caret, m_store.size())), Extend::Yes);
    publishSelection();
}

void TMemo::setHideSelection(bool hide)
{
    m_hideSelection = hide;
    viewport()->update();
}

std::uint64_t TMemo::firstVisibleLine() const
{
    return static_cast<std::uint64_t>(verticalScrollBar()->value());
}

void TMemo::moveCaret(TextPos pos, Extend extend, bool keepDesiredX)
{
    // Ending the group here makes typing after a caret move a separate undo step from the typing
    // before it.
    m_store.endUndoGroup();
    m_caret = pos;
    if (extend == Extend::No)
        m_anchor = pos;
    // Only a vertical move keeps the remembered column; after any other move the next vertical one
    // measures it anew.
    if (!keepDesiredX)
        m_desiredX = -1;
    ensureVisible(pos);
    viewport()->update();
    tellCaretMoved();
}

void TMemo::moveVertically(std::int64_t lines, Extend extend)
{
    const dirpad::controls::MemoLayout lay = layout();
    const dirpad::controls::LineSpan here = lay.spanAt(m_caret);
    if (m_desiredX < 0)
        m_desiredX = lay.xOf(here, m_caret);
    // Relies on the store having at least one line: with a count of zero the subtraction would
    // wrap around.
    const auto last = static_cast<std::int64_t>(m_store.lineCount() - 1);
    const std::int64_t target
        = std::clamp(static_cast<std::int64_t>(here.line) + lines, std::int64_t {0}, last);
    const TextPos pos = lay.positionAt(lay.span(static_cast<std::uint64_t>(target)), m_desiredX);
    moveCaret(pos, extend, true);
}

// Editing.

bool TMemo::insertUnicode(const QString& text)
{
    // The whole text is encoded before anything is touched, so text that cannot be encoded returns
    // false and leaves the selection as it was.
    const std::optional<std::string> bytes = m_chars.encode(text.toStdU32String());
    if (!bytes)
        return false;
    replaceSelection(*bytes, Typing::No);
    return true;
}

void TMemo::replaceSelection(std::string_view bytes, Typing typing)
{
    const TextRange range = selection();
    if (bytes.empty() && range.from == range.to)
        return;
    // The selection's length is taken off before the new bytes are added: 10 bytes with 4 selected
    // and 6 inserted count as 12, not 16.
    if (m_store.size() - (range.to - range.from) + bytes.size() > m_capacity)
        throwCapacity();
    QString removed;
    const bool tell = QAccessible::isActive();
    // The removed text has to be read before the replacement, since the store no longer holds it
    // at these positions afterwards. It is read only when assistive technology is active.
    if (tell && range.to - range.from <= kAccessibleEditLimit)
        removed = dirpad::controls::toQString(m_store.bytes(range.from, range.to), m_chars.page());
    // Typed characters join the typing before them, the first of them replacing the selection
    // too; the store joins only what follows on, and a caret move ends the run.
    const bool join = typing == Typing::Yes;
    try {
        m_store.replace(range.from, range.to, bytes,
            join ? dirpad::editor::UndoGroup::Join : dirpad::editor::UndoGroup::Apart);
    } catch (const std::bad_alloc&) {
        throwCapacity();
    }
    // The caret is set directly and not through moveCaret, which would end the undo group and make
    // each typed character its own step.
    m_caret = m_anchor = range.from + bytes.size();
    afterEdit(range.from);
    if (tell) {
        tellTextChanged(range.from, removed,
            bytes.size() <= kAccessibleEditLimit
                ? dirpad::controls::toQString(bytes, m_chars.page())
                : QString());
    }
}

void TMemo::afterEdit(TextPos from)
{
    // Cached character offsets from the edit onwards are stale and must go before the
    // accessibility events ask for offsets again.
    m_offsets.invalidateFrom(from);
    m_desiredX = -1;
    updateScrollBars();
    ensureVisible(m_caret);
    viewport()->update();
}

void TMemo::undo()
{
    takeBack(m_store.undo());
}

void TMemo::redo()
{
    takeBack(m_store.redo());
}

void TMemo::takeBack(std::optional<TextRange> range)
{
    // No range means that there was nothing to undo or redo, and selection and view stay
    // untouched.
    if (!range)
        return;
    // What came back is selected, so that the user sees it.
    m_anchor = range->from;
    m_caret = range->to;
    afterEdit(range->from);
    tellTextChanged(range->from, QString(), QString());
}

void TMemo::deleteSelection()
{
    replaceSelection({}, Typing::No);
}

void TMemo::selectAll()
{
    setSelection(0, m_store.size());
}

// Screen readers.

std::uint64_t TMemo::characterOffset(TextPos pos) const
{
    return m_offsets.offsetOf(m_store, m_chars, pos);
}

TextPos TMemo::positionOfCharacter(std::uint64_t offset) const
{
    return m_offsets.positionOf(m_store, m_chars, offset);
}

void TMemo::tellTextChanged(TextPos at, const QString& removed, const QString& inserted)
{
    if (!QAccessible::isActive())
        return;
    // The event takes an int while offsets are 64 bits wide, so a larger one is held at INT_MAX
    // instead of wrapping to a negative number.
    const auto offset = static_cast<int>(std::min<std::uint64_t>(characterOffset(at), INT_MAX));
    QAccessibleTextUpdateEvent changed(this, offset, removed, inserted);
    QAccessible::updateAccessibility(&changed);
    tellCaretMoved();
}

void TMemo::tellCaretMoved()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent moved(
        this, static_cast<int>(std::min<std::uint64_t>(characterOffset(m_caret), INT_MAX)));
    QAccessible::updateAccessibility(&moved);
}

// Geometry and scrolling.

int TMemo::visibleRows() const
{
    // Counts only rows that fit whole: a height of 50 with lines of 16 gives 3. At least one is
    // returned, so a tiny viewport still has a page step.
    return std::max(1, viewport()->height() / m_glyphs->lineHeight());
}

double TMemo::contentWidth() const
{
    const std::uint64_t longest = m_store.longestLine();
    // The estimate avoids measuring every line. Up to the short line limit it uses the average
    // width, beyond it the pitch, the widest printable ASCII advance.
    const double estimate = static_cast<double>(longest)
        * (longest > dirpad::controls::kShortLineLimit ? m_glyphs->pitch()
                                                       : m_glyphs->averageWidth());
    // Room for the caret after the last character.
    return std::max(estimate, m_measuredWidth) + m_glyphs->averageWidth();
}

void TMemo::growContentWidth(double x)
{
    if (x <= m_measuredWidth)
        return;
    // The measured width only grows here; a new store or a new font sets it back to zero.
    m_measuredWidth = x;
    // This is the rightmost x the present range can show. With a maximum of 500, scale 1 and a
    // viewport of 300 it is 800, and the bars are recomputed only when the content goes beyond
    // that.
    const double reach
        = horizontalScrollBar()->maximum() * double(m_horizontalScale) + viewport()->width();
    if (contentWidth() > reach)
        updateScrollBars();
}

void TMemo::updateScrollBars()
{
    m_scrollBarsPending = false;
    const int rows = visibleRows();
    const std::uint64_t lines = m_store.lineCount();
    // The scroll value is the first visible line, so 100 lines in 30 rows end at 70; a text that
    // fits gives 0.
    const std::uint64_t lastFirst = lines > std::uint64_t(rows) ? lines - std::uint64_t(rows) : 0;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(std::min<std::uint64_t>(lastFirst, INT_MAX)));
    vertical->setPageStep(rows);
    vertical->setSingleStep(1);

    // Pixels, in steps of a whole factor once the range would not fit a scroll bar's int.
    const double offset = horizontalOffset();
    const double room = std::max(0.0, contentWidth() - viewport()->width());
    constexpr double kLimit = INT_MAX / 2;
    // The offset was read above while the old scale still applied, and is divided by the new one
    // below. A room of 3e9 pixels gives the scale 3 and a range of 1e9.
    m_horizontalScale = room > kLimit ? static_cast<int>(std::ceil(room / kLimit)) : 1;
    QScrollBar* horizontal = horizontalScrollBar();
    // Range and value change in separate steps; with signals blocked, the area does not scroll on
    // the values in between.
    const QSignalBlocker quiet(horizontal);
    horizontal->setRange(0, static_cast<int>(std::ceil(room / m_horizontalScale)));
    horizontal->setPageStep(std::max(1, viewport()->width() / m_horizontalScale));
    horizontal->setSingleStep(
        std::max(1, static_cast<int>(2 * m_glyphs->averageWidth()) / m_horizontalScale));
    horizontal->setValue(static_cast<int>(std::lround(offset / m_horizontalScale)));
}

double TMemo::horizontalOffset() const
{
    return horizontalScrollBar()->value() * double(m_horizontalScale);
}

void TMemo::setHorizontalOffset(double x)
{
    horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(std::max(0.0, x) / m_horizontalScale)));
}

void TMemo::ensureVisible(TextPos pos)
{
    const dirpad::controls::MemoLayout lay = layout();
    const dirpad::controls::LineSpan span = lay.spanAt(pos);
    const auto rows = static_cast<std::uint64_t>(visibleRows());
    const std::uint64_t first = firstVisibleLine();
    if (span.line < first)
        verticalScrollBar()->setValue(
            static_cast<int>(std::min<std::uint64_t>(span.line, INT_MAX)));
    else if (span.line >= first + rows)
        verticalScrollBar()->setValue(
            static_cast<int>(std::min<std::uint64_t>(span.line - rows + 1, INT_MAX)));

    const double x = lay.xOf(span, pos);
    // The range has to grow before the offset is set, because a scroll bar clamps its value to its
    // maximum and the caret would stay out of view.
    growContentWidth(x);
    const double width = viewport()->width();
    if (width < 1)
        return;
    // In a view 300 wide at offset 0, a caret at x 400 sets the offset to 201 and so stands 199
    // from the left edge.
    const double offset = horizontalOffset();
    // A caret that leaves the view brings a third of a view of text with it.
    if (x < offset)
        setHorizontalOffset(x - width / 3);
    else if (x + 1 > offset + width)
        setHorizontalOffset(x + 1 - width * 2 / 3);
}

QRect TMemo::caretRect(TextPos pos) const
{
    const dirpad::controls::MemoLayout lay = layout();
    const dirpad::controls::LineSpan span = lay.spanAt(pos);
    const int height = m_glyphs->lineHeight();
    // Computed in floating point because a line above the view gives a negative row, which
    // unsigned subtraction would wrap.
    const double row = static_cast<double>(span.line) - static_cast<double>(firstVisibleLine());
    const double x = lay.xOf(span, pos) - horizontalOffset();
    // The clamp keeps both coordinates within int, where casting a larger double would be
    // undefined; a caret that far off is outside the view anyway.
    return QRect(static_cast<int>(std::clamp(std::floor(x), -1e9, 1e9)),
        static_cast<int>(std::clamp(row * height, -1e9, 1e9)), 1, height);
}

TextPos TMemo::positionAtPoint(QPoint point) const
{
    // Rounding down matters for points above the viewport, as in a drag: y of -1 gives row -1,
    // where integer division would give 0.
    const double row = std::floor(double(point.y()) / m_glyphs->lineHeight());
    const double line = std::clamp(static_cast<double>(firstVisibleLine()) + row, 0.0,
        static_cast<double>(m_store.lineCount() - 1));
    const dirpad::controls::MemoLayout lay = layout();
    return lay.positionAt(
        lay.span(static_cast<std::uint64_t>(line)), point.x() + horizontalOffset());
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TMemo::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Glyph measures belong to one font, so the cache is replaced before the scroll bars are
        // recomputed from its line height and widths.
        m_glyphs = std::make_unique<GlyphCache>(font());
        m_measuredWidth = 0;
        updateScrollBars();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

void TMemo::scrollContentsBy(int, int)
{
    // The pixel deltas are ignored: the bars count lines and scaled steps, so the whole viewport
    // is repainted from their values.
    viewport()->update();
}
