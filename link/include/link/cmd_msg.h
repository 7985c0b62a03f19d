// The receiver's configuration commands, one operation each. Every command
// with a reply is a framed transaction: purge, send, read, up to three sends.
#pragma once

#include <link/framed_link.h>
#include <link/params.h>
#include <link/result_codes.h>

#include <array>
#include <atomic>
#include <cstdint>

// Command IDs (payload byte 0).
enum CommandId : uint8_t {
  kCmdQueryVariant = 0x01,
  kCmdAck = 0x02,
  kCmdDatalogAck = 0x06,
  kCmdDatalogBlock = 0x07,
  kCmdDatalogTransfer = 0x10,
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

// The datalog stream.
inline constexpr uint32_t kTransferStop = 0;
inline constexpr uint32_t kTransferStart = 1;
inline constexpr uint32_t kDatalogAckEvery = 100;      // blocks between acknowledgements
inline constexpr uint32_t kDatalogReadAttempts = 3;    // reads before the stream is restarted
inline constexpr uint32_t kStrayBlockLimit = 50;       // blocks of another index tolerated
inline constexpr uint32_t kRestartPauseMs = 2000;
inline constexpr uint32_t kExtraWaitStep = 40000;
inline constexpr uint32_t kMinDataBlockPayload = 10;   // shorter block frames mark the end
inline constexpr uint32_t kMaxBlockIndex = 0xFFFF;     // 16-bit on the wire
inline constexpr uint32_t kMaxBlockData = kMaxPayload - 3;
// Firmware that ends its log with a short block of any index.
inline constexpr char kShortEndFirmware[] = "3.13.1.39";
// Bounds on recovery, so that a receiver that never settles cannot hold the
// transfer (and the user's Stop) forever: restarts within one block read,
// frames skipped while waiting for an echo, and fresh starts of the start
// command itself.
inline constexpr uint32_t kMaxRestartsPerBlock = 10;
inline constexpr uint32_t kMaxSkippedFrames = 1024;
inline constexpr uint32_t kMaxStartRounds = 3;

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

  // The datalog stream. ReadDatalogBlock puts the block's data bytes (the
  // payload after the ID and the index, at most kMaxBlockData) into buffer
  // and their count into *dataLength when given.
  uint32_t StartDatalogTransfer(uint32_t first, uint32_t extraWait);
  uint32_t StopDatalogTransfer();
  uint32_t DatalogAck();
  uint32_t ReadDatalogBlock(uint8_t* buffer, int32_t index, const char* firmwareVersion,
                            uint32_t* dataLength = nullptr);
  // The extra wait of the last start (it grows with each restart after lost
  // frames).
  uint32_t ExtraWait() const { return extraWait_; }
  // A flag the transfer looks at before each restart: once it is set a block
  // read that would restart the stream gives 1 instead, so that the user's
  // Stop is not held up by a silent receiver. Null for none.
  void SetTransferCancel(const std::atomic<bool>* cancel) { cancel_ = cancel; }

  FramedLink* Link() const { return link_; }

 private:
  // Sends the payload and reads a reply whose byte 0 is the command ID.
  // Returns 0 with the reply, 7/8 on link failure, 2 on another ID, or the
  // receiver's error code. `sends` bounds the number of writes.
  uint32_t Transact(const CmdPayload& request, uint8_t* reply, uint32_t* replyLength,
                    uint32_t sends = 3);
  // A transaction whose reply must carry at least `fields` bytes after the ID.
  uint32_t TransactFor(const CmdPayload& request, uint8_t* reply, uint32_t fields);

  // One round of the start command; *again is set when a frame skipped
  // while waiting for the echo could not be read.
  uint32_t StartRound(uint32_t first, uint32_t extraWait, bool* again);
  uint32_t SendTransfer(uint32_t mode, uint32_t first, uint32_t extraWait);
  bool CancelRequested() const { return cancel_ && cancel_->load(); }

  FramedLink* link_ = nullptr;
  uint32_t extraWait_ = 0;
  const std::atomic<bool>* cancel_ = nullptr;
};
