// info [--json]: everything the connection read, as text or one JSON object.
#include "commands.h"
#include "json_writer.h"

#include <cstdio>
#include <string>

namespace tavrinctl {
namespace {

bool WantsJson(const std::vector<std::string>& args) {
  return args.size() == 1 && args[0] == "--json";
}

std::string Hex(const std::array<uint8_t, kAllParamSize>& block) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : block) {
    out += digits[b >> 4];
    out += digits[b & 0x0F];
  }
  return out;
}

// A receiver's text for a terminal: anything unprintable as \xNN.
std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += char(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", unsigned(c));
      out += escape;
    }
  }
  return out;
}

std::string Json(const CommandContext& c) {
  const auto& m = c.manager;
  const AllParams p = m.DecodedParams();
  JsonObject nav;
  nav.Number("gga", p.nav.ggaRate)
      .Number("gll", p.nav.gllRate)
      .Number("gsa", p.nav.gsaRate)
      .Number("gsv", p.nav.gsvRate)
      .Number("rmc", p.nav.rmcRate)
      .Number("vtg", p.nav.vtgRate)
      .Real("elevationMask", p.nav.elevationMaskTenths / 10.0)
      .Number("dopMode", p.nav.dopMaskType)
      .Number("gdopMask", p.nav.gdopMask)
      .Number("pdopMask", p.nav.pdopMask)
      .Number("hdopMask", p.nav.hdopMask)
      .Number("degradedMode", p.nav.degradedMode)
      .Number("sbas", p.nav.sbas);
  JsonObject power;
  power.Number("mode", p.power.mode)
      .Number("onTimeMs", p.power.onTimeMs)
      .Number("updatePeriodMs", p.power.updatePeriodMs);
  JsonObject datalog;
  datalog.Number("enabled", p.datalog.enabled)
      .Number("overwrite", p.datalog.overwrite)
      .Number("noAltitude", p.datalog.noAltitude)
      .Number("timeIntervalS", p.datalog.timeIntervalS)
      .Number("distanceIntervalM", p.datalog.distanceIntervalM)
      .Real("speedLimitKmh", p.datalog.speedLimitKmh, 7);
  JsonObject all;
  if (c.portIsTemporary)
    all.Null("port");
  else
    all.Number("port", c.port);
  all.String("device", c.devicePath)
      .Number("baud", m.Link().BaudRate())
      .Number("variant", m.Variant())
      .String("allParams", Hex(m.AllParamsBlock()))
      .String("name", m.DeviceName())
      .String("firmware", m.FirmwareVersion())
      .Bool("passwordProtected", m.PasswordRequired() != 0)
      .Bool("batteryLow", m.BatteryLow() != 0)
      .String("protocol", m.NmeaMode() ? "NMEA" : "SiRF")
      .Object("nav", nav)
      .Object("power", power)
      .Object("datalog", datalog);
  return all.Text();
}

void PrintText(const CommandContext& c) {
  const auto& m = c.manager;
  const AllParams p = m.DecodedParams();
  const NavParam& n = p.nav;
  if (c.portIsTemporary)
    std::printf("Port: (this run only)\n");
  else
    std::printf("Port: COM%d\n", c.port);
  std::printf("Device: %s\n", Printable(c.devicePath).c_str());
  std::printf("Baud: %u\n", m.Link().BaudRate());
  std::printf("Name: %s\n", Printable(m.DeviceName()).c_str());
  std::printf("Firmware: %s\n", Printable(m.FirmwareVersion()).c_str());
  std::printf("Variant: %u\n", unsigned(m.Variant()));
  std::printf("Protocol: %s\n", m.NmeaMode() ? "NMEA Mode" : "SiRF Mode");
  std::printf("Password protection: %s\n", m.PasswordRequired() ? "on" : "off");
  std::printf("Battery: %s\n", m.BatteryLow() ? "Low" : "High");
  std::printf("Output rates: GGA %u, GLL %u, GSA %u, GSV %u, RMC %u, VTG %u\n", n.ggaRate,
              n.gllRate, n.gsaRate, n.gsvRate, n.rmcRate, n.vtgRate);
  std::printf("Elevation mask: %.2f\n", n.elevationMaskTenths / 10.0);
  std::printf("DOP mask: mode %u, GDOP %u, PDOP %u, HDOP %u\n", n.dopMaskType, n.gdopMask,
              n.pdopMask, n.hdopMask);
  std::printf("Degraded mode: %u\nSBAS: %u\n", n.degradedMode, n.sbas);
  std::printf("Power: mode %u, on-time %u ms, update period %u ms\n", p.power.mode,
              p.power.onTimeMs, p.power.updatePeriodMs);
  std::printf("Datalog: enabled %u, overwrite %u, no altitude %u, every %u s, every %u m, "
              "speed limit %g km/h\n",
              p.datalog.enabled, p.datalog.overwrite, p.datalog.noAltitude,
              p.datalog.timeIntervalS, p.datalog.distanceIntervalM,
              double(p.datalog.speedLimitKmh));
}

}  // namespace

bool CheckInfo(const std::vector<std::string>& args, std::string* error) {
  if (args.empty() || WantsJson(args) || AsksForHelp(args)) return true;
  *error = "info takes only --json";
  return false;
}

int RunInfo(CommandContext& context) {
  if (AsksForHelp(context.options.args)) {
    std::printf(
        "usage: tavrinctl info [--json]\n"
        "Connects, reads all parameters of the receiver, prints them and disconnects.\n"
        "  --json   one object, with the parameter block in hexadecimal as \"allParams\"\n");
    return kExitOk;
  }
  if (WantsJson(context.options.args))
    std::printf("%s\n", Json(context).c_str());
  else
    PrintText(context);
  return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

}  // namespace tavrinctl
