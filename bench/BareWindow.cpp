// The baseline of the start-up figure: a Qt Widgets program that shows one empty window the
// size of the splash (97 x 129 pixels, frameless like it) and does nothing else.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    window.setFixedSize(97, 129);
    window.show();
    return QApplication::exec();
}
