#include "config_session.h"

#include <cstring>
#include <map>

#include "wire.h"

namespace sim {
namespace {

ConfigReply Reply(Bytes payload) { return {true, std::move(payload), false}; }
ConfigReply Refuse(uint8_t code) { return Reply({kCmdError, code}); }

bool AllDigits(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

// Whole request length (ID included) of each known command.
const std::map<uint8_t, size_t>& RequestLengths() {
  static const std::map<uint8_t, size_t> lengths{
      {kCmdQueryVariant, 2},     {kCmdAck, 1},
      {kCmdSetDeviceName, 1 + kNameFieldSize},
      {kCmdSetPowerManager, 1 + kPowerBlockSize},
      {kCmdSetNavParam, 1 + kNavBlockSize},
      {kCmdSetDatalogParam, 1 + kDatalogBlockSize},
      {kCmdGetDatalogInfo, 1},   {kCmdDeleteDatalogs, 1},
      {kCmdFactoryReset, 1},     {kCmdEnablePassword, 2},
      {kCmdVerifyPassword, 5},   {kCmdChangePassword, 5},
      {kCmdLogout, 1},           {kCmdSetProtocol, 2},
      {kCmdGetBattery, 1},       {kCmdGetAllParam, 1},
      {kCmdDatalogAck, 1},       {kCmdDatalogTransfer, 17},
  };
  return lengths;
}

// Commands a locked receiver still answers: enough to log in and prove the password.
bool AllowedWhileLocked(uint8_t id) {
  switch (id) {
    case kCmdQueryVariant: case kCmdAck: case kCmdGetBattery:
    case kCmdGetAllParam: case kCmdVerifyPassword: case kCmdLogout:
      return true;
    default:
      return false;
  }
}

}  // namespace

ConfigReply ConfigSession::Handle(const Bytes& request) {
  if (request.empty()) return {};
  const uint8_t id = request[0];
  auto known = RequestLengths().find(id);
  if (known == RequestLengths().end()) return Refuse(kErrUnknownCommand);
  if (request.size() != known->second) return Refuse(kErrBadLength);
  if (!unlocked_ && !AllowedWhileLocked(id)) return Refuse(kErrLocked);
  return Dispatch(request);
}

ConfigReply ConfigSession::Dispatch(const Bytes& request) {
  const uint8_t id = request[0];
  const uint8_t* args = request.data() + 1;
  switch (id) {
    case kCmdQueryVariant:
      if (args[0] != kVariantSelector) return Refuse(kErrBadArgument);
      return Reply({id, startValues_.variant});
    case kCmdAck:
      // A reply must carry two bytes at least; the second one is not looked at.
      return Reply({id, 1});
    case kCmdSetDeviceName: {
      if (std::memchr(args, 0, kNameFieldSize) == nullptr) return Refuse(kErrBadArgument);
      store_.name.assign(reinterpret_cast<const char*>(args));
      Bytes reply{id};
      Bytes field = NameField(store_.name);
      reply.insert(reply.end(), field.begin(), field.end());
      return Reply(reply);
    }
    case kCmdSetPowerManager: {
      auto power = DecodePower(args);
      if (!power) return Refuse(kErrBadArgument);
      store_.power = *power;
      Bytes reply{id};
      Bytes block = EncodePower(store_.power);
      reply.insert(reply.end(), block.begin(), block.end());
      return Reply(reply);
    }
    case kCmdSetNavParam: {
      auto nav = DecodeNav(args);
      if (!nav) return Refuse(kErrBadArgument);
      store_.nav = *nav;
      Bytes reply{id};
      Bytes block = EncodeNav(store_.nav);
      reply.insert(reply.end(), block.begin(), block.end());
      return Reply(reply);
    }
    case kCmdSetDatalogParam: {
      auto datalog = DecodeDatalog(args);
      if (!datalog) return Refuse(kErrBadArgument);
      store_.datalog = *datalog;
      Bytes reply{id};
      Bytes block = EncodeDatalog(store_.datalog);
      reply.insert(reply.end(), block.begin(), block.end());
      return Reply(reply);
    }
    case kCmdGetDatalogInfo: {
      // The log memory is empty until datalog recording is simulated.
      Bytes reply{id};
      wire::PutU32Le(reply, 0);
      const float freeShare = 1.0f;
      uint32_t bits;
      std::memcpy(&bits, &freeShare, 4);
      wire::PutU32Le(reply, bits);
      return Reply(reply);
    }
    case kCmdDeleteDatalogs:
      return Reply({id, 1});
    case kCmdFactoryReset: {
      const bool batteryLow = store_.batteryLow;  // the battery is not a setting
      store_ = ParamStore::FromOptions(startValues_);
      store_.batteryLow = batteryLow;
      return Reply({id, 1});
    }
    case kCmdEnablePassword:
      store_.passwordEnabled = args[0] != 0;
      return Reply({id, static_cast<uint8_t>(store_.passwordEnabled ? 1 : 0)});
    case kCmdVerifyPassword: {
      if (!AllDigits(args, 4)) return Refuse(kErrBadArgument);
      const bool match = store_.password == std::string(reinterpret_cast<const char*>(args), 4);
      if (match) unlocked_ = true;
      return Reply({id, static_cast<uint8_t>(match ? 1 : 0)});
    }
    case kCmdChangePassword:
      if (!AllDigits(args, 4)) return Refuse(kErrBadArgument);
      store_.password.assign(reinterpret_cast<const char*>(args), 4);
      return Reply({id, 1});
    case kCmdLogout:
      return {false, {}, true};
    case kCmdSetProtocol:
      if (args[0] != kProtocolNmea && args[0] != kProtocolSirf) return Refuse(kErrBadArgument);
      store_.protocol = args[0];
      return Reply({id, store_.protocol});
    case kCmdGetBattery:
      return Reply({id, static_cast<uint8_t>(store_.batteryLow ? 1 : 0)});
    case kCmdGetAllParam: {
      Bytes reply{id};
      ParamBlock block = store_.Block();
      reply.insert(reply.end(), block.begin(), block.end());
      return Reply(reply);
    }
    case kCmdDatalogTransfer:
    case kCmdDatalogAck:
      // Datalog transfer (start/stop, acknowledgements, the 0x07 block stream)
      // belongs here once the receiver keeps a datalog memory.
      if (id == kCmdDatalogAck) return {};
      return Refuse(kErrNotSupported);
    default:
      return Refuse(kErrUnknownCommand);
  }
}

}  // namespace sim
