// The floor for Tavrino's start-up: a Qt program that only shows an icon
// with a tooltip in the system tray, then runs its event loop until ended.
//   minimal_tray [--hidden-window]
// With --hidden-window it first builds a hidden window with a few controls
// of the kinds Tavrino's settings window has (which loads the fonts), and
// nothing more.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace {

// The controls are members, destroyed before the window they sit in.
struct HiddenWindow {
    QWidget window;
    QVBoxLayout layout{&window};
    QLabel label{QStringLiteral("Label")};
    QCheckBox checkBox{QStringLiteral("Check box")};
    QLineEdit lineEdit{QStringLiteral("Line")};
    QComboBox comboBox;
    QSpinBox spinBox;
    QPushButton button{QStringLiteral("Button")};

    HiddenWindow()
    {
        for (QWidget* control :
             std::initializer_list<QWidget*>{&label, &checkBox, &lineEdit, &comboBox, &spinBox, &button})
            layout.addWidget(control);
        window.ensurePolished();
        window.adjustSize();
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool withWindow = argc == 2 && std::strcmp(argv[1], "--hidden-window") == 0;
    const std::unique_ptr<HiddenWindow> window = withWindow ? std::make_unique<HiddenWindow>() : nullptr;
    QPixmap picture(22, 22);
    picture.fill(Qt::darkBlue);
    QSystemTrayIcon icon{QIcon(picture)};
    icon.setToolTip(QStringLiteral("Minimal"));
    icon.show();
    return QApplication::exec();
}
