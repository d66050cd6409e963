#include "shell/form.h"

#include "controls/menu_press_through.h"
#include "shell/application.h"
#include "shell_core/form_description.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <utility>

namespace {

constexpr char kRightClickToForm[] = "dirpadRightClickToForm";

} // namespace

TForm::TForm(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("FormScrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The scroll area is the form's own surface, not a control: it never takes the focus.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setWidgetResizable(true);
    m_client = new QWidget;
    m_client->setObjectName(QStringLiteral("FormClient"));
    m_client->setAutoFillBackground(true);
    m_client->installEventFilter(this);
    m_scrollArea->setWidget(m_client);
    layout->addWidget(m_scrollArea);

    for (QKeySequence key : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &TForm::openContextMenuFromKeyboard);
    }
}

void TForm::setPopupMenu(QMenu* menu)
{
    m_popupMenu = menu;
    if (menu) {
        dirpad::front_qt::passPressesThrough(menu);
        dirpad::front_qt::stopOnGrayedItems(menu);
    }
}

void TForm::setDesignedBounds(const QRect& outer)
{
    m_designedOuter = outer;
    m_outerSizePending = true;
    move(outer.topLeft());
    resize(outer.size());
}

void TForm::setControls(
    const dirpad::shell_core::FormDescription& description, std::vector<QWidget*> controls)
{
    m_description = &description;
    m_controls = std::move(controls);
}

void TForm::changeScale(int numerator, int denominator)
{
    if (!m_description)
        return;
    const auto layout = dirpad::shell_core::layoutScaledBy(*m_description, numerator, denominator);
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const dirpad::shell_core::Bounds& b = layout[i];
        if (m_description->controls[i].kind == dirpad::shell_core::ControlKind::Label)
            m_controls[i]->move(b.left, b.top);
        else
            m_controls[i]->setGeometry(b.left, b.top, b.width, b.height);
    }
    updateScrollRange();
}

void TForm::scaleToFont()
{
    if (!m_description)
        return;
    const int measured
        = QFontMetrics(font()).size(Qt::TextSingleLine, QStringLiteral("0")).height();
    changeScale(measured, m_description->textHeight);
}

void TForm::routeRightClickToForm(QWidget* control)
{
    QList<QWidget*> targets = {control};
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        targets.append(area->viewport());
    for (QWidget* target : targets) {
        target->setProperty(kRightClickToForm, true);
        target->installEventFilter(this);
    }
}

QSize TForm::scrollRange() const
{
    QSize range(0, 0);
    for (QWidget* control : m_client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isHidden())
            continue;
        range = range.expandedTo(
            QSize(control->x() + control->width(), control->y() + control->height()));
    }
    return range;
}

void TForm::updateScrollRange()
{
    QSize range = scrollRange();
    if (m_client->minimumSize() == range)
        return;
    m_client->setMinimumSize(range);
    // The scroll area recomputes its bars on a layout request; asking now keeps the bars in step
    // with the controls.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_scrollArea, &request);
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // The context menu request that follows the press still reaches the control, and from
        // it the form.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton
            && watched->property(kRightClickToForm).toBool())
            return true;
        break;
    case QEvent::ContextMenu:
        // Such a control may accept the request without showing anything (a combo box does),
        // so it goes straight to the form.
        if (watched->property(kRightClickToForm).toBool()) {
            contextMenuEvent(static_cast<QContextMenuEvent*>(event));
            return true;
        }
        break;
    default:
        break;
    }
    if (watched == m_client && event->type() == QEvent::ChildAdded) {
        auto* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            child->installEventFilter(this);
    } else if (watched->isWidgetType() && watched->parent() == m_client) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            updateScrollRange();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm::event(QEvent* event)
{
    bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        fitOuterSize();
        break;
    default:
        break;
    }
    return result;
}

// The designed size is the outer size, frame included, but a frame's size is known only once a
// window manager has framed the window. Until then the client area takes the whole size, which is
// also the outer size where no window manager draws a frame.
void TForm::fitOuterSize()
{
    if (!m_outerSizePending || !isVisible() || windowState() != Qt::WindowNoState)
        return;
    QRect frame = frameGeometry();
    QSize margins = frame.size() - size();
    if (margins.isNull())
        return;
    m_outerSizePending = false;
    resize(m_designedOuter.size() - margins);
    move(m_designedOuter.topLeft());
}

// Closing the main form ends the program: the request to quit is queued, and the window stays as
// it is until the loop takes it. There is no question to the user.
void TForm::closeEvent(QCloseEvent* event)
{
    TApplication* app = TApplication::instance();
    if (!app || app->mainForm() != this || m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    m_closing = true;
    QMetaObject::invokeMethod(
        app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

// Reached by every right-click that no control takes for a menu of its own.
void TForm::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_popupMenu) {
        event->ignore();
        return;
    }
    QPoint where = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(0, 0))
                                                                  : event->globalPos();
    m_popupMenu->popup(where);
    event->accept();
}

// The context-menu key and Shift+F10 go to the control with the focus, as a right-click would;
// one without a menu of its own passes the request on to the form.
void TForm::openContextMenuFromKeyboard()
{
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != this)
        target = this;
    QPoint local = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    if (!target->rect().contains(local))
        local = QPoint(0, 0);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, local, target->mapToGlobal(local));
    QCoreApplication::sendEvent(target, &request);
}
