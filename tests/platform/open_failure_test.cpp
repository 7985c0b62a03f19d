/*
 * Tests the text shown when a serial port cannot be opened. SerialDevice::Open records the failed
 * path and errno per thread. LastOpenFailure reads that record back, and a later successful open
 * clears it. OpenFailureText turns a path and errno into words. OpenFailureTextForCom gives text
 * only when the recorded failure was on that COM number's mapped path.
 */
#include <plat/device_map.h>
#include <plat/open_failure.h>
#include <plat/serial_device.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <pty.h>
#include <thread>
#include <unistd.h>

#include "temp_root.h"
#include "unprivileged.h"

namespace {

// A pseudo-terminal whose slave path serves as the port; the slave end is closed at once so that
// only the SerialDevice opens hold it, and the master stays open for the object's lifetime.
struct Pty {
  Pty() {
    char name[256];
    int slave = -1;
    EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    path = name;
  }
  ~Pty() { ::close(master); }
  int master = -1;
  std::string path;
};

TEST(OpenFailure, EachCauseHasItsOwnWords) {
  EXPECT_EQ(plat::OpenFailureText("/dev/rfcomm0", EACCES),
            "Permission denied on /dev/rfcomm0: add your user to the dialout group");
  EXPECT_EQ(plat::OpenFailureText("/dev/rfcomm0", EPERM),
            "Permission denied on /dev/rfcomm0: add your user to the dialout group");
  // Nobody holds it, so nobody can be named.
  EXPECT_EQ(plat::OpenFailureText("/nonexistent/ttyUSB0", EBUSY),
            "/nonexistent/ttyUSB0 is in use by another program");
  // A missing device: the system's own message says it all.
  EXPECT_EQ(plat::OpenFailureText("/dev/rfcomm0", ENOENT), "");
  // An error of 0 gives no text at all.
  EXPECT_EQ(plat::OpenFailureText("/dev/rfcomm0", 0), "");
  // Any other errno gives "Cannot open", the path and the system's message.
  EXPECT_EQ(plat::OpenFailureText("/dev/rfcomm0", EHOSTDOWN), "Cannot open /dev/rfcomm0: Host is down");
}

TEST(OpenFailure, PortHeldByAnotherOpenNamesTheHolder) {
  Pty pty;
  plat::SerialDevice first, second;
  ASSERT_EQ(first.Open(pty.path), 0);
  EXPECT_EQ(plat::LastOpenFailure().error, 0);
  // A second open of a port that is already open gets EBUSY, so the holder named in the text is
  // this same test process.
  ASSERT_EQ(second.Open(pty.path), EBUSY);
  const plat::OpenFailure last = plat::LastOpenFailure();
  EXPECT_EQ(last.path, pty.path);
  EXPECT_EQ(last.error, EBUSY);
  const std::string text = plat::OpenFailureText(last.path, last.error);
  EXPECT_EQ(text.rfind(pty.path + " is in use by ", 0), 0u) << text;
  EXPECT_NE(text.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << text;
  // Once it opens, the failure is forgotten.
  first.Close();
  ASSERT_EQ(second.Open(pty.path), 0);
  EXPECT_EQ(plat::LastOpenFailure().error, 0);
}

TEST(OpenFailure, TextForComOnlyWhenTheFailedOpenWasOfThatPort) {
  TempRoot root;
  Pty held, other;
  ASSERT_TRUE(plat::MapComPort(3, held.path));
  ASSERT_TRUE(plat::MapComPort(4, other.path));
  plat::SerialDevice first, second;
  ASSERT_EQ(first.Open(held.path), 0);
  ASSERT_EQ(second.Open(*plat::DevicePathForCom(3)), EBUSY);
  EXPECT_NE(plat::OpenFailureTextForCom(3).find(" is in use by "), std::string::npos);
  // COM4 is mapped but no open of it failed, so it gets no text.
  EXPECT_EQ(plat::OpenFailureTextForCom(4), "");
  EXPECT_EQ(plat::OpenFailureTextForCom(5), "");  // not mapped
  // Another thread's failure is not this thread's.
  std::string seenElsewhere = "unset";
  // The record is per thread, so a fresh thread sees nothing.
  std::thread([&] { seenElsewhere = plat::OpenFailureTextForCom(3); }).join();
  EXPECT_EQ(seenElsewhere, "");
}

TEST(OpenFailure, RefusedPermissionIsReportedAsSuch) {
  Pty pty;
  // The check runs without access to the pty, and the returned status tells the outcomes apart: 1
  // means Open did not return EACCES, 2 means the wording was wrong, and 0 means it passed.
  const int status = RunWithoutAccessTo(pty.path, [&] {
    plat::SerialDevice port;
    if (port.Open(pty.path) != EACCES) return 1;
    const plat::OpenFailure last = plat::LastOpenFailure();
    const std::string text = plat::OpenFailureText(last.path, last.error);
    // The pty's group, or dialout where it has none of its own.
    if (text.rfind("Permission denied on " + pty.path + ": add your user to the ", 0) != 0) return 2;
    return 0;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
