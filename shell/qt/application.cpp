#include "shell/qt/application.h"
#include "platform/files.h"
#include "shell/qt/text.h"
#include <QMessageBox>
#include <QWidget>

namespace shell::qt::application {

namespace {

std::string applicationTitle;
QWidget* applicationWindow = nullptr;

void errorBox(QWidget* owner, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

// A hidden window would place its box out of sight.
QWidget* visibleOwner()
{
    return applicationWindow != nullptr && applicationWindow->isVisible() ? applicationWindow : nullptr;
}

} // namespace

void setTitle(const std::string& title) { applicationTitle = title; }
const std::string& title() { return applicationTitle; }
void setMainWindow(QWidget* window) { applicationWindow = window; }

QString exceptionBoxText(const std::exception& error)
{
    // A file error carries its path in the file system's bytes (UTF-8), which
    // the 8-bit text would mangle.
    const auto* fileError = dynamic_cast<const platform::FileError*>(&error);
    QString text = fileError != nullptr ? QString::fromUtf8(fileError->text()) : fromCp1251(error.what());
    if (text.isEmpty() || !text.endsWith(u'.')) text += u'.';
    return text;
}

void showException(const std::exception& error)
{
    errorBox(visibleOwner(), fromCp1251(applicationTitle), exceptionBoxText(error));
}

void showStartupError(const std::exception& error)
{
    errorBox(nullptr, QStringLiteral("Application Error"), fromCp1251(error.what()));
}

} // namespace shell::qt::application
