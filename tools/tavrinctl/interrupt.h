// Ctrl-C is Cancel. The handler only sets a flag and writes a byte to a
// pipe; the waits poll that pipe.
#pragma once

namespace tavrinctl {

// Installs the SIGINT/SIGTERM handler; false when the pipe cannot be made.
bool InstallInterruptHandler();
// The read end to poll; readable once an interrupt came. -1 before install.
int InterruptFd();
bool Interrupted();

}  // namespace tavrinctl
