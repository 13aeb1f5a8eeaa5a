#pragma once
// How long the desktop is waited for over the session bus, in
// milliseconds. Each call has its bound, so that a desktop that answers
// slowly or not at all never holds the till up for longer.
namespace platform::dbus {

// Setting a remote-desktop session up, at start.
inline constexpr int SetupBoundMs = 2000;
// One key's press or release: the compositor answers these at once when
// it works at all.
inline constexpr int KeyBoundMs = 500;
// The portal's question to the person at the till, asked once a run.
inline constexpr int PersonBoundMs = 30000;
// Ending the session when Tavrino ends.
inline constexpr int ClosingBoundMs = 500;
// Each call to KWin's scripting, and a script's answer: KWin runs the
// script as soon as it has read it.
inline constexpr int KwinCallBoundMs = 500;
inline constexpr int KwinAnswerBoundMs = 1000;

// logind's answer whether the screen is locked, asked before each scan.
inline constexpr int LockBoundMs = 250;

} // namespace platform::dbus
