// The real program, build/dirpad, from outside: how it ends after a signal, without a display,
// and (on a private X server, when one can be started) after a click on "exit".
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

// Without DIRPAD_BUILD_DIR this gives "/dirpad", so the variable has to be set for the tests to
// find the built program.
QString program()
{
    return qEnvironmentVariable("DIRPAD_BUILD_DIR") + "/dirpad";
}

// True once the program has put its own handler on `signal`, so that the signal can no longer
// kill it outright.
bool catches(qint64 pid, int signal)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // Files in /proc report size 0, so the text is read in one go rather than by size. SigCgt is a
    // hexadecimal mask with signal n at bit n - 1: SIGTERM, 15, is bit 14, mask 0x4000.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// Gives the tool's trimmed standard output. A tool that cannot start or prints nothing within the
// 10 seconds yields an empty string, so callers check the text and not an exit code.
QString run(const QString& tool, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(tool, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs this with the test of the same name without "_data" and runs that once per row;
    // QFETCH finds the column by its name, "signal".
    void a_signal_ends_the_program_like_a_close_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void a_signal_ends_the_program_like_a_close()
    {
        QFETCH(int, signal);
        QProcess dirpad;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        dirpad.setProcessEnvironment(env);
        dirpad.start(program(), {});
        QVERIFY(dirpad.waitForStarted());
        // Sent before the handler is in place, the signal would kill the program, and exitStatus()
        // would be CrashExit.
        QTRY_VERIFY_WITH_TIMEOUT(catches(dirpad.processId(), signal), 10000);
        ::kill(static_cast<pid_t>(dirpad.processId()), signal);
        QVERIFY(dirpad.waitForFinished(10000));
        QCOMPARE(dirpad.exitStatus(), QProcess::NormalExit);
        QCOMPARE(dirpad.exitCode(), 0);
    }

    void without_a_display_the_fatal_text_goes_to_stderr()
    {
        QProcess dirpad;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Any of the three, inherited from the caller, could give the program a display or a
        // platform that needs none, and it would start normally.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
        dirpad.setProcessEnvironment(env);
        dirpad.start(program(), {});
        QVERIFY(dirpad.waitForFinished(10000));
        QCOMPARE(dirpad.exitStatus(), QProcess::NormalExit);
        QCOMPARE(dirpad.exitCode(), 1);
        QString written = QString::fromUtf8(dirpad.readAllStandardError());
        // The address varies, so any eight hexadecimal digits match. The pattern is not anchored,
        // which leaves room for other output around the message.
        QRegularExpression fatal("Application Error\nException EOutOfResources in module dirpad "
                                 "at [0-9A-F]{8}\\.\r\nCannot open the display\\.\r\n");
        QVERIFY2(fatal.match(written).hasMatch(), qPrintable(written));
    }

    // With no window manager the window has no frame: its outer size is its client size.
    void on_an_x_server_the_window_stands_as_designed_and_exit_ends_it()
    {
        QString xvfb = QStandardPaths::findExecutable("Xvfb");
        QString xdotool = QStandardPaths::findExecutable("xdotool");
        QString xwininfo = QStandardPaths::findExecutable("xwininfo");
        if (xvfb.isEmpty() || xdotool.isEmpty() || xwininfo.isEmpty())
            QSKIP("Xvfb, xdotool or xwininfo is not installed (scripts/setup.sh installs them)");
        QProcess server;
        // With -displayfd 1 Xvfb picks a free display number and writes it to its standard output
        // once it is ready, so reading that line also waits for the server: "99" becomes ":99".
        server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        QVERIFY(server.waitForReadyRead(10000));
        QString display = ":" + QString::fromUtf8(server.readLine()).trimmed();
        // A failing check returns early, so the guard stops the server on every way out. It is
        // declared before the program's QProcess, which is therefore destroyed first, while the
        // server still runs.
        auto stopServer = qScopeGuard([&] {
            server.terminate();
            server.waitForFinished(5000);
        });

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // An inherited platform such as "offscreen" would keep the window off this server.
        env.remove("QT_QPA_PLATFORM");
        env.insert("DISPLAY", display);
        env.insert("LANG", "C.UTF-8");
        QProcess dirpad;
        dirpad.setProcessEnvironment(env);
        dirpad.start(program(), {});
        QVERIFY(dirpad.waitForStarted());
        // --sync waits for a visible window with a non-empty name; run() bounds that wait, and an
        // empty result means none came.
        QString window = run(xdotool, {"search", "--sync", "--onlyvisible", "--name", "^.+$"}, env);
        QVERIFY2(!window.isEmpty(), "no window appeared");
        // The search prints one id per line when several windows match; the first is taken.
        window = window.section('\n', 0, 0);
        QString info = run(xwininfo, {"-id", window}, env);
        QVERIFY2(info.contains("Absolute upper-left X:  192"), qPrintable(info));
        QVERIFY2(info.contains("Absolute upper-left Y:  107"), qPrintable(info));
        QVERIFY2(info.contains("Width: 544") && info.contains("Height: 375"), qPrintable(info));
        QVERIFY2(info.contains(QString::fromUtf8("檔案目錄修改區")), qPrintable(info));

        // The middle of "exit", at 288, 312 (75 x 25) in the client area.
        run(xdotool, {"mousemove", "--sync", "517", "431", "click", "1"}, env);
        QVERIFY(dirpad.waitForFinished(10000));
        QCOMPARE(dirpad.exitStatus(), QProcess::NormalExit);
        QCOMPARE(dirpad.exitCode(), 0);
    }
};

// The program runs as a separate process, so the test itself needs no GUI application and no
// display.
QTEST_GUILESS_MAIN(ProgramTest)
#include "program_test.moc"
