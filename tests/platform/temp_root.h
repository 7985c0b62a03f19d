// Gives each test its own machine root (registry file and device map).
#pragma once

#include <plat/machine.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class TempRoot {
 public:
  TempRoot() {
    char pattern[] = "/tmp/orletta-test-XXXXXX";
    path_ = ::mkdtemp(pattern);
    ::setenv(plat::kRootVariable, path_.c_str(), 1);
  }
  ~TempRoot() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    ::unsetenv(plat::kRootVariable);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
