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
#include <monitor/logic/capture_opener.h>
#include <monitor/logic/capture_settings.h>
#include <monitor/logic/test_settings.h>

namespace {

using namespace merrow;

// Reads the whole file as raw bytes, so the CR LF endings are compared exactly. A file that cannot
// be opened gives an empty string.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Pushes the text through an opened log and closes it, so the bytes have reached the file or port
// before the caller checks them. A failing ASSERT here returns from this helper only, not from the
// calling test.
void log_text(CaptureOpening& opening, const std::string& text) {
  ASSERT_EQ(opening.outcome, CaptureOutcome::Started);
  ASSERT_TRUE(opening.log);
  // push takes bytes, so the string's chars are reinterpreted as uint8_t.
  opening.log->push(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  opening.log->close();
}

TEST(CaptureSettings, RegistryRoundTrip) {
  TempRoot root;
  // With a fresh root the options key is expected to be absent, so loading gives the default
  // settings: target None and overwrite off.
  EXPECT_EQ(load_capture_settings(), CaptureSettings{}) << "no key";
  EXPECT_EQ(load_capture_settings().target, CaptureTarget::None);
  EXPECT_FALSE(load_capture_settings().overwrite);

  // Saving File with overwrite on writes the target as DWORD 2 under DataLogPath and the flag as 1
  // under DataLogOverwrite. Loading reads the same pair back.
  ASSERT_TRUE(save_capture_settings({CaptureTarget::File, true}));
  auto key = plat::RegKey::Open(kMonitorOptionsKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->QueryDword("DataLogPath"), 2u);
  EXPECT_EQ(key->QueryDword("DataLogOverwrite"), 1u);
  EXPECT_EQ(load_capture_settings(), (CaptureSettings{CaptureTarget::File, true}));

  // A second save replaces both values. Com1 with overwrite off also round-trips.
  ASSERT_TRUE(save_capture_settings({CaptureTarget::Com1, false}));
  EXPECT_EQ(load_capture_settings(), (CaptureSettings{CaptureTarget::Com1, false}));

  // The test settings beside them are left alone.
  ASSERT_TRUE(key->SetDword("tDuration", 7));
  // Saving writes only the data log values: tDuration, written into the same key just before,
  // still loads as 7.
  ASSERT_TRUE(save_capture_settings({CaptureTarget::None, true}));
  EXPECT_EQ(load_test_settings().duration, 7u);

  // A value no dialog writes.
  ASSERT_TRUE(key->SetDword("DataLogPath", 3));
  // 3 is not a target the code maps, so loading falls back to None. The overwrite flag saved as
  // true just before still loads.
  EXPECT_EQ(load_capture_settings(), (CaptureSettings{CaptureTarget::None, true}));
}

TEST(CaptureOpener, FileAppendsUnlessCut) {
  TempRoot root;
  const auto path = root.path() / "Log.nmea";
  // With target None nothing is opened: outcome Off and no log. The file is not created even with
  // overwrite on.
  CaptureOpening none = open_capture(CaptureTarget::None, path.string(), true, 3, 57600);
  EXPECT_EQ(none.outcome, CaptureOutcome::Off);
  EXPECT_FALSE(none.log);
  EXPECT_FALSE(std::filesystem::exists(path));

  // Two openings without overwrite append, so the second line follows the first.
  CaptureOpening first = open_capture(CaptureTarget::File, path.string(), false, 3, 57600);
  log_text(first, "$GPGGA,1\r\n");
  CaptureOpening second = open_capture(CaptureTarget::File, path.string(), false, 3, 57600);
  log_text(second, "$GPGGA,2\r\n");
  EXPECT_EQ(file_text(path), "$GPGGA,1\r\n$GPGGA,2\r\n");
  // Opening with overwrite on discards both earlier lines and leaves only the new one.
  CaptureOpening cut = open_capture(CaptureTarget::File, path.string(), true, 3, 57600);
  log_text(cut, "$GPRMC,3\r\n");
  EXPECT_EQ(file_text(path), "$GPRMC,3\r\n");

  // The parent folder "no" does not exist, so the file cannot be opened and the outcome is
  // FileUnavailable.
  EXPECT_EQ(open_capture(CaptureTarget::File, (root.path() / "no" / "Log.nmea").string(), false, 3, 57600).outcome,
            CaptureOutcome::FileUnavailable);
}

TEST(CaptureOpener, Com1) {
  TempRoot root;
  // The fourth argument is the port the monitor reads, which is compared with COM1. Before COM1 is
  // mapped to any device, the opening fails with PortUnavailable.
  EXPECT_EQ(open_capture(CaptureTarget::Com1, "Log.nmea", false, 3, 57600).outcome, CaptureOutcome::PortUnavailable)
      << "COM1 not in the map";
  monitor_test::PtyPair com1;
  ASSERT_TRUE(com1.ok());
  // Once COM1 is mapped to a pty, passing 1 as the monitor's port gives SamePort.
  ASSERT_TRUE(plat::MapComPort(1, com1.slave_path()));
  EXPECT_EQ(open_capture(CaptureTarget::Com1, "Log.nmea", false, 1, 57600).outcome, CaptureOutcome::SamePort);
  // The comparison is by device, not by number. With COM3 mapped to COM1's slave path, port 3 also
  // gives SamePort.
  ASSERT_TRUE(plat::MapComPort(3, com1.slave_path()));
  EXPECT_EQ(open_capture(CaptureTarget::Com1, "Log.nmea", false, 3, 57600).outcome, CaptureOutcome::SamePort)
      << "COM3 is the same device as COM1";

  monitor_test::PtyPair com3;
  ASSERT_TRUE(com3.ok());
  // Remapping COM3 to a second pty makes the two devices differ, so the forwarding opening starts.
  ASSERT_TRUE(plat::MapComPort(3, com3.slave_path()));
  CaptureOpening forward = open_capture(CaptureTarget::Com1, "Log.nmea", false, 3, 57600);
  ASSERT_EQ(forward.outcome, CaptureOutcome::Started);
  // While forward holds COM1 open, a second opening of it reports PortUnavailable.
  EXPECT_EQ(open_capture(CaptureTarget::Com1, "Log.nmea", false, 3, 57600).outcome, CaptureOutcome::PortUnavailable)
      << "COM1 is in use";
  const std::string sent = "$GPGSV,1\r\n";
  log_text(forward, sent);
  // The pushed bytes must be read at com1's other end within one second.
  EXPECT_EQ(com1.receive(sent.size(), std::chrono::milliseconds(1000)), std::vector<uint8_t>(sent.begin(), sent.end()));
}

}  // namespace
