// The commands of tavrinctl: its own (the connection's info, battery, ports,
// and the Connection page's rename and factory reset), then the settings
// pages' and the datalog chain's, in the order the usage lists them. A new
// command is one file with its row and run, and one entry in commands.cpp.
#pragma once

#include <cli/command.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tavrinctl {

using cli::kExitFailed;
using cli::kExitOk;
using cli::kExitUsage;

const std::vector<cli::Command>& Commands();

cli::Command InfoCommand();
cli::Command BatteryCommand();
cli::Command PortsCommand();
cli::Command NameCommand();
cli::Command FactoryResetCommand();

// Why a query to the receiver failed: refused (its error reply) or not answered.
std::string QueryFailure(const char* query, uint32_t result);

}  // namespace tavrinctl
