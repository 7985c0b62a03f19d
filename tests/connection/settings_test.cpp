// The two registry settings and the version text.
#include "../platform/temp_root.h"
#include "fake_ui.h"

#include <connection/connection_manager.h>
#include <plat/registry.h>

#include <gtest/gtest.h>

#include <filesystem>

using connection::CConnectionManager;
using connection::kRegistryKey;

namespace {

// Each test starts in a fresh temporary root, so the registry is empty unless the test writes to
// it.
class ConnectionSettings : public ::testing::Test {
 protected:
  TempRoot root;
  RecordingMessages messages;
  CConnectionManager manager;
  void SetUp() override { manager.SetMessages(&messages); }
};

TEST_F(ConnectionSettings, FirstRunCreatesTheKeyWithItsDefaultsSilently) {
  // On a first run, Init creates the key and writes ComPort 1 and an empty MapApp.
  manager.Init();
  // A new machine is no failure: no message box before the window.
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(manager.ComPort(), 1u);
  EXPECT_EQ(manager.MapAppPath(), "");
  auto key = plat::RegKey::Open(kRegistryKey);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->QueryDword("ComPort"), 1u);
  EXPECT_EQ(key->QueryString("MapApp"), "");

  // The next start finds them as stored.
  CConnectionManager next;
  next.SetMessages(&messages);
  EXPECT_EQ(next.LoadSettings(), 1);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ConnectionSettings, AKeyThatCanBeNeitherReadNorMadeIsStillNamed) {
  // The registry file's place is taken by a folder: nothing can be read
  // from it, and it is never replaced.
  std::filesystem::create_directories(root.path() / "system.reg");
  manager.Init();
  EXPECT_EQ(messages.shown, std::vector<std::string>{"Failed to read configuration data"});
  EXPECT_EQ(messages.kinds, std::vector<page::MessageKind>{page::MessageKind::kError});
  // The default still applies after the failure.
  EXPECT_EQ(manager.ComPort(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(root.path() / "system.reg"));
}

TEST_F(ConnectionSettings, StoredValuesAreTakenAndTheMapPathIsBounded) {
  auto key = plat::RegKey::Create(kRegistryKey);
  ASSERT_TRUE(key.has_value());
  key->SetDword("ComPort", 7);
  // A 300-character path is stored; loading it keeps only the first 255 characters.
  key->SetString("MapApp", std::string(300, 'm'));
  EXPECT_EQ(manager.LoadSettings(), 1);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(manager.ComPort(), 7u);
  EXPECT_EQ(manager.MapAppPath(), std::string(255, 'm'));
}

TEST_F(ConnectionSettings, SaveComPortWritesTheValueTheMonitorReads) {
  manager.Init();
  EXPECT_EQ(manager.SaveComPort(9), 1);
  EXPECT_EQ(manager.ComPort(), 9u);
  EXPECT_EQ(plat::RegKey::Open(kRegistryKey)->QueryDword("ComPort"), 9u);
}

TEST_F(ConnectionSettings, SaveComPortRemakesAMissingKey) {
  // No Init: the key was never created.
  EXPECT_EQ(manager.SaveComPort(4), 1);
  EXPECT_EQ(plat::RegKey::Open(kRegistryKey)->QueryDword("ComPort"), 4u);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ConnectionSettings, VersionTextCarriesTheFourPartVersion) {
  manager.Init();
  const std::string& text = manager.VersionText();
  ASSERT_EQ(text.rfind("Orletta : ", 0), 0u);
  ASSERT_EQ(text.back(), '\n');
  std::string version = text.substr(10, text.size() - 11);
  EXPECT_EQ(version, ORLETTA_VERSION);
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3);
}

TEST(ConnectionTexts, FailedToOpenKeepsTheStoredQuotes) {
  EXPECT_EQ(connection::FailedToOpenText(12), "\"Failed to open COM12\"");
  // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit in an int; its
  // sign appears unchanged in the text.
  EXPECT_EQ(connection::FailedToOpenText(-2147483647 - 1), "\"Failed to open COM-2147483648\"");
}

}  // namespace
