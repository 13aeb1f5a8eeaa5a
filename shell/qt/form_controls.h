#pragma once
// The settings window's controls, children of the window, the group boxes
// and the panel. Made after the tray icon is up: building them is most of
// what the program's start costs.
#include "shell/qt/port_list_box.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

namespace shell::qt {

struct FormControls {
    explicit FormControls(QWidget* form) : form_(form) {}

private:
    QWidget* form_;

public:
    QGroupBox GroupBox1{form_};
    QCheckBox cbActivateWindow{&GroupBox1};
    QLineEdit edtAppName{&GroupBox1};
    QCheckBox cbMaximizedWindow{&GroupBox1};
    QGroupBox GroupBox2{form_};
    QLabel Label1{&GroupBox2};
    PortListBox cbComPort{&GroupBox2};
    QLabel Label2{&GroupBox2};
    QComboBox cbBaudRate{&GroupBox2};
    QToolButton btnConnect{&GroupBox2};
    QLabel Label3{&GroupBox2};
    // The delay box and its arrows are one control here.
    QSpinBox edtDelay{&GroupBox2};
    QPushButton BitBtn1{&GroupBox2};
    QLabel lblScanString{&GroupBox2};
    QFrame Panel1{form_};
    QPushButton btnSaveParams{&Panel1};
    QPushButton btnHide{&Panel1};
};

} // namespace shell::qt
