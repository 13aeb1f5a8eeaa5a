#include "platform/linux/kde/kwin_window_list.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform::kde {

namespace {

// KWin 6 names them windowList and activeWindow, KWin 5 clientList and
// activeClient. A window counts as maximized when its frame fills the area
// that maximizing gives it, which both tell alike.
const char* const Script = R"js(
(function () {
    var action = %1, target = %2;
    var ws = workspace;
    var six = ws.windowList !== undefined;
    var all = six ? ws.windowList() : ws.clientList();
    function idOf(w) { return String(w.internalId); }
    var acted = false;
    for (var i = 0; i < all.length; ++i) {
        var w = all[i];
        if (idOf(w) !== target) continue;
        if (action === "activate") {
            w.minimized = false;
            if (six) ws.activeWindow = w; else ws.activeClient = w;
            acted = true;
        } else if (action === "maximize") {
            w.setMaximize(true, true);
            acted = true;
        }
    }
    var windows = [];
    for (var j = 0; j < all.length; ++j) {
        var v = all[j];
        if (!v.normalWindow && !v.dialog) continue;
        var area = ws.clientArea(KWin.MaximizeArea, v);
        var frame = v.frameGeometry !== undefined ? v.frameGeometry : v.geometry;
        windows.push({
            id: idOf(v), caption: String(v.caption), minimized: !!v.minimized,
            maximized: frame.x === area.x && frame.y === area.y &&
                       frame.width === area.width && frame.height === area.height,
            modal: !!v.modal, transientFor: v.transientFor ? idOf(v.transientFor) : "",
            pid: v.pid ? Number(v.pid) : 0
        });
    }
    var active = six ? ws.activeWindow : ws.activeClient;
    answer(JSON.stringify({ acted: acted, active: active ? idOf(active) : "", windows: windows }));
})();
)js";

const char* actionName(KwinAction action)
{
    switch (action) {
    case KwinAction::Activate: return "activate";
    case KwinAction::Maximize: return "maximize";
    case KwinAction::None: break;
    }
    return "look";
}

} // namespace

QString javaScriptString(const QString& text)
{
    // A JSON string is a JavaScript string too; the array around it is cut off.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).mid(1).chopped(1));
}

QString kwinWindowScript(KwinAction action, const std::string& windowId)
{
    return QString::fromUtf8(Script).arg(javaScriptString(QString::fromLatin1(actionName(action))),
                                         javaScriptString(QString::fromStdString(windowId)));
}

std::optional<KwinWindowList> parseKwinWindowList(const QString& answer)
{
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8());
    if (!document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    if (!object.value(QStringLiteral("windows")).isArray()) return std::nullopt;
    KwinWindowList list;
    list.acted = object.value(QStringLiteral("acted")).toBool();
    list.active = object.value(QStringLiteral("active")).toString().toStdString();
    for (const QJsonValue& value : object.value(QStringLiteral("windows")).toArray()) {
        const QJsonObject window = value.toObject();
        list.windows.push_back({
            window.value(QStringLiteral("id")).toString().toStdString(),
            window.value(QStringLiteral("caption")).toString().toStdString(),
            window.value(QStringLiteral("minimized")).toBool(),
            window.value(QStringLiteral("maximized")).toBool(),
            window.value(QStringLiteral("modal")).toBool(),
            window.value(QStringLiteral("transientFor")).toString().toStdString(),
            static_cast<unsigned long>(window.value(QStringLiteral("pid")).toDouble()),
        });
    }
    return list;
}

} // namespace platform::kde
