// The floor for start-up and memory: the least Qt window that shows text, at the main window's
// size: one text box holding the prompt and one label.
#include "FormPlaces.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(FormPlaces::ClientWidth, FormPlaces::ClientHeight);
    QLineEdit edit(QStringLiteral("Введите текст"), &window);
    edit.setGeometry(FormPlaces::EditPlace);
    QLabel label(QStringLiteral("О программе"), &window);
    label.setGeometry(FormPlaces::LabelPlace);
    window.show();
    return application.exec();
}
