// The drive combo in the real window, on real volumes: a tmpfs (also filled up by a save), a
// network share whose server is gone (a FUSE mount of type fuse.sshfs whose daemon has hung up,
// which answers every access with ENOTCONN), and shares whose server never answers at all. All
// are mounted in a mount namespace of this test's own, so nothing else on the machine sees them;
// that needs root.
#include "Unit1.h"
#include "controls/directory_list_box.h"
#include "controls/drive_combo_box.h"
#include "controls/file_list_box.h"
#include "controls/memo.h"
#include "front_qt/catching_application.h"
#include "navigator/directory_list.h"
#include "support/hung_share.h"
#include "support/private_mounts.h"
#include "support/temp_dir.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <linux/capability.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Mounts {
    std::optional<dirpad::testing::TempDir> dir;
    std::string base; // a plain directory on "/"
    std::string start; // the directory the program starts in
    std::string ram; // a tmpfs
    std::string dead; // the dead share
    std::string linked; // a directory beside a link into the hung share
    std::string covered; // a directory that a hung share is mounted over while the window is in it
    std::unique_ptr<dirpad::testing::HungShare> hung;
    std::string whyNot;
};
Mounts g_mounts;

using dirpad::testing::HungShare;
// Far longer than any step takes; a step that waits for a hung share fails at it.
constexpr std::chrono::seconds kDeadline {20};

std::string mountAll()
{
    if (::geteuid() != 0)
        return "mounting a tmpfs and a dead share needs root; run the tests as root to cover this";
    if (!dirpad::testing::usePrivateMounts())
        return "no private mount namespace here";
    g_mounts.dir.emplace("drives");
    if (!g_mounts.dir->valid())
        return "mkdtemp failed";
    g_mounts.base = g_mounts.dir->path();
    g_mounts.start = g_mounts.base + "/start";
    g_mounts.ram = g_mounts.base + "/ram";
    g_mounts.dead = g_mounts.base + "/dead share";
    g_mounts.linked = g_mounts.base + "/linked";
    g_mounts.covered = g_mounts.base + "/covered";
    for (const std::string& dir : {g_mounts.start, g_mounts.ram, g_mounts.dead, g_mounts.linked,
             g_mounts.base + "/hung share", g_mounts.covered, g_mounts.covered + "/inner"}) {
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
    const std::string options
        = "fd=" + std::to_string(fuse) + ",rootmode=40000,user_id=0,group_id=0";
    const int mounted = ::mount("Dead.Host:/Share", g_mounts.dead.c_str(), "fuse.sshfs",
        MS_NOSUID | MS_NODEV, options.c_str());
    ::close(fuse); // the "daemon" hangs up: the share is dead from here on
    if (mounted != 0)
        return "fuse mount failed";
    g_mounts.hung = std::make_unique<HungShare>(g_mounts.base + "/hung share");
    if (!g_mounts.hung->whyNot().empty())
        return g_mounts.hung->whyNot();
    if (::symlink("../hung share/projects", (g_mounts.linked + "/projects").c_str()) != 0
        || ::symlink((g_mounts.ram + "/sub").c_str(), (g_mounts.start + "/to ram").c_str()) != 0)
        return "symlink failed";
    return {};
}

std::string workingDirectory()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

int entryOf(const TDriveComboBox& combo, const std::string& drive)
{
    const auto& entries = combo.driveList().entries();
    const auto it = std::find_if(
        entries.begin(), entries.end(), [&](const auto& e) { return e.drive == drive; });
    return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
}

CatchingApplication& app()
{
    return *static_cast<CatchingApplication*>(QCoreApplication::instance());
}

// Takes CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH out of this thread's effective set for its
// lifetime, so that permission bits bind this root process as they bind any user.
class WithoutDacOverride {
public:
    WithoutDacOverride()
    {
        __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_ok = ::syscall(SYS_capset, &header, reduced) == 0;
    }
    ~WithoutDacOverride()
    {
        __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
        if (m_ok)
            (void)::syscall(SYS_capset, &header, m_saved);
    }
    WithoutDacOverride(const WithoutDacOverride&) = delete;
    WithoutDacOverride& operator=(const WithoutDacOverride&) = delete;
    [[nodiscard]] bool ok() const { return m_ok; }

private:
    __user_cap_data_struct m_saved[2] = {};
    bool m_ok = false;
};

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
    // Clicks the directory list's row that shows `text`, as a user does.
    bool clickDirectory(const std::string& text)
    {
        TDirectoryListBox* dirList = m_form->DirectoryListBox1;
        const auto& entries = dirList->entries().entries();
        for (std::size_t row = 0; row < entries.size(); ++row) {
            if (entries[row].text != text)
                continue;
            const QModelIndex index = dirList->model()->index(static_cast<int>(row), 0);
            dirList->scrollTo(index);
            QTest::mouseClick(
                dirList->viewport(), Qt::LeftButton, {}, dirList->visualRect(index).center());
            return true;
        }
        return false;
    }
    // A new window started in `dir`.
    void startIn(const std::string& dir)
    {
        m_form.reset();
        QCOMPARE(::chdir(dir.c_str()), 0);
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    [[nodiscard]] std::uint64_t rebuilds() const
    {
        return m_form->DirectoryListBox1->entries().generation();
    }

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
        QCOMPARE(m_form->FileListBox1->items().toVector(), std::vector<std::string> {"note.txt"});
        QCOMPARE(workingDirectory(), g_mounts.ram);

        // A file saved now lands on the ram disk.
        TFileListBox* files = m_form->FileListBox1;
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
            files->visualRect(files->model()->index(0, 0)).center());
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

    // A save onto the ram disk that runs out of room during the write, from the window: the
    // stream's write error, the old file whole, and nothing left beside it.
    void a_save_that_fills_the_ram_disk_keeps_the_file_and_shows_the_write_error()
    {
        const std::string path = g_mounts.ram + "/full.txt";
        const std::string filler = g_mounts.ram + "/filler";
        const std::string old = "old text\r\n";
        // The ram disk as the other tests find it, whatever this one ends with.
        struct Removed {
            std::vector<std::string> paths;
            ~Removed()
            {
                for (const std::string& removed : paths)
                    ::unlink(removed.c_str());
            }
        } const removed {{path, filler}};
        const auto write = [](const std::string& name, const std::string& bytes) {
            FILE* file = std::fopen(name.c_str(), "wb");
            const bool ok
                = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            return file && std::fclose(file) == 0 && ok;
        };
        // The disk holds 1 MiB: 768 KiB of it taken, and a text of 512 KiB to save.
        QVERIFY(write(path, old));
        QVERIFY(write(filler, std::string(std::size_t {768} << 10, 'x')));
        pick(entryOf(*m_form->DriveComboBox1, g_mounts.ram));
        QCOMPARE(m_form->FileListBox1->directory(), g_mounts.ram);
        TFileListBox* files = m_form->FileListBox1;
        const std::vector<std::string> names = files->items().toVector();
        const auto row = std::find(names.begin(), names.end(), "full.txt") - names.begin();
        QVERIFY(row < static_cast<std::ptrdiff_t>(names.size()));
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
            files->visualRect(files->model()->index(static_cast<int>(row), 0)).center());
        QCOMPARE(files->selectedFilePath(), path);
        m_form->Memo1->setTextBytes(std::string(std::size_t {512} << 10, 'n'));
        QTest::mouseClick(m_form->Button2, Qt::LeftButton);
        QCOMPARE(app().lastError, std::string("Stream write error"));
        std::string onDisk(64, '\0');
        FILE* file = std::fopen(path.c_str(), "rb");
        QVERIFY(file);
        onDisk.resize(std::fread(onDisk.data(), 1, onDisk.size(), file));
        std::fclose(file);
        QCOMPARE(onDisk, old);
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(g_mounts.ram))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        QCOMPARE(left, (std::vector<std::string> {"filler", "full.txt", "note.txt", "sub"}));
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

    void a_link_into_a_hung_share_leaves_the_window_usable()
    {
        {
            HungShare::Watch watch(*g_mounts.hung, kDeadline);
            startIn(g_mounts.linked);
            // The link is offered as a directory to walk into; nothing asked the share about it.
            const auto& entries = m_form->DirectoryListBox1->entries().entries();
            QVERIFY(std::any_of(entries.begin(), entries.end(),
                [](const auto& e) { return e.text == "projects"; }));
            QVERIFY(m_form->FileListBox1->items().empty());
            QVERIFY(clickDirectory(g_mounts.base.substr(g_mounts.base.rfind('/') + 1)));
            QCOMPARE(app().lastError, std::string());
            QCOMPARE(m_form->DirectoryListBox1->directory(), g_mounts.base);
        }
        QVERIFY2(!g_mounts.hung->released(), "the window waited for the hung share");
    }

    void leaving_a_directory_on_a_hung_share_asks_it_nothing_data()
    {
        QTest::addColumn<bool>("byDriveBox");
        QTest::newRow("by the directory list") << false;
        QTest::newRow("by the drive box") << true;
    }
    void leaving_a_directory_on_a_hung_share_asks_it_nothing()
    {
        QFETCH(bool, byDriveBox);
        startIn(g_mounts.covered);
        // The window is in the directory when its share stops answering.
        HungShare share(g_mounts.covered);
        QVERIFY2(share.whyNot().empty(), share.whyNot().c_str());
        {
            HungShare::Watch watch(share, kDeadline);
            if (byDriveBox)
                pick(entryOf(*m_form->DriveComboBox1, g_mounts.ram));
            else
                QVERIFY(clickDirectory(g_mounts.base.substr(g_mounts.base.rfind('/') + 1)));
            QCOMPARE(app().lastError, std::string());
        }
        QVERIFY2(!share.released(), "leaving the directory waited for its share");
        const std::string now = byDriveBox ? g_mounts.ram : g_mounts.base;
        QCOMPARE(m_form->DirectoryListBox1->directory(), now);
        QCOMPARE(m_form->FileListBox1->directory(), now);
        QCOMPARE(workingDirectory(), now);
    }

    void a_link_to_another_volume_brings_the_combo_along()
    {
        TDriveComboBox* combo = m_form->DriveComboBox1;
        QVERIFY(clickDirectory("to ram"));
        QCOMPARE(app().lastError, std::string());
        QCOMPARE(m_form->DirectoryListBox1->directory(), g_mounts.ram + "/sub");
        QCOMPARE(combo->drive(), g_mounts.ram);
        QCOMPARE(combo->currentIndex(), entryOf(*combo, g_mounts.ram));
    }

    void a_remembered_directory_that_cannot_be_entered_gives_way_to_the_volume()
    {
        TDriveComboBox* combo = m_form->DriveComboBox1;
        m_form->DirectoryListBox1->goToDirectory(g_mounts.ram + "/sub");
        pick(0);
        QCOMPARE(m_form->DirectoryListBox1->directory(), g_mounts.start);
        QCOMPARE(::chmod((g_mounts.ram + "/sub").c_str(), 0), 0);
        {
            WithoutDacOverride asAnyUser;
            QVERIFY(asAnyUser.ok());
            pick(entryOf(*combo, g_mounts.ram));
        }
        QCOMPARE(::chmod((g_mounts.ram + "/sub").c_str(), 0755), 0);
        QCOMPARE(app().lastError, std::string());
        QCOMPARE(m_form->DirectoryListBox1->directory(), g_mounts.ram);
        QCOMPARE(combo->drive(), g_mounts.ram);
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
        g_mounts.hung.reset();
        ::umount2(g_mounts.dead.c_str(), MNT_DETACH);
        ::umount2(g_mounts.ram.c_str(), MNT_DETACH);
        g_mounts.dir.reset();
    }
    return result;
}

#include "form_drive_list_test.moc"
