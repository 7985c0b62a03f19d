// The hive's text form: the .reg export syntax, parsed leniently (a line that
// cannot be understood is kept as it is, so hand edits are never lost).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::regfile {

struct Value {
  std::string name;
  enum class Kind { Dword, String, Raw } kind = Kind::String;
  uint32_t dword = 0;
  std::string text;  // the string, or for Raw the text after '='
};

struct Key {
  std::string path;  // below HKEY_LOCAL_MACHINE, as first written
  std::vector<Value> values;
};

struct Hive {
  std::vector<Key> keys;
};

Hive Parse(const std::string& text);
std::string Format(const Hive& hive);

bool SamePath(const std::string& a, const std::string& b);
Key* FindKey(Hive& hive, const std::string& path);
const Key* FindKey(const Hive& hive, const std::string& path);
Value* FindValue(Key& key, const std::string& name);
const Value* FindValue(const Key& key, const std::string& name);

}  // namespace plat::regfile
