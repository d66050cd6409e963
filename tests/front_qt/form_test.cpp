// The real main window offscreen: its layout, keyboard, popup menu routing and scrolling.
#include "Unit1.h"
#include "controls/directory_list_box.h"
#include "controls/drive_combo_box.h"
#include "controls/file_list_box.h"
#include "controls/filter_combo_box.h"
#include "controls/label.h"
#include "controls/memo.h"
#include "front_qt/form_test_support.h"
#include "shell/application.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <memory>

using dirpad::test::popupOpenedBy;

// QtTest runs each private slot as a test and calls init() before and cleanup() after it, so each
// test gets its own form and may resize, rescale or refill it freely. Input is mostly sent to the
// form's window handle, so that Qt itself decides which control receives it.
class FormTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> m_form;
    // A handler may fail once the controls are real (nothing selected to save to); its box is
    // closed so that no test waits on it.
    std::unique_ptr<dirpad::test::BoxCloser> m_boxes;

    QPoint inForm(QWidget* w, QPoint local) { return w->mapTo(m_form.get(), local); }
    void rightClick(QWidget* w, QPoint local)
    {
        // The click goes to the native window, not to the control: Qt then finds the child under
        // the point and raises the context menu event as for a real mouse. The point must
        // therefore be in form coordinates, which inForm() supplies.
        QTest::mouseClick(m_form->windowHandle(), Qt::RightButton, {}, inForm(w, local));
    }
    void activate()
    {
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        // Being active is not enough for the tests that follow: key events sent to the window
        // handle reach a control once the window is also the application's focus window.
        QTRY_COMPARE(QGuiApplication::focusWindow(), m_form->windowHandle());
    }
    // Keys go where the focus is once the window has taken it back from a closed menu.
    void focus(QWidget* control)
    {
        control->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), control);
    }

private slots:
    void init()
    {
        // The closer must exist before the form, so that a message box raised while the form is
        // built or shown is closed too.
        m_boxes = std::make_unique<dirpad::test::BoxCloser>();
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        activate();
    }
    void cleanup()
    {
        // Taken down in the reverse order of init(), so a box opened while the form is destroyed
        // still finds the closer running.
        m_form.reset();
        m_boxes.reset();
    }

    void window_settings()
    {
        QCOMPARE(m_form->windowTitle(), QString::fromUtf8("檔案目錄修改區"));
        QCOMPARE(m_form->frameGeometry(), QRect(192, 107, 544, 375));
        QCOMPARE(m_form->font().pixelSize(), 11);
        QCOMPARE(m_form->font().family(), QStringLiteral("DejaVu Sans"));
        // This 13 is the text height that the scaling test passes to changeScale() as the old
        // size.
        QCOMPARE(QFontMetrics(m_form->font()).size(Qt::TextSingleLine, "0").height(), 13);
        QCOMPARE(m_form->Button1->text(), QStringLiteral("exit"));
        QCOMPARE(m_form->Button2->text(), QStringLiteral("save"));
        QCOMPARE(m_form->N1->text(), QString::fromUtf8("存檔"));
        QCOMPARE(m_form->N2->text(), QString::fromUtf8("離開"));
        QCOMPARE(m_form->PopupMenu1->actions().size(), 2);
        QCOMPARE(m_form->Label1->caption(), std::string("Label1"));
    }

    void controls_stand_as_designed_at_96_dpi()
    {
        struct Row {
            const char* name;
            QRect geometry;
        };
        const Row rows[] = {
            {"DriveComboBox1", {376, 8, 145, 19}},
            {"DirectoryListBox1", {376, 32, 145, 97}},
            {"FileListBox1", {376, 136, 145, 97}},
            {"FilterComboBox1", {376, 240, 145, 21}},
            {"Memo1", {40, 8, 321, 241}},
            {"Button1", {288, 312, 75, 25}},
            {"Button2", {192, 312, 75, 25}},
        };
        for (const Row& row : rows) {
            // The lookup goes by object name, so each name in the table must match the control's
            // objectName; a miss is reported with the name before the pointer is used.
            auto* control = m_form->findChild<QWidget*>(row.name);
            QVERIFY2(control, row.name);
            QCOMPARE(control->geometry(), row.geometry);
            QCOMPARE(control->font().pixelSize(), 11);
        }
        QCOMPARE(m_form->Label1->pos(), QPoint(40, 272));
        QCOMPARE(m_form->Label1->height(), 13);
        // The range ends at the furthest control edges: 376 + 145 = 521 across from the right-hand
        // column, and 312 + 25 = 337 down from the buttons. Both fit in the window, hence no
        // scroll bars.
        QCOMPARE(m_form->scrollRange(), QSize(521, 337));
        QVERIFY(!m_form->scrollArea()->horizontalScrollBar()->isVisible());
        QVERIFY(!m_form->scrollArea()->verticalScrollBar()->isVisible());
    }

    void focus_starts_in_the_drive_box_and_tabs_in_order()
    {
        QCOMPARE(QApplication::focusWidget(), m_form->DriveComboBox1);
        // Starts with the control after the drive box and ends with the drive box itself, so the
        // last Tab proves that the order wraps round. Shift+Tab from there must then step back to
        // Button2.
        const QList<QWidget*> order
            = {m_form->DirectoryListBox1, m_form->FileListBox1, m_form->FilterComboBox1,
                m_form->Memo1, m_form->Button1, m_form->Button2, m_form->DriveComboBox1};
        for (QWidget* next : order) {
            QTest::keyClick(m_form->windowHandle(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), m_form->Button2);
    }

    void tab_in_the_memo_moves_on_and_enter_breaks_the_line()
    {
        focus(m_form->Memo1);
        const std::string before = m_form->Memo1->textBytes();
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_form->Button1);
        QCOMPARE(m_form->Memo1->textBytes(), before);
        focus(m_form->Memo1);
        // Qt reports Shift+Tab as Key_Backtab, so the memo has to let this key through as well as
        // Key_Tab.
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), m_form->FilterComboBox1);

        focus(m_form->Memo1);
        // With the caret at 1, between the two letters, Enter must put both bytes of the break
        // there: "ab" becomes "a", CR LF, "b".
        m_form->Memo1->setTextBytes("ab");
        m_form->Memo1->setCaretPosition(1);
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Return);
        QCOMPARE(m_form->Memo1->textBytes(), std::string("a\r\nb"));
        QCOMPARE(m_form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(m_form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // No wrapping: a line wider than the memo stays one line, reached by scrolling.
        m_form->Memo1->setTextBytes(std::string(500, 'w'));
        QCOMPARE(m_form->Memo1->session().lineCount(), std::uint64_t {1});
        QVERIFY(m_form->Memo1->horizontalScrollBar()->maximum() > 0);
    }

    void enter_presses_only_the_focused_button_and_esc_none()
    {
        QSignalSpy save(m_form->Button2, &QPushButton::clicked);
        QSignalSpy exit(m_form->Button1, &QPushButton::clicked);
        // The file list has the focus here, so neither key may reach a button. Escape is tried
        // again on Button2, and the save count must still be 0 before Enter raises it to 1.
        focus(m_form->FileListBox1);
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Return);
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Escape);
        focus(m_form->Button2);
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Escape);
        QCOMPARE(save.size(), 0);
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Return);
        QCOMPARE(save.size(), 1);
        QCOMPARE(exit.size(), 0);
        // Only the focused button answers Enter; the other is not a default button.
        QVERIFY(!m_form->Button1->isDefault());
    }

    void right_click_opens_the_popup_menu_at_the_pointer()
    {
        QSignalSpy pressed(m_form->Button1, &QPushButton::clicked);
        const QList<QWidget*> controls = {m_form->DriveComboBox1, m_form->DirectoryListBox1,
            m_form->FileListBox1, m_form->FilterComboBox1, m_form->Button1, m_form->Button2,
            m_form->Label1, m_form->clientArea()};
        for (QWidget* control : controls) {
            // The client area's centre lies under the memo, which has a menu of its own. The point
            // (10, 300) is left of the controls, whose smallest x is 40, and so hits bare form.
            QPoint local
                = control == m_form->clientArea() ? QPoint(10, 300) : control->rect().center();
            auto seen = popupOpenedBy([&] { rightClick(control, local); });
            QVERIFY2(seen.widget == m_form->PopupMenu1, qPrintable(control->objectName()));
            QCOMPARE(seen.position, control->mapToGlobal(local));
            activate();
        }
        QCOMPARE(pressed.size(), 0);
    }

    void right_click_in_the_memo_opens_its_editing_menu()
    {
        // The focus starts on a button so that the last check means something: the right click
        // itself must have moved it to the memo.
        focus(m_form->Button1);
        auto seen = popupOpenedBy([&] { rightClick(m_form->Memo1->viewport(), QPoint(20, 20)); });
        QVERIFY(seen.widget);
        QVERIFY(seen.widget != m_form->PopupMenu1);
        QVERIFY(seen.isMenu);
        activate();
        QTRY_COMPARE(m_form->focusWidget(), m_form->Memo1);
    }

    void menu_key_and_shift_f10_open_at_the_client_top_left()
    {
        const QList<QKeyCombination> keys
            = {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)};
        for (QKeyCombination key : keys) {
            focus(m_form->FileListBox1);
            auto seen = popupOpenedBy([&] {
                QTest::keyClick(m_form->windowHandle(), key.key(), key.keyboardModifiers());
            });
            QVERIFY(seen.widget == m_form->PopupMenu1);
            // Opened from the keyboard, the menu ignores both the pointer and the focused control
            // and stands at the form's own (0, 0).
            QCOMPARE(seen.position, m_form->mapToGlobal(QPoint(0, 0)));
            activate();

            focus(m_form->Memo1);
            seen = popupOpenedBy([&] {
                QTest::keyClick(m_form->windowHandle(), key.key(), key.keyboardModifiers());
            });
            QVERIFY(seen.widget && seen.widget != m_form->PopupMenu1);
            activate();
        }
    }

    void popup_items_run_their_handlers()
    {
        QSignalSpy saved(m_form->N1, &QAction::triggered);
        auto seen = popupOpenedBy([&] { rightClick(m_form->clientArea(), QPoint(10, 300)); });
        QVERIFY(seen.widget);
        // popupOpenedBy() has already closed the menu that the right click opened, so it is opened
        // again to be clicked. popup() returns at once, which leaves the test free to send the
        // click.
        m_form->PopupMenu1->popup(m_form->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(m_form->PopupMenu1));
        QTest::mouseClick(m_form->PopupMenu1, Qt::LeftButton, {},
            m_form->PopupMenu1->actionGeometry(m_form->N1).center());
        QCOMPARE(saved.size(), 1);
        // A Western locale gives the Chinese captions no mnemonics.
        QCOMPARE(m_form->N1->text(), QString::fromUtf8("存檔"));
        QCOMPARE(m_form->N2->text(), QString::fromUtf8("離開"));
    }

    void larger_text_scales_the_layout_but_not_the_window()
    {
        m_form->changeScale(16, 13);
        // Edges are scaled by 16/13 and the size is taken between them. The memo's left 40 gives
        // 49 and its right 361 gives 444, so the width is 395; its top 8 gives 10 and its bottom
        // 249 gives 306, so the height is 296, where scaling 241 directly would round to 297.
        QCOMPARE(m_form->Memo1->geometry(), QRect(49, 10, 395, 296));
        QCOMPARE(m_form->DirectoryListBox1->geometry(), QRect(463, 39, 178, 120));
        QCOMPARE(m_form->Button2->pos(), QPoint(236, 384));
        QCOMPARE(m_form->Button1->pos(), QPoint(354, 384));
        QCOMPARE(m_form->DriveComboBox1->height(), 19);
        QCOMPARE(m_form->FilterComboBox1->height(), 21);
        QCOMPARE(m_form->frameGeometry().size(), QSize(544, 375));
        // The controls now reach 521 * 16 / 13 = 641 across and about 415 down, beyond the
        // unchanged 544 by 375 window, so both bars must appear.
        QTRY_VERIFY(m_form->scrollArea()->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(m_form->scrollArea()->verticalScrollBar()->isVisible());
    }

    void form_scrolls_when_smaller_than_its_controls()
    {
        QScrollBar* horizontal = m_form->scrollArea()->horizontalScrollBar();
        // The controls need 521 pixels: 500 is too narrow and brings the bar up, 600 is enough and
        // takes it away.
        m_form->resize(500, 375);
        QTRY_VERIFY(horizontal->isVisible());
        m_form->resize(600, 375);
        QTRY_VERIFY(!horizontal->isVisible());
        // The controls stay where they are when the window grows.
        QCOMPARE(m_form->Memo1->geometry(), QRect(40, 8, 321, 241));

        // A long caption widens the label, and the scroll range must follow it past the 600 pixels
        // that were enough a moment ago.
        m_form->Label1->setCaption(std::string(120, 'W'));
        QVERIFY(m_form->scrollRange().width() > 600);
        QTRY_VERIFY(horizontal->isVisible());
    }
};

int main(int argc, char** argv)
{
    // QTEST_MAIN would create a plain QApplication; the form runs under TApplication, which must
    // exist before any widget and outlive the tests.
    TApplication app(argc, argv);
    FormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "form_test.moc"
