/*
 * Puts a file list box through its first fill, mouse, keyboard, refills and a failed refill,
 * mostly on real temporary directories. The box takes its directory from the process's working
 * directory and fills when first shown, so a test enters the directory and creates the files
 * before it shows the box. Input then goes in as Qt events, and the outcome is read back from the
 * items, the selected index and path, and the counts of OnChange and OnDblClick. A refill raises
 * OnChange too, so where a spy is created decides what its count includes.
 */
#include "controls/file_list_box.h"
#include "controls/filter_combo_box.h"
#include "front_qt/catching_application.h"
#include "front_qt/stray_clicks.h"
#include "navigator/file_list.h"
#include "platform/file_system.h"
#include "support/fake_file_system.h"
#include "support/temp_dir.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

using Names = std::vector<std::string>;
using dirpad::navigator::PathSyntax;
using dirpad::testing::FakeFileSystem;
using dirpad::testing::TempDir;

namespace {

// A search that delivers names in the order given: the hourglass needs sorted delivery, which
// a real directory does not promise.
FakeFileSystem orderedFileSystem(const Names& names)
{
    FakeFileSystem fs(PathSyntax::posix(dirpad::CodePage::current()));
    fs.addFiles("/fake", names);
    // The box lists the working directory, so this alone points it at the fake names.
    fs.setWorkingDirectory("/fake");
    return fs;
}

// The point is in viewport coordinates, so clicks that use it go to box.viewport(), not to the
// box. The row has to be scrolled into view for the click to land on it.
QPoint rowCenter(TFileListBox& box, int row)
{
    return box.visualRect(box.model()->index(row, 0)).center();
}

} // namespace

class FileListBoxTest : public QObject {
    Q_OBJECT

private slots:
    void firstRefillWhenShownListsPlainFilesOnly();
    void rowsAreUniformAndDoNotScrollSideways();
    void clickSelectsAndDoubleClickRaisesOnDblClick();
    void strayClicksChooseAndOpenNothing_data() { addStrayClickRows(); }
    void strayClicksChooseAndOpenNothing();
    void keysMoveTheSelection();
    void typeAheadKeysAndBackspace();
    void eachRefillClearsTheSelection();
    void hourglassFromThe101stNameUntilTheEnd();
    void removedDirectoryThenFilterChangeKeepsOldEntries();
};

// Puts one entry of each kind in a directory. Regular files stay, the read-only one included, and
// so does a link to a file; the hidden file, directory, fifo, socket and dangling link are left
// out.
void FileListBoxTest::firstRefillWhenShownListsPlainFilesOnly()
{
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    for (const char* name : {"b.txt", "README", ".hidden", "A.ini",
             "bad\xFF"
             "name"})
        QVERIFY(dir.touch(name));
    QVERIFY(dir.touch("readonly", 0444));
    QCOMPARE(::mkdir("sub", 0755), 0);
    QCOMPARE(::mkfifo("fifo", 0644), 0);
    QCOMPARE(::symlink("b.txt", "link"), 0);
    QCOMPARE(::symlink("missing", "dangling"), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // copy() adds no terminating null; the zeroed address and the byte held back supply it.
    std::string("socket").copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding creates the socket's entry in the directory, and closing the descriptor afterwards
    // does not remove it.
    QCOMPARE(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(sock);

    TFileListBox box;
    // Created before show(), so that the first fill is counted.
    QSignalSpy changes(&box, &TFileListBox::OnChange);
    QVERIFY(box.items().empty()); // not before the window appears
    QCOMPARE(box.directory(), dir.path());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Sorted without regard to case: "README" comes before "readonly" because 'm' precedes 'o',
    // and "b.txt" before "bad" because '.' precedes 'a'.
    const Names expected = {"A.ini", "b.txt",
        "bad\xFF"
        "name",
        "link", "README", "readonly"};
    QCOMPARE(box.items().toVector(), expected);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(box.itemIndex(), -1);
    QCOMPARE(box.selectedFilePath(), std::string());
    // The invalid name is shown with a replacement mark and opened by its exact bytes.
    QCOMPARE(box.model()->index(2, 0).data().toString(), QString::fromUtf8("bad\xEF\xBF\xBDname"));
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, rowCenter(box, 2));
    QCOMPARE(box.selectedFilePath(),
        dir.path()
            + "/bad\xFF"
              "name");
}

void FileListBoxTest::rowsAreUniformAndDoNotScrollSideways()
{
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    QVERIFY(dir.touch("a"));
    // Far wider than the 145 pixels of the box, so a list that could scroll sideways would show it
    // here.
    QVERIFY(dir.touch(std::string(200, 'w') + ".txt"));
    TFileListBox box;
    box.setItemHeight(13);
    box.resize(145, 97);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.uniformItemSizes());
    QCOMPARE(box.visualRect(box.model()->index(1, 0)).height(), 13);
    QCOMPARE(box.visualRect(box.model()->index(1, 0)).top(), 13);
    QCOMPARE(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(box.horizontalScrollBar()->maximum(), 0);
    // Another font brings rows of that font's text height.
    QFont bigger = box.font();
    bigger.setPixelSize(24);
    box.setFont(bigger);
    // The new font replaces the height of 13 set by hand.
    QVERIFY(box.itemHeight() > 13);
    QCOMPARE(box.itemHeight(), box.fontMetrics().height());
    // The view lays its rows out again later, not within setFont, so the new position is polled
    // for.
    QTRY_COMPARE(box.visualRect(box.model()->index(1, 0)).top(), box.itemHeight());
}

void FileListBoxTest::clickSelectsAndDoubleClickRaisesOnDblClick()
{
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    QVERIFY(dir.touch("one") && dir.touch("two"));
    TFileListBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Created after the first fill, so the counts hold clicks alone.
    QSignalSpy changes(&box, &TFileListBox::OnChange);
    QSignalSpy doubles(&box, &TFileListBox::OnDblClick);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, rowCenter(box, 1));
    QCOMPARE(box.itemIndex(), 1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(doubles.count(), 0);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, rowCenter(box, 1));
    QCOMPARE(changes.count(), 1); // the same entry again moves nothing
    // Lets the double-click interval run out, so that the next click is not paired with the ones
    // before it.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, rowCenter(box, 0));
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, rowCenter(box, 0));
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(box.selectedFilePath(), dir.path() + "/one");
}

// Row 1 is chosen before the spies exist, so both counts must stay at 0 through the stray clicks.
// The plain click on row 0 then gives one change, and the double-click on that same row adds an
// opening but no second change.
void FileListBoxTest::strayClicksChooseAndOpenNothing()
{
    QFETCH(int, stray);
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    QVERIFY(dir.touch("one") && dir.touch("two"));
    TFileListBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, rowCenter(box, 1));
    QCOMPARE(box.selectedFilePath(), dir.path() + "/two");
    QSignalSpy changes(&box, &TFileListBox::OnChange);
    QSignalSpy doubles(&box, &TFileListBox::OnDblClick);
    // Neither on the selected entry nor on another one: the file that "save" writes stays.
    for (int row : {1, 0}) {
        sendStrayClick(box.viewport(), stray, rowCenter(box, row));
        QCOMPARE(box.itemIndex(), 1);
        QCOMPARE(box.selectedFilePath(), dir.path() + "/two");
    }
    QCOMPARE(changes.count(), 0);
    QCOMPARE(doubles.count(), 0);
    // A plain left click still chooses, and a plain double-click still opens.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, rowCenter(box, 0));
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, rowCenter(box, 0));
    QCOMPARE(box.selectedFilePath(), dir.path() + "/one");
    QCOMPARE(changes.count(), 1);
    QCOMPARE(doubles.count(), 1);
}

void FileListBoxTest::keysMoveTheSelection()
{
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    // Numbering from 10 to 39 gives all names two digits, so sorted order equals creation order
    // and the last row is 29.
    for (int i = 0; i < 30; ++i)
        QVERIFY(dir.touch(std::string("f").append(std::to_string(10 + i))));
    TFileListBox box;
    box.resize(145, 97);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    QSignalSpy changes(&box, &TFileListBox::OnChange);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, rowCenter(box, 0));
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(box.itemIndex(), 1);
    QTest::keyClick(&box, Qt::Key_End);
    QCOMPARE(box.itemIndex(), 29);
    QTest::keyClick(&box, Qt::Key_Home);
    QCOMPARE(box.itemIndex(), 0);
    QTest::keyClick(&box, Qt::Key_PageDown);
    // How far a page goes depends on the rows that fit the box, so no exact row is expected.
    QVERIFY(box.itemIndex() > 1);
    // One change each for the click, Down, End, Home and PageDown.
    QCOMPARE(changes.count(), 5);
}

// The keys reach the list's type-ahead; its rules are the core's (tests/navigator).
void FileListBoxTest::typeAheadKeysAndBackspace()
{
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    // Sorted, these are alpha, nb, note, Nova, other. So "n" finds nb, and "nO" finds note ahead
    // of Nova, whatever the case typed. Backspace searches again with the shorter prefix, and with
    // none left the first row is selected.
    for (const char* name : {"alpha", "nb", "Nova", "note", "other"})
        QVERIFY(dir.touch(name));
    TFileListBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    QTest::keyClick(&box, 'n');
    QTest::keyClick(&box, 'O');
    QCOMPARE(std::string(box.items()[box.itemIndex()]), std::string("note"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(std::string(box.items()[box.itemIndex()]), std::string("nb"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.itemIndex(), 0);
    QTest::keyClick(&box, 'o');
    QCOMPARE(std::string(box.items()[box.itemIndex()]), std::string("other"));
    QTest::keyClick(&box, 'z'); // nothing begins with "oz": the selection stays
    QCOMPARE(std::string(box.items()[box.itemIndex()]), std::string("other"));
}

void FileListBoxTest::eachRefillClearsTheSelection()
{
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    QVERIFY(dir.touch("a.INI") && dir.touch("b.txt"));
    QCOMPARE(::mkdir("sub", 0755), 0);
    QVERIFY(dir.touch("sub/c.ini"));
    TFileListBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy changes(&box, &TFileListBox::OnChange);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, rowCenter(box, 0));
    box.setMask("*.ini");
    QCOMPARE(box.itemIndex(), -1);
    // The box's own index and Qt's selection are checked separately, as a refill has to clear
    // both.
    QVERIFY(!box.selectionModel()->hasSelection());
    // There is a row to click because the mask ignores case: "*.ini" keeps a.INI.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, rowCenter(box, 0));
    box.changeDirectory("sub");
    QCOMPARE(box.items().toVector(), Names {"c.ini"});
    QCOMPARE(box.itemIndex(), -1);
    QVERIFY(!box.selectionModel()->hasSelection());
    // Click, mask, click, directory: each refill counts as one change, like each click.
    QCOMPARE(changes.count(), 4);
}

void FileListBoxTest::hourglassFromThe101stNameUntilTheEnd()
{
    // The two sides of the limit: 100 names must leave the cursor alone, 101 must change it.
    for (int count : {100, 101}) {
        Names names;
        // Starting at 1000 keeps the names equally long, so they are handed over already sorted:
        // f1000 up to f1100.
        for (int i = 0; i < count; ++i)
            names.push_back(std::string("f").append(std::to_string(1000 + i)));
        FakeFileSystem fs = orderedFileSystem(names);
        TFileListBox box(fs);
        bool busyWhileShown = false;
        // The rows reach the view before the cursor is set back.
        connect(box.model(), &QAbstractItemModel::modelReset, &box, [&] {
            // Null when no override cursor is set, as expected with 100 names.
            const QCursor* cursor = QGuiApplication::overrideCursor();
            busyWhileShown = cursor && cursor->shape() == Qt::WaitCursor;
        });
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(int(box.items().size()), count);
        QCOMPARE(busyWhileShown, count == 101);
        // Override cursors stack up in Qt, so one left behind would still be there in the next
        // round.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
}

void FileListBoxTest::removedDirectoryThenFilterChangeKeepsOldEntries()
{
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    QCOMPARE(::mkdir("gone", 0755), 0);
    QVERIFY(dir.touch("gone/win.ini") && dir.touch("gone/notes.txt"));
    // The list picks up its directory when it is made, so this comes first.
    QVERIFY(::chdir("gone") == 0);
    QWidget window;
    // The window owns both controls and deletes them when it goes out of scope.
    auto* list = new TFileListBox(&window);
    list->setGeometry(0, 0, 145, 97);
    auto* filter = new TFilterComboBox(&window);
    filter->setGeometry(0, 100, 145, 21);
    filter->setFilter("All files (*.*)|*.*|INIfiles (*.INI)|*.INI");
    filter->setFileList(list);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(list->items().toVector(), (Names {"notes.txt", "win.ini"}));
    // The process steps out before the removal, while the list still has "gone" as its directory;
    // the next refill therefore looks for a directory that no longer exists.
    QVERIFY(::chdir(dir.path().c_str()) == 0);
    std::filesystem::remove_all(dir.path() + "/gone");

    auto* app = static_cast<CatchingApplication*>(QApplication::instance());
    // Cleared so that the error read below can only come from the key press.
    app->lastError.clear();
    filter->setFocus();
    QTest::keyClick(filter, Qt::Key_Down);
    QCOMPARE(app->lastError, std::string("File not found"));
    // The failed refill leaves the old entries, notes.txt among them, although the filter and the
    // mask have already moved on to *.INI.
    QCOMPARE(list->items().toVector(), (Names {"notes.txt", "win.ini"}));
    QCOMPARE(filter->currentText(), QString("INIfiles (*.INI)"));
    QCOMPARE(list->mask(), std::string("*.INI"));
}

DIRPAD_TEST_MAIN(FileListBoxTest)
#include "file_list_box_test.moc"
