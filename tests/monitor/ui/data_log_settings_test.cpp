// The "Data Log" choice in the registry, and what each choice opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <plat/device_map.h>
#include <plat/registry.h>

#include "../../platform/temp_root.h"
#include "../pty_pair.h"
#include <monitor/logic/data_log_opener.h>
#include <monitor/logic/data_log_settings.h>
#include <monitor/logic/test_settings.h>

namespace {

using namespace merrow;

// Reads the file as raw bytes so CR LF endings compare exactly. A file that cannot be opened reads
// as an empty string.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the text through the opened log and closes it, so the output is complete before the
// caller inspects it. A failed ASSERT returns only from this helper.
void log_text(DataLogOpening& opening, const std::string& text) {
  ASSERT_EQ(opening.outcome, DataLogOutcome::Started);
  ASSERT_TRUE(opening.log);
  // push takes bytes, so the string's chars are reinterpreted as uint8_t.
  opening.log->push(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  opening.log->close();
}

TEST(DataLogSettings, RegistryRoundTrip) {
  TempRoot root;
  // The options key is expected to be absent under the fresh root, so loading yields the defaults:
  // path None, overwrite off.
  EXPECT_EQ(load_data_log_settings(), DataLogSettings{}) << "no key";
  EXPECT_EQ(load_data_log_settings().path, DataLogPath::None);
  EXPECT_FALSE(load_data_log_settings().overwrite);

  // File with overwrite on is stored as DWORD 2 under DataLogPath and 1 under DataLogOverwrite.
  // Loading returns the same pair.
  ASSERT_TRUE(save_data_log_settings({DataLogPath::File, true}));
  auto key = plat::RegKey::Open(kMonitorOptionsKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->QueryDword("DataLogPath"), 2u);
  EXPECT_EQ(key->QueryDword("DataLogOverwrite"), 1u);
  EXPECT_EQ(load_data_log_settings(), (DataLogSettings{DataLogPath::File, true}));

  // A later save replaces both values; Com1 with overwrite off loads back unchanged.
  ASSERT_TRUE(save_data_log_settings({DataLogPath::Com1, false}));
  EXPECT_EQ(load_data_log_settings(), (DataLogSettings{DataLogPath::Com1, false}));

  // The test settings beside them are left alone.
  ASSERT_TRUE(key->SetDword("tDuration", 7));
  // The save touches only the data log values: tDuration, set in the same key just before, still
  // loads as 7.
  ASSERT_TRUE(save_data_log_settings({DataLogPath::None, true}));
  EXPECT_EQ(load_test_settings().duration, 7u);

  // A value no dialog writes.
  ASSERT_TRUE(key->SetDword("DataLogPath", 3));
  // A stored 3 maps to no path, so loading gives None. The overwrite flag saved as true before
  // still comes back.
  EXPECT_EQ(load_data_log_settings(), (DataLogSettings{DataLogPath::None, true}));
}

TEST(DataLogOpener, FileAppendsUnlessCut) {
  TempRoot root;
  const auto path = root.path() / "Log.nmea";
  // Path None opens nothing: outcome Off and no log. The file is not created even though overwrite
  // is on.
  DataLogOpening none = open_data_log(DataLogPath::None, path.string(), true, 3, 57600);
  EXPECT_EQ(none.outcome, DataLogOutcome::Off);
  EXPECT_FALSE(none.log);
  EXPECT_FALSE(std::filesystem::exists(path));

  // Without overwrite each opening appends, so the two lines end up in order.
  DataLogOpening first = open_data_log(DataLogPath::File, path.string(), false, 3, 57600);
  log_text(first, "$GPGGA,1\r\n");
  DataLogOpening second = open_data_log(DataLogPath::File, path.string(), false, 3, 57600);
  log_text(second, "$GPGGA,2\r\n");
  EXPECT_EQ(file_text(path), "$GPGGA,1\r\n$GPGGA,2\r\n");
  // With overwrite the earlier contents are cut and only the new line remains.
  DataLogOpening cut = open_data_log(DataLogPath::File, path.string(), true, 3, 57600);
  log_text(cut, "$GPRMC,3\r\n");
  EXPECT_EQ(file_text(path), "$GPRMC,3\r\n");

  // The folder "no" does not exist, so the outcome is FileUnavailable.
  EXPECT_EQ(open_data_log(DataLogPath::File, (root.path() / "no" / "Log.nmea").string(), false, 3, 57600).outcome,
            DataLogOutcome::FileUnavailable);
}

TEST(DataLogOpener, Com1) {
  TempRoot root;
  // The fourth argument is the monitor's own port, which is checked against COM1. While COM1 is
  // unmapped, the outcome is PortUnavailable.
  EXPECT_EQ(open_data_log(DataLogPath::Com1, "Log.nmea", false, 3, 57600).outcome, DataLogOutcome::PortUnavailable)
      << "COM1 not in the map";
  monitor_test::PtyPair com1;
  ASSERT_TRUE(com1.ok());
  // With COM1 mapped to a pty and the monitor on port 1, the opener refuses with SamePort.
  ASSERT_TRUE(plat::MapComPort(1, com1.slave_path()));
  EXPECT_EQ(open_data_log(DataLogPath::Com1, "Log.nmea", false, 1, 57600).outcome, DataLogOutcome::SamePort);
  // Ports are compared by device path. COM3 mapped to COM1's slave is also SamePort.
  ASSERT_TRUE(plat::MapComPort(3, com1.slave_path()));
  EXPECT_EQ(open_data_log(DataLogPath::Com1, "Log.nmea", false, 3, 57600).outcome, DataLogOutcome::SamePort)
      << "COM3 is the same device as COM1";

  monitor_test::PtyPair com3;
  ASSERT_TRUE(com3.ok());
  // With COM3 on its own pty, the Com1 opening starts.
  ASSERT_TRUE(plat::MapComPort(3, com3.slave_path()));
  DataLogOpening forward = open_data_log(DataLogPath::Com1, "Log.nmea", false, 3, 57600);
  ASSERT_EQ(forward.outcome, DataLogOutcome::Started);
  // A second opening while forward holds COM1 is refused as PortUnavailable.
  EXPECT_EQ(open_data_log(DataLogPath::Com1, "Log.nmea", false, 3, 57600).outcome, DataLogOutcome::PortUnavailable)
      << "COM1 is in use";
  const std::string sent = "$GPGSV,1\r\n";
  log_text(forward, sent);
  // The bytes pushed into the log must arrive at com1's other end within one second.
  EXPECT_EQ(com1.receive(sent.size(), std::chrono::milliseconds(1000)), std::vector<uint8_t>(sent.begin(), sent.end()));
}

}  // namespace
