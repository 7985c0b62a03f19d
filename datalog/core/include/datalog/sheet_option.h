// The switch that puts the datalog pages (Datalog settings, Download,
// Processing) on the main sheet: the DWORD "ShowDatalogPages" under the
// program's registry key, 1 shown, 0 or missing not shown.
#pragma once

namespace datalog {

inline constexpr char kShowDatalogPagesValue[] = "ShowDatalogPages";

bool DatalogPagesShown();
// False when the value cannot be written.
bool SetDatalogPagesShown(bool shown);

}  // namespace datalog
