// Reading and writing back registry files of growing size through the
// programs' own interface (open a key, read a value, set it): the time per
// megabyte stays the same from 1.3 MB to 50 MB when the work is linear.
// Run by hand: build/bench/platform/registry_bench
#include <plat/machine.h>
#include <plat/registry.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Keys of one or two values, in the export syntax, with a comment and a
// continued hex value now and then, as a file grown over years looks: about
// 65 bytes a key, so 20 000 keys make 1.3 MB.
std::string MakeFile(size_t bytes, int* keys) {
  std::string out = "Windows Registry Editor Version 5.00\n";
  int k = 0;
  for (; out.size() < bytes; ++k) {
    out += "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\B\\K" + std::to_string(k) + "]\n";
    out += "\"Count\"=dword:0000000" + std::to_string(k % 10) + "\n";
    if (k % 20 == 0) out += "; kept\n\"Blob\"=hex:01,02,\\\n  03\n";
  }
  *keys = k;
  return out;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Times {
  double read = 0, write = 0, reread = 0;
  double Total() const { return read + write + reread; }
};

// Reading a value at the end, setting it (read, change, write back, sync),
// and reading it again, as a page does.
Times ReadAndWriteBack(int keys) {
  const std::string key = "SOFTWARE\\B\\K" + std::to_string(keys - 1);
  Times t;
  auto start = Clock::now();
  auto k = plat::RegKey::Open(key);
  bool ok = k && k->QueryDword("Count");
  t.read = Seconds(Clock::now() - start);
  start = Clock::now();
  ok = ok && k->SetDword("Count", 42);
  t.write = Seconds(Clock::now() - start);
  start = Clock::now();
  ok = ok && k->QueryDword("Count") == 42u;
  t.reread = Seconds(Clock::now() - start);
  if (!ok) {
    std::fprintf(stderr, "registry_bench: read or write failed: %s\n", plat::LastRegistryError().c_str());
    std::exit(1);
  }
  return t;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/orletta-bench-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  ::setenv(plat::kRootVariable, pattern, 1);
  const auto file = plat::RegistryFile();
  double perMbSmall = 0, mbSmall = 0;
  std::printf("%8s %6s %8s %8s %8s %8s %9s\n", "keys", "MB", "read s", "write s", "reread s", "total s",
              "s per MB");
  for (size_t bytes : {size_t(1300000), size_t(13000000), size_t(50u << 20)}) {
    int keys = 0;
    const std::string text = MakeFile(bytes, &keys);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    const double mb = double(text.size()) / (1 << 20);
    const Times t = ReadAndWriteBack(keys);
    if (perMbSmall == 0) {
      perMbSmall = t.Total() / mb;
      mbSmall = mb;
    }
    std::printf("%8d %6.1f %8.3f %8.3f %8.3f %8.3f %9.4f\n", keys, mb, t.read, t.write, t.reread, t.Total(),
                t.Total() / mb);
    if (bytes == size_t(50u << 20))
      std::printf("time per MB at %.0f MB / at %.1f MB: %.2f (1.00 = linear)\n", mb, mbSmall,
                  (t.Total() / mb) / perMbSmall);
  }
  std::filesystem::remove_all(pattern);
  return 0;
}
