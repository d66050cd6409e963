/*
 * Connects the editing model to Qt. Keys, mouse and wheel go to m_controller, which answers with a
 * ViewUpdate; carryOut() then has the controller call back the view's own steps, such as
 * scrollBy(), redraw() and settle(). Changes made from code go to m_session, a reference into the
 * controller, and apply() wraps their EditResult into the same kind of update. Questions of
 * geometry are passed to m_scroller, and lines not yet measured are worked off by a timer, which
 * adjusts the scroll ranges as it goes.
 */
#include "controls/memo.h"

#include "controls/glyph_cache.h"
#include "controls/hang_box.h"
#include "controls/memo_accessible.h"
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
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

using dirpad::editor::EditResult;
using dirpad::editor::Extend;
using dirpad::editor::Feedback;
using dirpad::editor::MemoAction;
using dirpad::editor::TextPos;
using dirpad::editor::TextRange;
using dirpad::editor::ViewUpdate;
using dirpad::front_qt::ClipboardTransfer;
using dirpad::front_qt::GlyphCache;
using dirpad::front_qt::MemoAccessible;
using dirpad::front_qt::WaitCursor;

// The order of the members matters: the controller takes the glyph cache by reference, m_session
// refers to the controller's session, and the selection offer and the scroller are built on both.
// Declaring them in another order would hand out references to objects that do not exist yet.
TMemo::TMemo(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_glyphs(std::make_unique<GlyphCache>(font()))
    , m_controller(dirpad::CodePage::current(), *m_glyphs,
          QGuiApplication::clipboard()->supportsSelection() ? dirpad::editor::SystemSelection::Yes
                                                            : dirpad::editor::SystemSelection::No)
    , m_session(m_controller.session())
    , m_selectionOffer(*this, m_session)
    , m_scroller(*this, m_session, *m_glyphs)
{
    m_hangBox = std::make_unique<dirpad::front_qt::HangBox>(this);
    m_deadline = std::make_unique<dirpad::editor::FileDeadline>(*m_hangBox);
    // The session is given a plain pointer; the deadline, and the box it asks through, stay owned
    // by the memo.
    m_session.setFileDeadline(m_deadline.get());
    MemoAccessible::install();
    dirpad::front_qt::WaylandClipboardTransfer::follow();
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    m_autoScroll.setInterval(dirpad::editor::kDragRepeatMs);
    connect(&m_autoScroll, &QTimer::timeout, this, &TMemo::autoScroll);
    // A single shot with interval 0 fires once when the event loop gets round to it;
    // measureAhead() starts it again while work remains.
    m_measureAhead.setSingleShot(true);
    m_measureAhead.setInterval(0);
    connect(&m_measureAhead, &QTimer::timeout, this, &TMemo::measureAhead);
    updateScrollBars();
}

TMemo::~TMemo() = default;

void TMemo::beep()
{
    QApplication::beep();
}

// The vertical sum is formed in 64 bits and clamped to the bar's range before the cast to int:
// with the bar at 10 and a minimum of 0, -15 lines gives -5 and so 0. Columns are turned into a
// distance by the average glyph width and added to the scroller's own offset.
void TMemo::scrollBy(std::int64_t lines, std::int64_t columns)
{
    if (lines != 0) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(static_cast<int>(
            std::clamp<std::int64_t>(bar->value() + lines, bar->minimum(), bar->maximum())));
    }
    if (columns != 0) {
        m_scroller.setHorizontalOffset(m_scroller.horizontalOffset()
            + static_cast<double>(columns) * m_glyphs->averageWidth());
    }
}

// The range is not used: the whole viewport is repainted, after the lines in it have been
// measured.
void TMemo::redraw(TextRange /*range*/)
{
    measureView();
    viewport()->update();
}

// tellTextChanged() reports the caret as well, so the caret is reported here only when the text
// did not change.
void TMemo::settle(const ViewUpdate& update)
{
    if (update.change)
        tellTextChanged(*update.change);
    else if (update.caretMoved)
        tellCaretMoved();
}

// The text and the commands.

void TMemo::setTextBytes(std::string_view text)
{
    apply(m_session.replaceText(text));
}

void TMemo::loadFromFile(const std::string& path)
{
    // The wait cursor lasts until the function returns, so it also covers bringing the view up to
    // date.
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
    // Published after the update, so that the offer is made from the new selection.
    m_selectionOffer.publish();
}

void TMemo::setHideSelection(bool hide)
{
    m_controller.setHideSelection(
        hide ? dirpad::editor::HideSelection::Yes : dirpad::editor::HideSelection::No);
    viewport()->update();
}

void TMemo::undo()
{
    carryOut(m_controller.command(MemoAction::Undo));
}

void TMemo::redo()
{
    carryOut(m_controller.command(MemoAction::Redo));
}

void TMemo::deleteSelection()
{
    carryOut(m_controller.command(dirpad::editor::EditingCommand::Delete));
}

void TMemo::selectAll()
{
    carryOut(m_controller.command(MemoAction::SelectAll));
}

bool TMemo::insertUnicode(const QString& text)
{
    const EditResult result = m_session.insert(text.toStdU32String());
    // A refused insertion ends here: its result is not applied, so the caller learns of it from
    // the return value and the view takes no step.
    if (result.feedback == Feedback::Beep)
        return false;
    apply(result);
    return true;
}

// Screen readers.

void TMemo::tellTextChanged(const dirpad::editor::TextChange& change)
{
    // Without an active reader the offset and both string conversions are skipped.
    if (!QAccessible::isActive())
        return;
    // Qt's events count in characters and hold an int, so the session's position is converted and
    // then held at INT_MAX.
    const auto offset
        = static_cast<int>(std::min<std::uint64_t>(m_session.characterOffset(change.at), INT_MAX));
    QAccessibleTextUpdateEvent changed(this, offset,
        dirpad::front_qt::toQString(change.removed, m_session.page()),
        dirpad::front_qt::toQString(change.inserted, m_session.page()));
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
        && dirpad::front_qt::memoKeyOf(static_cast<QKeyEvent*>(event)).action != MemoAction::None) {
        // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press, which
        // then reaches keyPressEvent(), instead of triggering the shortcut.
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
    const dirpad::front_qt::NeutralKey key = dirpad::front_qt::neutralKeyOf(event);
    const ViewUpdate update = m_controller.key(key.key, key.modifiers, key.text);
    if (!update.handled) {
        // The base class decides whether an unhandled key is accepted, so the event is not touched
        // after this.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    carryOut(update);
    event->accept();
}

// The mouse and the wheel.

namespace {

dirpad::editor::MouseButton mouseButtonOf(Qt::MouseButton button)
{
    using dirpad::editor::MouseButton;
    switch (button) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    case Qt::RightButton:
        return MouseButton::Right;
    default:
        return MouseButton::Other;
    }
}

} // namespace

void TMemo::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    // The scroller's viewport is handed over afresh with each mouse call, because the same point
    // means another text position once the view has scrolled.
    carryOut(m_controller.press(mouseButtonOf(event->button()), point.x(), point.y(),
        dirpad::front_qt::keyModifiersOf(event->modifiers()), m_scroller.viewport()));
    event->accept();
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_controller.dragging() || (event->buttons() & Qt::LeftButton) == 0)
        return;
    const QPoint point = event->position().toPoint();
    carryOut(m_controller.mouseMove(
        point.x(), point.y(), dirpad::editor::LeftHeld::Yes, m_scroller.viewport()));
    // Outside the view the selection goes on growing while the button is held.
    if (!m_controller.dragRepeats(m_scroller.viewport()))
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start();
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button drags, so letting go of another one meanwhile leaves the repeat
    // running.
    if (event->button() == Qt::LeftButton)
        m_autoScroll.stop();
    carryOut(m_controller.release(mouseButtonOf(event->button())));
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double-click in place of the second press. For the other buttons it is treated as
    // a plain press, so that two quick middle clicks count as two.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    carryOut(m_controller.doublePress(dirpad::editor::MouseButton::Left, point.x(), point.y(),
        dirpad::front_qt::keyModifiersOf(event->modifiers()), m_scroller.viewport()));
}

void TMemo::autoScroll()
{
    // The timer also stops itself, since the pointer may have come back or the drag ended without
    // another mouse move.
    if (!m_controller.dragRepeats(m_scroller.viewport())) {
        m_autoScroll.stop();
        return;
    }
    // One step a tick.
    carryOut(m_controller.dragTick(m_scroller.viewport()));
}

void TMemo::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const ViewUpdate update = m_controller.wheel(
        delta.x(), delta.y(), dirpad::front_qt::keyModifiersOf(event->modifiers()));
    // An ignored wheel event is offered to the parent widget.
    if (!update.handled) {
        event->ignore();
        return;
    }
    carryOut(update);
    event->accept();
}

// The editing menu and the focus.

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    using dirpad::editor::Pastable;
    setFocus(Qt::PopupFocusReason);
    // The menu's state is taken as it opens; the chosen command goes through the controller and
    // carryOut() like one from a key.
    dirpad::front_qt::popupEditingMenu(this, event->globalPos(),
        m_controller.menuState(canPaste() ? Pastable::Yes : Pastable::No),
        [this](
            dirpad::front_qt::EditingCommand command) { carryOut(m_controller.command(command)); });
    event->accept();
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    carryOut(m_controller.focusIn());
}

void TMemo::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // A drag must not go on scrolling a memo that has lost the focus.
    m_autoScroll.stop();
    carryOut(m_controller.focusOut());
}

// Painting.

void TMemo::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(viewport());
    // Text and caret are painted from one state, so both use the same first line and horizontal
    // offset. The caret comes second, to lie over the text, and only while the controller has the
    // focus.
    const dirpad::front_qt::MemoPaintState state {m_session, *m_glyphs, palette(),
        firstVisibleLine(), viewport()->height(), double(viewport()->width()),
        m_scroller.horizontalOffset(), m_controller.shownSelection()};
    dirpad::front_qt::paintMemoText(painter, state);
    if (m_controller.focused())
        dirpad::front_qt::paintMemoCaret(
            painter, state, caretRect(m_session.caret()), font(), m_preedit);
}

void TMemo::measureAhead()
{
    // A few milliseconds of work a tick, so that keys and paints go on in between.
    constexpr TextPos kBytesPerTick = TextPos {1} << 21;
    // A true result asks for another tick. At 1 << 21 = 2,097,152 bytes a tick, 10 MiB of
    // unmeasured text takes about five ticks, and the scroll ranges are refreshed after each.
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

// The controller's page size is set along with the ranges, so that paging follows the rows now
// visible after a resize or a font change.
void TMemo::updateScrollBars()
{
    m_scroller.updateRanges();
    m_controller.setPageRows(static_cast<std::uint64_t>(m_scroller.visibleRows()));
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
    // Measuring ahead starts only when something is left to measure and no tick is already
    // pending.
    if (!m_session.measuredInFull() && !m_measureAhead.isActive())
        m_measureAhead.start();
}

void TMemo::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The session and the scroller are pointed at the new cache before the move frees the old
        // one; the other way round they would refer to a destroyed object. Ranges and lines are
        // then worked out again, as both depend on the font.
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

// The deltas are not used: nothing is shifted on screen. The lines now in view are measured first
// and then the whole viewport is repainted.
void TMemo::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    measureView();
    viewport()->update();
}
