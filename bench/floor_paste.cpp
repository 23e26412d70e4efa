// The floor for pasting: a bare window at the main window's size with one line edit where the
// text box is, in the box's font and with its maximum length, empty and focused.
#include "FontMatch.h"
#include "Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

namespace {

constexpr int BoxLeft = 8;
constexpr int BoxTop = 8;
constexpr int BoxWidth = 153;
constexpr int BoxHeight = 21;
constexpr int BoxMaxLength = 32767;

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(TMain::ClientWidth, TMain::ClientHeight);
    QFont font;
    font.setFamilies(SubstituteFamilies(QString::fromLatin1(WindowFaceName)));
    font.setPixelSize(WindowFontPixelSize);
    window.setFont(font);
    QLineEdit edit(&window);
    edit.setGeometry(BoxLeft, BoxTop, BoxWidth, BoxHeight);
    edit.setMaxLength(BoxMaxLength);
    window.show();
    edit.setFocus();
    return application.exec();
}
