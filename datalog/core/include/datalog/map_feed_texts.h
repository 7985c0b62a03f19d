// The user texts of the Connect to Map dialog and the feed, under the
// translation context of the datalog pages.
#pragma once

#include <datalog/datalog_texts.h>

namespace datalog {

inline constexpr const char* kTextNoVirtualPorts =
    QT_TRANSLATE_NOOP("Datalog", "Failed to obtain virtual com port setting");
inline constexpr const char* kTextMapAppFailed = QT_TRANSLATE_NOOP(
    "Datalog", "Failed to startup navigation software.\nPlease check your setting of map application path. ");
// %1: the address and port that could not be served.
inline constexpr const char* kTextNetworkFailed =
    QT_TRANSLATE_NOOP("Datalog", "Failed to serve the feed on the network at %1");
inline constexpr const char* kTextBadNetworkPort =
    QT_TRANSLATE_NOOP("Datalog", "Please input a network port (1-65535), or an address and port");
// The feed port hung up: %d its COM number.
inline constexpr const char* kTextFailedToWriteTo = QT_TRANSLATE_NOOP("Datalog", "Failed to write to COM%d");
// Written to the trace when the play state is none of the three.
inline constexpr char kTraceBadPlayState[] = "SendNMEAToMap: error Connecting type";

}  // namespace datalog
