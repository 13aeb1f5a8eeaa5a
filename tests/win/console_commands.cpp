#include "tests/win/console_commands.h"
#include <windows.h>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace wintest {

namespace {

constexpr UINT LinesWaiting = WM_APP + 100;

struct LineQueue {
    std::mutex mutex;
    std::deque<std::string> lines;

    void push(std::string line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(std::move(line));
    }
    bool pop(std::string& line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (lines.empty()) return false;
        line = std::move(lines.front());
        lines.pop_front();
        return true;
    }
};

// Blocks on stdin, so it runs on a thread of its own; it shares the queue, as
// it may outlive the loop.
void readLines(std::shared_ptr<LineQueue> queue, DWORD uiThread)
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::string pending;
    char chunk[512];
    DWORD got = 0;
    while (ReadFile(input, chunk, sizeof(chunk), &got, nullptr) && got > 0) {
        pending.append(chunk, got);
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            queue->push(std::move(line));
            PostThreadMessageW(uiThread, LinesWaiting, 0, 0);
        }
    }
    queue->push("quit");
    PostThreadMessageW(uiThread, LinesWaiting, 0, 0);
}

} // namespace

void say(const std::string& line)
{
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
              nullptr);
}

void runCommandLoop(const std::function<bool(const std::string& line)>& handler)
{
    MSG message{};
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); // the queue exists before the reader posts
    auto queue = std::make_shared<LineQueue>();
    std::thread(readLines, queue, GetCurrentThreadId()).detach();
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd != nullptr || message.message != LinesWaiting) {
            DispatchMessageW(&message);
            continue;
        }
        for (std::string line; queue->pop(line);)
            if (!handler(line)) return;
    }
}

} // namespace wintest
