// fake_kwin: plays KWin's scripting on the session bus (org.kde.KWin,
// /Scripting) for the tests of Tavrino's KWin windows. It runs the scripts
// it is given in a JavaScript engine, against windows of its own that it
// reads from a file, and writes down what they did.
//
//   fake_kwin --windows FILE --log FILE [--kde5] [--silent] [--mute]
//
// The windows file is JSON: {"active": ID, "windows": [{"id", "caption",
// "minimized", "maximized", "modal", "transientFor", "pid"}]}; a window is
// 1024x768 when maximized, the area maximizing gives, and smaller when not.
// Scripts see KWin 6's names (workspace.windowList, activeWindow, a
// script's object at /Scripting/ScriptN), or with --kde5 KWin 5's
// (clientList, activeClient, /N). --silent never answers loadScript;
// --mute runs scripts but drops what they send back. Each line of the log:
//
//   loadScript | run | unloadScript
//   activate ID | minimized ID false | maximize ID
//
// LOG.ready appears once the name is owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QJSEngine>
#include <QThread>
#include <cstdio>
#include <map>

namespace {

QFile logFile;

void note(const QString& line)
{
    logFile.write(line.toUtf8() + '\n');
    logFile.flush();
}

// What the scripts call on the engine's side.
class Host final : public QObject {
    Q_OBJECT
public:
    bool mute = false;

    Q_INVOKABLE void note(const QString& line) { ::note(line); }
    Q_INVOKABLE void callDBus(const QString& service, const QString& path, const QString& interface,
                              const QString& method, const QString& argument)
    {
        if (mute) return;
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
        call << argument;
        QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
    }
};

const char* const Prelude = R"js(
var KWin = { MaximizeArea: 2 };
var host = hostObject;
function callDBus(service, path, iface, method, argument) { host.callDBus(service, path, iface, method, argument); }
var workspace = (function () {
    var model = JSON.parse(windowsText);
    var byId = {};
    var windows = model.windows.map(function (m) {
        var w = {
            internalId: m.id, caption: m.caption, normalWindow: !m.modal, dialog: !!m.modal,
            modal: !!m.modal, pid: m.pid || 0, transientFor: null,
            frameGeometry: m.maximized ? { x: 0, y: 0, width: 1024, height: 768 }
                                       : { x: 100, y: 100, width: 400, height: 300 },
            setMaximize: function (v, h) {
                host.note("maximize " + m.id);
                if (v && h) this.frameGeometry = { x: 0, y: 0, width: 1024, height: 768 };
            }
        };
        var minimized = !!m.minimized;
        Object.defineProperty(w, "minimized", {
            get: function () { return minimized; },
            set: function (value) { if (value !== minimized) host.note("minimized " + m.id + " " + value); minimized = value; }
        });
        byId[m.id] = w;
        return w;
    });
    model.windows.forEach(function (m) { if (m.transientFor) byId[m.id].transientFor = byId[m.transientFor]; });
    var active = byId[model.active] || null;
    var ws = { clientArea: function () { return { x: 0, y: 0, width: 1024, height: 768 }; } };
    var list = function () { return windows; };
    var activeProperty = {
        get: function () { return active; },
        set: function (w) { host.note("activate " + w.internalId); active = w; }
    };
    if (kde5) { ws.clientList = list; Object.defineProperty(ws, "activeClient", activeProperty); }
    else { ws.windowList = list; Object.defineProperty(ws, "activeWindow", activeProperty); }
    return ws;
})();
)js";

class FakeScripting final : public QDBusVirtualObject {
public:
    FakeScripting(QJSEngine& engine, bool kde5, bool silent) : engine_(engine), kde5_(kde5), silent_(silent) {}
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        const QString path = message.path();
        if (path == "/Scripting" && member == "loadScript") {
            note("loadScript");
            if (silent_) return true;
            files_[++scripts_] = message.arguments().value(0).toString();
            connection.send(message.createReply(QVariant::fromValue(scripts_)));
            return true;
        }
        if (path == "/Scripting" && member == "unloadScript") {
            note("unloadScript");
            connection.send(message.createReply(QVariant::fromValue(true)));
            return true;
        }
        const QString prefix = kde5_ ? "/" : "/Scripting/Script";
        if (member == "run" && path.startsWith(prefix) && files_.count(path.mid(prefix.size()).toInt())) {
            note("run");
            QFile file(files_[path.mid(prefix.size()).toInt()]);
            connection.send(message.createReply());
            if (file.open(QIODevice::ReadOnly)) {
                const QJSValue result = engine_.evaluate(QString::fromUtf8(file.readAll()));
                if (result.isError()) note("script error: " + result.toString());
            }
            return true;
        }
        connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownObject", "no such object"));
        return true;
    }

private:
    QJSEngine& engine_;
    bool kde5_, silent_;
    int scripts_ = 0;
    std::map<int, QString> files_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QString windowsPath, log;
    bool kde5 = false, silent = false, mute = false;
    const QStringList arguments = application.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--windows" && i + 1 < arguments.size()) windowsPath = arguments[++i];
        else if (arguments[i] == "--log" && i + 1 < arguments.size()) log = arguments[++i];
        else if (arguments[i] == "--kde5") kde5 = true;
        else if (arguments[i] == "--silent") silent = true;
        else if (arguments[i] == "--mute") mute = true;
    }
    QFile windows(windowsPath);
    logFile.setFileName(log);
    if (!windows.open(QIODevice::ReadOnly) || !logFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "usage: fake_kwin --windows FILE --log FILE [--kde5] [--silent] [--mute]\n");
        return 2;
    }
    Host host;
    host.mute = mute;
    QJSEngine engine;
    engine.globalObject().setProperty("hostObject", engine.newQObject(&host));
    QJSEngine::setObjectOwnership(&host, QJSEngine::CppOwnership);
    engine.globalObject().setProperty("windowsText", QString::fromUtf8(windows.readAll()));
    engine.globalObject().setProperty("kde5", kde5);
    if (const QJSValue prelude = engine.evaluate(Prelude); prelude.isError()) {
        std::fprintf(stderr, "fake_kwin: %s\n", qPrintable(prelude.toString()));
        return 1;
    }
    FakeScripting scripting(engine, kde5, silent);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject("/", &scripting, QDBusConnection::SubPath)) return 1;
    // The fake of a test before may not have left the bus quite yet.
    for (int tries = 0; !bus.registerService("org.kde.KWin"); ++tries) {
        if (tries == 500) return 1;
        QThread::msleep(10);
    }
    QFile ready(log + ".ready");
    if (!ready.open(QIODevice::WriteOnly)) return 1;
    ready.close();
    return application.exec();
}

#include "fake_kwin.moc"
