#include "platform/linux/kde/kwin_script_runner.h"
#include "platform/linux/dbus/session_bus_bounds.h"
#include "platform/linux/kde/kwin_window_list.h"
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>

namespace platform::kde {

namespace {

const QString KWin = QStringLiteral("org.kde.KWin");
const QString ScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString AnswersPath = QStringLiteral("/Tavrino/KWinScript");
const QString AnswerInterface = QStringLiteral("org.tavrino.KWinScript");

QDBusMessage scriptingCall(const QString& method)
{
    return QDBusMessage::createMethodCall(KWin, QStringLiteral("/Scripting"), ScriptingInterface, method);
}

// Unloads the script whatever became of it: a script left loaded would
// run again at KWin's next start of its scripts.
class LoadedScript {
public:
    LoadedScript(dbus::SessionBusConnection& connection, const QString& plugin)
        : connection_(connection), plugin_(plugin)
    {
    }
    ~LoadedScript()
    {
        QDBusMessage unload = scriptingCall(QStringLiteral("unloadScript"));
        unload << plugin_;
        try {
            connection_.call(unload, dbus::KwinCallBoundMs);
        } catch (const dbus::SessionBusRefusal&) {
        }
    }
    LoadedScript(const LoadedScript&) = delete;
    LoadedScript& operator=(const LoadedScript&) = delete;

private:
    dbus::SessionBusConnection& connection_;
    QString plugin_;
};

} // namespace

KwinScriptRunner::KwinScriptRunner() : connection_(QStringLiteral("tavrino-kwin-scripting"))
{
    // From the answers' thread, where the box lives.
    QMetaObject::invokeMethod(
        &answers_.box(),
        [this] { connection_.bus().registerVirtualObject(AnswersPath, &answers_.box(), QDBusConnection::SubPath); },
        Qt::BlockingQueuedConnection);
}

KwinScriptRunner::~KwinScriptRunner()
{
    QMetaObject::invokeMethod(
        &answers_.box(), [this] { connection_.bus().unregisterObject(AnswersPath, QDBusConnection::UnregisterTree); },
        Qt::BlockingQueuedConnection);
}

std::optional<QString> KwinScriptRunner::run(const QString& script)
{
    const QString number = QString::number(++scripts_);
    const QString answerPath = AnswersPath + QStringLiteral("/answer") + number;
    const QString plugin = QStringLiteral("tavrino-%1-%2").arg(QCoreApplication::applicationPid()).arg(number);

    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tavrino-kwin-XXXXXX.js"));
    if (!file.open()) return std::nullopt;
    const QString answer = QStringLiteral("function answer(text) { callDBus(%1, %2, %3, \"answer\", text); }\n")
                               .arg(javaScriptString(connection_.bus().baseService()), javaScriptString(answerPath),
                                    javaScriptString(AnswerInterface));
    file.write((answer + script).toUtf8());
    file.flush();

    try {
        QDBusMessage load = scriptingCall(QStringLiteral("loadScript"));
        load << file.fileName() << plugin;
        const QDBusMessage loaded = connection_.call(load, dbus::KwinCallBoundMs);
        LoadedScript unloadAtEnd(connection_, plugin);
        const int id = loaded.arguments().value(0, -1).toInt();
        if (id < 0) return std::nullopt;
        // KWin 6 names a script's object under /Scripting, KWin 5 at the root.
        try {
            connection_.call(QDBusMessage::createMethodCall(KWin, QStringLiteral("/Scripting/Script%1").arg(id),
                                                            QStringLiteral("org.kde.kwin.Script"),
                                                            QStringLiteral("run")),
                             dbus::KwinCallBoundMs);
        } catch (const dbus::SessionBusRefusal& refusal) {
            if (!refusal.objectGone()) throw;
            connection_.call(QDBusMessage::createMethodCall(KWin, QStringLiteral("/%1").arg(id),
                                                            QStringLiteral("org.kde.kwin.Script"),
                                                            QStringLiteral("run")),
                             dbus::KwinCallBoundMs);
        }
        const auto message = answers_.box().waitFor(answerPath, dbus::KwinAnswerBoundMs);
        if (!message) {
            answers_.box().forget(answerPath);
            return std::nullopt;
        }
        return message->arguments().value(0).toString();
    } catch (const dbus::SessionBusRefusal&) {
        return std::nullopt;
    }
}

} // namespace platform::kde
