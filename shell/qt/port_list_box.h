#pragma once
// The port list: the serial devices present when it opens, and the chosen
// port always, even while its device is unplugged, so a save never drops it.
// A /dev/serial/by-id name is much longer than the closed box, whose
// tooltip is therefore the whole path.
#include <QComboBox>
#include <string>

namespace shell::qt {

class PortListBox final : public QComboBox {
public:
    explicit PortListBox(QWidget* parent);

    // The list as it stands now with port chosen; an empty port chooses none.
    void choose(const std::string& port);
    // The chosen port's path; empty when none is chosen.
    std::string chosen() const;

    void showPopup() override;

private:
    void refill(const std::string& keep);
};

} // namespace shell::qt
