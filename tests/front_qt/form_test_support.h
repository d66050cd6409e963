// Helpers for driving the real window offscreen: menus and boxes that open in their own loops are
// caught from a timer, closed, and reported.
#pragma once

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace dirpad::test {

// The popup's address is kept only to compare it: a menu that deletes itself on close is gone.
struct SeenPopup {
    const QWidget* widget = nullptr;
    QPoint position;
    bool isMenu = false;
};

// Runs `action`, then returns the popup that it opened (closed again), if any.
inline SeenPopup popupOpenedBy(const std::function<void()>& action)
{
    SeenPopup seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            seen = {popup, popup->pos(), qobject_cast<QMenu*>(popup) != nullptr};
            popup->close();
        }
    });
    poll.start();
    action();
    (void)QTest::qWaitFor([&] { return seen.widget != nullptr; }, 500);
    return seen;
}

struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Closes every message box that opens while it lives, with its OK button, and keeps what it saw.
class BoxCloser {
public:
    BoxCloser()
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            m_boxes.push_back({true, box->windowTitle(), box->text(), box->textFormat(),
                box->icon(), static_cast<int>(box->buttons().size())});
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->close();
        });
        m_poll.start();
    }
    [[nodiscard]] const std::vector<SeenBox>& boxes() const { return m_boxes; }

private:
    QTimer m_poll;
    std::vector<SeenBox> m_boxes;
};

} // namespace dirpad::test
