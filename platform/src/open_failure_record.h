// How SerialDevice::Open() leaves its result for LastOpenFailure().
#pragma once

#include <string>

namespace plat {

void RecordOpenResult(const std::string& path, int error);

}  // namespace plat
