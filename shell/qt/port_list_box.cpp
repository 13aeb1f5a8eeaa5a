#include "shell/qt/port_list_box.h"
#include "platform/linux/posix/port_list.h"

namespace shell::qt {

PortListBox::PortListBox(QWidget* parent) : QComboBox(parent)
{
    // The closed box shows the start of a long path only.
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString& text) { setToolTip(text); });
    refill({});
}

void PortListBox::choose(const std::string& port) { refill(port); }

std::string PortListBox::chosen() const
{
    // Paths are the file system's bytes, which Qt holds as UTF-8.
    return currentIndex() < 0 ? std::string() : currentText().toStdString();
}

void PortListBox::showPopup()
{
    refill(chosen());
    // Qt's list drops as wide as its longest entry, however narrow the box.
    QComboBox::showPopup();
}

void PortListBox::refill(const std::string& keep)
{
    const auto ports = platform::posix::portListWith(platform::posix::presentSerialPorts(), keep);
    clear();
    for (const std::string& port : ports) addItem(QString::fromStdString(port));
    setCurrentIndex(keep.empty() ? -1 : findText(QString::fromStdString(keep), Qt::MatchExactly));
}

} // namespace shell::qt
