// The receiver settings from the command line: the Navigation, Mode and
// Datalog pages and the Change Password dialog, one command each, on the
// same page logic as the Qt pages. Each runs on a connected manager, drives
// the page's controls as a user would and shows the page's own messages
// through the run's message object ("Successful" on standard output, the
// others on standard error). Exit status 0 when the receiver took the
// settings (or, with no setting given, after printing the current ones), 1
// when it did not or the user said Cancel, 2 for a value the page refuses.
#pragma once

#include <cli/command.h>

#include <vector>

namespace settings::cli {

// nav, power, datalog-settings and password, in this order. The Connection
// page's rename and factory reset are tavrinctl's own commands, on that
// page's logic.
const std::vector<::cli::Command>& Commands();

}  // namespace settings::cli
