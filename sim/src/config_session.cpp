/*
 * Answers the configuration protocol one request at a time. Handle looks the first byte up in a
 * static command table, checks the exact length and the lock, then calls that row's handler with
 * the bytes after the ID. The handlers change the shared ParamStore or drive the DatalogTransfer,
 * and return a ConfigReply: a payload to send, nothing (datalog acks) or a logout. Begin must run
 * at each login to set the lock from passwordEnabled. Every refusal is an 03 reply carrying one of
 * the kErr codes.
 */
#include "config_session.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "datalog_transfer.h"
#include "wire.h"

namespace sim {
namespace {

ConfigReply Reply(Bytes payload) { return {true, std::move(payload), false}; }
ConfigReply Refuse(uint8_t code) { return Reply({kCmdError, code}); }
ConfigReply NoReply() { return {}; }

bool AllDigits(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

// Set commands answer with the ID followed by the stored value encoded again, so the reply shows
// what the store now holds rather than echoing the request.
Bytes WithId(uint8_t id, const Bytes& body) {
  Bytes reply(1 + body.size());
  reply[0] = id;
  std::copy(body.begin(), body.end(), reply.begin() + 1);
  return reply;
}

// Transfer request: u32 0, u32 mode, u32 first block, u32 extra wait.
constexpr size_t kTransferFieldsSize = 16;

}  // namespace

using S = ConfigSession;
// Lengths count the ID byte: VerifyPassword is 5, the ID and four digits. Only QueryVariant, Ack,
// VerifyPassword, Logout, GetBattery and GetAllParam are answered while locked.
const S::Command S::kCommands[] = {
    {kCmdQueryVariant, 2, true, &S::QueryVariant},
    {kCmdAck, 1, true, &S::Ack},
    {kCmdDatalogAck, 1, false, &S::DatalogAck},
    {kCmdSetDeviceName, 1 + kNameFieldSize, false, &S::SetDeviceName},
    {kCmdDatalogTransfer, 1 + kTransferFieldsSize, false, &S::DatalogTransferCmd},
    {kCmdSetPowerManager, 1 + kPowerBlockSize, false, &S::SetPowerManager},
    {kCmdSetNavParam, 1 + kNavBlockSize, false, &S::SetNavParam},
    {kCmdSetDatalogParam, 1 + kDatalogBlockSize, false, &S::SetDatalogParam},
    {kCmdGetDatalogInfo, 1, false, &S::GetDatalogInfo},
    {kCmdDeleteDatalogs, 1, false, &S::DeleteDatalogs},
    {kCmdFactoryReset, 1, false, &S::FactoryReset},
    {kCmdEnablePassword, 2, false, &S::EnablePassword},
    {kCmdVerifyPassword, 5, true, &S::VerifyPassword},
    {kCmdChangePassword, 5, false, &S::ChangePassword},
    {kCmdLogout, 1, true, &S::Logout},
    {kCmdSetProtocol, 2, false, &S::SetProtocol},
    {kCmdGetBattery, 1, true, &S::GetBattery},
    {kCmdGetAllParam, 1, true, &S::GetAllParam},
};

void ConfigSession::Begin() {
  // unlocked_ starts true, so a session Begin has not run for is unlocked.
  unlocked_ = !store_.passwordEnabled;
  if (datalog_.Streaming()) datalog_.Stop();
}

ConfigReply ConfigSession::Handle(const Bytes& request, Clock::time_point now) {
  // An empty payload gets no reply at all, not a refusal.
  if (request.empty()) return {};
  const uint8_t id = request[0];
  const Command* command = nullptr;
  // The loop does not stop at a match, so of two rows with one ID the later wins.
  for (const Command& c : kCommands)
    if (c.id == id) command = &c;
  if (command == nullptr) return Refuse(kErrUnknownCommand);
  // The checks run in this order, so a locked receiver reports a bad length or unknown command
  // before it reports the lock.
  if (request.size() != command->requestLength) return Refuse(kErrBadLength);
  if (!unlocked_ && !command->allowedWhileLocked) return Refuse(kErrLocked);
  // now_ is kept only for accepted commands; DatalogTransferCmd hands it to Start.
  now_ = now;
  return (this->*command->handler)(request.data() + 1);
}

ConfigReply ConfigSession::QueryVariant(const uint8_t* args) {
  if (args[0] != kVariantSelector) return Refuse(kErrBadArgument);
  // The answer comes from the start values, so a FactoryReset or a changed store does not alter
  // it.
  return Reply({kCmdQueryVariant, startValues_.variant});
}

ConfigReply ConfigSession::Ack(const uint8_t*) {
  // A reply must carry two bytes at least; the second one is not looked at.
  return Reply({kCmdAck, 1});
}

ConfigReply ConfigSession::SetDeviceName(const uint8_t* args) {
  // A NUL inside the field is required, so assign stops at a terminated string; bytes after the
  // first NUL are dropped.
  if (std::memchr(args, 0, kNameFieldSize) == nullptr) return Refuse(kErrBadArgument);
  store_.name.assign(reinterpret_cast<const char*>(args));
  return Reply(WithId(kCmdSetDeviceName, NameField(store_.name)));
}

ConfigReply ConfigSession::SetPowerManager(const uint8_t* args) {
  auto power = DecodePower(args);
  // A block that does not decode leaves the store unchanged.
  if (!power) return Refuse(kErrBadArgument);
  store_.power = *power;
  return Reply(WithId(kCmdSetPowerManager, EncodePower(store_.power)));
}

ConfigReply ConfigSession::SetNavParam(const uint8_t* args) {
  auto nav = DecodeNav(args);
  if (!nav) return Refuse(kErrBadArgument);
  store_.nav = *nav;
  return Reply(WithId(kCmdSetNavParam, EncodeNav(store_.nav)));
}

ConfigReply ConfigSession::SetDatalogParam(const uint8_t* args) {
  auto datalog = DecodeDatalog(args);
  if (!datalog) return Refuse(kErrBadArgument);
  store_.datalog = *datalog;
  return Reply(WithId(kCmdSetDatalogParam, EncodeDatalog(store_.datalog)));
}

ConfigReply ConfigSession::GetDatalogInfo(const uint8_t*) {
  Bytes reply{kCmdGetDatalogInfo};
  wire::PutU32Le(reply, datalog_.ReportedCount());
  const float freeShare = datalog_.FreeShare();
  uint32_t bits;
  // The float goes out as its bit pattern, so the reply is 9 bytes: ID, u32 record count, u32
  // float bits.
  std::memcpy(&bits, &freeShare, 4);
  wire::PutU32Le(reply, bits);
  return Reply(reply);
}

ConfigReply ConfigSession::DeleteDatalogs(const uint8_t*) {
  datalog_.Delete();
  return Reply({kCmdDeleteDatalogs, 1});
}

ConfigReply ConfigSession::DatalogTransferCmd(const uint8_t* args) {
  // Fields sit at args+4 (mode), +8 (first block) and +12 (extra wait); the leading u32 is not
  // checked.
  const uint32_t mode = wire::GetU32Le(args + 4);
  if (mode == 1) {
    datalog_.Start(wire::GetU32Le(args + 8), wire::GetU32Le(args + 12), now_);
  } else if (mode == 0) {
    datalog_.Stop();
  } else {
    return Refuse(kErrBadArgument);
  }
  // The echo: the request as it came.
  return Reply(Bytes(args - 1, args + kTransferFieldsSize));
}

ConfigReply ConfigSession::DatalogAck(const uint8_t*) {
  datalog_.Ack();
  // Acks only move the transfer on; they never get a reply frame of their own.
  return NoReply();
}

ConfigReply ConfigSession::FactoryReset(const uint8_t*) {
  const bool batteryLow = store_.batteryLow;  // the battery is not a setting
  // unlocked_ is left alone, so the session keeps its lock state even though the password returns
  // to its start value.
  store_ = ParamStore::FromOptions(startValues_);
  store_.batteryLow = batteryLow;
  return Reply({kCmdFactoryReset, 1});
}

ConfigReply ConfigSession::EnablePassword(const uint8_t* args) {
  // Any nonzero byte enables the password; the lock applies from the next Begin, since unlocked_
  // is not touched.
  store_.passwordEnabled = args[0] != 0;
  return Reply({kCmdEnablePassword, static_cast<uint8_t>(store_.passwordEnabled ? 1 : 0)});
}

ConfigReply ConfigSession::VerifyPassword(const uint8_t* args) {
  if (!AllDigits(args, 4)) return Refuse(kErrBadArgument);
  const bool match = store_.password == std::string(reinterpret_cast<const char*>(args), 4);
  // A wrong password replies 0 and leaves the lock as it was; a match unlocks the rest of the
  // session.
  if (match) unlocked_ = true;
  return Reply({kCmdVerifyPassword, static_cast<uint8_t>(match ? 1 : 0)});
}

ConfigReply ConfigSession::ChangePassword(const uint8_t* args) {
  if (!AllDigits(args, 4)) return Refuse(kErrBadArgument);
  store_.password.assign(reinterpret_cast<const char*>(args), 4);
  return Reply({kCmdChangePassword, 1});
}

ConfigReply ConfigSession::Logout(const uint8_t*) {
  if (datalog_.Streaming()) datalog_.Stop();
  // No reply is sent; the logout flag tells the caller to leave the protocol.
  return {false, {}, true};
}

ConfigReply ConfigSession::SetProtocol(const uint8_t* args) {
  if (args[0] != kProtocolNmea && args[0] != kProtocolSirf) return Refuse(kErrBadArgument);
  store_.protocol = args[0];
  return Reply({kCmdSetProtocol, store_.protocol});
}

ConfigReply ConfigSession::GetBattery(const uint8_t*) {
  return Reply({kCmdGetBattery, static_cast<uint8_t>(store_.batteryLow ? 1 : 0)});
}

ConfigReply ConfigSession::GetAllParam(const uint8_t*) {
  const ParamBlock block = store_.Block();
  return Reply(WithId(kCmdGetAllParam, Bytes(block.begin(), block.end())));
}

}  // namespace sim
