#include "controls/menu_press_through.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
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

} // namespace

void passPressesThrough(QMenu* menu)
{
    const bool replayedByQt = QGuiApplicationPrivate::platformIntegration()
                                  ->styleHint(QPlatformIntegration::ReplayMousePressOutsidePopup)
                                  .toBool();
    if (!replayedByQt)
        menu->installEventFilter(new PressThrough(menu));
}

} // namespace dirpad::front_qt
