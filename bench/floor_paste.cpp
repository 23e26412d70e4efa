// The floor for pasting: a bare window at the main window's size with one line edit where the
// text box is, in the box's font and with its maximum length, empty and focused.
#include "FontMatch.h"
#include "FormPlaces.h"
#include "Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(FormPlaces::ClientWidth, FormPlaces::ClientHeight);
    QFont font;
    font.setFamilies(SubstituteFamilies(QString::fromLatin1(WindowFaceName)));
    font.setPixelSize(WindowFontPixelSize);
    window.setFont(font);
    QLineEdit edit(&window);
    // The box keeps a line edit's own maximum length, as this one does.
    edit.setGeometry(FormPlaces::EditPlace);
    window.show();
    edit.setFocus();
    return application.exec();
}
