/*
 * Drives a real TForm1 with synthetic mouse and key events and compares three things after each
 * step: the bytes on disk, the text in Memo1 and the path in Label1. Most tests enter a fresh
 * TempDir before building the form, because its file list starts in the working directory. A
 * single click only selects an entry, a double-click or Return loads it, and Button2 or N1 writes
 * the memo to the entry selected at that moment. Errors raised inside event handling are read back
 * from the CatchingApplication that main creates.
 */
#include "Unit1.h"
#include "controls/directory_list_box.h"
#include "controls/drive_combo_box.h"
#include "controls/file_list_box.h"
#include "controls/filter_combo_box.h"
#include "controls/label.h"
#include "controls/memo.h"
#include "front_qt/catching_application.h"
#include "support/failing_mount.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>

namespace {

using dirpad::testing::contents;
using dirpad::testing::TempDir;
using dirpad::testing::write;

} // namespace

// Opening and saving through the real window: the file list's selection, the handlers, Memo1
// and Label1.
class FormEditorTest : public QObject {
    Q_OBJECT

private:
    // Mouse events for an item view belong to its viewport, and visualRect gives viewport
    // coordinates, so the centre needs no mapping. The row must exist: an invalid index has an
    // empty rectangle.
    void clickEntry(TFileListBox* list, int row, bool twice = false)
    {
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    void saveBeforeAnyLoadWritesOneLineBreak();
    void saveGoesToTheEntrySelectedNow();
    void failuresKeepMemoAndLabel();
    void aFailingReadKeepsMemoAndLabel();
    void returnInTheFileListOpensTheSelectedFile();
    void screenReadersHearEachControlsName();
    void emptyFileEmptiesTheMemo();
    void rightClickInMemoShowsTheEditorsMenu();
};

// Selecting a.txt does not load it, so the save replaces "old" with what a fresh form's memo
// holds, written as "\r\n". A memo emptied through setTextBytes saves zero bytes instead, as
// emptyFileEmptiesTheMemo checks. Label1 keeps its initial caption because saving does not set it.
void FormEditorTest::saveBeforeAnyLoadWritesOneLineBreak()
{
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    write(dir.path() + "/a.txt", "old");
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clickEntry(form.FileListBox1, 0);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(contents(dir.path() + "/a.txt"), std::string("\r\n"));
    QCOMPARE(form.Label1->caption(), std::string("Label1"));
}

// The save target comes from the list's selection, not from the path in Label1. Here a.txt is
// loaded, b.txt is then selected, and the save lands in b.txt while the label still names a.txt.
void FormEditorTest::saveGoesToTheEntrySelectedNow()
{
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    write(dir.path() + "/a.txt", "first\nfile");
    write(dir.path() + "/b.txt", "second");
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clickEntry(form.FileListBox1, 0, true);
    // Loading turns a bare "\n" into "\r\n": the 10 bytes of a.txt become 11 in the memo, and the
    // save below writes those 11.
    QCOMPARE(form.Memo1->textBytes(), std::string("first\r\nfile"));
    QCOMPARE(form.Label1->caption(), dir.path() + "/a.txt");

    clickEntry(form.FileListBox1, 1);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(contents(dir.path() + "/b.txt"), std::string("first\r\nfile"));
    // The bare "\n" is still there, so neither the load nor the save to b.txt rewrote a.txt.
    QCOMPARE(contents(dir.path() + "/a.txt"), std::string("first\nfile"));
    QCOMPARE(form.Label1->caption(), dir.path() + "/a.txt");

    // "存檔" does the same as "save".
    form.Memo1->setTextBytes("via menu");
    form.N1->trigger();
    QCOMPARE(contents(dir.path() + "/b.txt"), std::string("via menu"));
}

// Calls the handlers directly, so that their exceptions reach the catch blocks here; an error
// raised during a click ends up in the application's lastError instead.
void FormEditorTest::failuresKeepMemoAndLabel()
{
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    write(dir.path() + "/a.txt", "text");
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clickEntry(form.FileListBox1, 0, true);
    QCOMPARE(form.Label1->caption(), dir.path() + "/a.txt");

    // The file vanished after the list was filled.
    QCOMPARE(::unlink((dir.path() + "/a.txt").c_str()), 0);
    try {
        form.FileListBox1Change(form.FileListBox1);
        // QFAIL returns from the test function, so a handler that raises nothing ends the test
        // here.
        QFAIL("no error raised");
    } catch (const dirpad::EFOpenError& error) {
        QCOMPARE(error.message(),
            "Cannot open file \"" + dir.path() + "/a.txt\". No such file or directory");
    }
    QCOMPARE(form.Memo1->textBytes(), std::string("text"));
    QCOMPARE(form.Label1->caption(), dir.path() + "/a.txt");

    // Nothing selected: both messages name an empty path.
    QCOMPARE(::mkdir((dir.path() + "/sub").c_str(), 0755), 0);
    // Moving to another directory drops the selection, so selectedFilePath is empty. Opening an
    // empty path fails with ENOENT, hence "No such file or directory" in the message below.
    form.FileListBox1->changeDirectory(dir.path() + "/sub");
    QCOMPARE(form.FileListBox1->selectedFilePath(), std::string());
    QVERIFY_THROWS_EXCEPTION(dirpad::EFOpenError, form.FileListBox1Change(form.FileListBox1));
    try {
        form.Button2Click(form.Button2);
        QFAIL("no error raised");
    } catch (const dirpad::EFCreateError& error) {
        QCOMPARE(
            error.message(), std::string("Cannot create file \"\". No such file or directory"));
    }
    QCOMPARE(form.Label1->caption(), dir.path() + "/a.txt");
}

// A disk whose reads fail after the open: the error box names the device error, and the editor
// and the label keep what they had, so the next save cannot write a cut-off text back.
void FormEditorTest::aFailingReadKeepsMemoAndLabel()
{
    // Declared before the form, so the form is destroyed first and the mount object outlives it.
    const dirpad::testing::FailingMount mount;
    if (!mount.whyNot().empty())
        QSKIP(mount.whyNot().c_str());
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.FileListBox1->changeDirectory(mount.directory());
    QCOMPARE(form.FileListBox1->items().size(), std::size_t {2});
    // The list is sorted: "failing", then "good".
    clickEntry(form.FileListBox1, 1, true);
    // The good file is loaded first so that the memo and the label hold something the failed load
    // could spoil.
    QCOMPARE(form.Memo1->textBytes().size(), std::size_t {300000});
    const std::string label = form.Label1->caption();
    QCOMPARE(label, mount.path("good"));

    auto* app = static_cast<CatchingApplication*>(QCoreApplication::instance());
    // Cleared so that the message checked below can only come from the next double-click.
    app->lastError.clear();
    clickEntry(form.FileListBox1, 0, true);
    // 5 is EIO, the errno of a failed device read.
    QCOMPARE(app->lastError, std::string("I/O error 5"));
    QCOMPARE(form.Memo1->textBytes().size(), std::size_t {300000});
    QCOMPARE(form.Label1->caption(), label);
}

void FormEditorTest::returnInTheFileListOpensTheSelectedFile()
{
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    write(dir.path() + "/a.txt", "first");
    write(dir.path() + "/b.txt", "second");
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // setFocus gives a widget the keyboard focus only while its window is active, hence the wait
    // for activation first.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.FileListBox1->setFocus();
    // Nothing selected yet: Return opens nothing.
    QTest::keyClick(form.FileListBox1, Qt::Key_Return);
    QCOMPARE(form.Label1->caption(), std::string("Label1"));
    // With a.txt at 0 and b.txt at 1, the two presses end on b.txt. Loading the second row shows
    // that Return follows the selection rather than taking the first entry.
    QTest::keyClick(form.FileListBox1, Qt::Key_Down);
    QTest::keyClick(form.FileListBox1, Qt::Key_Down);
    QCOMPARE(form.FileListBox1->itemIndex(), 1);
    QTest::keyClick(form.FileListBox1, Qt::Key_Return);
    QCOMPARE(form.Memo1->textBytes(), std::string("second"));
    QCOMPARE(form.Label1->caption(), dir.path() + "/b.txt");
}

void FormEditorTest::screenReadersHearEachControlsName()
{
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The two boxes' names on Linux are their current choices, as Qt gives every combo box
    // there; their own names are for platforms that read those.
    QCOMPARE(form.DriveComboBox1->accessibleName(), QString("Drives"));
    QCOMPARE(form.FilterComboBox1->accessibleName(), QString("Filter"));
    // These four are asked through the accessibility interface, which is what a screen reader
    // queries; the combo boxes above are checked only by their accessibleName property. Label1 is
    // announced by its caption.
    const std::pair<QWidget*, QString> names[] = {{form.DirectoryListBox1, "Directories"},
        {form.FileListBox1, "Files"}, {form.Memo1, "Text"}, {form.Label1, "Label1"}};
    for (const auto& [control, name] : names) {
        // QAccessible owns the interface it returns, so it is not deleted here.
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
        QVERIFY(spoken != nullptr);
        QCOMPARE(spoken->text(QAccessible::Name), name);
    }
}

void FormEditorTest::emptyFileEmptiesTheMemo()
{
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    write(dir.path() + "/empty", "");
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clickEntry(form.FileListBox1, 0, true);
    QCOMPARE(form.Memo1->textBytes(), std::string());
    QCOMPARE(form.Label1->caption(), dir.path() + "/empty");
    // Setting "x" and then "" makes the memo empty by an edit rather than by the load; the save
    // must then write zero bytes, with no line break added.
    form.Memo1->setTextBytes("x");
    form.Memo1->setTextBytes("");
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(contents(dir.path() + "/empty"), std::string());
}

void FormEditorTest::rightClickInMemoShowsTheEditorsMenu()
{
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget* viewport = form.Memo1->viewport();
    const QPoint at(20, 20);
    // Sent to the native window rather than the widget, because Qt derives the context menu event
    // from window-level mouse input. The point therefore has to be mapped from the viewport to the
    // top-level window.
    QTest::mouseClick(viewport->window()->windowHandle(), Qt::RightButton, {},
        viewport->mapTo(viewport->window(), at));
    // The menu opens through the event loop, so the check is retried until a popup appears.
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QWidget* popup = QApplication::activePopupWidget();
    // Whatever popup came up must not be the form's own PopupMenu1.
    QVERIFY(popup != form.PopupMenu1);
    QVERIFY(!form.PopupMenu1->isVisible());
    popup->close();
}

// The failing file system is mounted in a mount namespace of the test's own, which has to be
// made before Qt starts any thread.
int main(int argc, char** argv)
{
    dirpad::testing::usePrivateMounts();
    CatchingApplication app(argc, argv);
    FormEditorTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "form_editor_test.moc"
