// The yardstick of the window's start: a bare Qt window of the same size with one label, built
// with the same compiler, flags and Qt as the program.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(427, 339);
    QLabel label("Project / timing formula:", &window);
    label.move(8, 8);
    window.show();
    return QApplication::exec();
}
