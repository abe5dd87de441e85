#pragma once

// Where the running program answers on the session bus, shared by the program and its command
// line tool.
namespace busnames {

inline constexpr char kService[] = "com.meridax.Mouse";
inline constexpr char kPath[] = "/com/meridax/Mouse";
inline constexpr char kInterface[] = "com.meridax.Mouse1";

// The errors of the interface's methods.
// No mouse is connected (or the screen is not yet set up for the one that is).
inline constexpr char kErrorNoMouse[] = "com.meridax.Mouse1.Error.NoMouse";
// A value that does not exist or is not offered; the message says why.
inline constexpr char kErrorRefused[] = "com.meridax.Mouse1.Error.Refused";

// The mouse did not take what the request sent (it did not answer, its answer came damaged, it
// was unplugged, it refused it); the message says what and why. The screen keeps the change
// unsaved, so that its Save sends it again.
inline constexpr char kErrorNotSent[] = "com.meridax.Mouse1.Error.NotSent";

// Too many requests are waiting already; the caller may try again later.
inline constexpr char kErrorBusy[] = "com.meridax.Mouse1.Error.Busy";
// A request or a sequence of the screen was cut short (the program ending): the mouse may not
// have all of it.
inline constexpr char kErrorFailed[] = "com.meridax.Mouse1.Error.Failed";

// The requests that may wait for their turn at once; more are answered Busy at once.
inline constexpr int kMaxWaitingRequests = 8;

// How long a caller waits for an answer: a command waits its turn behind the transfer under way.
inline constexpr int kCallTimeoutMs = 30000;

} // namespace busnames
