// The floor for Tavrino's start-up: a Qt program that only shows an icon
// with a tooltip in the system tray, then runs its event loop until ended.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QPixmap picture(22, 22);
    picture.fill(Qt::darkBlue);
    QSystemTrayIcon icon{QIcon(picture)};
    icon.setToolTip(QStringLiteral("Minimal"));
    icon.show();
    return QApplication::exec();
}
