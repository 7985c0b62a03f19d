// The registry file at its limits: the largest file it reads, something other
// than a file in its place, and a link that names a file not there yet.
#include <plat/registry.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_root.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs check in a child that the alarm ends if it blocks: its exit status,
// or -1 when it did not exit (killed by the alarm).
int InChildWithin(unsigned seconds, const std::function<int()>& check) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(seconds);
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RegistryLimits, AFileOfExactlyTheLimitIsReadButNeverGrownPastIt) {
  TempRoot root;
  std::string text =
      "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n\"v\"=dword:00000001\n";
  // Comment lines make up the rest, to the byte.
  const std::string line = ";" + std::string(1022, 'c') + "\n";
  while (text.size() + line.size() <= plat::kMaxRegistryBytes) text += line;
  text += ";" + std::string(plat::kMaxRegistryBytes - text.size() - 2, 'c') + "\n";
  ASSERT_EQ(text.size(), plat::kMaxRegistryBytes);
  std::ofstream(plat::RegistryFile(), std::ios::binary) << text;

  auto key = plat::RegKey::Open("K");
  ASSERT_TRUE(key) << plat::LastRegistryError();
  EXPECT_EQ(key->QueryDword("v"), 1u);
  // A new value would take it past the limit: refused, the file as it was.
  EXPECT_FALSE(key->SetDword("w", 2));
  EXPECT_NE(plat::LastRegistryError().find("larger than 64 MB"), std::string::npos)
      << plat::LastRegistryError();
  EXPECT_FALSE(plat::RegKey::Create("Another"));
  EXPECT_EQ(fs::file_size(plat::RegistryFile()), plat::kMaxRegistryBytes);
  EXPECT_TRUE(ReadFile(plat::RegistryFile()) == text);
  // A change that keeps the size, and one that makes room, are written.
  EXPECT_TRUE(key->SetDword("v", 3));
  EXPECT_EQ(key->QueryDword("v"), 3u);
  EXPECT_TRUE(key->DeleteValue("v"));
  EXPECT_TRUE(key->SetDword("w", 2));
  EXPECT_EQ(key->QueryDword("w"), 2u);
  EXPECT_LE(fs::file_size(plat::RegistryFile()), plat::kMaxRegistryBytes);
}

TEST(RegistryLimits, SomethingOtherThanAFileIsRefusedWithoutWaiting) {
  TempRoot root;
  ASSERT_EQ(::mkfifo(plat::RegistryFile().c_str(), 0644), 0);
  // No writer ever comes: an open that waited for one would never return.
  const int status = InChildWithin(10, [] {
    if (plat::RegKey::Open("K")) return 1;
    if (plat::LastRegistryError().find("not a regular file") == std::string::npos) return 2;
    if (plat::RegKey::Create("K")) return 3;
    auto serial = plat::RegKey::Open(plat::kSerialCommKey);
    if (!serial || serial->SetDword("x", 1)) return 4;
    return 0;
  });
  EXPECT_EQ(status, 0);
  struct stat st;
  ASSERT_EQ(::lstat(plat::RegistryFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // A device in its place is refused the same way.
  fs::remove(plat::RegistryFile());
  fs::create_symlink("/dev/zero", plat::RegistryFile());
  EXPECT_EQ(InChildWithin(10, [] { return plat::RegKey::Create("K") ? 1 : 0; }), 0);
  EXPECT_TRUE(fs::is_symlink(plat::RegistryFile()));
}

TEST(RegistryLimits, ALinkToAFileNotThereYetGetsThatFileMade) {
  TempRoot root;
  fs::create_directories(root.path() / "kept");
  // Relative, so taken from the folder of the link.
  fs::create_symlink("kept/system.reg", plat::RegistryFile());
  auto key = plat::RegKey::Create("K");
  ASSERT_TRUE(key) << plat::LastRegistryError();
  ASSERT_TRUE(key->SetDword("v", 7));
  EXPECT_TRUE(fs::is_symlink(plat::RegistryFile()));
  const std::string written = ReadFile(root.path() / "kept" / "system.reg");
  EXPECT_NE(written.find("\"v\"=dword:00000007"), std::string::npos) << written;
  EXPECT_EQ(key->QueryDword("v"), 7u);

  // Through a chain of two links, the second one dangling and absolute.
  fs::remove(plat::RegistryFile());
  fs::create_symlink(root.path() / "middle.reg", plat::RegistryFile());
  fs::create_symlink(root.path() / "kept" / "last.reg", root.path() / "middle.reg");
  ASSERT_TRUE(plat::RegKey::Create("L"));
  EXPECT_TRUE(fs::is_symlink(plat::RegistryFile()));
  EXPECT_TRUE(fs::is_symlink(root.path() / "middle.reg"));
  EXPECT_NE(ReadFile(root.path() / "kept" / "last.reg").find("[HKEY_LOCAL_MACHINE\\L]"), std::string::npos);

  // Links that name each other lead nowhere: nothing is written.
  fs::remove(plat::RegistryFile());
  fs::create_symlink(root.path() / "loop.reg", plat::RegistryFile());
  fs::create_symlink(plat::RegistryFile(), root.path() / "loop.reg");
  EXPECT_FALSE(plat::RegKey::Create("M"));
  EXPECT_TRUE(fs::is_symlink(plat::RegistryFile()));
  EXPECT_TRUE(fs::is_symlink(root.path() / "loop.reg"));
}

}  // namespace
