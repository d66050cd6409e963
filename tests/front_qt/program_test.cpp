// The real program, build/dirpad, from outside: how it ends after a signal, without a display,
// and (on a private X server, when one can be started) after a click on "exit".
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <unistd.h>

namespace {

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
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

QString run(const QString& tool, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(tool, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A private X server without a window manager, for as long as the object lives.
class XServer {
public:
    XServer()
    {
        QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty() || xdotool().isEmpty()
            || QStandardPaths::findExecutable("xwininfo").isEmpty())
            return;
        m_server.start(xvfb,
            {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
        if (m_server.waitForReadyRead(10000))
            m_display = ":" + QString::fromUtf8(m_server.readLine()).trimmed();
    }
    ~XServer()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    [[nodiscard]] bool running() const { return !m_display.isEmpty(); }
    [[nodiscard]] static QString xdotool() { return QStandardPaths::findExecutable("xdotool"); }
    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.insert("DISPLAY", m_display);
        env.insert("LANG", "C.UTF-8");
        return env;
    }

private:
    QProcess m_server;
    QString m_display;
};

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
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
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
        dirpad.setProcessEnvironment(env);
        dirpad.start(program(), {});
        QVERIFY(dirpad.waitForFinished(10000));
        QCOMPARE(dirpad.exitStatus(), QProcess::NormalExit);
        QCOMPARE(dirpad.exitCode(), 1);
        QString written = QString::fromUtf8(dirpad.readAllStandardError());
        // What the toolkit said of the displays it tried stands in the box, on one line.
        QRegularExpression fatal("Application Error\nException EOutOfResources in module dirpad "
                                 "at [0-9A-F]{8}\\.\r\nCannot open the display: [^\r\n]*"
                                 "could not connect to display[^\r\n]*Available platform "
                                 "plugins are: [^\r\n]*xcb[^\r\n]*\\.\r\n");
        QVERIFY2(fatal.match(written).hasMatch(), qPrintable(written));
    }

    // With no window manager the window has no frame: its outer size is its client size.
    void on_an_x_server_the_window_stands_as_designed_and_exit_ends_it()
    {
        XServer x;
        if (!x.running())
            QSKIP("Xvfb, xdotool or xwininfo is not installed (scripts/setup.sh installs them)");
        QProcessEnvironment env = x.environment();
        QString xdotool = XServer::xdotool();
        QString xwininfo = QStandardPaths::findExecutable("xwininfo");
        QProcess dirpad;
        dirpad.setProcessEnvironment(env);
        dirpad.start(program(), {});
        QVERIFY(dirpad.waitForStarted());
        QString window = run(xdotool, {"search", "--sync", "--onlyvisible", "--name", "^.+$"}, env);
        QVERIFY2(!window.isEmpty(), "no window appeared");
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

    // A working directory that no longer exists cannot be shown by the lists: the form cannot be
    // built, which is fatal.
    void a_start_in_a_deleted_directory_is_fatal()
    {
        XServer x;
        if (!x.running())
            QSKIP("Xvfb, xdotool or xwininfo is not installed (scripts/setup.sh installs them)");
        QTemporaryDir parent;
        QString gone = parent.path() + "/gone";
        QVERIFY(QDir().mkdir(gone));
        QProcess dirpad;
        dirpad.setProcessEnvironment(x.environment());
        dirpad.setWorkingDirectory(gone);
        // The directory goes between entering it and starting the program.
        QByteArray path = QFile::encodeName(gone);
        dirpad.setChildProcessModifier([path] { ::rmdir(path.constData()); });
        dirpad.start(program(), {});
        QVERIFY(dirpad.waitForStarted());
        QVERIFY(!QDir(gone).exists());
        // The box is no-one's child: focus it by its title and press its OK button.
        QString box = run(XServer::xdotool(),
            {"search", "--sync", "--onlyvisible", "--name", "^Application Error$"},
            x.environment());
        QVERIFY2(!box.isEmpty(), "no fatal error box");
        run(XServer::xdotool(), {"windowfocus", "--sync", box.section('\n', 0, 0), "key", "Return"},
            x.environment());
        QVERIFY(dirpad.waitForFinished(10000));
        QCOMPARE(dirpad.exitCode(), 1);
        QString written = QString::fromUtf8(dirpad.readAllStandardError());
        QRegularExpression fatal("Application Error\nException EInOutError in module dirpad at "
                                 "[0-9A-F]{8}\\.\r\nFile not found\\.\r\n");
        QVERIFY2(fatal.match(written).hasMatch(), qPrintable(written));
    }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "program_test.moc"
