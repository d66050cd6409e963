// The drive combo in the real window, on real volumes: a tmpfs and a network share whose server
// is gone (a FUSE mount of type fuse.sshfs whose daemon has hung up, which answers every access
// with ENOTCONN). Both are mounted in a mount namespace of this test's own, so nothing else on the
// machine sees them; that needs root.
#include "Unit1.h"
#include "editor/memo.h"
#include "navigator/directory_list.h"
#include "navigator/directory_list_box.h"
#include "navigator/drive_combo_box.h"
#include "navigator/file_list_box.h"
#include "ui/catching_application.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Mounts {
    std::string base;  // a plain directory on "/"
    std::string start; // the directory the program starts in
    std::string ram;   // a tmpfs
    std::string dead;  // the dead share
    std::string whyNot;
};
Mounts g_mounts;

std::string mountAll()
{
    if (::geteuid() != 0)
        return "mounting a tmpfs and a dead share needs root; run the tests as root to cover this";
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "no private mount namespace here";
    char base[] = "/tmp/dirpad-drives-XXXXXX";
    if (!::mkdtemp(base))
        return "mkdtemp failed";
    g_mounts.base = base;
    g_mounts.start = g_mounts.base + "/start";
    g_mounts.ram = g_mounts.base + "/ram";
    g_mounts.dead = g_mounts.base + "/dead share";
    for (const std::string& dir : {g_mounts.start, g_mounts.ram, g_mounts.dead}) {
        if (::mkdir(dir.c_str(), 0755) != 0)
            return "mkdir failed";
    }
    if (::mount("dirpadram", g_mounts.ram.c_str(), "tmpfs", 0, "size=1m") != 0)
        return "tmpfs mount failed";
    if (::mkdir((g_mounts.ram + "/sub").c_str(), 0755) != 0)
        return "mkdir in the tmpfs failed";
    if (FILE* file = std::fopen((g_mounts.ram + "/note.txt").c_str(), "w"))
        std::fclose(file);
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0)
        return "no /dev/fuse here";
    const std::string options = "fd=" + std::to_string(fuse) + ",rootmode=40000,user_id=0,group_id=0";
    const int mounted = ::mount("Dead.Host:/Share", g_mounts.dead.c_str(), "fuse.sshfs",
        MS_NOSUID | MS_NODEV, options.c_str());
    ::close(fuse); // the "daemon" hangs up: the share is dead from here on
    return mounted == 0 ? std::string() : "fuse mount failed";
}

std::string workingDirectory()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

int entryOf(const TDriveComboBox& combo, const std::string& drive)
{
    const auto& entries = combo.driveList().entries();
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.drive == drive; });
    return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
}

CatchingApplication& app() { return *static_cast<CatchingApplication*>(QCoreApplication::instance()); }

} // namespace

class FormDriveListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> m_form;

    // Picks a row of the combo's opened list with the mouse, as a user does.
    void pick(int row)
    {
        TDriveComboBox* combo = m_form->DriveComboBox1;
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        QTest::qWait(450); // the opened list ignores clicks for a double-click interval
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QTRY_VERIFY(!view->isVisible());
        QTest::qWait(10); // the choice runs once the list has closed
    }
    [[nodiscard]] std::uint64_t rebuilds() const { return m_form->DirectoryListBox1->entries().generation(); }

private slots:
    void init()
    {
        if (!g_mounts.whyNot.empty())
            QSKIP(g_mounts.whyNot.c_str());
        QCOMPARE(::chdir(g_mounts.start.c_str()), 0);
        app().lastError.clear();
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void cleanup() { m_form.reset(); }

    void lists_real_volumes_with_the_start_volume_selected()
    {
        TDriveComboBox* combo = m_form->DriveComboBox1;
        QCOMPARE(combo->drive(), std::string("/"));
        QCOMPARE(combo->currentIndex(), 0);
        const auto& entries = combo->driveList().entries();
        const int ram = entryOf(*combo, g_mounts.ram);
        const int dead = entryOf(*combo, g_mounts.dead);
        QVERIFY(ram > 0 && dead > 0);
        QCOMPARE(entries[ram].text, g_mounts.ram + " []");
        QCOMPARE(entries[ram].glyph, dirpad::navigator::DriveGlyph::Ram);
        QCOMPARE(entries[dead].text, g_mounts.dead + " dead.host:/share");
        QCOMPARE(entries[dead].glyph, dirpad::navigator::DriveGlyph::Network);
        QCOMPARE(m_form->DirectoryListBox1->directory(), g_mounts.start);
    }

    void choosing_the_ram_disk_moves_both_lists_there()
    {
        pick(entryOf(*m_form->DriveComboBox1, g_mounts.ram));
        QCOMPARE(app().lastError, std::string());
        QCOMPARE(m_form->DirectoryListBox1->directory(), g_mounts.ram);
        QCOMPARE(m_form->FileListBox1->directory(), g_mounts.ram);
        QCOMPARE(m_form->FileListBox1->items(), std::vector<std::string>{"note.txt"});
        QCOMPARE(workingDirectory(), g_mounts.ram);

        // A file saved now lands on the ram disk.
        TFileListBox* files = m_form->FileListBox1;
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(files->model()->index(0, 0)).center());
        QCOMPARE(files->selectedFilePath(), g_mounts.ram + "/note.txt");
        m_form->Memo1->setTextBytes("saved on the ram disk\r\n");
        QTest::mouseClick(m_form->Button2, Qt::LeftButton);
        QCOMPARE(app().lastError, std::string());
        std::string onDisk(64, '\0');
        FILE* file = std::fopen((g_mounts.ram + "/note.txt").c_str(), "rb");
        QVERIFY(file);
        onDisk.resize(std::fread(onDisk.data(), 1, onDisk.size(), file));
        std::fclose(file);
        QCOMPARE(onDisk, std::string("saved on the ram disk\r\n"));

        // Back on "/", the lists return to where they were on it.
        pick(0);
        QCOMPARE(m_form->DirectoryListBox1->directory(), g_mounts.start);
        QCOMPARE(m_form->FileListBox1->directory(), g_mounts.start);
    }

    void walking_across_a_mount_point_brings_the_combo_along()
    {
        TDriveComboBox* combo = m_form->DriveComboBox1;
        TDirectoryListBox* dirList = m_form->DirectoryListBox1;
        const std::uint64_t before = rebuilds();
        dirList->goToDirectory(g_mounts.ram + "/sub");
        QCOMPARE(rebuilds(), before + 1);
        QCOMPARE(combo->drive(), g_mounts.ram);
        QCOMPARE(combo->currentIndex(), entryOf(*combo, g_mounts.ram));
        QCOMPARE(m_form->FileListBox1->directory(), g_mounts.ram + "/sub");

        dirList->goToDirectory(g_mounts.base);
        QCOMPARE(rebuilds(), before + 2);
        QCOMPARE(combo->drive(), std::string("/"));

        // The ram disk was left in its subdirectory; choosing it goes back there.
        pick(entryOf(*combo, g_mounts.ram));
        QCOMPARE(dirList->directory(), g_mounts.ram + "/sub");
        QCOMPARE(rebuilds(), before + 3);
    }

    void a_dead_share_fails_with_io_error_21_and_keeps_the_lists()
    {
        TDriveComboBox* combo = m_form->DriveComboBox1;
        const int dead = entryOf(*combo, g_mounts.dead);
        const std::uint64_t before = rebuilds();
        pick(dead);
        QCOMPARE(app().lastError, std::string("I/O error 21"));
        QCOMPARE(combo->drive(), g_mounts.dead);
        QCOMPARE(combo->currentIndex(), dead);
        QCOMPARE(m_form->DirectoryListBox1->directory(), g_mounts.start);
        QCOMPARE(m_form->FileListBox1->directory(), g_mounts.start);
        QCOMPARE(workingDirectory(), g_mounts.start);
        QCOMPARE(rebuilds(), before);

        // Choosing it again does nothing: it is the combo's drive already.
        app().lastError.clear();
        combo->setFocus();
        combo->chooseDrive(g_mounts.dead);
        QCOMPARE(app().lastError, std::string());

        // The lists' volume brings the combo back without a rebuild; then the share is retried.
        pick(0);
        QCOMPARE(combo->drive(), std::string("/"));
        QCOMPARE(rebuilds(), before);
        QCOMPARE(app().lastError, std::string());
        pick(dead);
        QCOMPARE(app().lastError, std::string("I/O error 21"));
    }
};

int main(int argc, char** argv)
{
    // Before any thread starts: a new mount namespace needs a single-threaded process.
    g_mounts.whyNot = mountAll();
    std::setlocale(LC_ALL, "");
    CatchingApplication application(argc, argv);
    FormDriveListTest test;
    const int result = QTest::qExec(&test, argc, argv);
    if (!g_mounts.base.empty()) {
        (void)::chdir("/");
        ::umount2(g_mounts.dead.c_str(), MNT_DETACH);
        ::umount2(g_mounts.ram.c_str(), MNT_DETACH);
        for (const std::string& dir : {g_mounts.start, g_mounts.ram, g_mounts.dead, g_mounts.base})
            ::rmdir(dir.c_str());
    }
    return result;
}

#include "form_drive_list_test.moc"
