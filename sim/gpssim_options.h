// gpssim's command line: every option is one row of a table that gives its
// name, its argument, its help line and what it sets.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/receiver.h"

namespace gpssim {

// Reply faults: N replies, negative N every reply.
struct ReplyFaults {
  bool silent = false;
  long drop = 0, corruptChecksum = 0, corruptEndMark = 0, noise = 0;
  long lateMs = 0;
  double dropLinkAfterSeconds = -1;
};

struct PlannedTransferFault {
  sim::TransferFault kind;
  uint32_t atBlock = 0;
  uint32_t count = 1;
};

struct Settings {
  sim::ReceiverOptions receiver;
  ReplyFaults replies;
  std::vector<PlannedTransferFault> transfer;
  std::optional<sim::RandomTransferFaults> randomTransfer;
  std::optional<uint32_t> reportedRecords;
  long com = 0;
  bool quiet = false;
  bool help = false;
};

// Fills settings from argv. Returns an empty string, or the complaint
// ("bad latitude: 95") for an unknown option or a bad value.
std::string Parse(int argc, char** argv, Settings& settings);
std::string Usage();

}  // namespace gpssim
