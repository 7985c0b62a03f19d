// info [--json]: everything the connection read, as text or one JSON object.
#include "commands.h"
#include "json_writer.h"

#include <connection/connection_manager.h>

#include <cstdarg>
#include <cstdio>
#include <ostream>
#include <string>

namespace tavrinctl {
namespace {

// One printf-formatted line on out, of any length.
[[gnu::format(printf, 2, 3)]] void Print(std::ostream& out, const char* format, ...) {
  // The first vsnprintf only measures and uses up args, so a copy is taken beforehand for the
  // second pass that writes; for "Port: COM%d\n" with 3 the size is 11, and the string gets 11
  // characters while the write may also put the NUL at text[11].
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // A negative size, which vsnprintf returns on an encoding error, leaves the text empty and skips
  // the second pass.
  std::string text(size > 0 ? size_t(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  out << text;
}

// Two lowercase digits per byte, high nibble first, so byte 0x3A becomes "3a" and the result is
// twice kAllParamSize long.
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
    // The backslash is escaped too, so every backslash in the output starts an escape: byte 0x0A
    // prints as \x0a, and a backslash prints as \x5c.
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

// Built from what the manager holds and from its decoded parameter block; no query goes to the
// receiver here.
std::string Json(const cli::Call& c) {
  const auto& m = c.manager;
  const AllParams p = m.DecodedParams();
  JsonObject nav;
  // The elevation mask is kept in tenths, so a stored 150 is written as 15.0.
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
  // A temporary port has no COM number, so "port" is null; the device path is written in both
  // cases.
  if (c.port.temporary)
    all.Null("port");
  else
    all.Number("port", c.port.connected);
  all.String("device", c.port.devicePath)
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

// Prints the same values as Json as labelled lines, with every string from the receiver or the
// device path passed through Printable first.
void PrintText(const cli::Call& c) {
  std::ostream& out = c.out();
  const auto& m = c.manager;
  const AllParams p = m.DecodedParams();
  const NavParam& n = p.nav;
  if (c.port.temporary)
    Print(out, "Port: (this run only)\n");
  else
    Print(out, "Port: COM%d\n", c.port.connected);
  Print(out, "Device: %s\n", Printable(c.port.devicePath).c_str());
  Print(out, "Baud: %u\n", m.Link().BaudRate());
  Print(out, "Name: %s\n", Printable(m.DeviceName()).c_str());
  Print(out, "Firmware: %s\n", Printable(m.FirmwareVersion()).c_str());
  Print(out, "Variant: %u\n", unsigned(m.Variant()));
  Print(out, "Protocol: %s\n", m.NmeaMode() ? "NMEA Mode" : "SiRF Mode");
  Print(out, "Password protection: %s\n", m.PasswordRequired() ? "on" : "off");
  Print(out, "Battery: %s\n", m.BatteryLow() ? "Low" : "High");
  Print(out, "Output rates: GGA %u, GLL %u, GSA %u, GSV %u, RMC %u, VTG %u\n", n.ggaRate,
              n.gllRate, n.gsaRate, n.gsvRate, n.rmcRate, n.vtgRate);
  // Tenths again, shown with two decimals: 150 prints as 15.00.
  Print(out, "Elevation mask: %.2f\n", n.elevationMaskTenths / 10.0);
  Print(out, "DOP mask: mode %u, GDOP %u, PDOP %u, HDOP %u\n", n.dopMaskType, n.gdopMask,
              n.pdopMask, n.hdopMask);
  Print(out, "Degraded mode: %u\nSBAS: %u\n", n.degradedMode, n.sbas);
  Print(out, "Power: mode %u, on-time %u ms, update period %u ms\n", p.power.mode,
              p.power.onTimeMs, p.power.updatePeriodMs);
  Print(out, "Datalog: enabled %u, overwrite %u, no altitude %u, every %u s, every %u m, "
              "speed limit %g km/h\n",
              p.datalog.enabled, p.datalog.overwrite, p.datalog.noAltitude,
              p.datalog.timeIntervalS, p.datalog.distanceIntervalM,
              double(p.datalog.speedLimitKmh));
}

int RunInfo(cli::Call& call) {
  // --json writes the whole object on one line; either way only stored values are printed, so the
  // result is always kExitOk.
  if (call.args.Has("--json"))
    call.out() << Json(call) << '\n';
  else
    PrintText(call);
  return kExitOk;
}

}  // namespace

cli::Command InfoCommand() {
  cli::Command command;
  command.name = "info";
  command.synopsis = "info [--json]";
  command.summary = "connect, read all parameters, print them, disconnect";
  command.help =
      "Connects, reads all parameters of the receiver, prints them and disconnects.\n"
      "  --json   one object, with the parameter block in hexadecimal as \"allParams\"\n";
  // RunInfo looks for this same "--json" with Has.
  command.options = {{"--json"}};
  command.needsReceiver = true;
  command.run = RunInfo;
  return command;
}

}  // namespace tavrinctl
