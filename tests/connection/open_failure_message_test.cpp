// A port that will not open: beside the system's "Failed to open COM%d", the
// cause the user can fix, from the manager and from tavrinctl.
#include "../platform/temp_root.h"
#include "../platform/unprivileged.h"
#include "child_process.h"
#include "fake_ui.h"

#include <connection/connection_manager.h>
#include <plat/device_map.h>
#include <plat/serial_device.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <pty.h>
#include <sys/stat.h>

namespace {

// Holds the master side of a fresh pseudo-terminal, so its slave path stays valid for the whole
// test.
struct HeldPty {
  HeldPty() {
    char name[256];
    int slave = -1;
    // openpty writes the slave's device path into name.
    EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    path = name;
  }
  ~HeldPty() { ::close(master); }
  int master = -1;
  std::string path;
};

TEST(ConnectionOpenFailure, PortInUseNamesTheProgramHoldingIt) {
  TempRoot root;
  HeldPty pty;
  ASSERT_TRUE(plat::MapComPort(5, pty.path));
  plat::SerialDevice holder;
  // The test process itself now holds the port, so the manager's open finds it busy.
  ASSERT_EQ(holder.Open(pty.path), 0);

  RecordingMessages messages;
  connection::CConnectionManager manager;
  manager.SetMessages(&messages);
  EXPECT_EQ(manager.Connect(5, 57600), 0);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0], "\"Failed to open COM5\"");
  // rfind(prefix, 0) == 0 checks that the message starts with prefix.
  EXPECT_EQ(messages.shown[1].rfind(pty.path + " is in use by ", 0), 0u) << messages.shown[1];
  // The holder is this process, so the named pid must be the test's own.
  EXPECT_NE(messages.shown[1].find("(process " + std::to_string(::getpid()) + ")"),
            std::string::npos);

  // tavrinctl says the same on its error output.
  ChildResult r = RunChild(TAVRINCTL_PATH, {"--port", "5", "info"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\"Failed to open COM5\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(pty.path + " is in use by "), std::string::npos) << r.err;
}

TEST(ConnectionOpenFailure, MissingPermissionSaysWhichGroupToJoin) {
  TempRoot root;
  HeldPty pty;
  ASSERT_TRUE(plat::MapComPort(5, pty.path));
  ::chmod(root.path().c_str(), 0755);  // the map stays readable to the child
  const int status = RunWithoutAccessTo(pty.path, [&] {
    RecordingMessages messages;
    connection::CConnectionManager manager;
    manager.SetMessages(&messages);
    if (manager.Connect(5, 57600) != 0) return 1;
    for (const auto& m : messages.shown) std::fprintf(stderr, "shown: %s\n", m.c_str());
    if (messages.shown.size() != 2 || messages.shown[0] != "\"Failed to open COM5\"") return 2;
    if (messages.shown[1].rfind("Permission denied on " + pty.path + ": add your user to the ", 0) != 0)
      return 3;
    return 0;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
