// The application object offscreen: errors that leave an event end in the error box and the
// program goes on; the close operation ends the loop with exit code 0; an error that escapes
// start-up ends in the fatal error box with exit code 1.
#include "Unit1.h"
#include "base/exceptions.h"
#include "controls/call_handler.h"
#include "controls/memo.h"
#include "front_qt/form_test_support.h"
#include "shell/application.h"

#include <QProcess>
#include <QPushButton>
#include <functional>
#include <memory>
#include <new>

namespace {

// A control whose key handling fails, as a control whose operation raises an error does.
class FailingControl : public QWidget {
public:
    // Must be set before a key arrives: calling an empty std::function throws
    // std::bad_function_call, which is none of the errors the rows expect.
    std::function<void()> fail;
    int keys = 0;

    explicit FailingControl(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName("FailingControl");
        setFocusPolicy(Qt::StrongFocus);
        setGeometry(5, 290, 20, 20);
    }

protected:
    void keyPressEvent(QKeyEvent*) override
    {
        // Counted before the throw, so a key press whose handling fails still shows up in the
        // total.
        ++keys;
        fail();
    }
};

} // namespace

// QTest runs the private slots in the order they are declared, with init() before and cleanup()
// after each one and each data row. The application object outlives them all, so what a test does
// to it carries over to the next, while the window is new every time.
class ApplicationTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> m_form;

private slots:
    void init()
    {
        m_form = std::make_unique<TForm1>();
        m_form->show();
        m_form->activateWindow();
        // The tests send real key and mouse events and check the focus, so none starts before the
        // window is active.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }
    void cleanup() { m_form.reset(); }

    void title_follows_the_executable()
    {
        // The name comes from the running binary, so this test passes only while the executable is
        // called application_test. The box title checked further down rests on the same name.
        QCOMPARE(TApplication::instance()->title(), std::string("application_test"));
        QCOMPARE(QApplication::applicationName(), QStringLiteral("application_test"));
        QVERIFY(!QApplication::windowIcon().isNull());
        TApplication::instance()->setMainForm(m_form.get());
        QCOMPARE(m_form->windowIconText(), QStringLiteral("application_test"));
    }

    void an_error_in_an_event_shows_the_error_box_and_the_program_goes_on()
    {
        // One error to throw and the exact text the box must show for it, which may differ from
        // the error's own message.
        struct Row {
            const char* name;
            std::function<void()> fail;
            QString shown;
        };
        const Row rows[] = {
            {"message gets a full stop",
                [] { throw dirpad::EFOpenError("Cannot open file /tmp/<b>x</b>"); },
                "Cannot open file /tmp/<b>x</b>."},
            {"closing parenthesis stays",
                [] { throw dirpad::EInvalidOperation("List index out of bounds (3)"); },
                "List index out of bounds (3)"},
            {"empty message", [] { throw dirpad::EInOutError("", 0); }, ""},
            {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory."},
        };
        // Owned by its parent widget, so it goes when the form is destroyed.
        auto* control = new FailingControl(m_form->clientArea());
        control->show();
        for (const Row& row : rows) {
            // Made anew for each row and before the key is sent, so it is in place when the box
            // opens and the count of one below covers this row alone.
            dirpad::test::BoxCloser closer;
            control->fail = row.fail;
            control->setFocus();
            QTRY_COMPARE(QGuiApplication::focusWindow(), m_form->windowHandle());
            QTRY_COMPARE(QApplication::focusWidget(), control);
            // Sent to the window rather than to the control, so Qt itself routes the key to the
            // focus widget and the error leaves a normally delivered event.
            QTest::keyClick(m_form->windowHandle(), Qt::Key_A);
            QTRY_COMPARE(closer.boxes().size(), size_t(1));
            const dirpad::test::SeenBox& box = closer.boxes().front();
            QCOMPARE(box.title, QStringLiteral("application_test"));
            QCOMPARE(box.text, row.shown);
            // Plain text keeps the <b> tags of the first row visible as typed instead of turning
            // them into bold.
            QCOMPARE(box.format, Qt::PlainText);
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.buttons, 1);
            // The focus is back where it was, and the window takes keys again.
            QTRY_COMPARE(QApplication::focusWidget(), control);
        }
        // Four rows with one key each: no key was lost after a box, and none was delivered twice.
        QCOMPARE(control->keys, 4);
    }

    void an_error_in_a_handler_shows_the_error_box()
    {
        dirpad::test::BoxCloser closer;
        m_form->Memo1->setFocus();
        // Slots run in the order they were connected, so this one follows those the form connected
        // to the button earlier; hence the check of the last box below.
        connect(m_form->Button2, &QPushButton::clicked, this, [] {
            dirpad::front_qt::callHandler(
                [] { throw dirpad::EFCreateError("Cannot create file \"\""); });
        });
        QTest::mouseClick(m_form->Button2, Qt::LeftButton);
        QTRY_VERIFY(!closer.boxes().empty());
        // The message ends in a quotation mark and is expected unchanged, with no full stop added.
        QCOMPARE(closer.boxes().back().text, QStringLiteral("Cannot create file \"\""));
        QVERIFY(m_form->isVisible());
    }

    void an_error_that_escapes_start_up_is_fatal_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("creating the form") << "create"
                                           << "EInOutError"
                                           << "File not found.";
        QTest::newRow("showing the form") << "show"
                                          << "EFOpenError"
                                          << "Cannot open file x.";
    }
    void an_error_that_escapes_start_up_is_fatal()
    {
        QFETCH(QString, mode);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QProcess probe;
        // Run as a separate process because the exit code is part of what is tested. The probe
        // must lie in the same directory as this test.
        probe.start(QCoreApplication::applicationDirPath() + "/shell_startup_probe", {mode});
        QVERIFY(probe.waitForFinished(20000));
        // Checked first, since the exit code means nothing after a crash.
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 1);
        // For the "show" row this matches "Exception EFOpenError in module shell_startup_probe
        // at", eight upper-case hex digits and a full stop, then "Cannot open file x." on its own
        // line, both lines ending in CR LF.
        QRegularExpression text("^Exception " + kind
            + " in module shell_startup_probe at [0-9A-F]{8}\\.\r\n" + message + "\r\n$");
        QString shown = QString::fromUtf8(probe.readAllStandardOutput());
        QVERIFY2(shown.startsWith("Application Error|"), qPrintable(shown));
        // "Application Error|" is 18 characters long, so mid(18) is the box text without its
        // title.
        QVERIFY2(text.match(shown.mid(18)).hasMatch(), qPrintable(shown));
        QString written = QString::fromUtf8(probe.readAllStandardError());
        QVERIFY2(written.contains("Application Error\n" + shown.mid(18)), qPrintable(written));
    }

    // Last: leaving the loop this way ends every later loop of the test at once.
    void closing_the_main_form_ends_the_loop_with_exit_code_0()
    {
        TApplication::instance()->setMainForm(m_form.get());
        m_form->Memo1->setTextBytes("unsaved");
        // Queued with no delay, the click waits until exec() below is running; made directly, it
        // would come before there was a loop to end.
        QTimer::singleShot(0, m_form->Button1, &QPushButton::click);
        QEventLoop loop;
        int code = loop.exec();
        QCOMPARE(code, 0);
        // No question was asked, and the window stayed until the loop ended.
        QVERIFY(m_form->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
