/*
 * Builds the four command rows once, on the first call and in the order listed, and gives every
 * caller the same vector.
 */
#include <settings/cli_commands.h>

#include "command_rows.h"

namespace settings::cli {

const std::vector<::cli::Command>& Commands() {
  static const std::vector<::cli::Command> commands{NavCommand(), PowerCommand(), DatalogSettingsCommand(),
                                                    PasswordCommand()};
  return commands;
}

}  // namespace settings::cli
