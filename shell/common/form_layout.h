#pragma once
// Where each control of the settings window sits, at 96 dpi, relative to its
// parent; the window scales it to the screen's dpi.

namespace shell::layout {

inline constexpr int DesignDpi = 96;
inline constexpr int ClientWidth = 318;
inline constexpr int ClientHeight = 244;
inline constexpr int FontPixels = 11;
inline constexpr int GlyphPixels = 16;
// Height of a closed drop-down list; the list part drops below it.
inline constexpr int ComboHeight = 21;
inline constexpr int ComboDropHeight = 200;

struct Box {
    int x, y, width, height; // width/height 0: sized to the caption
};

inline constexpr Box GroupBox1{0, 0, 318, 89};
inline constexpr Box cbActivateWindow{8, 17, 257, 17};
inline constexpr Box edtAppName{8, 37, 300, 21};
inline constexpr Box cbMaximizedWindow{32, 64, 225, 17};
inline constexpr Box GroupBox2{0, 89, 318, 114};
inline constexpr Box Label1{8, 20, 0, 0};
inline constexpr Box cbComPort{61, 16, 145, ComboHeight};
inline constexpr Box Label2{8, 48, 0, 0};
inline constexpr Box cbBaudRate{61, 45, 145, ComboHeight};
inline constexpr Box btnConnect{233, 16, 75, 50};
inline constexpr Box Label3{8, 72, 0, 0};
inline constexpr Box edtDelay{61, 69, 55, 21};
inline constexpr Box udDelay{116, 69, 16, 21};
inline constexpr Box BitBtn1{233, 72, 75, 25};
inline constexpr Box lblScanString{2, 99, 314, 13};
inline constexpr Box Panel1{0, 203, 318, 41};
inline constexpr Box btnSaveParams{8, 6, 132, 25};
inline constexpr Box btnHide{176, 6, 132, 25};

} // namespace shell::layout
