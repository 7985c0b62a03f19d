// The hive's text form: the .reg export syntax. The file is kept as it was
// read, byte for byte, and only the values a program sets or deletes are
// written anew: comment lines, keys of other hives, values in forms we do not
// interpret (hex: continued over several lines) and lines nobody understands
// all survive every write unchanged. Keys and values are found through a
// hash index, so reading and writing back is linear in the size of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat::regfile {

struct Value {
  std::string name;
  enum class Kind { Dword, String, Raw } kind = Kind::String;
  uint32_t dword = 0;
  std::string text;  // the string, or for Raw the text after '=' (continuations joined)
};

bool SamePath(std::string_view a, std::string_view b);

class Document {
 public:
  Document();  // an empty file
  // Offsets are 32-bit: the registry refuses files far smaller than 4 GB.
  explicit Document(std::string text);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  // The file to write: the text as read with the changes made since.
  std::string Format() const;
  bool Changed() const { return changed_; }

  // Listed, or the parent of a listed key.
  bool KeyExists(std::string_view path) const;
  bool HasKey(std::string_view path) const;
  // Every key of HKEY_LOCAL_MACHINE, as first written, in no set order.
  std::vector<std::string> Keys() const;
  void AddKey(std::string_view path);

  // Values of a key of HKEY_LOCAL_MACHINE; a later definition of a name (in
  // the same or a repeated section of the key) hides an earlier one.
  std::optional<Value> Find(std::string_view key, std::string_view name) const;
  // The key's values in the order their names first appear.
  std::vector<Value> Values(std::string_view key) const;
  // Creates the key when needed; the value keeps the spelling its name had.
  void Set(std::string_view key, const Value& value);
  // Removes every definition of the name; false when there was none.
  bool Delete(std::string_view key, std::string_view name);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool changed_ = false;
};

// Parses the text after the name of a value line ("dword:0000000a", a quoted
// string, anything else as Raw). For tests and the fuzzer.
Value ParseData(std::string_view name, std::string_view data);

}  // namespace plat::regfile
