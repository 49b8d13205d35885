#pragma once

// Ending cleanly on SIGINT, SIGTERM and SIGHUP: the temporaries of the files
// being replaced are removed and the process exits with status 128 + the
// signal's number, as a shell reports a process ended by a signal. On
// SIGSEGV, SIGBUS, SIGABRT and SIGQUIT the temporaries are removed too, and
// the signal then ends the process as it would have.

namespace studio {

/// Installs the handlers and the thread that does the cleaning (a signal
/// handler may do almost nothing itself). Call once, early in main; later
/// calls do nothing. Does nothing on Windows.
void InstallExitSignalHandlers();

}  // namespace studio
