// The login sequence, run on the owner's thread.
#include <connection/connection_manager.h>

#include <plat/trace.h>

#include <chrono>

namespace connection {

bool CConnectionManager::PauseUnlessCancelled(uint32_t ms) {
  std::unique_lock<std::mutex> hold(pauseLock_);
  return !pauseWake_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return Cancelled(); });
}

int CConnectionManager::LoginDevice() {
  if (m_CMDMsg.Initial(&link_) != kResultOk) {
    plat::Trace("m_CMDMsg.Initial error");
    return 0;
  }
  if (Cancelled()) return 0;
  if (m_CMDMsg.Login() != kResultOk) {
    plat::Trace("m_CMDMsg.Login error");
    // Cut short by an abort, the login may have reached the receiver: it
    // is then in the configuration protocol and must get its Logout.
    if (Cancelled()) loggedIn_ = 1;
    return 0;
  }
  // From here the receiver speaks the configuration protocol until it hears
  // a Logout, whatever becomes of the steps below.
  loggedIn_ = 1;
  if (Cancelled()) return 0;

  uint8_t variant = 0;
  const bool variantRead = m_CMDMsg.QueryVariant(kVariantSelector, &variant) == kResultOk;
  if (variantRead) variant_ = variant;

  bool acked = false;
  for (uint32_t attempt = 1; attempt <= kAckAttempts && !Cancelled(); ++attempt) {
    if (m_CMDMsg.Ack() == kResultOk) {
      acked = true;
      break;
    }
    plat::Trace("ACK error");
    if (attempt < kAckAttempts && !PauseUnlessCancelled(kAckPauseMs)) break;
  }
  if (!acked) return 0;
  if (!variantRead || Cancelled()) return 0;

  std::array<uint8_t, kAllParamSize> block{};
  if (m_CMDMsg.GetAllParam(&block) != kResultOk) {
    plat::Trace("Can not get all param");
    return 0;
  }
  allParams_ = block;
  const AllParams params = AllParams::Decode(block);
  deviceName_ = params.deviceName;
  firmwareVersion_ = params.firmwareVersion;
  passwordRequired_ = params.passwordEnabled ? 1 : 0;
  batteryLow_ = params.batteryLow ? 1 : 0;
  nmeaMode_ = params.nmea ? 1 : 0;
  return 1;
}

void CConnectionManager::KeepAlive() {
  if (m_CMDMsg.Ack() != kResultOk) plat::Trace("ACK error");
}

}  // namespace connection
