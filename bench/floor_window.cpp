// The floor for start-up and memory: one empty window of the main window's size, no more.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(688, 468);
    window.show();
    return application.exec();
}
