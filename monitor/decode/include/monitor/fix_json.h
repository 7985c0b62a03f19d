// One line of JSON for a snapshot of the fix model.
#pragma once

#include <string>

#include <monitor/fix_model.h>

namespace merrow {

std::string fix_json(const FixModel& model, bool binaryMode);

}  // namespace merrow
