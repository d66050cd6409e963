/*
 * Follows one TForm1 over a directory of known names, from its first listing through a filter
 * change, a selection, a load and back to the first filter. Each step starts from the state the
 * previous one left, so the order of the steps matters.
 */
#include "Unit1.h"
#include "controls/file_list_box.h"
#include "controls/filter_combo_box.h"
#include "controls/label.h"
#include "front_qt/catching_application.h"
#include "support/temp_dir.h"

#include <QTest>
#include <sys/stat.h>

using Names = std::vector<std::string>;
using dirpad::testing::TempDir;

// The file list and the filter box as the real window wires them.
class FormFileListTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithThePlainFilesOfTheWorkingDirectory();
};

void FormFileListTest::startsWithThePlainFilesOfTheWorkingDirectory()
{
    TempDir dir;
    QVERIFY(dir.valid() && dir.enter());
    // The mixed case tests sorting and matching, ".hidden" must stay out of the list, and
    // "win.ini.bak" must not pass as an INI file.
    for (const char* name :
        {"win.ini", "SYSTEM.INI", "notes.txt", "README", "b.TXT", ".hidden", "win.ini.bak"})
        QVERIFY(dir.touch(name));
    QCOMPARE(::mkdir("sub", 0755), 0);
    // The name fits the INI mask, but a directory must not be listed.
    QCOMPARE(::mkdir("dir.ini", 0755), 0);

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TFileListBox* list = form.FileListBox1;
    TFilterComboBox* filter = form.FilterComboBox1;
    QCOMPARE(list->directory(), dir.path());
    // The order ignores case: by byte value "README" and "SYSTEM.INI" would come before "b.TXT".
    // "README" also shows that "*.*" accepts a name without a dot.
    QCOMPARE(list->items().toVector(),
        (Names {"b.TXT", "notes.txt", "README", "SYSTEM.INI", "win.ini", "win.ini.bak"}));
    QCOMPARE(list->mask(), std::string("*.*"));
    QCOMPARE(list->visualRect(list->model()->index(1, 0)).height(), 13);
    QCOMPARE(filter->currentText(), QString("All files (*.*)"));
    QCOMPARE(filter->count(), 2);
    QCOMPARE(list->itemIndex(), -1);
    QCOMPARE(list->selectedFilePath(), std::string());

    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    filter->setFocus();
    QTest::keyClick(filter, Qt::Key_Down);
    QCOMPARE(filter->currentText(), QString("INIfiles (*.INI)"));
    // The mask ignores case too, so "*.INI" takes "win.ini".
    QCOMPARE(list->items().toVector(), (Names {"SYSTEM.INI", "win.ini"}));
    QCOMPARE(list->selectedFilePath(), std::string());

    // Choosing the entry already chosen keeps the entries and the selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
        list->visualRect(list->model()->index(1, 0)).center());
    QCOMPARE(list->selectedFilePath(), dir.path() + "/win.ini");
    filter->setFocus();
    QTest::keyClick(filter, Qt::Key_Down); // already the last entry
    QCOMPARE(list->selectedFilePath(), dir.path() + "/win.ini");

    // A double-click on an entry runs FileListBox1Change with that entry's path.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The wait above outlasts the double-click interval, so the earlier click on row 1 cannot pair
    // with the one below.
    const QPoint first = list->visualRect(list->model()->index(0, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(form.Label1->caption(), dir.path() + "/SYSTEM.INI");

    // Type-ahead in the filter box chooses "All files (*.*)" and passes its mask.
    filter->setFocus();
    QTest::keyClick(filter, 'a');
    QCOMPARE(filter->currentText(), QString("All files (*.*)"));
    // Back to the six names of the first listing; the new mask also drops the selection of
    // SYSTEM.INI, hence -1 below.
    QCOMPARE(list->items().size(), std::size_t(6));
    QCOMPARE(list->itemIndex(), -1);
}

DIRPAD_TEST_MAIN(FormFileListTest)
#include "form_file_list_test.moc"
