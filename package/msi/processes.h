#pragma once
// Starting programs from the MSI's actions, which run inside the Windows
// Installer service.
#include <optional>
#include <string>

namespace msi_actions {

// Runs a command line in that folder and waits for its exit code; none
// when it could not be started.
std::optional<unsigned long> runAndWait(const std::wstring& commandLine, const std::wstring& folder);

// Starts an exe in its folder for the user at the console: the service's
// own account is the system's, in which no cashier would see it.
bool startForConsoleUser(const std::wstring& exe, const std::wstring& folder);

} // namespace msi_actions
