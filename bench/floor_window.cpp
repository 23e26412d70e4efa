// The floor for start-up and memory: the least Qt window that shows text, at the main window's
// size: one text box holding the prompt and one label.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(688, 468);
    QLineEdit edit(QStringLiteral("Введите текст"), &window);
    edit.setGeometry(8, 8, 153, 21);
    QLabel label(QStringLiteral("О программе"), &window);
    label.setGeometry(616, 24, 68, 13);
    window.show();
    return application.exec();
}
