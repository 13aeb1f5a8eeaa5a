#include "package/copy_control/scheduled_task.h"
#include "shell/win32/single_instance.h"
#include <windows.h>
#include <oleauto.h>
#include <taskschd.h>
#include <memory>

namespace copy_control {

namespace {

struct Release {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <typename T> using Com = std::unique_ptr<T, Release>;

struct FreeString {
    void operator()(wchar_t* text) const { SysFreeString(text); }
};
using Bstr = std::unique_ptr<wchar_t, FreeString>;

Bstr bstr(const std::wstring& text) { return Bstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))); }

VARIANT itemNumber(LONG index)
{
    VARIANT item;
    VariantInit(&item);
    item.vt = VT_I4;
    item.lVal = index;
    return item;
}

std::wstring text(BSTR value) { return value == nullptr ? std::wstring() : std::wstring(value, SysStringLen(value)); }

class ComApartment {
public:
    ComApartment() : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
    {
        // As Microsoft's Task Scheduler samples do; an earlier call in the process is fine.
        CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                             RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, 0, nullptr);
    }
    ~ComApartment()
    {
        if (initialized_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialized_;
};

// The spelling the instance window's title uses, letter case aside.
std::wstring comparable(std::wstring path)
{
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') path = path.substr(1, path.size() - 2);
    const DWORD length = ExpandEnvironmentStringsW(path.c_str(), nullptr, 0);
    if (length > 0) {
        std::wstring expanded(length, L'\0');
        if (ExpandEnvironmentStringsW(path.c_str(), expanded.data(), length) == length) {
            expanded.resize(length - 1);
            path = expanded;
        }
    }
    return shell::SingleInstance(path).path();
}

bool samePath(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool runsExe(IRegisteredTask& task, const std::wstring& exe)
{
    VARIANT_BOOL enabled = VARIANT_FALSE;
    if (FAILED(task.get_Enabled(&enabled)) || enabled == VARIANT_FALSE) return false;
    ITaskDefinition* rawDefinition = nullptr;
    if (FAILED(task.get_Definition(&rawDefinition)) || rawDefinition == nullptr) return false;
    const Com<ITaskDefinition> definition(rawDefinition);

    // Without the highest rights it would start a copy with the user's.
    IPrincipal* rawPrincipal = nullptr;
    if (FAILED(definition->get_Principal(&rawPrincipal)) || rawPrincipal == nullptr) return false;
    const Com<IPrincipal> principal(rawPrincipal);
    TASK_RUNLEVEL_TYPE level = TASK_RUNLEVEL_LUA;
    if (FAILED(principal->get_RunLevel(&level)) || level != TASK_RUNLEVEL_HIGHEST) return false;

    // Run returns success for a task that does not allow it, and does not run it.
    ITaskSettings* rawSettings = nullptr;
    if (FAILED(definition->get_Settings(&rawSettings)) || rawSettings == nullptr) return false;
    const Com<ITaskSettings> settings(rawSettings);
    VARIANT_BOOL onDemand = VARIANT_FALSE;
    if (FAILED(settings->get_AllowDemandStart(&onDemand)) || onDemand == VARIANT_FALSE) return false;

    IActionCollection* rawActions = nullptr;
    if (FAILED(definition->get_Actions(&rawActions)) || rawActions == nullptr) return false;
    const Com<IActionCollection> actions(rawActions);
    LONG count = 0;
    actions->get_Count(&count);
    for (LONG index = 1; index <= count; ++index) {
        IAction* rawAction = nullptr;
        if (FAILED(actions->get_Item(index, &rawAction)) || rawAction == nullptr) continue;
        const Com<IAction> action(rawAction);
        IExecAction* rawExec = nullptr;
        if (FAILED(action->QueryInterface(__uuidof(IExecAction), reinterpret_cast<void**>(&rawExec)))) continue;
        const Com<IExecAction> exec(rawExec);
        BSTR rawPath = nullptr;
        if (FAILED(exec->get_Path(&rawPath))) continue;
        const Bstr path(rawPath);
        if (samePath(comparable(text(rawPath)), exe)) return true;
    }
    return false;
}

// Depth first through the folders; the first task that runs the exe.
Com<IRegisteredTask> findIn(ITaskFolder& folder, const std::wstring& exe)
{
    IRegisteredTaskCollection* rawTasks = nullptr;
    if (SUCCEEDED(folder.GetTasks(TASK_ENUM_HIDDEN, &rawTasks)) && rawTasks != nullptr) {
        const Com<IRegisteredTaskCollection> tasks(rawTasks);
        LONG count = 0;
        tasks->get_Count(&count);
        for (LONG index = 1; index <= count; ++index) {
            IRegisteredTask* rawTask = nullptr;
            if (FAILED(tasks->get_Item(itemNumber(index), &rawTask)) || rawTask == nullptr) continue;
            Com<IRegisteredTask> task(rawTask);
            if (runsExe(*task, exe)) return task;
        }
    }
    ITaskFolderCollection* rawFolders = nullptr;
    if (FAILED(folder.GetFolders(0, &rawFolders)) || rawFolders == nullptr) return nullptr;
    const Com<ITaskFolderCollection> folders(rawFolders);
    LONG count = 0;
    folders->get_Count(&count);
    for (LONG index = 1; index <= count; ++index) {
        ITaskFolder* rawFolder = nullptr;
        if (FAILED(folders->get_Item(itemNumber(index), &rawFolder)) || rawFolder == nullptr) continue;
        const Com<ITaskFolder> inner(rawFolder);
        if (auto task = findIn(*inner, exe)) return task;
    }
    return nullptr;
}

template <typename Use> bool withTaskStartingExe(const std::wstring& exePath, Use use)
{
    const ComApartment apartment;
    ITaskService* rawService = nullptr;
    if (FAILED(CoCreateInstance(__uuidof(TaskScheduler), nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITaskService),
                                reinterpret_cast<void**>(&rawService))))
        return false;
    const Com<ITaskService> service(rawService);
    VARIANT none;
    VariantInit(&none);
    if (FAILED(service->Connect(none, none, none, none))) return false;
    ITaskFolder* rawRoot = nullptr;
    const Bstr rootName = bstr(L"\\");
    if (FAILED(service->GetFolder(rootName.get(), &rawRoot)) || rawRoot == nullptr) return false;
    const Com<ITaskFolder> root(rawRoot);
    const Com<IRegisteredTask> task = findIn(*root, comparable(exePath));
    return task != nullptr && use(*task);
}

} // namespace

bool taskStartsExe(const std::wstring& exePath)
{
    return withTaskStartingExe(exePath, [](IRegisteredTask&) { return true; });
}

bool runTaskStartingExe(const std::wstring& exePath)
{
    return withTaskStartingExe(exePath, [](IRegisteredTask& task) {
        VARIANT noParameters;
        VariantInit(&noParameters);
        IRunningTask* rawRunning = nullptr;
        const HRESULT result = task.Run(noParameters, &rawRunning);
        if (rawRunning != nullptr) rawRunning->Release();
        return SUCCEEDED(result);
    });
}

} // namespace copy_control
