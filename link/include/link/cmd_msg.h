// The receiver's configuration commands, one operation each. Every command
// with a reply is a framed transaction: purge, send, read, up to three sends.
#pragma once

#include <link/framed_link.h>
#include <link/params.h>
#include <link/result_codes.h>

#include <array>
#include <cstdint>

// Command IDs (payload byte 0).
enum CommandId : uint8_t {
  kCmdQueryVariant = 0x01,
  kCmdAck = 0x02,
  kCmdSetDeviceName = 0x09,
  kCmdSetPowerManager = 0x12,
  kCmdSetNavParam = 0x15,
  kCmdSetDatalogParam = 0x23,
  kCmdGetDatalogInfo = 0x24,
  kCmdDeleteDatalogs = 0x34,
  kCmdFactoryReset = 0x37,
  kCmdEnablePassword = 0x39,
  kCmdVerifyPassword = 0x40,
  kCmdChangePassword = 0x41,
  kCmdLogout = 0x44,
  kCmdSetProtocol = 0x46,
  kCmdGetBattery = 0x47,
  kCmdGetAllParam = 0x49,
};

inline constexpr uint8_t kVariantSelector = 12;
inline constexpr size_t kMaxDeviceNameLength = 14;
inline constexpr uint32_t kLoginRepeats = 5;
inline constexpr uint32_t kLoginPauseMs = 150;
inline constexpr uint32_t kLogoutPauseMs = 600;

// The text and binary halves of the protocol switch, built once.
const char* LoginText();                         // "$QVTX815*37\r\n"
const std::array<uint8_t, 57>& LoginUartMessage();  // SiRF message A5

class CMDMsg {
 public:
  uint32_t Initial(FramedLink* link);
  uint32_t Login();
  uint32_t QueryVariant(uint8_t selector, uint8_t* variant);
  uint32_t Ack();
  uint32_t SetDeviceName(const char* name);
  uint32_t SetPowerManager(PowerParam* param);
  uint32_t SetNavParam(NavParam* param);
  uint32_t SetDatalogParam(DatalogParam* param);
  uint32_t GetDatalogInfo(uint32_t* records, float* freeShare);
  uint32_t DeleteDatalogs();
  uint32_t FactoryReset();
  uint32_t EnablePassword(uint32_t on);
  uint32_t VerifyPassword(const char* digits);
  uint32_t ChangePassword(const char* digits);
  uint32_t Logout();
  uint32_t SetProtocol(uint8_t mode);
  uint32_t GetBattery(uint8_t* level);
  uint32_t GetAllParam(std::array<uint8_t, kAllParamSize>* block);

  FramedLink* Link() const { return link_; }

 private:
  // Sends the payload and reads a reply whose byte 0 is the command ID.
  // Returns 0 with the reply, 7/8 on link failure, 2 on another ID, or the
  // receiver's error code. `sends` bounds the number of writes.
  uint32_t Transact(const CmdPayload& request, uint8_t* reply, uint32_t* replyLength,
                    uint32_t sends = 3);
  // A transaction whose reply must carry at least `fields` bytes after the ID.
  uint32_t TransactFor(const CmdPayload& request, uint8_t* reply, uint32_t fields);

  FramedLink* link_ = nullptr;
  uint32_t extraWait_ = 0;
};
