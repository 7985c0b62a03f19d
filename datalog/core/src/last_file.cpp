/*
 * Holds the last datalog file name in one process-wide string, read and written under a mutex.
 */
#include <datalog/last_file.h>

#include <mutex>

namespace datalog {
namespace {

std::mutex g_lock;
std::string g_name;

}  // namespace

std::string LastDatalogFileName() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_name;
}

void SetLastDatalogFileName(const std::string& path) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_name = path;
}

}  // namespace datalog
