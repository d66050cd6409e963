#include "editor/edit_session.h"

#include "base/message_text.h"
#include "editor/loaded_text.h"
#include "editor/text_file.h"
#include "editor/text_format.h"
#include "platform/byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace dirpad::editor {

namespace {

// The table's texts are literals, so their views end in a NUL.
const char* const kCapacityMessage = messageText(Message::TextExceedsMemoCapacity).data();
// A copy in more runs than this is pasted as one run of its bytes.
constexpr std::size_t kMostPastedRuns = 4096;
const char* const kPasteRefusedMessage = messageText(Message::ClipboardNotRepresentable).data();

// The result carries no change, repaint or caret move, so the view has only the feedback to act
// on. A beep goes without a message.
EditResult refused(Feedback feedback, const char* message = nullptr)
{
    EditResult result;
    result.feedback = feedback;
    result.message = message;
    return result;
}

// The smallest range that covers both, any gap between them included: {2, 5} and {9, 12} give {2,
// 12}.
TextRange spanOf(TextRange a, TextRange b)
{
    return {std::min(a.from, b.from), std::max(a.to, b.to)};
}

} // namespace

// The metrics are held by pointer, so they must stay alive until setMetrics swaps them or the
// session ends. The capacity starts at the largest ptrdiff_t, in effect unlimited until
// setCapacity.
EditSession::EditSession(CodePage page, TextMetrics& metrics)
    : m_store(std::string_view("\r\n"))
    , m_chars(std::move(page))
    , m_metrics(&metrics)
    , m_capacity(static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
{
}

// Each call works on one unfinished line; the return value asks again, so it is also true when a
// different line is still unfinished.
bool EditSession::measureAhead(TextPos bytes)
{
    const LineBlocks* blocks = m_advances.unfinished();
    if (blocks == nullptr)
        return false;
    const MemoLayout lay = layout();
    const LineSpan span = lay.spanAt(blocks->start());
    // The measurements are keyed by the line's start. If no line starts there now, or the line is
    // no longer long, they are dropped instead of continued, which also keeps the idle loop from
    // returning to them forever.
    if (span.start != blocks->start() || !span.isLong())
        m_advances.forget(blocks->start());
    else
        (void)lay.measureAhead(span, bytes);
    return m_advances.unfinished() != nullptr;
}

TextRange EditSession::selection() const
{
    // The caret may stand before the anchor, after a Shift+Left for instance, so the ends are put
    // in order here.
    return {std::min(m_caret, m_anchor), std::max(m_caret, m_anchor)};
}

std::uint64_t EditSession::characterOffset(TextPos pos) const
{
    return m_offsets.offsetOf(m_store, m_chars, pos);
}

TextPos EditSession::positionOfCharacter(std::uint64_t offset) const
{
    return m_offsets.positionOf(m_store, m_chars, offset);
}

bool EditSession::typesItself(std::u32string_view text)
{
    // An empty text is refused explicitly, because none_of is true for an empty range.
    return !text.empty() && std::none_of(text.begin(), text.end(), isControlCharacter);
}

// The caret.

EditResult EditSession::placeCaret(TextPos pos, Extend extend, KeepColumn keep)
{
    // A caret moved away ends the run of typing that joins one undo step.
    m_store.endUndoGroup();
    const TextRange before = selection();
    m_caret = pos;
    if (extend == Extend::No)
        m_anchor = pos;
    if (keep == KeepColumn::No)
        m_desiredX = -1;
    EditResult result;
    result.caretMoved = true;
    result.repaint = spanOf(before, selection());
    return result;
}

EditResult EditSession::moveVertically(std::int64_t lines, Extend extend)
{
    const MemoLayout lay = layout();
    const LineSpan here = lay.spanAt(m_caret);
    if (m_desiredX < 0)
        m_desiredX = lay.xOf(here, m_caret);
    const auto last = static_cast<std::int64_t>(m_store.lineCount() - 1);
    const std::int64_t target
        = std::clamp(static_cast<std::int64_t>(here.line) + lines, std::int64_t {0}, last);
    const TextPos pos = lay.positionAt(lay.span(static_cast<std::uint64_t>(target)), m_desiredX);
    return placeCaret(pos, extend, KeepColumn::Yes);
}

EditResult EditSession::move(Move move, Extend extend)
{
    const TextRange range = selection();
    // Left and Right without Shift first collapse a selection to the side they point to.
    const bool collapse = extend == Extend::No && range.from != range.to;
    const MemoLayout lay = layout();
    const auto rows = static_cast<std::int64_t>(m_pageRows);
    switch (move) {
    case Move::CharacterLeft:
        if (collapse)
            return placeCaret(range.from, extend);
        if (m_caret > 0)
            return placeCaret(lay.boundary(m_chars.previous(m_store, m_caret)), extend);
        return placeCaret(m_caret, extend);
    case Move::CharacterRight:
        if (collapse)
            return placeCaret(range.to, extend);
        if (m_caret < m_store.size())
            return placeCaret(m_chars.next(m_store, m_caret), extend);
        return placeCaret(m_caret, extend);
    case Move::WordLeft:
        return placeCaret(m_chars.previousWord(m_store, m_caret), extend);
    case Move::WordRight:
        return placeCaret(m_chars.nextWord(m_store, m_caret), extend);
    case Move::LineUp:
        return moveVertically(-1, extend);
    case Move::LineDown:
        return moveVertically(1, extend);
    case Move::PageUp:
        return moveVertically(-rows, extend);
    case Move::PageDown:
        return moveVertically(rows, extend);
    case Move::LineStart:
        return placeCaret(lay.spanAt(m_caret).start, extend);
    case Move::LineEnd:
        return placeCaret(lay.spanAt(m_caret).end, extend);
    case Move::DocumentStart:
        return placeCaret(0, extend);
    case Move::DocumentEnd:
        return placeCaret(m_store.size(), extend);
    }
    // Reached only with a value outside the enumerators; the empty result asks nothing of the
    // view.
    return {};
}

EditResult EditSession::moveTo(TextPos pos, Extend extend)
{
    return placeCaret(layout().boundary(std::min(pos, m_store.size())), extend);
}

EditResult EditSession::select(TextPos anchor, TextPos caret)
{
    const MemoLayout lay = layout();
    const TextRange before = selection();
    m_anchor = lay.boundary(std::min(anchor, m_store.size()));
    EditResult result = placeCaret(lay.boundary(std::min(caret, m_store.size())), Extend::Yes);
    // placeCaret saw the anchor already moved, so its own repaint can miss part of the old
    // selection. With anchor 10 and caret 20, select(30, 40) makes it report 20 to 40; this
    // replaces that with 10 to 40.
    result.repaint = spanOf(before, selection());
    return result;
}

EditResult EditSession::selectWordAt(TextPos pos)
{
    const TextRange word = m_chars.wordAt(m_store, pos);
    // The caret lands at the word's end, so a following Shift move extends from there.
    return select(word.from, word.to);
}

// Editing.

std::optional<std::string> EditSession::encode(std::u32string_view text) const
{
    return m_chars.encode(text);
}

EditResult EditSession::type(std::u32string_view text)
{
    // Encoded in full before the selection is touched, so a character the code set lacks leaves
    // the text as it was.
    const std::optional<std::string> bytes = encode(text);
    if (!bytes)
        return refused(Feedback::Beep);
    return replaceSelection(*bytes, UndoGroup::Join);
}

EditResult EditSession::insert(std::u32string_view text)
{
    const std::optional<std::string> bytes = encode(text);
    if (!bytes)
        return refused(Feedback::Beep);
    return replaceSelection(*bytes, UndoGroup::Apart);
}

EditResult EditSession::backspace()
{
    // With nothing selected, the character before the caret is selected first, and the deletion
    // then takes the ordinary path. At the start of the text the selection stays empty and
    // replaceSelection returns an empty result.
    if (m_caret == m_anchor && m_caret > 0)
        m_anchor = layout().boundary(m_chars.previous(m_store, m_caret));
    return deleteSelection();
}

EditResult EditSession::deleteForward()
{
    if (m_caret == m_anchor && m_caret < m_store.size())
        m_anchor = m_chars.next(m_store, m_caret);
    return deleteSelection();
}

EditResult EditSession::replaceSelection(const Insertion& insertion, UndoGroup group)
{
    const TextRange range = selection();
    const TextPos size = insertion.size();
    if (size == 0 && range.from == range.to)
        return {};
    // What the selection frees counts in favour of the insertion: with a capacity of 100, a text
    // of 90 and 20 selected, 25 new bytes make 95 and fit.
    if (m_store.size() - (range.to - range.from) + size > m_capacity)
        return refused(Feedback::Error, kCapacityMessage);
    // An edit that takes or makes a line break joins or splits lines; any other keeps them.
    const bool breaksChanged
        = insertion.hasBreak || m_store.lineOf(range.from) != m_store.lineOf(range.to);
    // The removed bytes, like the line numbers above, must be read before the store changes, since
    // the positions mean something else afterwards. A side over the limit is left empty, which
    // spares a copy of a huge paste or deletion.
    TextChange change {range.from, {}, {}};
    if (range.to - range.from <= kReportedEditLimit)
        change.removed = m_store.bytes(range.from, range.to);
    if (size <= kReportedEditLimit)
        change.inserted
            = insertion.snapshot ? insertion.snapshot->bytes() : std::string(insertion.bytes);
    // Typed characters join the typing before them, the first of them replacing the selection
    // too; the store joins only what follows on, and a caret move ends the run.
    try {
        if (insertion.snapshot)
            m_store.replace(range.from, range.to, *insertion.snapshot, group);
        else
            m_store.replace(range.from, range.to, insertion.bytes, group);
    } catch (const std::bad_alloc&) {
        return refused(Feedback::Error, kCapacityMessage);
    }
    // Reached only when the store took the edit; after a refusal the caret, the selection and both
    // caches still match the old text.
    m_caret = m_anchor = range.from + size;
    m_offsets.invalidateFrom(range.from);
    m_advances.edited(range.from, range.to - range.from, size, breaksChanged);
    m_desiredX = -1;
    EditResult result;
    result.change = std::move(change);
    result.caretMoved = true;
    result.repaint = TextRange {range.from, m_store.size()};
    return result;
}

EditResult EditSession::cut(TextSnapshot& copied)
{
    // The snapshot must be taken first, as the deletion collapses the selection that it is read
    // from.
    copied = copy();
    return deleteSelection();
}

EditResult EditSession::paste(std::string_view bytes)
{
    return replaceSelection(textFromFileBytes(bytes, m_chars.page()), UndoGroup::Apart);
}

EditResult EditSession::paste(const TextSnapshot& copied)
{
    // A copy of this program's went through the rule when it came in, so it normally passes
    // unchanged; one scan at memory speed tells, and anything else takes the way of other bytes.
    // So does a copy that lies in many runs, as copying the whole text and pasting it again and
    // again makes: its runs would double with each paste and soon take far more memory than
    // its bytes.
    if (lineBreakBytesAreWholeCharacters(m_chars.page()) && copied.runCount() <= kMostPastedRuns) {
        RuleCheck check;
        copied.forEachRun([&check](std::string_view run) { check.feed(run); });
        if (check.unchanged())
            return replaceSelection(Insertion {{}, &copied, check.hasBreak()}, UndoGroup::Apart);
    }
    return pasteBytesOf(copied);
}

EditResult EditSession::pasteBytesOf(const TextSnapshot& copied)
{
    // The bytes are gathered into one buffer, made text where they lie, as a load makes a file's,
    // and the text takes the buffer over: the paste costs one copy of its bytes, at any size. A
    // large buffer is made only when the memory has room for it (allocateBytes asks).
    TextSnapshot text;
    bool hasBreak = false;
    try {
        platform::FileBytes bytes {platform::allocateBytes(copied.size()), 0};
        copied.forEachRun([&bytes](std::string_view run) {
            if (!run.empty())
                std::memcpy(bytes.data.get() + bytes.size, run.data(), run.size());
            bytes.size += run.size();
        });
        LoadedText loaded = loadedTextFromBytes(std::move(bytes), m_chars.page());
        hasBreak = loaded.lines.lfBefore.back() > 0;
        text = TextSnapshot::adopt(std::move(loaded));
    } catch (const std::bad_alloc&) {
        return refused(Feedback::Error, kCapacityMessage);
    }
    return replaceSelection(Insertion {{}, &text, hasBreak}, UndoGroup::Apart);
}

EditResult EditSession::pasteText(std::u32string_view text)
{
    PastedText pasted = startPaste();
    pasted.appendUtf32(text);
    pasted.finish();
    return pasteText(pasted);
}

EditResult EditSession::pasteText(PastedText& text)
{
    // A refusal is found here for both overloads, so the one above need not look for it.
    if (text.refused())
        return refused(Feedback::Error, kPasteRefusedMessage);
    const bool hasBreak = text.hasBreak();
    // Insertion holds only a pointer, so this snapshot has to live until replaceSelection returns.
    const TextSnapshot bytes = text.take();
    return replaceSelection(Insertion {{}, &bytes, hasBreak}, UndoGroup::Apart);
}

EditResult EditSession::undo()
{
    return takeBack(m_store.undo());
}

EditResult EditSession::redo()
{
    return takeBack(m_store.redo());
}

EditResult EditSession::takeBack(std::optional<TextRange> range)
{
    // The history was empty: nothing changed, so the caret and both caches stay.
    if (!range)
        return {};
    // What came back is selected, so that the user sees it.
    m_anchor = range->from;
    m_caret = range->to;
    m_offsets.invalidateFrom(range->from);
    // The range says where the returned text lies, not how many bytes it displaced, so the
    // measurements get a start without the sizes that edited() is given.
    m_advances.changedFrom(range->from);
    m_desiredX = -1;
    EditResult result;
    result.change = TextChange {range->from, {}, {}};
    result.caretMoved = true;
    result.repaint = TextRange {range->from, m_store.size()};
    return result;
}

// A new text.

void EditSession::awaitPaste()
{
    PasteArrival* arrival = m_arrival;
    if (arrival == nullptr)
        return;
    arrival->awaitArrival();
    // However it ended, it is over for this session.
    m_arrival = nullptr;
}

EditResult EditSession::replaceText(std::string_view bytes)
{
    awaitPaste();
    if (m_store.equals(bytes))
        return {};
    if (bytes.size() > m_capacity)
        return refused(Feedback::Error, kCapacityMessage);
    // The new store is made whole before the old one goes, so a failure keeps the old text.
    TextStore fresh;
    try {
        fresh = TextStore(bytes);
    } catch (const std::bad_alloc&) {
        return refused(Feedback::Error, kCapacityMessage);
    }
    return takeStore(std::move(fresh));
}

EditResult EditSession::loadFile(const std::string& path)
{
    awaitPaste();
    LoadedText loaded;
    try {
        loaded = loadText(path, m_chars.page(), m_deadline);
    } catch (const std::bad_alloc&) {
        return refused(Feedback::Error, kCapacityMessage);
    }
    if (m_store.equals(loaded.bytes.view()))
        return {};
    if (loaded.bytes.size > m_capacity)
        return refused(Feedback::Error, kCapacityMessage);
    TextStore fresh;
    try {
        fresh = TextStore(std::move(loaded));
    } catch (const std::bad_alloc&) {
        return refused(Feedback::Error, kCapacityMessage);
    }
    return takeStore(std::move(fresh));
}

void EditSession::saveFile(const std::string& path)
{
    awaitPaste();
    saveText(path, m_store, m_deadline);
}

EditResult EditSession::takeStore(TextStore store)
{
    // The old text and its undo history go with the old store: nothing of it is kept.
    m_store = std::move(store);
    // Old positions could lie beyond the new text, so the caret, anchor and both caches start over
    // together with the store.
    m_caret = m_anchor = 0;
    m_desiredX = -1;
    m_offsets.clear();
    m_advances.clear();
    EditResult result;
    result.change = TextChange {};
    result.replaced = true;
    result.caretMoved = true;
    result.repaint = TextRange {0, m_store.size()};
    return result;
}

} // namespace dirpad::editor
