// Why a serial port could not be opened, in words a user can act on. The
// programs show the system's "Failed to open COM%d" in every case; these
// texts stand beside it where the cause is one the user can fix: a missing
// group membership, or another program holding the port.
#pragma once

#include <string>

namespace plat {

struct OpenFailure {
  std::string path;  // the device as it was opened
  int error = 0;     // errno value, 0 when the last open succeeded
};

// The last SerialDevice::Open() of the calling thread that failed; cleared by
// one that succeeds.
OpenFailure LastOpenFailure();

// The text for a failed open of devicePath with errno `error`:
//   EACCES/EPERM: "Permission denied on /dev/rfcomm0: add your user to the
//                 dialout group" (the group that owns the device);
//   EBUSY:        "/dev/rfcomm0 is in use by merrow (process 4242)", or "... by
//                 another program" when the holder cannot be seen;
//   ENOENT:       empty, the system's message says it all;
//   others:       "Cannot open /dev/rfcomm0: " and the system's reason.
std::string OpenFailureText(const std::string& devicePath, int error);

// The text for the last failed open of COMn on this thread, when that open
// was of the device COMn is mapped to now; empty otherwise.
std::string OpenFailureTextForCom(int number);

// Who holds devicePath open or locked: "merrow (process 4242)"; empty when no
// holder can be seen (another user's processes are hidden from us).
std::string DeviceHolder(const std::string& devicePath);

}  // namespace plat
