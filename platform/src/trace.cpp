/*
 * Sends trace text to an optional hook and, when the ORLETTA_TRACE variable is on, to standard
 * error; TraceBytes first turns bytes into hex text.
 */
#include <plat/trace.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace plat {
namespace {

TraceHook& Hook() {
  static TraceHook hook;
  return hook;
}

bool ToStderr() {
  // Read once, on first use: a set, non-empty value not starting with '0' turns it on, so "1" does
  // and "0" or "05" do not.
  static const bool on = [] {
    const char* v = std::getenv("ORLETTA_TRACE");
    return v && *v && *v != '0';
  }();
  return on;
}

}  // namespace

void Trace(std::string_view text) {
  if (Hook()) Hook()(text);
  if (ToStderr()) std::fprintf(stderr, "%.*s", int(text.size()), text.data());
}

void TraceBytes(const void* data, size_t count) {
  if (!Hook() && !ToStderr()) return;
  static const char* hex = "0123456789ABCDEF";
  std::string line;
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; p && i < count; ++i) {
    line += hex[p[i] >> 4];
    line += hex[p[i] & 15];
    line += (i % 16 == 15) ? '\n' : ' ';
  }
  line += '\n';
  Trace(line);
}

void SetTraceHook(TraceHook hook) { Hook() = std::move(hook); }

}  // namespace plat
