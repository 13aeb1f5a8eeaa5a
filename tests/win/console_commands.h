#pragma once
// The command channel of the console probes that the Python tests and
// benchmarks drive: lines in on stdin, handled on the user-interface thread
// (whose timers must keep running), lines out on stdout.
#include <functional>
#include <string>

namespace wintest {

// One line to stdout, unbuffered and with a bare LF, however stdout is piped.
void say(const std::string& line);

// Runs this thread's message loop, handing each stdin line (without its line
// end) to handler until it returns false; the end of stdin reads as "quit".
void runCommandLoop(const std::function<bool(const std::string& line)>& handler);

} // namespace wintest
