/*
 * One connection manager for the whole program, built on the first call.
 */
#include <connection/connection_manager.h>

namespace connection {

CConnectionManager& TheConnectionManager() {
  static CConnectionManager manager;
  return manager;
}

}  // namespace connection
