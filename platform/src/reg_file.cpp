#include "reg_file.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace plat::regfile {
namespace {

constexpr char kHeader[] = "Windows Registry Editor Version 5.00";
constexpr char kHivePrefix[] = "HKEY_LOCAL_MACHINE\\";

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Reads a quoted string starting at text[pos] == '"'; on success pos is just
// past the closing quote.
bool ReadQuoted(const std::string& text, size_t& pos, std::string* out) {
  if (pos >= text.size() || text[pos] != '"') return false;
  std::string s;
  for (size_t i = pos + 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      s += text[++i];
    } else if (c == '"') {
      pos = i + 1;
      *out = std::move(s);
      return true;
    } else {
      s += c;
    }
  }
  return false;
}

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool ParseValueLine(const std::string& line, Value* v) {
  size_t pos = 0;
  if (line.rfind("@=", 0) == 0) {
    v->name.clear();
    pos = 1;
  } else if (!ReadQuoted(line, pos, &v->name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') return false;
  std::string rest = line.substr(pos + 1);
  if (rest.rfind("dword:", 0) == 0 && rest.size() == 14) {
    uint32_t n = 0;
    for (size_t i = 6; i < 14; ++i) {
      char c = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[i])));
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
      n = n * 16 + uint32_t(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    v->kind = Value::Kind::Dword;
    v->dword = n;
    return true;
  }
  if (!rest.empty() && rest[0] == '"') {
    size_t p = 0;
    std::string s;
    if (!ReadQuoted(rest, p, &s) || p != rest.size()) return false;
    v->kind = Value::Kind::String;
    v->text = std::move(s);
    return true;
  }
  v->kind = Value::Kind::Raw;
  v->text = rest;
  return true;
}

}  // namespace

bool SamePath(const std::string& a, const std::string& b) { return EqualNoCase(a, b); }

Hive Parse(const std::string& text) {
  Hive hive;
  Key* current = nullptr;
  std::istringstream in(text);
  std::string line, pending;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Raw (hex) values may continue over several lines ending in '\'.
    if (!pending.empty()) {
      pending += line;
      if (!line.empty() && line.back() == '\\') continue;
      line.swap(pending);
      pending.clear();
    } else if (current && !line.empty() && line[0] == '"' && line.back() == '\\') {
      pending = line;
      continue;
    }
    if (line.empty() || line[0] == ';' || line == kHeader) continue;
    if (line[0] == '[' && line.back() == ']') {
      std::string path = line.substr(1, line.size() - 2);
      const std::string prefix = kHivePrefix;
      if (path.size() > prefix.size() && EqualNoCase(path.substr(0, prefix.size()), prefix)) {
        path = path.substr(prefix.size());
        current = FindKey(hive, path);
        if (!current) {
          hive.keys.push_back({path, {}});
          current = &hive.keys.back();
        }
      } else {
        current = nullptr;  // other hives are not ours
      }
      continue;
    }
    Value v;
    if (current && ParseValueLine(line, &v)) {
      if (Value* old = FindValue(*current, v.name)) *old = v;
      else current->values.push_back(v);
    }
  }
  return hive;
}

std::string Format(const Hive& hive) {
  std::string out = std::string(kHeader) + "\n";
  for (const Key& k : hive.keys) {
    out += "\n[" + std::string(kHivePrefix) + k.path + "]\n";
    for (const Value& v : k.values) {
      out += v.name.empty() ? std::string("@") : Quote(v.name);
      out += '=';
      switch (v.kind) {
        case Value::Kind::Dword: {
          char buf[16];
          std::snprintf(buf, sizeof buf, "dword:%08x", v.dword);
          out += buf;
          break;
        }
        case Value::Kind::String: out += Quote(v.text); break;
        case Value::Kind::Raw: out += v.text; break;
      }
      out += '\n';
    }
  }
  return out;
}

Key* FindKey(Hive& hive, const std::string& path) {
  for (Key& k : hive.keys)
    if (EqualNoCase(k.path, path)) return &k;
  return nullptr;
}

const Key* FindKey(const Hive& hive, const std::string& path) {
  return FindKey(const_cast<Hive&>(hive), path);
}

Value* FindValue(Key& key, const std::string& name) {
  for (Value& v : key.values)
    if (EqualNoCase(v.name, name)) return &v;
  return nullptr;
}

const Value* FindValue(const Key& key, const std::string& name) {
  return FindValue(const_cast<Key&>(key), name);
}

}  // namespace plat::regfile
