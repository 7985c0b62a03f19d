// merrow-decode's own JSON: one line for a snapshot of the fix model, its
// fields by the model's names. Empty slots (PRN 0) are left out of
// "usedPrns" and "inView".
#pragma once

#include <string>

#include <monitor/fix_model.h>

namespace merrow {

// Appends the object, without a line end, to out.
void append_fix_json(std::string& out, const FixModel& model, bool binaryMode);

}  // namespace merrow
