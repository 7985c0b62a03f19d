// The datalog stream: start and stop it, acknowledge it, and read one block by
// its index. The receiver sends its blocks on its own after a start; lost and
// stray frames are recovered here by acknowledgement and by a new start at the
// wanted index, so the caller only ever sees a block, the end, or a failure.
#include <link/cmd_msg.h>

#include <plat/machine.h>
#include <plat/trace.h>

#include <cstring>

namespace {

constexpr uint32_t kTransferSends = 3;

// The receiver's error reply carries its code; a code of 0 must not pass
// for success.
uint32_t ErrorCode(const uint8_t* reply, uint32_t length) {
  if (length < 2 || reply[1] == 0) return kResultUnexpectedReply;
  return reply[1];
}

}  // namespace

uint32_t CMDMsg::SendTransfer(uint32_t mode, uint32_t first, uint32_t extraWait) {
  CmdPayload p;
  uint8_t fields[16];
  WriteU32(fields, 0);
  WriteU32(fields + 4, mode);
  WriteU32(fields + 8, first);
  WriteU32(fields + 12, extraWait);
  p.AppendByte(kCmdDatalogTransfer);
  p.Append(fields, sizeof fields);
  return link_->BinWrite(p.Data(), p.Size()) == 0 ? kResultOk : kResultWriteFailed;
}

uint32_t CMDMsg::StartRound(uint32_t first, uint32_t extraWait, bool* again) {
  *again = false;
  extraWait_ = extraWait;
  link_->PurgeReceive();
  uint8_t reply[kMaxPayload];
  uint32_t length = 0;
  for (uint32_t send = 1;; ++send) {
    if (SendTransfer(kTransferStart, first, extraWait) != kResultOk) return kResultWriteFailed;
    if (link_->BinRead(reply, &length) == 0) break;
    if (send >= kTransferSends) return kResultNoReply;
    link_->PurgeReceive();
  }
  // Blocks still in flight from an earlier stream come before the echo.
  for (uint32_t skipped = 0;; ++skipped) {
    if (reply[0] == kErrorReplyId) return ErrorCode(reply, length);
    if (reply[0] == kCmdDatalogTransfer)
      return length >= 6 && reply[5] == kTransferStart ? kResultOk : kResultUnexpectedReply;
    if (skipped >= kMaxSkippedFrames || link_->BinRead(reply, &length) != 0) {
      *again = true;
      return kResultNoReply;
    }
  }
}

uint32_t CMDMsg::StartDatalogTransfer(uint32_t first, uint32_t extraWait) {
  if (!link_) return kResultWriteFailed;
  uint32_t r = kResultNoReply;
  for (uint32_t round = 0; round < kMaxStartRounds; ++round) {
    bool again = false;
    r = StartRound(first, extraWait, &again);
    if (!again) return r;
  }
  plat::Trace("StartDatalogTransfer: no echo among the frames");
  return r;
}

uint32_t CMDMsg::StopDatalogTransfer() {
  if (!link_) return kResultWriteFailed;
  link_->PurgeReceive();
  uint8_t reply[kMaxPayload];
  uint32_t length = 0;
  for (uint32_t send = 1;; ++send) {
    if (SendTransfer(kTransferStop, 0, 0) != kResultOk) return kResultWriteFailed;
    if (link_->BinRead(reply, &length) == 0) break;
    if (send >= kTransferSends) return kResultNoReply;
  }
  for (uint32_t skipped = 0;; ++skipped) {
    if (reply[0] == kErrorReplyId) return ErrorCode(reply, length);
    if (reply[0] == kCmdDatalogTransfer)
      return length >= 6 && reply[5] == kTransferStop ? kResultOk : kResultUnexpectedReply;
    if (skipped >= kMaxSkippedFrames || link_->BinRead(reply, &length) != 0) return kResultNoReply;
  }
}

uint32_t CMDMsg::DatalogAck() {
  if (!link_) return kResultWriteFailed;
  const uint8_t payload[1] = {kCmdDatalogAck};
  return link_->BinWrite(payload, 1) == 0 ? kResultOk : kResultWriteFailed;
}

uint32_t CMDMsg::ReadDatalogBlock(uint8_t* buffer, int32_t index, const char* firmwareVersion,
                                  uint32_t* dataLength) {
  if (!link_) return kResultWriteFailed;
  if (!buffer || index < 0 || uint32_t(index) > kMaxBlockIndex) return kResultRefused;
  const bool shortBlockEndsLog =
      firmwareVersion && std::strcmp(firmwareVersion, kShortEndFirmware) == 0;
  uint8_t frame[kMaxPayload];
  uint32_t length = 0;

  uint32_t restarts = 0;  // of either kind, within this one read
  for (;;) {
    if (uint32_t(index) % kDatalogAckEvery == 0) DatalogAck();
    uint32_t stray = 0;
    bool lost = false;
    while (!lost) {
      // Read a frame, acknowledging after each failure to wake the stream.
      uint32_t reads = 1;
      while (link_->BinRead(frame, &length) != 0) {
        if (reads++ >= kDatalogReadAttempts) {
          lost = true;
          break;
        }
        DatalogAck();
      }
      if (lost) break;

      if (frame[0] == kErrorReplyId) return ErrorCode(frame, length);
      if (frame[0] != kCmdDatalogBlock) continue;  // other frames never restart
      // A frame of two bytes carries half an index: it cannot be ours.
      const int32_t got = length >= 3 ? int32_t(ReadU16(frame + 1)) : -1;
      if (length >= kMinDataBlockPayload) {
        if (got == index) {
          const uint32_t data = length - 3;
          std::memcpy(buffer, frame + 3, data);
          if (dataLength) *dataLength = data;
          return kResultOk;
        }
        ++stray;
      } else {
        // That firmware's end block may name another block; but one naming a
        // later block says blocks were lost on the way: those are fetched,
        // not given up for the end.
        const bool earlier = got >= 0 && (got < index || uint32_t(got) == kMaxBlockIndex);
        if (got == index || (shortBlockEndsLog && earlier)) return kResultEndOfDatalog;
        // A short block that is not ours: the next stray block restarts.
        stray = kStrayBlockLimit;
      }
      if (stray > kStrayBlockLimit) {
        if (CancelRequested() || ++restarts > kMaxRestartsPerBlock) return kResultTimeout;
        if (StartDatalogTransfer(uint32_t(index), extraWait_) != kResultOk) return kResultTimeout;
        stray = 0;
      }
    }
    // Three reads in a row failed: stop, let the receiver settle, and start
    // again at this block with a longer extra wait.
    if (CancelRequested() || ++restarts > kMaxRestartsPerBlock) return kResultTimeout;
    StopDatalogTransfer();
    plat::Sleep(kRestartPauseMs);
    if (StartDatalogTransfer(uint32_t(index), extraWait_ + kExtraWaitStep) != kResultOk)
      return kResultTimeout;
  }
}
