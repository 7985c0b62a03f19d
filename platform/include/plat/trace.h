// Diagnostic sink of the configuration program: every layer writes its inner
// failures here and they are discarded. Tests may install a hook to see them;
// ORLETTA_TRACE=1 in the environment copies them to standard error.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace plat {

void Trace(std::string_view text);
void TraceBytes(const void* data, size_t count);

using TraceHook = std::function<void(std::string_view)>;
// Installs (or, with an empty hook, removes) the observer; not thread-safe
// against concurrent Trace calls, so install it before the code under test runs.
void SetTraceHook(TraceHook hook);

}  // namespace plat
