#include "controls/menu_press_through.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>

namespace dirpad::front_qt {

namespace {

class PressThrough final : public QObject {
public:
    explicit PressThrough(QMenu* menu)
        : QObject(menu)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto* menu = static_cast<QMenu*>(watched);
        const auto& press = static_cast<const QMouseEvent&>(*event);
        if (menu->rect().contains(press.position().toPoint()))
            return false;
        const QPointF global = press.globalPosition();
        const QPointer<QWidget> window
            = menu->parentWidget() ? menu->parentWidget()->window() : nullptr;
        menu->hide();
        QWidget* target = QApplication::widgetAt(global.toPoint());
        // Only within the menu's own window: a press elsewhere closes the menu and no more.
        if (!target || !window || target->window() != window)
            return true;
        const QPointF local = target->mapFromGlobal(global);
        QMouseEvent down(QEvent::MouseButtonPress, local, global, press.button(), press.buttons(),
            press.modifiers());
        QApplication::sendEvent(target, &down);
        // The release that follows went to the menu's grab: the press is handed on as a click.
        QMouseEvent up(QEvent::MouseButtonRelease, local, global, press.button(), Qt::NoButton,
            press.modifiers());
        if (target)
            QApplication::sendEvent(target, &up);
        return true;
    }
};

// The application's style, but for the arrow keys over a menu's grayed items.
class GrayedItemsStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* returned) const override
    {
        if (hint == QStyle::SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Return or Enter on a grayed item closes the menu and chooses nothing, as in a Windows menu.
class GrayedReturn final : public QObject {
public:
    explicit GrayedReturn(QMenu* menu)
        : QObject(menu)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<const QKeyEvent*>(event)->key();
        auto* menu = static_cast<QMenu*>(watched);
        const QAction* active = menu->activeAction();
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !active || active->isEnabled())
            return false;
        menu->close();
        return true;
    }
};

} // namespace

void stopOnGrayedItems(QMenu* menu)
{
    menu->installEventFilter(new GrayedReturn(menu));
    // One for the run, kept by the application: a widget does not own the style it is given.
    static auto* const style = [] {
        auto* made = new GrayedItemsStyle;
        made->setParent(qApp);
        return made;
    }();
    menu->setStyle(style);
}

void passPressesThrough(QMenu* menu)
{
    const bool replayedByQt = QGuiApplicationPrivate::platformIntegration()
                                  ->styleHint(QPlatformIntegration::ReplayMousePressOutsidePopup)
                                  .toBool();
    if (!replayedByQt)
        menu->installEventFilter(new PressThrough(menu));
}

} // namespace dirpad::front_qt
