// The persistent settings and the version text.
#include <connection/connection_manager.h>

#include <page/texts.h>
#include <plat/registry.h>


#ifndef ORLETTA_VERSION
#define ORLETTA_VERSION ""
#endif

namespace connection {
namespace {

// A stored path longer than the setting holds is read cut to its length.
std::string MapAppPathAsRead(const std::string& stored) { return stored.substr(0, kMapAppPathMax); }

}  // namespace

std::string FailedToOpenText(int port) {
  // The translated form numbers its place holder "%1".
  return page::FillIn(page::Tr(kTextContextManager, kTextFailedToOpenComTr), {std::to_string(port)});
}

void CConnectionManager::Init() {
  registryKey_ = kRegistryKey;
  LoadSettings();
  versionText_ = kVersionPrefix;
  if (ORLETTA_VERSION[0] != '\0') versionText_ += std::string(ORLETTA_VERSION) + "\n";
}

int CConnectionManager::LoadSettings() {
  auto key = plat::RegKey::Open(registryKey_);
  // A first run finds no key: it is made now, with the defaults below, and
  // nothing is said. Only a key that can be neither read nor made is a
  // failure the user hears of.
  if (!key) key = plat::RegKey::Create(registryKey_);
  if (!key) {
    mapAppPath_.clear();
    comPort_ = 1;
    Show(page::Tr(kTextContextManager, kTextFailedToReadConfig));
    return 0;
  }
  if (auto path = key->QueryString(kMapAppValue)) {
    mapAppPath_ = MapAppPathAsRead(*path);
  } else {
    mapAppPath_.clear();
    key->SetString(kMapAppValue, "");
  }
  if (auto port = key->QueryDword(kComPortValue)) {
    comPort_ = *port;
  } else {
    comPort_ = 1;
    key->SetDword(kComPortValue, comPort_);
  }
  return 1;
}

int CConnectionManager::SaveComPort(uint32_t port) {
  auto key = plat::RegKey::Open(registryKey_);
  // A key that went missing is made again and written, so that the monitor
  // still finds the port of this connection.
  if (!key) key = plat::RegKey::Create(registryKey_);
  if (!key || !key->SetDword(kComPortValue, port)) {
    Show(page::Tr(kTextContextManager, kTextFailedToSaveComPort));
    return 0;
  }
  comPort_ = port;
  return 1;
}

int CConnectionManager::SaveMapAppPath(const std::string& path) {
  // A longer path would not be read back whole: refuse it, change nothing.
  if (path.size() > kMapAppPathMax) return 0;
  auto key = plat::RegKey::Open(registryKey_);
  if (!key) key = plat::RegKey::Create(registryKey_);
  if (!key || !key->SetString(kMapAppValue, path)) return 0;
  mapAppPath_ = path;
  return 1;
}

}  // namespace connection
