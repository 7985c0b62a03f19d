/*
 * Tests RegKey and the registry file at RegistryFile, each test inside its own TempRoot. They
 * cover opening and creating keys without regard to case and the exact reg export text written.
 * They also cover lenient reading of hand-edited files and edits that keep the rest of them, and
 * refusal to touch files that cannot be read or that exceed kMaxRegistryBytes. The rest cover
 * links and permissions kept across a write, external edits seen on the next query, two forked
 * writers at once, and the serial comm key built from MapComPort.
 */
#include <plat/device_map.h>
#include <plat/registry.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_root.h"
#include "unprivileged.h"

namespace {

// Text mode on POSIX leaves CRLF bytes as they are, so comparisons with CRLF text hold.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Registry, MissingKeyOpensNothingAndCreateMakesIt) {
  TempRoot root;
  // Open never creates anything; only Create makes the key.
  EXPECT_FALSE(plat::RegKey::Open("SOFTWARE\\Tavrin\\Options"));
  auto key = plat::RegKey::Create("SOFTWARE\\Tavrin\\Options");
  ASSERT_TRUE(key);
  EXPECT_FALSE(key->QueryDword("ComPort"));
  // Keys are found without regard to case, and a parent of a key exists.
  EXPECT_TRUE(plat::RegKey::Open("software\\tavrin\\OPTIONS"));
  // A prefix of a created key opens, though no section of its own was written.
  EXPECT_TRUE(plat::RegKey::Open("SOFTWARE\\Tavrin"));
}

TEST(Registry, ValuesPersistInRegExportSyntax) {
  TempRoot root;
  auto key = plat::RegKey::Create("SOFTWARE\\Tavrin\\Options");
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->SetDword("ComPort", 5));
  ASSERT_TRUE(key->SetString("MapApp", "C:\\Maps\\\"quoted\".exe"));
  ASSERT_TRUE(key->SetString("Empty", ""));
  // The exact file: header, blank line, one section, dwords as eight hex digits, and strings with
  // each backslash and quote escaped by a backslash; LF line ends, since Create started the file.
  EXPECT_EQ(ReadFile(plat::RegistryFile()),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavrin\\Options]\n"
            "\"ComPort\"=dword:00000005\n"
            "\"MapApp\"=\"C:\\\\Maps\\\\\\\"quoted\\\".exe\"\n"
            "\"Empty\"=\"\"\n");
  auto again = plat::RegKey::Open("SOFTWARE\\Tavrin\\Options");
  ASSERT_TRUE(again);
  // Value names are matched without regard to case too.
  EXPECT_EQ(again->QueryDword("comport"), 5u);
  EXPECT_EQ(again->QueryString("MapApp"), "C:\\Maps\\\"quoted\".exe");
  EXPECT_EQ(again->QueryString("Empty"), "");
  // A value is of one type only.
  EXPECT_FALSE(again->QueryString("ComPort"));
  EXPECT_FALSE(again->QueryDword("MapApp"));
  // EnumValue counts values in the order they were set: 0 is ComPort, 1 MapApp, 2 Empty, so 3 is
  // past the end.
  auto v = again->EnumValue(1);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->name, "MapApp");
  EXPECT_FALSE(again->EnumValue(3));
}

TEST(Registry, HandEditedFileIsReadLenientlyAndKeptOnWrite) {
  TempRoot root;
  // Holds lines the reader must pass over: another hive, a continued hex value, a garbage line and
  // a dword that does not parse.
  const std::string original =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Other]\r\n\"X\"=dword:00000001\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelham-Server\\Options]\r\n"
      "\"Blob\"=hex:01,02,\\\r\n  03\r\n"
      "garbage line\r\n\"Bad\"=dword:zz\r\n\"Runs\"=dword:0000000A\r\n";
  std::ofstream(plat::RegistryFile()) << original;
  auto key = plat::RegKey::Open("SOFTWARE\\Pelham-Server\\Options");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->QueryDword("Runs"), 10u);
  EXPECT_FALSE(key->QueryDword("Bad"));
  ASSERT_TRUE(key->SetDword("Runs", 11));
  std::string expected = original;
  // Only the data of Runs changes: 11 is written as 0000000b, and every CRLF and unparsed line
  // stays as it was.
  expected.replace(expected.find("dword:0000000A"), 14, "dword:0000000b");
  EXPECT_EQ(ReadFile(plat::RegistryFile()), expected);
  // Setting what is already there changes nothing at all.
  ASSERT_TRUE(plat::RegKey::Create("SOFTWARE\\Pelham-Server\\Options"));
  EXPECT_EQ(ReadFile(plat::RegistryFile()), expected);
}

TEST(Registry, UnreadableFileIsNeverReplaced) {
  TempRoot root;
  // A folder where the file should be: reading fails, so nothing is written.
  std::filesystem::create_directories(plat::RegistryFile());
  // The read fails, and LastRegistryError carries the system's message text for the failure.
  EXPECT_FALSE(plat::RegKey::Open("SOFTWARE\\X"));
  EXPECT_NE(plat::LastRegistryError().find("Is a directory"), std::string::npos) << plat::LastRegistryError();
  EXPECT_FALSE(plat::RegKey::Create("SOFTWARE\\X"));
  EXPECT_TRUE(std::filesystem::is_directory(plat::RegistryFile()));
  std::filesystem::remove(plat::RegistryFile());

  // A file this user may not read, in a folder it may write.
  const std::string content = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n\"Keep\"=dword:00000007\n";
  std::ofstream(plat::RegistryFile()) << content;
  // The folder allows everything, so creating or renaming a file beside the registry file cannot
  // be what stops a write.
  std::filesystem::permissions(root.path(), std::filesystem::perms::all);
  // Everything else it may use: only the read can stop the write.
  std::ofstream(plat::RegistryFile().string() + ".lock").put('\n');
  // The lock file beside it is opened up for the same reason.
  std::filesystem::permissions(plat::RegistryFile().string() + ".lock", std::filesystem::perms::all);
  const std::string file = plat::RegistryFile().string();
  // The lambda's result comes back as status; each nonzero code names the check that failed.
  const int status = RunWithoutAccessTo(file, [] {
    auto key = plat::RegKey::Open("K");
    if (key) return 1;  // as for a missing key
    auto created = plat::RegKey::Create("K");
    if (created) return 2;
    if (plat::LastRegistryError().find("Permission denied") == std::string::npos) return 3;
    return 0;
  });
  EXPECT_EQ(status, 0);
  // Read permission is given back so the test can check that the content was left exactly as it
  // was.
  std::filesystem::permissions(plat::RegistryFile(), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write);
  EXPECT_EQ(ReadFile(plat::RegistryFile()), content);
}

TEST(Registry, FileAboveTheSizeLimitIsRefusedUntouched) {
  TempRoot root;
  {
    std::ofstream(plat::RegistryFile()) << "x";
  }
  // resize_file pads with zero bytes to one byte past the limit.
  std::filesystem::resize_file(plat::RegistryFile(), plat::kMaxRegistryBytes + 1);
  EXPECT_FALSE(plat::RegKey::Open("K"));
  EXPECT_NE(plat::LastRegistryError().find("larger than 64 MB"), std::string::npos) << plat::LastRegistryError();
  EXPECT_FALSE(plat::RegKey::Create("K"));
  // Neither Open nor Create shrank or rewrote the oversized file.
  EXPECT_EQ(std::filesystem::file_size(plat::RegistryFile()), plat::kMaxRegistryBytes + 1);
}

TEST(Registry, LinkAndPermissionsOfTheFileSurviveAWrite) {
  TempRoot root;
  const auto real = root.path() / "elsewhere.reg";
  std::ofstream(real) << "Windows Registry Editor Version 5.00\n";
  std::filesystem::permissions(real, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::create_symlink(real, plat::RegistryFile());
  auto key = plat::RegKey::Create("K");
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->SetDword("v", 1));
  // The write went through the link to its target instead of putting a plain file where the link
  // was.
  EXPECT_TRUE(std::filesystem::is_symlink(plat::RegistryFile()));
  EXPECT_NE(ReadFile(real).find("\"v\"=dword:00000001"), std::string::npos);
  // The target keeps its owner-only read and write permissions after being rewritten.
  EXPECT_EQ(std::filesystem::status(real).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Registry, AnEditBetweenTwoReadsIsSeen) {
  TempRoot root;
  std::ofstream(plat::RegistryFile()) << "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=dword:00000001\n";
  auto key = plat::RegKey::Open("K");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->QueryDword("v"), 1u);
  // Rewritten in place, same size, at once: still the new value.
  std::ofstream(plat::RegistryFile()) << "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=dword:00000002\n";
  // The rewrite has the same size and comes at once, so the query must read the file again and not
  // trust a size or time check alone.
  EXPECT_EQ(key->QueryDword("v"), 2u);
  // A newline in a value name, a string value or a key name is refused, and the stored value stays
  // 2.
  EXPECT_FALSE(key->SetString("bad\nname", "x"));
  EXPECT_FALSE(key->SetString("name", "two\nlines"));
  EXPECT_FALSE(plat::RegKey::Create("K\nL"));
  EXPECT_EQ(key->QueryDword("v"), 2u);
}

// Two processes writing at once: every value of both arrives and the file is
// never seen half written.
TEST(Registry, TwoProcessesWritingAtOnceLoseNothing) {
  TempRoot root;
  // The key exists before the fork, so each child only adds values to it.
  ASSERT_TRUE(plat::RegKey::Create("SOFTWARE\\Shared"));
  constexpr int kEach = 60;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    // Each child opens the key itself and writes 60 values whose names carry its own number,
    // exiting 0 only if all succeed.
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      auto key = plat::RegKey::Open("SOFTWARE\\Shared");
      bool ok = key.has_value();
      for (int i = 0; i < kEach && ok; ++i)
        ok = key->SetDword("p" + std::to_string(c) + "_" + std::to_string(i), uint32_t(i));
      _exit(ok ? 0 : 1);
    }
  }
  // Meanwhile this process keeps reading: every read sees a whole file.
  int readsWhole = 0;
  for (int i = 0; i < 200; ++i) {
    std::string text = ReadFile(plat::RegistryFile());
    // A whole file starts with the header and ends in a newline; a half-written one would fail one
    // of these.
    if (text.rfind("Windows Registry Editor Version 5.00\n", 0) == 0 && text.back() == '\n')
      ++readsWhole;
  }
  EXPECT_EQ(readsWhole, 200);
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto key = plat::RegKey::Open("SOFTWARE\\Shared");
  ASSERT_TRUE(key);
  // All 120 values are there, so no child's write undid the other's.
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kEach; ++i)
      EXPECT_EQ(key->QueryDword("p" + std::to_string(c) + "_" + std::to_string(i)), uint32_t(i));
}

TEST(Registry, SerialCommListsPresentMappedPortsInOrder) {
  TempRoot root;
  // Only fake3 and fake12 exist; COM7 is mapped later to a path that does not.
  std::ofstream(root.path() / "fake3").put('x');
  std::ofstream(root.path() / "fake12").put('x');
  // Ports are mapped out of order: 12, 3, then 7.
  ASSERT_TRUE(plat::MapComPort(12, (root.path() / "fake12").string()));
  ASSERT_TRUE(plat::MapComPort(3, (root.path() / "fake3").string()));
  ASSERT_TRUE(plat::MapComPort(7, (root.path() / "nothing-here").string()));
  auto key = plat::RegKey::Open(plat::kSerialCommKey);
  ASSERT_TRUE(key);
  auto first = key->EnumValue(0);
  auto second = key->EnumValue(1);
  ASSERT_TRUE(first && second);
  // Present ports come in number order, COM3 before COM12, not in the order mapped or in text
  // order.
  EXPECT_EQ(first->text, "COM3");
  EXPECT_EQ(second->text, "COM12");
  EXPECT_FALSE(key->EnumValue(2));  // COM7 points at nothing
  // The serial comm key refuses writes through RegKey.
  EXPECT_FALSE(key->SetDword("x", 1));
}

}  // namespace
