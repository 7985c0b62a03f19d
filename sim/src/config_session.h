// The configuration protocol's command handler: one request payload in, at
// most one reply payload out, the parameter store changed on the way.
#pragma once

#include <chrono>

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
inline constexpr uint8_t kCmdDatalogBlock = 0x07;  // sent by the receiver only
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

class DatalogTransfer;

// Each command the receiver knows is one row of a table in the .cpp: its
// request length, whether a locked receiver answers it, and its handler.
class ConfigSession {
 public:
  using Clock = std::chrono::steady_clock;

  ConfigSession(ParamStore& store, DatalogTransfer& datalog, const ReceiverOptions& startValues)
      : store_(store), datalog_(datalog), startValues_(startValues) {}

  // A new login: a protected receiver starts locked; a transfer in progress ends.
  void Begin();
  ConfigReply Handle(const Bytes& request, Clock::time_point now);

  // One row of the command table.
  struct Command {
    uint8_t id;
    size_t requestLength;     // whole payload, ID included
    bool allowedWhileLocked;  // enough to log in and prove the password
    ConfigReply (ConfigSession::*handler)(const uint8_t* args);
  };

 private:
  static const Command kCommands[];

  // Handlers get the request after its ID byte, its length already checked.
  ConfigReply QueryVariant(const uint8_t* args);
  ConfigReply Ack(const uint8_t* args);
  ConfigReply SetDeviceName(const uint8_t* args);
  ConfigReply SetPowerManager(const uint8_t* args);
  ConfigReply SetNavParam(const uint8_t* args);
  ConfigReply SetDatalogParam(const uint8_t* args);
  ConfigReply GetDatalogInfo(const uint8_t* args);
  ConfigReply DeleteDatalogs(const uint8_t* args);
  ConfigReply DatalogTransferCmd(const uint8_t* args);
  ConfigReply DatalogAck(const uint8_t* args);
  ConfigReply FactoryReset(const uint8_t* args);
  ConfigReply EnablePassword(const uint8_t* args);
  ConfigReply VerifyPassword(const uint8_t* args);
  ConfigReply ChangePassword(const uint8_t* args);
  ConfigReply Logout(const uint8_t* args);
  ConfigReply SetProtocol(const uint8_t* args);
  ConfigReply GetBattery(const uint8_t* args);
  ConfigReply GetAllParam(const uint8_t* args);

  ParamStore& store_;
  DatalogTransfer& datalog_;
  const ReceiverOptions& startValues_;
  bool unlocked_ = true;
  Clock::time_point now_{};
};

}  // namespace sim
