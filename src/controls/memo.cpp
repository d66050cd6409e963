#include "controls/memo.h"

#include "base/exceptions.h"
#include "controls/call_handler.h"
#include "controls/glyph_cache.h"
#include "controls/memo_accessible.h"
#include "controls/memo_keys.h"
#include "controls/memo_painter.h"
#include "controls/qt_text.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

using dirpad::controls::GlyphCache;
using dirpad::controls::MemoAccessible;
using dirpad::controls::MemoAction;
using dirpad::editor::EditResult;
using dirpad::editor::Extend;
using dirpad::editor::Feedback;
using dirpad::editor::TextPos;
using dirpad::editor::TextRange;

namespace {

constexpr int kWheelLines = 3;
// The caret line's text around the caret that an input method is told, in bytes each way.
constexpr TextPos kSurroundingBytes = 256;

// The wait cursor for the length of a load or a save, taken down also when it fails.
class WaitCursor {
public:
    WaitCursor()
        : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown;
};

} // namespace

TMemo::TMemo(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_glyphs(std::make_unique<GlyphCache>(font()))
    , m_session(dirpad::CodePage::current(), *m_glyphs)
    , m_selectionOffer(*this, m_session)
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
        m_measuredWidth = 0;
        updateScrollBars();
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    } else {
        if (result.change)
            updateScrollBars();
        if (result.caretMoved)
            ensureVisible(m_session.caret());
    }
    if (result.repaint)
        viewport()->update();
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

void TMemo::saveToFile(const std::string& path) const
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
        dirpad::controls::mimeForBytes(m_session.copy(), m_session.page()));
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
    using Kind = dirpad::controls::ClipboardContent::Kind;
    const dirpad::controls::ClipboardContent content = dirpad::controls::clipboardContent(mode);
    if (content.kind == Kind::Bytes)
        apply(m_session.paste(content.bytes));
    else if (content.kind == Kind::Text)
        apply(m_session.pasteText(content.text));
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
        if (key.move == dirpad::editor::Move::PageUp
            || key.move == dirpad::editor::Move::PageDown) {
            // The view moves by a page and the caret with it, keeping its x.
            const int rows = visibleRows();
            const int sign = key.move == dirpad::editor::Move::PageUp ? -1 : 1;
            QScrollBar* bar = verticalScrollBar();
            bar->setValue(bar->value() + sign * rows);
            m_session.setPageRows(static_cast<std::uint64_t>(rows));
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
    const TextPos caret = m_session.caret();
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImFont:
        return font();
    case Qt::ImCursorRectangle:
        return caretRect(caret).translated(origin);
    case Qt::ImAnchorRectangle:
        return caretRect(m_session.anchor()).translated(origin);
    case Qt::ImMaximumTextLength:
        return QVariant();
    case Qt::ImCurrentSelection: {
        const TextRange range = m_session.selection();
        if (range.to - range.from > kSurroundingBytes * 256)
            return QString();
        return dirpad::controls::toQString(m_session.copy(), m_session.page());
    }
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: {
        // The caret's line near the caret: the whole of a long line would cost too much.
        const dirpad::editor::MemoLayout lay = m_session.layout();
        const dirpad::editor::LineSpan span = lay.spanAt(caret);
        const TextPos from = lay.boundary(
            std::max(span.start, caret > kSurroundingBytes ? caret - kSurroundingBytes : 0));
        const TextPos to = lay.boundary(std::min(span.end, caret + kSurroundingBytes));
        const auto units = [&](TextPos a, TextPos b) {
            return dirpad::controls::toQString(m_session.text(a, b), m_session.page());
        };
        if (query == Qt::ImSurroundingText)
            return units(from, to);
        if (query == Qt::ImCursorPosition)
            return static_cast<int>(units(from, caret).size());
        const TextPos anchor = std::clamp(m_session.anchor(), from, to);
        return static_cast<int>(units(from, anchor).size());
    }
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// The mouse and the wheel.

void TMemo::mousePressEvent(QMouseEvent* event)
{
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
    const bool sideways = (event->modifiers() & Qt::ShiftModifier) != 0
        || std::abs(delta.x()) > std::abs(delta.y());
    const int amount = sideways && delta.x() != 0 ? delta.x() : delta.y();
    if (amount == 0) {
        event->ignore();
        return;
    }
    // Three lines a notch; a finer wheel moves at least one.
    int lines = -amount * kWheelLines / 120;
    if (lines == 0)
        lines = amount > 0 ? -1 : 1;
    if (sideways) {
        setHorizontalOffset(horizontalOffset() + lines * 2 * m_glyphs->averageWidth());
    } else {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + lines);
    }
    event->accept();
}

// The editing menu and the focus.

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    setFocus(Qt::PopupFocusReason);
    const bool selected = m_session.hasSelection();
    const bool pastable = canPaste();

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MemoEditingMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [&](const QString& text, bool enabled, auto command) {
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this,
            [this, command] { dirpad::controls::callHandler([this, command] { command(this); }); });
    };
    add(tr("&Undo"), m_session.canUndo(), [](TMemo* memo) { memo->undo(); });
    menu->addSeparator();
    add(tr("Cu&t"), selected, [](TMemo* memo) { memo->cut(); });
    add(tr("&Copy"), selected, [](TMemo* memo) { memo->copy(); });
    add(tr("&Paste"), pastable, [](TMemo* memo) { memo->paste(); });
    add(tr("&Delete"), selected, [](TMemo* memo) { memo->deleteSelection(); });
    menu->addSeparator();
    add(tr("Select &All"), !m_session.empty(), [](TMemo* memo) { memo->selectAll(); });
    menu->popup(event->globalPos());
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

void TMemo::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const bool focused = hasFocus();
    const dirpad::controls::MemoPaintState state {m_session, *m_glyphs, palette(),
        firstVisibleLine(), viewport()->height(), double(viewport()->width()), horizontalOffset(),
        (focused || !m_hideSelection) ? m_session.selection() : TextRange {}};
    const double reached = dirpad::controls::paintMemoText(painter, state);
    if (reached > m_measuredWidth) {
        // The scroll range may grow only after painting.
        m_measuredWidth = reached;
        if (!m_scrollBarsPending) {
            m_scrollBarsPending = true;
            QMetaObject::invokeMethod(
                this, [this] { updateScrollBars(); }, Qt::QueuedConnection);
        }
    }
    if (focused)
        dirpad::controls::paintMemoCaret(
            painter, state, caretRect(m_session.caret()), font(), m_preedit);
}

// Geometry and scrolling.

std::uint64_t TMemo::firstVisibleLine() const
{
    return static_cast<std::uint64_t>(verticalScrollBar()->value());
}

int TMemo::visibleRows() const
{
    return std::max(1, viewport()->height() / m_glyphs->lineHeight());
}

double TMemo::contentWidth() const
{
    const std::uint64_t longest = m_session.longestLine();
    const double estimate = static_cast<double>(longest)
        * (longest > dirpad::editor::kShortLineLimit ? m_glyphs->pitch()
                                                     : m_glyphs->averageWidth());
    // Room for the caret after the last character.
    return std::max(estimate, m_measuredWidth) + m_glyphs->averageWidth();
}

void TMemo::growContentWidth(double x)
{
    if (x <= m_measuredWidth)
        return;
    m_measuredWidth = x;
    const double reach
        = horizontalScrollBar()->maximum() * double(m_horizontalScale) + viewport()->width();
    if (contentWidth() > reach)
        updateScrollBars();
}

void TMemo::updateScrollBars()
{
    m_scrollBarsPending = false;
    const int rows = visibleRows();
    m_session.setPageRows(static_cast<std::uint64_t>(rows));
    const std::uint64_t lines = m_session.lineCount();
    const std::uint64_t lastFirst = lines > std::uint64_t(rows) ? lines - std::uint64_t(rows) : 0;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(std::min<std::uint64_t>(lastFirst, INT_MAX)));
    vertical->setPageStep(rows);
    vertical->setSingleStep(1);

    // Pixels, in steps of a whole factor once the range would not fit a scroll bar's int.
    const double offset = horizontalOffset();
    const double room = std::max(0.0, contentWidth() - viewport()->width());
    constexpr double kLimit = INT_MAX / 2;
    m_horizontalScale = room > kLimit ? static_cast<int>(std::ceil(room / kLimit)) : 1;
    QScrollBar* horizontal = horizontalScrollBar();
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
    const dirpad::editor::MemoLayout lay = m_session.layout();
    const dirpad::editor::LineSpan span = lay.spanAt(pos);
    const auto rows = static_cast<std::uint64_t>(visibleRows());
    const std::uint64_t first = firstVisibleLine();
    if (span.line < first)
        verticalScrollBar()->setValue(
            static_cast<int>(std::min<std::uint64_t>(span.line, INT_MAX)));
    else if (span.line >= first + rows)
        verticalScrollBar()->setValue(
            static_cast<int>(std::min<std::uint64_t>(span.line - rows + 1, INT_MAX)));

    const double x = lay.xOf(span, pos);
    growContentWidth(x);
    const double width = viewport()->width();
    if (width < 1)
        return;
    const double offset = horizontalOffset();
    // A caret that leaves the view brings a third of a view of text with it.
    if (x < offset)
        setHorizontalOffset(x - width / 3);
    else if (x + 1 > offset + width)
        setHorizontalOffset(x + 1 - width * 2 / 3);
}

QRect TMemo::caretRect(TextPos pos) const
{
    const dirpad::editor::MemoLayout lay = m_session.layout();
    const dirpad::editor::LineSpan span = lay.spanAt(pos);
    const int height = m_glyphs->lineHeight();
    const double row = static_cast<double>(span.line) - static_cast<double>(firstVisibleLine());
    const double x = lay.xOf(span, pos) - horizontalOffset();
    return QRect(static_cast<int>(std::clamp(std::floor(x), -1e9, 1e9)),
        static_cast<int>(std::clamp(row * height, -1e9, 1e9)), 1, height);
}

TextPos TMemo::positionAtPoint(QPoint point) const
{
    const double row = std::floor(double(point.y()) / m_glyphs->lineHeight());
    const double line = std::clamp(static_cast<double>(firstVisibleLine()) + row, 0.0,
        static_cast<double>(m_session.lineCount() - 1));
    const dirpad::editor::MemoLayout lay = m_session.layout();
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
        auto glyphs = std::make_unique<GlyphCache>(font());
        m_session.setMetrics(*glyphs);
        m_glyphs = std::move(glyphs);
        m_measuredWidth = 0;
        updateScrollBars();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

void TMemo::scrollContentsBy(int, int)
{
    viewport()->update();
}
