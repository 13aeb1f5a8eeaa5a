#pragma once
// Windows-1251 captions of the window and the tray menu (escapes keep the
// sources ASCII; tools/cp1251_literal.py makes them).

namespace shell::captions {

inline constexpr char ApplicationTitle[] = "Tavrino";
// "Приложение"
inline constexpr char Application[] = "\xCF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5";
// "Активизировать приложение"
inline constexpr char ActivateWindow[] =
    "\xC0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5";
inline constexpr char AppNameDesignText[] = "edtAppName";
// "Максимизировать при передаче"
inline constexpr char MaximizeWindow[] =
    "\xCC\xE0\xEA\xF1\xE8\xEC\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8 "
    "\xEF\xE5\xF0\xE5\xE4\xE0\xF7\xE5";
// "Параметры сканера/картридера"
inline constexpr char ScannerParameters[] =
    "\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xFB \xF1\xEA\xE0\xED\xE5\xF0\xE0/"
    "\xEA\xE0\xF0\xF2\xF0\xE8\xE4\xE5\xF0\xE0";
inline constexpr char ComPort[] = "Com-Port";
inline constexpr char BaudRate[] = "BaudRate";
// "Задержка"
inline constexpr char Delay[] = "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0";
// "Тест"
inline constexpr char Test[] = "\xD2\xE5\xF1\xF2";
// "Сохранить"
inline constexpr char Save[] = "\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC";
// "Спрятать окно"
inline constexpr char Hide[] = "\xD1\xEF\xF0\xFF\xF2\xE0\xF2\xFC \xEE\xEA\xED\xEE";
// "Открыть настройки"
inline constexpr char OpenSettings[] =
    "\xCE\xF2\xEA\xF0\xFB\xF2\xFC \xED\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8";
// "Завершить программу"
inline constexpr char ExitProgram[] =
    "\xC7\xE0\xE2\xE5\xF0\xF8\xE8\xF2\xFC \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xF3";

} // namespace shell::captions
