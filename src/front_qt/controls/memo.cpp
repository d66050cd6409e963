#include "controls/memo.h"

#include "base/exceptions.h"
#include "base/message_text.h"
#include "controls/call_handler.h"
#include "controls/glyph_cache.h"
#include "controls/hang_box.h"
#include "controls/memo_accessible.h"
#include "controls/memo_input_method.h"
#include "controls/memo_keys.h"
#include "controls/memo_menu.h"
#include "controls/memo_painter.h"
#include "controls/qt_text.h"
#include "controls/wait_cursor.h"
#include "controls/wayland_clipboard.h"
#include "editor/memo_viewport.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

using dirpad::controls::ClipboardTransfer;
using dirpad::controls::GlyphCache;
using dirpad::controls::MemoAccessible;
using dirpad::controls::WaitCursor;
using dirpad::editor::EditResult;
using dirpad::editor::Extend;
using dirpad::editor::Feedback;
using dirpad::editor::MemoAction;
using dirpad::editor::TextPos;
using dirpad::editor::TextRange;

TMemo::TMemo(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_glyphs(std::make_unique<GlyphCache>(font()))
    , m_session(dirpad::CodePage::current(), *m_glyphs)
    , m_selectionOffer(*this, m_session)
    , m_scroller(*this, m_session, *m_glyphs)
{
    m_hangBox = std::make_unique<dirpad::controls::HangBox>(this);
    m_deadline = std::make_unique<dirpad::editor::FileDeadline>(*m_hangBox);
    m_session.setFileDeadline(m_deadline.get());
    MemoAccessible::install();
    dirpad::controls::WaylandClipboardTransfer::follow();
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    m_autoScroll.setInterval(50);
    connect(&m_autoScroll, &QTimer::timeout, this, &TMemo::autoScroll);
    m_measureAhead.setSingleShot(true);
    m_measureAhead.setInterval(0);
    connect(&m_measureAhead, &QTimer::timeout, this, &TMemo::measureAhead);
    updateScrollBars();
}

TMemo::~TMemo() = default;

void TMemo::apply(const EditResult& result)
{
    if (result.feedback == Feedback::Error)
        throw dirpad::EInvalidOperation(result.message);
    if (result.feedback == Feedback::Beep)
        QApplication::beep();
    if (result.replaced) {
        m_scroller.restart();
    } else {
        if (result.change)
            updateScrollBars();
        if (result.caretMoved)
            ensureVisible(m_session.caret());
    }
    if (result.repaint) {
        measureView();
        viewport()->update();
    }
    if (result.change)
        tellTextChanged(*result.change);
    else if (result.caretMoved)
        tellCaretMoved();
}

// The text and the commands.

void TMemo::setTextBytes(std::string_view text)
{
    apply(m_session.replaceText(text));
}

void TMemo::loadFromFile(const std::string& path)
{
    const WaitCursor wait;
    apply(m_session.loadFile(path));
}

void TMemo::saveToFile(const std::string& path)
{
    const WaitCursor wait;
    m_session.saveFile(path);
}

void TMemo::setCaretPosition(std::uint64_t pos)
{
    apply(m_session.moveTo(pos, Extend::No));
}

void TMemo::setSelection(std::uint64_t anchor, std::uint64_t caret)
{
    apply(m_session.select(anchor, caret));
    m_selectionOffer.publish();
}

void TMemo::setHideSelection(bool hide)
{
    m_hideSelection = hide;
    viewport()->update();
}

void TMemo::undo()
{
    apply(m_session.undo());
}

void TMemo::redo()
{
    apply(m_session.redo());
}

void TMemo::copy() const
{
    if (!m_session.hasSelection())
        return;
    QGuiApplication::clipboard()->setMimeData(
        dirpad::controls::mimeForCopy(m_session.copy(), m_session.page()));
}

void TMemo::cut()
{
    copy();
    deleteSelection();
}

void TMemo::paste()
{
    pasteFrom(QClipboard::Clipboard);
}

void TMemo::pasteFrom(QClipboard::Mode mode)
{
    dropTransfer();
    m_transfer = dirpad::controls::startReading(mode, m_session.startPaste(),
        [this](ClipboardTransfer::Outcome outcome) { pasteReceived(outcome); });
    if (m_transfer) {
        m_session.pasteArriving(*this);
        return;
    }
    using Kind = dirpad::controls::ClipboardContent::Kind;
    const dirpad::controls::ClipboardContent content = dirpad::controls::clipboardContent(mode);
    if (content.kind == Kind::Copied) {
        apply(m_session.paste(content.copied));
    } else if (content.kind == Kind::Bytes) {
        apply(m_session.paste(content.bytes));
    } else if (content.kind == Kind::Text) {
        dirpad::editor::PastedText text = m_session.startPaste();
        try {
            text.appendUtf8(
                {content.utf8.constData(), static_cast<std::size_t>(content.utf8.size())});
            text.finish();
        } catch (const std::bad_alloc&) {
            throw dirpad::EInvalidOperation(
                std::string(dirpad::messageText(dirpad::Message::TextExceedsMemoCapacity)));
        }
        apply(m_session.pasteText(text));
    } else if (content.kind == Kind::Unreceived) {
        throw dirpad::EInvalidOperation(
            std::string(dirpad::messageText(dirpad::Message::ClipboardNotReceived)));
    }
}

void TMemo::pasteReceived(ClipboardTransfer::Outcome outcome)
{
    // Called by the transfer itself, which goes once it is back in the event loop.
    ClipboardTransfer* transfer = m_transfer.release();
    transfer->deleteLater();
    m_session.pasteEnded();
    dirpad::controls::callHandler([&] {
        switch (outcome) {
        case ClipboardTransfer::Outcome::Text:
            apply(m_session.pasteText(transfer->text()));
            return;
        case ClipboardTransfer::Outcome::Bytes:
            apply(m_session.paste(transfer->bytes()));
            return;
        case ClipboardTransfer::Outcome::Nothing:
        case ClipboardTransfer::Outcome::GivenUp:
            return;
        case ClipboardTransfer::Outcome::Failed:
            throw dirpad::EInvalidOperation(
                std::string(dirpad::messageText(dirpad::Message::ClipboardNotReceived)));
        case ClipboardTransfer::Outcome::OutOfMemory:
            throw dirpad::EInvalidOperation(
                std::string(dirpad::messageText(dirpad::Message::TextExceedsMemoCapacity)));
        }
    });
}

void TMemo::dropTransfer()
{
    m_transfer.reset();
    m_session.pasteEnded();
}

// A command that reads or replaces the whole text waits here for the paste on its way. The
// window goes on painting meanwhile, while the user's keys and clicks wait in their queue, as
// they would behind a paste that took no time; Esc, which the transfer hears itself, gives the
// paste up. The transfer's wait cursor shows.
void TMemo::awaitArrival()
{
    if (QWindow* shown = window()->windowHandle(); m_transfer && shown != nullptr)
        m_transfer->giveUpOnEscapeIn(*shown);
    while (m_transfer) {
        QCoreApplication::processEvents(
            QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
}

bool TMemo::canPaste() const
{
    return dirpad::controls::clipboardHasContent();
}

void TMemo::deleteSelection()
{
    apply(m_session.deleteSelection());
}

void TMemo::selectAll()
{
    setSelection(0, m_session.size());
}

bool TMemo::insertUnicode(const QString& text)
{
    const EditResult result = m_session.insert(text.toStdU32String());
    if (result.feedback == Feedback::Beep)
        return false;
    apply(result);
    return true;
}

// Screen readers.

void TMemo::tellTextChanged(const dirpad::editor::TextChange& change)
{
    if (!QAccessible::isActive())
        return;
    const auto offset
        = static_cast<int>(std::min<std::uint64_t>(m_session.characterOffset(change.at), INT_MAX));
    QAccessibleTextUpdateEvent changed(this, offset,
        dirpad::controls::toQString(change.removed, m_session.page()),
        dirpad::controls::toQString(change.inserted, m_session.page()));
    QAccessible::updateAccessibility(&changed);
    tellCaretMoved();
}

void TMemo::tellCaretMoved()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent moved(this,
        static_cast<int>(
            std::min<std::uint64_t>(m_session.characterOffset(m_session.caret()), INT_MAX)));
    QAccessible::updateAccessibility(&moved);
}

// Keys and input methods.

bool TMemo::event(QEvent* event)
{
    // The memo's own keys win over shortcuts of the window, as in every text field.
    if (event->type() == QEvent::ShortcutOverride
        && dirpad::controls::memoKeyOf(static_cast<QKeyEvent*>(event)).action != MemoAction::None) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

bool TMemo::focusNextPrevChild(bool next)
{
    // Tab moves the focus on, as it does from every other control of the window.
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    const dirpad::controls::MemoKey key = dirpad::controls::memoKeyOf(event);
    if (m_transfer) {
        // Esc only cancels a paste on its way; any other key of the editor cancels it too, and
        // then does what it does.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            dropTransfer();
            event->accept();
            return;
        }
        if (key.action != MemoAction::None)
            dropTransfer();
    }
    switch (key.action) {
    case MemoAction::None:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    case MemoAction::Undo:
        undo();
        break;
    case MemoAction::Redo:
        redo();
        break;
    case MemoAction::Cut:
        cut();
        break;
    case MemoAction::Copy:
        copy();
        break;
    case MemoAction::Paste:
        paste();
        break;
    case MemoAction::SelectAll:
        selectAll();
        break;
    case MemoAction::NewLine:
        apply(m_session.newLine());
        break;
    case MemoAction::Backspace:
        apply(m_session.backspace());
        break;
    case MemoAction::Delete:
        apply(m_session.deleteForward());
        break;
    case MemoAction::Move:
        if (const std::int64_t lines
            = dirpad::editor::pageScrollLines(key, static_cast<std::uint64_t>(visibleRows()))) {
            QScrollBar* bar = verticalScrollBar();
            bar->setValue(static_cast<int>(bar->value() + lines));
            m_session.setPageRows(static_cast<std::uint64_t>(lines < 0 ? -lines : lines));
        }
        apply(m_session.move(key.move, key.extend));
        if (key.extend == Extend::Yes)
            m_selectionOffer.publish();
        break;
    case MemoAction::Type:
        apply(m_session.type(event->text().toStdU32String()));
        break;
    }
    event->accept();
}

void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty())
        apply(m_session.type(event->commitString().toStdU32String()));
    // The text being composed is only drawn at the caret; the session holds nothing of it.
    m_preedit = event->preeditString();
    viewport()->update();
    event->accept();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const QPoint origin = viewport()->pos();
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImFont:
        return font();
    case Qt::ImCursorRectangle:
        return caretRect(m_session.caret()).translated(origin);
    case Qt::ImAnchorRectangle:
        return caretRect(m_session.anchor()).translated(origin);
    case Qt::ImMaximumTextLength:
        return {};
    case Qt::ImCurrentSelection:
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return dirpad::controls::inputMethodText(query, m_session);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// The mouse and the wheel.

void TMemo::mousePressEvent(QMouseEvent* event)
{
    dropTransfer();
    setFocus(Qt::MouseFocusReason);
    const TextPos pos = positionAtPoint(event->position().toPoint());
    switch (event->button()) {
    case Qt::LeftButton:
        apply(m_session.moveTo(
            pos, (event->modifiers() & Qt::ShiftModifier) != 0 ? Extend::Yes : Extend::No));
        m_dragging = true;
        m_dragPoint = event->position().toPoint();
        break;
    case Qt::MiddleButton:
        // The selection of the system, as every text field here pastes it.
        if (QGuiApplication::clipboard()->supportsSelection()) {
            apply(m_session.moveTo(pos, Extend::No));
            pasteFrom(QClipboard::Selection);
        }
        break;
    default:
        break;
    }
    event->accept();
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || (event->buttons() & Qt::LeftButton) == 0)
        return;
    m_dragPoint = event->position().toPoint();
    apply(m_session.moveTo(positionAtPoint(m_dragPoint), Extend::Yes));
    // Outside the view the selection goes on growing while the button is held.
    if (viewport()->rect().contains(m_dragPoint))
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start();
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        m_autoScroll.stop();
        m_selectionOffer.publish();
    }
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    apply(m_session.selectWordAt(positionAtPoint(event->position().toPoint())));
    m_selectionOffer.publish();
    m_dragging = false;
}

void TMemo::autoScroll()
{
    if (!m_dragging) {
        m_autoScroll.stop();
        return;
    }
    // The point outside the view names a line or a column just beyond it; placing the caret
    // there scrolls it into view, one step a tick.
    apply(m_session.moveTo(positionAtPoint(m_dragPoint), Extend::Yes));
}

void TMemo::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const dirpad::editor::WheelStep step = dirpad::editor::wheelStep(
        delta.x(), delta.y(), (event->modifiers() & Qt::ShiftModifier) != 0);
    if (step.steps == 0) {
        event->ignore();
        return;
    }
    if (step.sideways) {
        m_scroller.setHorizontalOffset(m_scroller.horizontalOffset()
            + static_cast<double>(step.steps) * dirpad::editor::kSidewaysStepWidths
                * m_glyphs->averageWidth());
    } else {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(static_cast<int>(
            std::clamp<std::int64_t>(bar->value() + step.steps, bar->minimum(), bar->maximum())));
    }
    event->accept();
}

// The editing menu and the focus.

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    using dirpad::controls::EditingCommand;
    setFocus(Qt::PopupFocusReason);
    const dirpad::controls::EditingMenuState state {
        m_session.canUndo(), m_session.hasSelection(), canPaste(), !m_session.empty()};
    dirpad::controls::popupEditingMenu(
        this, event->globalPos(), state, [this](EditingCommand command) {
            switch (command) {
            case EditingCommand::Undo:
                undo();
                break;
            case EditingCommand::Cut:
                cut();
                break;
            case EditingCommand::Copy:
                copy();
                break;
            case EditingCommand::Paste:
                paste();
                break;
            case EditingCommand::Delete:
                deleteSelection();
                break;
            case EditingCommand::SelectAll:
                selectAll();
                break;
            }
        });
    event->accept();
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_dragging = false;
    m_autoScroll.stop();
    viewport()->update();
}

// Painting.

void TMemo::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(viewport());
    const bool focused = hasFocus();
    const dirpad::controls::MemoPaintState state {m_session, *m_glyphs, palette(),
        firstVisibleLine(), viewport()->height(), double(viewport()->width()),
        m_scroller.horizontalOffset(),
        (focused || !m_hideSelection) ? m_session.selection() : TextRange {}};
    dirpad::controls::paintMemoText(painter, state);
    if (focused)
        dirpad::controls::paintMemoCaret(
            painter, state, caretRect(m_session.caret()), font(), m_preedit);
}

void TMemo::measureAhead()
{
    // A few milliseconds of work a tick, so that keys and paints go on in between.
    constexpr TextPos kBytesPerTick = TextPos {1} << 21;
    if (m_session.measureAhead(kBytesPerTick))
        m_measureAhead.start();
    updateScrollBars();
}

// Geometry and scrolling.

std::uint64_t TMemo::firstVisibleLine() const
{
    return m_scroller.firstVisibleLine();
}

int TMemo::visibleRows() const
{
    return m_scroller.visibleRows();
}

void TMemo::updateScrollBars()
{
    m_scroller.updateRanges();
    m_session.setPageRows(static_cast<std::uint64_t>(m_scroller.visibleRows()));
}

void TMemo::ensureVisible(TextPos pos)
{
    m_scroller.ensureVisible(pos);
}

QRect TMemo::caretRect(TextPos pos) const
{
    return m_scroller.caretRect(pos);
}

TextPos TMemo::positionAtPoint(QPoint point) const
{
    return m_scroller.positionAt(point);
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    measureView();
}

// The lines in view are measured whenever the view or the text changes, so that the scroll range
// follows them and painting changes nothing; the rest of a long text is measured in idle time.
void TMemo::measureView()
{
    m_scroller.measureView();
    if (!m_session.measuredInFull() && !m_measureAhead.isActive())
        m_measureAhead.start();
}

void TMemo::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        auto glyphs = std::make_unique<GlyphCache>(font());
        m_session.setMetrics(*glyphs);
        m_scroller.setGlyphs(*glyphs);
        m_glyphs = std::move(glyphs);
        updateScrollBars();
        measureView();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

void TMemo::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    measureView();
    viewport()->update();
}
