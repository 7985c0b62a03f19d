// The configuration protocol's command handler: one request payload in, at
// most one reply payload out, the parameter store changed on the way.
#pragma once

#include "param_store.h"

namespace sim {

// Codes in 03 replies. They stay clear of the product's own result codes
// (0-11), so a refusal by the receiver is never mistaken for a link failure.
inline constexpr uint8_t kErrUnknownCommand = 0x20;
inline constexpr uint8_t kErrBadLength = 0x21;
inline constexpr uint8_t kErrBadArgument = 0x22;
inline constexpr uint8_t kErrLocked = 0x23;
inline constexpr uint8_t kErrNotSupported = 0x24;

inline constexpr uint8_t kCmdError = 0x03;
inline constexpr uint8_t kCmdQueryVariant = 0x01;
inline constexpr uint8_t kCmdAck = 0x02;
inline constexpr uint8_t kCmdDatalogAck = 0x06;
inline constexpr uint8_t kCmdSetDeviceName = 0x09;
inline constexpr uint8_t kCmdDatalogTransfer = 0x10;
inline constexpr uint8_t kCmdSetPowerManager = 0x12;
inline constexpr uint8_t kCmdSetNavParam = 0x15;
inline constexpr uint8_t kCmdSetDatalogParam = 0x23;
inline constexpr uint8_t kCmdGetDatalogInfo = 0x24;
inline constexpr uint8_t kCmdDeleteDatalogs = 0x34;
inline constexpr uint8_t kCmdFactoryReset = 0x37;
inline constexpr uint8_t kCmdEnablePassword = 0x39;
inline constexpr uint8_t kCmdVerifyPassword = 0x40;
inline constexpr uint8_t kCmdChangePassword = 0x41;
inline constexpr uint8_t kCmdLogout = 0x44;
inline constexpr uint8_t kCmdSetProtocol = 0x46;
inline constexpr uint8_t kCmdGetBattery = 0x47;
inline constexpr uint8_t kCmdGetAllParam = 0x49;

inline constexpr uint8_t kVariantSelector = 12;

struct ConfigReply {
  bool hasReply = false;
  Bytes payload;
  bool logout = false;
};

class ConfigSession {
 public:
  ConfigSession(ParamStore& store, const ReceiverOptions& startValues)
      : store_(store), startValues_(startValues) {}

  // A new login: a protected receiver starts locked.
  void Begin() { unlocked_ = !store_.passwordEnabled; }
  ConfigReply Handle(const Bytes& request);

 private:
  ConfigReply Dispatch(const Bytes& request);

  ParamStore& store_;
  const ReceiverOptions& startValues_;
  bool unlocked_ = true;
};

}  // namespace sim
