/*
 * Shows the main form and runs Qt's event loop until it ends.
 */
#include "Unit1.h"

#include <QApplication>
#include <clocale>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    QApplication app(argc, argv);
    TForm1 form;
    form.show();
    return app.exec();
}
