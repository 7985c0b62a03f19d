// merrow's command line. The window takes no options of its own; --help
// prints the usage and ends the program before any window or display is
// needed. Everything else is left to the Qt toolkit (-platform, -style ...).
#pragma once

namespace merrow {

inline constexpr char kMerrowUsage[] =
    "Usage: merrow [--help] [Qt toolkit options]\n"
    "\n"
    "Watches the position and satellites a GPS receiver reports. Opens the COM\n"
    "port tavrin connected to last (\"ComPort\" in the registry file) at 57600\n"
    "baud and shows what the receiver sends: date, time, position, speed, DOP\n"
    "values, fix state and a sky view. Its Tools button holds the TTFF test, the\n"
    "receiver and NMEA configuration and the Data Log.\n"
    "\n"
    "It also watches a receiver over the network: \"Network...\" at the end of\n"
    "the port list takes\n"
    "  tcp://HOST:PORT     a TCP stream of NMEA or SiRF binary output\n"
    "  gpsd://HOST[:PORT]  the raw output of the receiver gpsd shares (port 2947);\n"
    "                      gpsd takes no commands, so the resets, the TTFF test\n"
    "                      and the configuration are greyed\n"
    "A connection that drops or cannot be made is tried again every 3 s. The\n"
    "source is kept (\"NetworkSource\" under merrow's key) and watched at the\n"
    "next start, until a Port Reset to a COM port.\n"
    "\n"
    "  --help         this text\n"
    "\n"
    "Environment:\n"
    "  ORLETTA_ROOT   folder of the registry file and the device map\n"
    "                 (default ~/.local/share/orletta)\n"
    "  ORLETTA_LANG   language of the window (\"de\" for German); else LC_ALL,\n"
    "                 LC_MESSAGES, LANG\n"
    "  TZ             time zone of the dates and times shown\n"
    "\n"
    "Exit status: 0 when the window was closed, 1 when the receiver's port\n"
    "could not be opened (a network source never ends the program).\n";

// True when an argument after the program's name is --help (or -h).
bool asks_for_help(int argc, const char* const* argv);

}  // namespace merrow
