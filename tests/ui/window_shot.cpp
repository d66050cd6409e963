// Draws the main window as the program builds it into a PNG file: the picture in the README.
// Usage: dirpad_window_shot OUT.png (run with QT_QPA_PLATFORM=offscreen and a UTF-8 locale).
#include "Unit1.h"
#include "shell/application.h"

#include <QPixmap>
#include <QTest>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    TApplication app(argc, argv);
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form);
    QPixmap shot = form.grab();
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "could not draw the window (%dx%d) into %s\n", shot.width(),
            shot.height(), argv[1]);
        return 1;
    }
    return 0;
}
