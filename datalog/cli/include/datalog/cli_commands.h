// The datalog commands of tavrinctl: the Download page's query, download
// and delete on its own logic (CDownload) with memory controls, the sheet's
// datalog pages switch and the map application setting, the conversion of
// the Convert To NMEA dialog, the Processing page's picture, and the map feed (the pair of linked ports and
// the paced replay). Exit status 0 on success, 1 on failure or refusal, 2 for
// a usage error.
#pragma once

#include <cli/command.h>

#include <cstdint>
#include <string>
#include <vector>

namespace datalog::cli {

// log-info, download, delete-log, datalog-pages, map-app, convert, plot,
// virtual-pair and feed, in this order.
const std::vector<::cli::Command>& Commands();

// The download's progress line: records, percent, rate and time left; the
// rate counts from record `from`, where this transfer started.
std::string ProgressLine(uint32_t received, uint32_t recorded, double seconds, uint32_t from = 0);

}  // namespace datalog::cli
