/*
 * Stores whether datalog pages are shown as a DWORD under the connection registry key; a missing
 * key or value reads as not shown.
 */
#include <datalog/sheet_option.h>

#include <connection/connection_manager.h>
#include <plat/registry.h>

namespace datalog {

bool DatalogPagesShown() {
  auto key = plat::RegKey::Open(connection::kRegistryKey);
  if (!key) return false;
  return key->QueryDword(kShowDatalogPagesValue).value_or(0) != 0;
}

bool SetDatalogPagesShown(bool shown) {
  auto key = plat::RegKey::Create(connection::kRegistryKey);
  return key && key->SetDword(kShowDatalogPagesValue, shown ? 1 : 0);
}

}  // namespace datalog
