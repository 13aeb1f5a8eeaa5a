#include "shell/qt/x_display_check.h"
#include "shell/qt/application.h"
#include "shell/qt/text.h"

namespace shell::qt {

namespace {

// "У X-сервера нет расширения XTest, через которое Tavrino нажимает клавиши: сканированный текст не будет передан."
constexpr char MissingXTestText[] =
    "\xD3 X-\xF1\xE5\xF0\xE2\xE5\xF0\xE0 \xED\xE5\xF2 \xF0\xE0\xF1\xF8\xE8\xF0\xE5\xED\xE8\xFF XTest, \xF7\xE5\xF0"
    "\xE5\xE7 \xEA\xEE\xF2\xEE\xF0\xEE\xE5 Tavrino \xED\xE0\xE6\xE8\xEC\xE0\xE5\xF2 \xEA\xEB\xE0\xE2\xE8\xF8\xE8: "
    "\xF1\xEA\xE0\xED\xE8\xF0\xEE\xE2\xE0\xED\xED\xFB\xE9 \xF2\xE5\xEA\xF1\xF2 \xED\xE5 \xE1\xF3\xE4\xE5\xF2 \xEF"
    "\xE5\xF0\xE5\xE4\xE0\xED.";

} // namespace

std::string noDisplayLine(const std::string& reason)
{
    return "tavrino: no X display (" + reason +
           "): Tavrino types through X11 and needs an X session or XWayland.\n";
}

std::unique_ptr<QMessageBox> showMissingXTestBox()
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, fromCp1251(application::title()),
                                             fromCp1251(MissingXTestText), QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->show();
    return box;
}

} // namespace shell::qt
