/*
 * Implements the receiver's configuration commands over a FramedLink. Each command builds a
 * payload of its ID plus fields and runs it through Transact, which purges, writes, reads and
 * resends up to a bound. The reply's ID, its length and sometimes an echoed value are then
 * checked. Initial must set the link first; before that, commands that reach Transact or Logout
 * give kResultWriteFailed. The setters copy the receiver's echoed block back into the caller's
 * structure.
 */
#include <link/cmd_msg.h>

#include <plat/machine.h>

#include <cstring>

namespace {

// strnlen is bounded at 5, so any longer string counts as 5 and is refused without scanning
// further.
bool FourDigits(const char* digits) {
  if (!digits || strnlen(digits, 5) != 4) return false;
  for (int i = 0; i < 4; ++i)
    if (digits[i] < '0' || digits[i] > '9') return false;
  return true;
}

// An ID-only request passes count 0, and Append adds nothing for a zero count even with null data.
CmdPayload Request(uint8_t id, const void* fields = nullptr, uint32_t count = 0) {
  CmdPayload p;
  p.AppendByte(id);
  p.Append(fields, count);
  return p;
}

}  // namespace

// Stores the link only; no bytes are exchanged.
uint32_t CMDMsg::Initial(FramedLink* link) {
  link_ = link;
  return kResultOk;
}

uint32_t CMDMsg::Transact(const CmdPayload& request, uint8_t* reply, uint32_t* replyLength,
                          uint32_t sends) {
  if (!link_) return kResultWriteFailed;
  // Purging first keeps stale or unasked bytes from being read as this command's reply.
  link_->PurgeReceive();
  // With sends = 3 the sequence is write, read, and again on a failed read; the third failed read
  // gives kResultNoReply. A failed write ends the call at once.
  for (uint32_t attempt = 1;; ++attempt) {
    if (link_->BinWrite(request.Data(), request.Size()) != 0) return kResultWriteFailed;
    if (link_->BinRead(reply, replyLength) == 0) break;
    if (attempt >= sends) return kResultNoReply;
  }
  // An error reply carrying code 0 must not pass for success.
  if (reply[0] == kErrorReplyId) return reply[1] != 0 ? uint32_t(reply[1]) : uint32_t(kResultUnexpectedReply);
  // A normal reply must echo the request's ID in byte 0.
  if (reply[0] != request.Data()[0]) return kResultUnexpectedReply;
  return kResultOk;
}

// A reply too short for the fields the command takes from it is not the
// expected one: nothing stale from an earlier reply is handed out.
uint32_t CMDMsg::TransactFor(const CmdPayload& request, uint8_t* reply, uint32_t fields) {
  uint32_t length = 0;
  uint32_t r = Transact(request, reply, &length);
  if (r != kResultOk) return r;
  // GetDatalogInfo asks for 8 fields, so its reply needs at least 9 bytes.
  return length >= 1 + fields ? kResultOk : kResultUnexpectedReply;
}

uint32_t CMDMsg::QueryVariant(uint8_t selector, uint8_t* variant) {
  uint8_t reply[kMaxPayload];
  uint32_t r = TransactFor(Request(kCmdQueryVariant, &selector, 1), reply, 1);
  if (r == kResultOk && variant) *variant = reply[1];
  return r;
}

uint32_t CMDMsg::Ack() {
  uint8_t reply[kMaxPayload];
  return TransactFor(Request(kCmdAck), reply, 0);
}

uint32_t CMDMsg::SetDeviceName(const char* name) {
  // 14 characters are accepted, and 15 or more are refused, since strnlen stops at 15.
  if (!name || strnlen(name, kMaxDeviceNameLength + 1) > kMaxDeviceNameLength)
    return kResultRefused;
  // The field is zero-filled, so a name of at most 14 characters is always followed by a NUL in
  // the 15 bytes sent.
  uint8_t field[kTextFieldSize] = {};
  std::memcpy(field, name, std::strlen(name));
  uint8_t reply[kMaxPayload];
  uint32_t length = 0;
  uint32_t r = Transact(Request(kCmdSetDeviceName, field, sizeof field), reply, &length);
  if (r != kResultOk) return r;
  // The echo is capped both at the bytes after the ID and at the field's 15 bytes. The command
  // succeeds only if the echoed name equals the one sent.
  size_t echoed = length - 1 < kTextFieldSize ? length - 1 : kTextFieldSize;
  return TextField(reply + 1, echoed) == name ? kResultOk : kResultUnexpectedReply;
}

uint32_t CMDMsg::SetPowerManager(PowerParam* param) {
  if (!param) return kResultRefused;
  // Ranges are checked only in manual mode: on time 200 to 900 ms and update period 1000 to 10000
  // ms. Other modes are sent unchecked.
  if (param->mode == PowerParam::kManualMode &&
      (param->onTimeMs < 200 || param->onTimeMs > 900 || param->updatePeriodMs < 1000 ||
       param->updatePeriodMs > 10000))
    return kResultRefused;
  auto block = param->Encode();
  uint8_t reply[kMaxPayload];
  uint32_t r = TransactFor(Request(kCmdSetPowerManager, block.data(), PowerParam::kSize), reply,
                           PowerParam::kSize);
  // The caller's structure changes only on success, and then holds what the receiver echoed.
  if (r == kResultOk) *param = PowerParam::Decode(reply + 1);
  return r;
}

uint32_t CMDMsg::SetNavParam(NavParam* param) {
  if (!param) return kResultRefused;
  auto block = param->Encode();
  uint8_t reply[kMaxPayload];
  uint32_t r =
      TransactFor(Request(kCmdSetNavParam, block.data(), NavParam::kSize), reply, NavParam::kSize);
  if (r == kResultOk) *param = NavParam::Decode(reply + 1);
  return r;
}

uint32_t CMDMsg::SetDatalogParam(DatalogParam* param) {
  if (!param) return kResultRefused;
  auto block = param->Encode();
  uint8_t reply[kMaxPayload];
  uint32_t r = TransactFor(Request(kCmdSetDatalogParam, block.data(), DatalogParam::kSize), reply,
                           DatalogParam::kSize);
  if (r == kResultOk) *param = DatalogParam::Decode(reply + 1);
  return r;
}

uint32_t CMDMsg::GetDatalogInfo(uint32_t* records, float* freeShare) {
  uint8_t reply[kMaxPayload];
  uint32_t r = TransactFor(Request(kCmdGetDatalogInfo), reply, 8);
  if (r != kResultOk) return r;
  if (records) *records = ReadU32(reply + 1);
  if (freeShare) {
    // Reply bytes 5 to 8 are read little-endian and copied bit for bit into the float.
    uint32_t bits = ReadU32(reply + 5);
    std::memcpy(freeShare, &bits, 4);
  }
  return r;
}

uint32_t CMDMsg::DeleteDatalogs() {
  uint8_t reply[kMaxPayload];
  uint32_t r = TransactFor(Request(kCmdDeleteDatalogs), reply, 1);
  if (r != kResultOk) return r;
  return reply[1] == 1 ? kResultOk : kResultUnexpectedReply;
}

uint32_t CMDMsg::FactoryReset() {
  uint8_t reply[kMaxPayload];
  uint32_t r = TransactFor(Request(kCmdFactoryReset), reply, 1);
  if (r != kResultOk) return r;
  return reply[1] == 1 ? kResultOk : kResultUnexpectedReply;
}

uint32_t CMDMsg::EnablePassword(uint32_t on) {
  const uint8_t flag = on ? 1 : 0;
  uint8_t reply[kMaxPayload];
  uint32_t r = TransactFor(Request(kCmdEnablePassword, &flag, 1), reply, 1);
  if (r != kResultOk) return r;
  return reply[1] == flag ? kResultOk : kResultUnexpectedReply;
}

uint32_t CMDMsg::VerifyPassword(const char* digits) {
  if (!FourDigits(digits)) return kResultRefused;
  uint8_t reply[kMaxPayload];
  uint32_t r = TransactFor(Request(kCmdVerifyPassword, digits, 4), reply, 1);
  if (r != kResultOk) return r;
  // Any value other than 1 counts as a wrong password, which is kept apart from
  // kResultUnexpectedReply.
  return reply[1] == 1 ? kResultOk : kResultBadPassword;
}

uint32_t CMDMsg::ChangePassword(const char* digits) {
  if (!FourDigits(digits)) return kResultRefused;
  uint8_t reply[kMaxPayload];
  uint32_t r = TransactFor(Request(kCmdChangePassword, digits, 4), reply, 1);
  if (r != kResultOk) return r;
  return reply[1] == 1 ? kResultOk : kResultUnexpectedReply;
}

// No reply is read. The logout frame is sent twice, kLogoutPauseMs apart, and a purge drops any
// pending input first.
uint32_t CMDMsg::Logout() {
  if (!link_) return kResultWriteFailed;
  const uint8_t payload[1] = {kCmdLogout};
  link_->PurgeReceive();
  if (link_->BinWrite(payload, 1) != 0) return kResultWriteFailed;
  plat::Sleep(kLogoutPauseMs);
  if (link_->BinWrite(payload, 1) != 0) return kResultWriteFailed;
  return kResultOk;
}

uint32_t CMDMsg::SetProtocol(uint8_t mode) {
  uint8_t reply[kMaxPayload];
  // With zero fields, only the reply's ID is checked.
  return TransactFor(Request(kCmdSetProtocol, &mode, 1), reply, 0);
}

uint32_t CMDMsg::GetBattery(uint8_t* level) {
  uint8_t reply[kMaxPayload];
  uint32_t length = 0;
  // The request is sent once with no resend, and the level byte's presence is checked here.
  uint32_t r = Transact(Request(kCmdGetBattery), reply, &length, 1);
  if (r != kResultOk) return r;
  if (length < 2) return kResultUnexpectedReply;
  if (level) *level = reply[1];
  return r;
}

uint32_t CMDMsg::GetAllParam(std::array<uint8_t, kAllParamSize>* block) {
  uint8_t reply[kMaxPayload];
  // The reply must carry the whole 92-byte block after its ID, and that block is copied out from
  // reply + 1.
  uint32_t r = TransactFor(Request(kCmdGetAllParam), reply, kAllParamSize);
  if (r == kResultOk && block) std::memcpy(block->data(), reply + 1, kAllParamSize);
  return r;
}
