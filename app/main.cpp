// ことのは札: the program starts with its splash window; everything else follows from it.

#include "Ui.h"
#include "frmInit.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The process ends only through the close handling of the title or game window.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/icon.png")));
    ui::InstallSystemCloseHandling();

    frmInit splash;
    ui::CentreOnScreen(&splash);
    splash.show();
    return QApplication::exec();
}
