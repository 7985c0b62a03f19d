// The rows of the settings commands, one file each; commands.cpp lists them.
#pragma once

#include <cli/command.h>

namespace settings::cli {

::cli::Command NavCommand();
::cli::Command PowerCommand();
::cli::Command DatalogSettingsCommand();
::cli::Command PasswordCommand();

}  // namespace settings::cli
