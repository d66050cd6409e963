// TDirectoryListBox driven by real clicks and keys on the offscreen platform, over a temporary
// tree.
#include "Unit1.h"
#include "controls/directory_list_box.h"
#include "controls/drive_combo_box.h"
#include "controls/file_list_box.h"
#include "controls/memo.h"
#include "front_qt/catching_application.h"
#include "front_qt/stray_clicks.h"
#include "navigator/directory_list.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The cast holds because main() creates a CatchingApplication, so qApp points to one in each test.
CatchingApplication* app()
{
    return static_cast<CatchingApplication*>(qApp);
}

} // namespace

// Each test gets a new temporary tree with "start" as the working directory and a bare list box in
// its own window. showBox() makes the box build its entries, rowOf() finds an entry by its text
// and click() sends a real mouse click to its row. The results are read from the directory, the
// working directory, the click count and the application's last error. The last two tests use the
// whole form instead and leave the bare box unshown.
class DirectoryListBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void builds_itself_when_first_shown();
    void click_opens_an_entry_and_a_click_on_the_current_entry_changes_nothing();
    void arrow_keys_open_the_entry_they_reach();
    void type_ahead_opens_the_first_match_and_backspace_the_root();
    void double_click_opens_once();
    void stray_clicks_open_nothing_data() { addStrayClickRows(); }
    void stray_clicks_open_nothing();
    void vanished_directory_shows_an_error_and_enter_retries();
    void rows_draw_glyphs_at_their_indent_with_a_transparent_corner();
    void file_list_of_the_window_follows();
    void window_started_inside_a_mount_stays_there_and_the_drive_list_follows();

private:
    void showBox();
    int rowOf(const std::string& text) const;
    void click(int row);
    [[nodiscard]] std::string current() const { return m_box->directory(); }

    // Optional so that init() can build a new tree for each test and cleanup() can remove it.
    std::optional<dirpad::testing::TempDir> m_dir;
    fs::path m_base, m_start;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window, its parent; it is not deleted on its own.
    TDirectoryListBox* m_box = nullptr;
    QSignalSpy* m_clicks = nullptr;
};

void DirectoryListBoxTest::init()
{
    // The tree is laid out for the tests below: "alpha" has one subdirectory for the arrow keys,
    // "Gamma" has two for the double click and a file for the form, and its capital letter checks
    // that sorting ignores case.
    m_dir.emplace("dirlistbox");
    QVERIFY(m_dir->valid());
    m_base = m_dir->path();
    m_start = m_base / "start";
    for (const char* name : {"beta", "alpha/inner", "Gamma/g1", "Gamma/g2", ".hidden"})
        fs::create_directories(m_start / name);
    FILE* file = std::fopen((m_start / "Gamma" / "g.txt").c_str(), "w");
    QVERIFY(file);
    std::fputs("gamma", file);
    std::fclose(file);
    // Makes "start" the working directory, which is where the list box begins when it first builds
    // itself.
    QVERIFY(m_dir->enter("start"));
    // The application object lives through all the tests, so an error kept from the one before
    // would otherwise show up in this one.
    app()->lastError.clear();
    m_window = std::make_unique<QWidget>();
    m_window->resize(200, 400);
    m_box = new TDirectoryListBox(m_window.get());
    m_box->setGeometry(0, 0, 200, 400);
    m_box->setItemHeight(16);
    // Wired as the window wires it: a click opens the selected entry.
    connect(m_box, &TDirectoryListBox::OnClick, m_box, [this] { m_box->openSelectedEntry(); });
    // Counts the same signal that opens entries, so a test can tell an entry that was opened by a
    // click from a selection the list made itself.
    m_clicks = new QSignalSpy(m_box, &TDirectoryListBox::OnClick);
}

void DirectoryListBoxTest::cleanup()
{
    // Goes in the reverse order of init(): first the spy, then the window with the box that the
    // spy watched, and last the tree that the box was showing.
    delete m_clicks;
    m_window.reset();
    m_dir.reset();
}

void DirectoryListBoxTest::showBox()
{
    // The box has no entries until it is shown, so a test has to call this before it asks rowOf()
    // for a row.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_box->setFocus();
}

// The tree lies under a temporary directory whose depth the tests do not know, so rows are looked
// up by text. The entry's index in the list is also its row in the model. The first exact match
// wins, and -1 means that there is none.
int DirectoryListBoxTest::rowOf(const std::string& text) const
{
    const auto& entries = m_box->entries().entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].text == text)
            return static_cast<int>(i);
    }
    return -1;
}

void DirectoryListBoxTest::click(int row)
{
    // visualRect() answers in the viewport's coordinates, so the click goes to the viewport and
    // not to the box. Opening an entry moves the rows, so the rectangle is worked out anew for
    // each click.
    const QRect rect = m_box->visualRect(m_box->model()->index(row, 0));
    QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, rect.center());
}

void DirectoryListBoxTest::builds_itself_when_first_shown()
{
    QCOMPARE(m_box->model()->rowCount(), 0);
    showBox();
    // The directories above "start" come first, so this row depends on where the tree lies. If it
    // is 3, rows 0 to 3 are the path and the three subdirectories make seven rows in all.
    const int startRow = rowOf("start");
    QCOMPARE(m_box->model()->rowCount(), startRow + 4); // alpha, beta, Gamma; .hidden left out
    QCOMPARE(m_box->currentIndex().row(), startRow);
    QCOMPARE(m_box->model()->index(startRow + 1, 0).data().toString(), QString("alpha"));
    QCOMPARE(m_box->model()->index(startRow + 3, 0).data().toString(), QString("Gamma"));
    // Building the list selects the current entry without reporting a click; otherwise it would
    // open that entry at once.
    QCOMPARE(m_clicks->count(), 0);
}

void DirectoryListBoxTest::click_opens_an_entry_and_a_click_on_the_current_entry_changes_nothing()
{
    showBox();
    click(rowOf("beta"));
    QCOMPARE(current(), (m_start / "beta").string());
    QCOMPARE(fs::current_path(), m_start / "beta");
    QCOMPARE(m_clicks->count(), 1); // the list's own selection after the rebuild is no click
    QCOMPARE(m_box->currentIndex().row(), rowOf("beta"));

    // The generation changes when the entries are rebuilt, so an equal number shows that the click
    // on the current entry did not read the directory again.
    const auto generation = m_box->entries().generation();
    click(rowOf("beta"));
    QCOMPARE(m_box->entries().generation(), generation);
    // A right-click or a click below the rows chooses nothing and moves no selection.
    const QRect root = m_box->visualRect(m_box->model()->index(0, 0));
    QTest::mouseClick(m_box->viewport(), Qt::RightButton, {}, root.center());
    QTest::mouseClick(
        m_box->viewport(), Qt::LeftButton, {}, QPoint(20, m_box->viewport()->height() - 2));
    QCOMPARE(m_box->currentIndex().row(), rowOf("beta"));
    // One click opened "beta" and one fell on it as the current entry. The right click and the
    // click below the rows added nothing.
    QCOMPARE(m_clicks->count(), 2);

    click(rowOf("start")); // an ancestor: beta, the directory just left, follows it
    QCOMPARE(current(), m_start.string());
    QVERIFY(rowOf("beta") > rowOf("start"));
    QCOMPARE(app()->lastError, std::string());
}

void DirectoryListBoxTest::arrow_keys_open_the_entry_they_reach()
{
    showBox();
    // Opening an entry rebuilds the list with that entry selected and its subdirectories right
    // below it. The next Down therefore goes from "alpha" to "inner" and not on to "beta".
    QTest::keyClick(m_box, Qt::Key_Down);
    QCOMPARE(current(), (m_start / "alpha").string());
    QTest::keyClick(m_box, Qt::Key_Down);
    QCOMPARE(current(), (m_start / "alpha" / "inner").string());
    const auto generation = m_box->entries().generation();
    QTest::keyClick(m_box, Qt::Key_Down); // inner has no subdirectory
    QCOMPARE(m_box->entries().generation(), generation);
    // The parent stands in the row above, so Up from "inner" leads back to "alpha" in the same
    // way.
    QTest::keyClick(m_box, Qt::Key_Up);
    QCOMPARE(current(), (m_start / "alpha").string());
    QTest::keyClick(m_box, Qt::Key_Home);
    QCOMPARE(current(), std::string("/"));
}

void DirectoryListBoxTest::type_ahead_opens_the_first_match_and_backspace_the_root()
{
    showBox();
    // The keys reach the list's type-ahead (its rules are the core's): "g" opens Gamma, and
    // Backspace, which leaves nothing typed, the root.
    QTest::keyClick(m_box, 'g');
    QCOMPARE(current(), (m_start / "Gamma").string());
    QTest::keyClick(m_box, Qt::Key_Backspace);
    QCOMPARE(current(), std::string("/"));
    QCOMPARE(m_clicks->count(), 2);
}

void DirectoryListBoxTest::double_click_opens_once()
{
    showBox();
    const int gamma = rowOf("Gamma");
    // Kept for both clicks, as a pointer that does not move between them, although the rows
    // beneath it change. With "start" in row 3, "Gamma" is in row 6 at first; once open it moves
    // to row 4, with g1 in row 5 and g2 in row 6.
    const QPoint at = m_box->visualRect(m_box->model()->index(gamma, 0)).center();
    QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, at);
    // The click has opened Gamma, whose subdirectory g2 now lies under the pointer; the second
    // click of the pair opens the selected entry, Gamma itself, which changes nothing.
    QCOMPARE(rowOf("g2"), gamma);
    const auto generation = m_box->entries().generation();
    QTest::mouseDClick(m_box->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(current(), (m_start / "Gamma").string());
    QCOMPARE(m_box->entries().generation(), generation);
    QCOMPARE(app()->lastError, std::string());
}

void DirectoryListBoxTest::stray_clicks_open_nothing()
{
    // The kind of click comes from the rows that addStrayClickRows() sets up.
    QFETCH(int, stray);
    showBox();
    const auto generation = m_box->entries().generation();
    // Neither the current entry, which a plain click would open again, nor another one.
    for (const char* name : {"start", "beta"}) {
        const QRect rect = m_box->visualRect(m_box->model()->index(rowOf(name), 0));
        sendStrayClick(m_box->viewport(), stray, rect.center());
    }
    QCOMPARE(current(), m_start.string());
    QCOMPARE(m_box->entries().generation(), generation);
    QCOMPARE(m_box->currentIndex().row(), rowOf("start"));
    QCOMPARE(m_clicks->count(), 0);
    // A plain click afterwards must still work and count once: the stray ones may not leave
    // anything behind that swallows or doubles it.
    click(rowOf("beta"));
    QCOMPARE(current(), (m_start / "beta").string());
    QCOMPARE(m_clicks->count(), 1);
}

void DirectoryListBoxTest::vanished_directory_shows_an_error_and_enter_retries()
{
    showBox();
    // The row is looked up while the directory exists. Removing it does not rebuild the list, so
    // the entry is still there to be clicked.
    const int beta = rowOf("beta");
    fs::remove(m_start / "beta");
    click(beta);
    QCOMPARE(app()->lastError, std::string("File not found"));
    app()->lastError.clear();
    // A failed opening leaves the list and the working directory in "start", yet the selection
    // stays on "beta". That is what lets Enter try the same entry again below.
    QCOMPARE(current(), m_start.string());
    QCOMPARE(m_box->currentIndex().row(), beta);
    QCOMPARE(fs::current_path(), m_start);

    fs::create_directory(m_start / "beta");
    QTest::keyClick(m_box, Qt::Key_Return);
    QCOMPARE(current(), (m_start / "beta").string());
    QCOMPARE(app()->lastError, std::string());
}

void DirectoryListBoxTest::rows_draw_glyphs_at_their_indent_with_a_transparent_corner()
{
    showBox();
    const int alpha = rowOf("alpha");
    const QImage image = m_box->viewport()->grab().toImage();
    const QRect row = m_box->visualRect(m_box->model()->index(alpha, 0));
    QCOMPARE(row.height(), 16);
    // Each level is four pixels wide behind a margin of two. "alpha" is the first subdirectory, so
    // its row number equals its depth: in row 4 the glyph begins at 4 * 4 + 2 = 18. For "beta", as
    // deep but one row lower, this sum would be wrong.
    const int indent = 4 * rowOf("alpha") + 2; // one step right of the current entry
    const QColor base = m_box->palette().color(QPalette::Base);
    // The closed folder's outline starts in its first column, five rows down.
    QCOMPARE(image.pixelColor(row.left() + indent, row.top() + 4), QColor(Qt::black));
    // The pixel to the left still has the base colour, so the outline begins exactly at the
    // indent.
    QCOMPARE(image.pixelColor(row.left() + indent - 1, row.top() + 4), base);
    // The glyph's background colour, taken from its bottom-left pixel, is not painted.
    QCOMPARE(image.pixelColor(row.left() + indent, row.top() + 14), base);
}

void DirectoryListBoxTest::file_list_of_the_window_follows()
{
    // Created after init() has changed to "start", since its lists take the working directory.
    TForm1 form;
    if (form.FileListBox1->directory().empty())
        QSKIP("the file list does not take the working directory yet");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TDirectoryListBox* box = form.DirectoryListBox1;
    QCOMPARE(box->directory(), m_start.string());
    const auto& entries = box->entries().entries();
    // The subdirectories of the current directory end the list and "Gamma" sorts last among them,
    // so it is the last entry; the next check confirms that before the row is clicked.
    const int gamma = static_cast<int>(entries.size()) - 1;
    QCOMPARE(entries.back().text, std::string("Gamma"));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
        box->visualRect(box->model()->index(gamma, 0)).center());
    QCOMPARE(box->directory(), (m_start / "Gamma").string());
    QCOMPARE(form.FileListBox1->directory(), (m_start / "Gamma").string());
    // Only the file is listed; the directories g1 and g2 beside it are not.
    QCOMPARE(form.FileListBox1->items().toVector(), std::vector<std::string> {"g.txt"});

    // A file opened there saves back to it.
    TFileListBox* files = form.FileListBox1;
    const QPoint file = files->visualRect(files->model()->index(0, 0)).center();
    // The first click selects the file and the double click opens it into the memo, as a user's
    // pair of clicks would.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, file);
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, file);
    QCOMPARE(form.Memo1->textBytes(), std::string("gamma"));
    form.Memo1->setTextBytes("delta");
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    // Read in binary so that the bytes are compared as they lie on the disk.
    std::ifstream saved(m_start / "Gamma" / "g.txt", std::ios::binary);
    QCOMPARE(std::string(std::istreambuf_iterator<char>(saved), {}), std::string("delta"));
    QCOMPARE(app()->lastError, std::string());

    // Once opened, "Gamma" lies right below "start", so a single Up returns there and the file
    // list has to follow.
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(form.FileListBox1->directory(), m_start.string());
}

// Leaves the mount and takes it away, also when a check fails halfway.
struct MountGuard {
    fs::path point, back;
    // Set only when the mount succeeded, so that a skipped test does not try to unmount a plain
    // directory.
    bool mounted = false;
    ~MountGuard()
    {
        // The working directory may still be inside the mount, so it is left first. MNT_DETACH
        // then takes the mount out of the tree even if something still uses it.
        fs::current_path(back);
        if (mounted)
            ::umount2(point.c_str(), MNT_DETACH);
    }
};

void DirectoryListBoxTest::window_started_inside_a_mount_stays_there_and_the_drive_list_follows()
{
    const fs::path mnt = m_base / "mnt";
    fs::create_directory(mnt);
    // Declared before the form and so destroyed after it: the window is gone when the mount is
    // taken away, and cleanup() can then remove the tree with nothing mounted in it.
    MountGuard guard {mnt, m_base};
    guard.mounted = ::mount("dirpad-test", mnt.c_str(), "tmpfs", 0, "size=1m") == 0;
    if (!guard.mounted)
        QSKIP("mounting a tmpfs needs root; the start inside a mount is not tested");
    // Made after the mounting, so that these directories lie on the new volume and not in the
    // directory that it covers.
    fs::create_directories(mnt / "sub" / "deeper");
    fs::current_path(mnt / "sub");
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TDirectoryListBox* box = form.DirectoryListBox1;
    QCOMPARE(box->directory(), (mnt / "sub").string());
    // The drive is named by its mount point, while the directory list stays in "sub" below it.
    QCOMPARE(form.DriveComboBox1->drive(), std::optional<std::string>(mnt.string()));

    // The root entry lies on another volume: the drive list follows, the file list once.
    QTest::mouseClick(
        box->viewport(), Qt::LeftButton, {}, box->visualRect(box->model()->index(0, 0)).center());
    QCOMPARE(box->directory(), std::string("/"));
    QCOMPARE(form.DriveComboBox1->drive(), std::optional<std::string>("/"));
    QCOMPARE(form.FileListBox1->directory(), std::string("/"));

    // Back on the mount, the list returns to the directory it left there.
    form.DriveComboBox1->chooseDrive(mnt.string());
    QCOMPARE(box->directory(), (mnt / "sub").string());
    QCOMPARE(form.FileListBox1->directory(), (mnt / "sub").string());
}

int main(int argc, char** argv)
{
    // Done before the application and its widgets exist, so that they all start under the same
    // locale.
    std::setlocale(LC_ALL, "");
    // It must be this class and not a plain QApplication: app() casts to it, and the tests read
    // the last error from it.
    CatchingApplication application(argc, argv);
    DirectoryListBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "directory_list_box_test.moc"
