#pragma once
// How long a remote-desktop interface is waited for, in milliseconds.
// Each call has its bound, so that a desktop that answers slowly or not at
// all never holds the till up for longer.
namespace platform::session {

// Setting a session up, at start.
inline constexpr int SetupBoundMs = 2000;
// One key's press or release: the compositor answers these at once when
// it works at all.
inline constexpr int KeyBoundMs = 500;
// The portal's question to the person at the till, asked once a run.
inline constexpr int PersonBoundMs = 30000;
// Ending the session when Tavrino ends.
inline constexpr int ClosingBoundMs = 500;

} // namespace platform::session
