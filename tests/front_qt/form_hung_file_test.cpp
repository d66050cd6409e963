// The real window and a file on a share whose server never answers: a file that was listed and
// then became a link into the share, opened and saved through the window's own handlers. The
// share is a FUSE mount in a mount namespace of this test's own, which needs root.
#include "Unit1.h"
#include "controls/file_list_box.h"
#include "controls/label.h"
#include "controls/memo.h"
#include "front_qt/catching_application.h"
#include "support/file_bytes.h"
#include "support/hung_share.h"
#include "support/private_mounts.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <clocale>
#include <memory>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using dirpad::testing::contents;
using dirpad::testing::HungShare;
using dirpad::testing::write;

// Far longer than any step takes; a step that waits for the share fails at it.
constexpr std::chrono::seconds kDeadline {20};

struct Setup {
    std::optional<dirpad::testing::TempDir> dir;
    std::string start; // the directory the window lists
    std::string other; // a plain directory to save to
    std::unique_ptr<HungShare> hung;
    std::string whyNot;
};
Setup g_setup;

std::string prepare()
{
    if (::geteuid() != 0)
        return "mounting a hung share needs root; run the tests as root to cover this";
    if (!dirpad::testing::usePrivateMounts())
        return "no private mount namespace here";
    g_setup.dir.emplace("hung-file");
    if (!g_setup.dir->valid())
        return "mkdtemp failed";
    const std::string base = g_setup.dir->path();
    g_setup.start = base + "/start";
    g_setup.other = base + "/other";
    for (const std::string& dir : {g_setup.start, g_setup.other, base + "/share"}) {
        if (::mkdir(dir.c_str(), 0755) != 0)
            return "mkdir failed";
    }
    g_setup.hung = std::make_unique<HungShare>(base + "/share");
    return g_setup.hung->whyNot();
}

CatchingApplication& app()
{
    return *static_cast<CatchingApplication*>(QCoreApplication::instance());
}

// Answers each box that asks about the volume, in turn, by clicking the button with the
// caption given; records what each box showed.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::vector<QString> answers)
        : m_answers(std::move(answers))
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A click lands only once the box is on the screen. A box is marked once answered:
            // the next may well lie where it lay.
            if (!box || !box->isVisible() || box->property("answered").toBool() || m_answers.empty()
                || !box->windowHandle() || !box->windowHandle()->isExposed())
                return;
            box->setProperty("answered", true);
            seen.push_back({box->windowTitle(), box->text(), box->textFormat()});
            const QString answer = m_answers.front();
            m_answers.erase(m_answers.begin());
            for (QAbstractButton* button : box->buttons()) {
                captions.push_back(button->text());
                if (button->text() == answer)
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        m_poll.start();
    }
    struct Seen {
        QString title;
        QString text;
        Qt::TextFormat format;
    };
    std::vector<Seen> seen;
    std::vector<QString> captions;
    [[nodiscard]] bool allAnswered() const { return m_answers.empty(); }

private:
    QTimer m_poll;
    std::vector<QString> m_answers;
};

} // namespace

class FormHungFileTest : public QObject {
    Q_OBJECT

private:
    static void clickEntry(TFileListBox* list, int row, bool twice = false)
    {
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    void aFileInAHungShareNeverFreezesTheWindow()
    {
        if (!g_setup.whyNot.empty())
            QSKIP(g_setup.whyNot.c_str());
        write(g_setup.start + "/a.txt", "first\r\ntext");
        write(g_setup.start + "/b.txt", "second");
        write(g_setup.other + "/c.txt", "other");
        QCOMPARE(::chdir(g_setup.start.c_str()), 0);
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        clickEntry(form.FileListBox1, 0, true);
        QCOMPARE(form.Memo1->textBytes(), std::string("first\r\ntext"));
        const std::string label = g_setup.start + "/a.txt";
        QCOMPARE(form.Label1->caption(), label);

        // Listed as a file, b.txt now leads into the share.
        QCOMPARE(::unlink((g_setup.start + "/b.txt").c_str()), 0);
        QCOMPARE(::symlink("../share/b.txt", (g_setup.start + "/b.txt").c_str()), 0);
        const HungShare::Watch watch(*g_setup.hung, kDeadline);

        {
            // The user waits on once, then gives up.
            BoxAnswerer answerer({"Wait on", "Give up"});
            app().lastError.clear();
            QElapsedTimer took;
            took.start();
            clickEntry(form.FileListBox1, 1, true);
            qInfo("the load was given up after %lld ms", static_cast<long long>(took.elapsed()));
            QVERIFY(answerer.allAnswered());
            QCOMPARE(answerer.seen.size(), std::size_t {2});
            QCOMPARE(answerer.seen[0].title, QString("Volume not answering"));
            QCOMPARE(answerer.seen[0].text,
                "The volume of \"" + QString::fromStdString(g_setup.start)
                    + "/b.txt\" does not answer.\n\nWait on for it to load the file, or give up?");
            QCOMPARE(answerer.seen[0].format, Qt::PlainText);
            QCOMPARE(answerer.captions[0], QString("Wait on"));
            QCOMPARE(answerer.captions[1], QString("Give up"));
            QCOMPARE(app().lastError,
                "Cannot open file \"" + g_setup.start
                    + "/b.txt\". Its volume did not answer, and the load was given up");
            QCOMPARE(form.Memo1->textBytes(), std::string("first\r\ntext"));
            QCOMPARE(form.Label1->caption(), label);
        }

        {
            // A save into the share: given up, it is never reported as done.
            // b.txt, still listed as it was, is still selected.
            QCOMPARE(form.FileListBox1->selectedFilePath(), g_setup.start + "/b.txt");
            BoxAnswerer answerer({"Give up"});
            app().lastError.clear();
            QTest::mouseClick(form.Button2, Qt::LeftButton);
            QVERIFY(answerer.allAnswered());
            QCOMPARE(answerer.seen.size(), std::size_t {1});
            QVERIFY(answerer.seen[0].text.contains("Wait on for it to save the file"));
            QCOMPARE(app().lastError,
                "The save of \"" + g_setup.start
                    + "/b.txt\" was not confirmed: its volume did not answer. The file may still "
                      "hold its old text; save again once the volume answers.");
            QCOMPARE(form.Memo1->textBytes(), std::string("first\r\ntext"));
            QCOMPARE(form.Label1->caption(), label);
        }

        // The text goes on: saved into a plain directory, it is there whole.
        form.FileListBox1->changeDirectory(g_setup.other);
        clickEntry(form.FileListBox1, 0);
        app().lastError.clear();
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QCOMPARE(app().lastError, std::string());
        QCOMPARE(contents(g_setup.other + "/c.txt"), std::string("first\r\ntext"));
        QVERIFY(!g_setup.hung->released());
    }
};

int main(int argc, char** argv)
{
    // Before any thread starts: a new mount namespace needs a single-threaded process.
    g_setup.whyNot = prepare();
    std::setlocale(LC_ALL, "");
    CatchingApplication application(argc, argv);
    FormHungFileTest test;
    const int result = QTest::qExec(&test, argc, argv);
    (void)::chdir("/");
    // Letting the share go ends the calls still blocked in it, before the directory goes.
    g_setup.hung.reset();
    g_setup.dir.reset();
    return result;
}

#include "form_hung_file_test.moc"
