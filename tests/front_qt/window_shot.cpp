// Draws the main window as the program builds it into a PNG file: the picture in the README.
// Usage: dirpad_window_shot OUT.png [ROW] (run with QT_QPA_PLATFORM=offscreen and a UTF-8 locale).
// With ROW, the file on that row of the file list (0 = first) is opened by a double-click first,
// so that the picture shows a text in the editor and its path under it.
#include "Unit1.h"
#include "controls/file_list_box.h"
#include "shell/application.h"

#include <QPixmap>
#include <QTest>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUT.png [ROW]\n", argv[0]);
        return 2;
    }
    TApplication app(argc, argv);
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form);
    if (argc == 3) {
        // A double-click as a user makes it: a click, then the second press.
        const QModelIndex row = form.FileListBox1->model()->index(std::atoi(argv[2]), 0);
        const QPoint at = form.FileListBox1->visualRect(row).center();
        QTest::mouseClick(form.FileListBox1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form.FileListBox1->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    QPixmap shot = form.grab();
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "could not draw the window (%dx%d) into %s\n", shot.width(),
            shot.height(), argv[1]);
        return 1;
    }
    return 0;
}
