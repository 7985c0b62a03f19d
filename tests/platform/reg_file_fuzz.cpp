// Registry files as a hostile program or a careless hand might leave them.
// The first byte picks the check:
//   even: read and write back unchanged gives the same bytes, whatever the
//         values looked at;
//   odd:  a few values set or deleted (bytes 1..n say which), then the file
//         written and read again holds exactly those changes and every other
//         value as it was.
#include "reg_file.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace {

using plat::regfile::Document;
using plat::regfile::Value;

std::string Lowered(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Describe(const Value& v) {
  return std::to_string(int(v.kind)) + ":" + std::to_string(v.dword) + ":" + v.text;
}

using Model = std::map<std::pair<std::string, std::string>, std::string>;

Model AllValues(const Document& doc) {
  Model out;
  for (const auto& key : doc.Keys())
    for (const auto& v : doc.Values(key)) out[{Lowered(key), Lowered(v.name)}] = Describe(v);
  return out;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

void RoundTrip(const std::string& text) {
  Document doc(text);
  Check(doc.Format() == text);
  AllValues(doc);
  Check(!doc.Changed() && doc.Format() == text);
}

void WriteThenReread(const uint8_t* ops, size_t count, const std::string& text) {
  static const char* const kKeys[] = {"A", "a\\b", "SOFTWARE\\Tavrin\\Options", "K"};
  static const char* const kNames[] = {"x", "Y", "", "ComPort", "e\"q", "back\\slash", "z"};
  Document doc(text);
  Model expected = AllValues(doc);
  std::vector<std::string> existing = doc.Keys();
  for (size_t i = 0; i + 3 <= count; i += 3) {
    const uint8_t which = ops[i], name = ops[i + 1], data = ops[i + 2];
    std::string key = which & 0x80 && !existing.empty() ? existing[which % existing.size()] : kKeys[which % 4];
    const std::string valueName = kNames[name % 7];
    if (data % 5 == 0) {
      doc.Delete(key, valueName);
      expected.erase({Lowered(key), Lowered(valueName)});
      continue;
    }
    Value v;
    v.name = valueName;
    if (data & 1) {
      v.kind = Value::Kind::Dword;
      v.dword = uint32_t(data) * 0x01010101u;
    } else {
      v.kind = Value::Kind::String;
      v.text = std::string(data % 7, char(data)) + "\\\"";
      if (v.text.find_first_of("\r\n") != std::string::npos) continue;  // refused before it gets here
    }
    doc.Set(key, v);
    expected[{Lowered(key), Lowered(valueName)}] = Describe(v);
  }
  const std::string written = doc.Format();
  Document reread(written);
  Check(AllValues(reread) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    RoundTrip(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
  }
  const size_t opBytes = size > 1 ? std::min<size_t>(data[1] % 16 * 3, size - 2) : 0;
  const uint8_t* ops = data + 2;
  const size_t textStart = std::min(size, 2 + opBytes);
  WriteThenReread(ops, opBytes, std::string(reinterpret_cast<const char*>(data + textStart), size - textStart));
  return 0;
}
