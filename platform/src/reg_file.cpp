#include "reg_file.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace plat::regfile {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHivePrefix = "HKEY_LOCAL_MACHINE\\";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

// Key paths and value names are compared without regard to (ASCII) case.
struct CaseFreeHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const {
    uint64_t h = 1469598103934665603ull;
    for (char c : s) h = (h ^ uint8_t(Lower(c))) * 1099511628211ull;
    return size_t(h);
  }
};
struct CaseFreeEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return SamePath(a, b); }
};

// A line without its "\n" and a "\r" before it.
std::string_view Body(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Whether the last line of text ends in the "\" that continues a value.
bool EndsOpen(std::string_view text) {
  std::string_view last = Body(text);
  const size_t nl = last.rfind('\n');
  if (nl != std::string_view::npos) last.remove_prefix(nl + 1);
  return !last.empty() && last.back() == '\\';
}

// Reads a quoted string starting at text[pos] == '"'; on success pos is just
// past the closing quote.
bool ReadQuoted(std::string_view text, size_t& pos, std::string* out) {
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

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The value line as one line: each continuation's "\" and the indentation
// of the line after it are dropped.
std::string Logical(std::string_view text) {
  std::string out;
  size_t pos = 0;
  bool first = true;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
    std::string_view line = Body(text.substr(pos, next - pos));
    if (!first) {
      if (!out.empty() && out.back() == '\\') out.pop_back();
      size_t skip = line.find_first_not_of(" \t");
      line.remove_prefix(skip == std::string_view::npos ? line.size() : skip);
    }
    out.append(line);
    first = false;
    pos = next;
  }
  return out;
}

// "name"=data or @=data; false when the line is no value line.
bool SplitValueLine(std::string_view line, std::string* name, std::string_view* data) {
  size_t pos = 0;
  if (line.substr(0, 2) == "@=") {
    name->clear();
    pos = 1;
  } else if (!ReadQuoted(line, pos, name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') return false;
  *data = line.substr(pos + 1);
  return true;
}

std::string FormatLine(const Value& v) {
  std::string out = v.name.empty() ? std::string("@") : Quote(v.name);
  out += '=';
  switch (v.kind) {
    case Value::Kind::Dword: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "dword:%08x", unsigned(v.dword));
      out += buf;
      break;
    }
    case Value::Kind::String: out += Quote(v.text); break;
    case Value::Kind::Raw: out += v.text; break;
  }
  return out;
}

}  // namespace

bool SamePath(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

Value ParseData(std::string_view name, std::string_view data) {
  Value v;
  v.name = std::string(name);
  if (data.substr(0, 6) == "dword:" && data.size() == 14) {
    uint32_t n = 0;
    bool ok = true;
    for (size_t i = 6; i < 14 && ok; ++i) {
      char c = Lower(data[i]);
      if (c >= '0' && c <= '9') n = n * 16 + uint32_t(c - '0');
      else if (c >= 'a' && c <= 'f') n = n * 16 + uint32_t(c - 'a' + 10);
      else ok = false;
    }
    if (ok) {
      v.kind = Value::Kind::Dword;
      v.dword = n;
      return v;
    }
  }
  if (!data.empty() && data[0] == '"') {
    size_t p = 0;
    std::string s;
    if (ReadQuoted(data, p, &s) && p == data.size()) {
      v.kind = Value::Kind::String;
      v.text = std::move(s);
      return v;
    }
  }
  v.kind = Value::Kind::Raw;
  v.text = std::string(data);
  return v;
}

namespace {

enum class ItemKind : uint8_t { Raw, Header, Value };

// A stretch of the file as read: one line, or a value line with its
// continuations. Only replaced or deleted items are written differently.
struct Item {
  uint32_t begin = 0, end = 0;
  ItemKind kind = ItemKind::Raw;
  bool deleted = false;
  int32_t replacement = -1;  // index into Impl::replacements
};

// A line this program adds: a value, or the header of a new key.
struct Added {
  std::string text;
  bool deleted = false;
  std::vector<uint32_t> followers;  // the values of a new key
};

struct Ref {
  bool added = false;
  uint32_t index = 0;
};

constexpr uint32_t kNone = 0xFFFFFFFFu;

struct Section {
  uint32_t header = 0;
  uint32_t first = 0, end = 0;  // the items up to the next header
  uint32_t next = kNone;        // the key's next section
};

struct ValueIndex {
  std::unordered_map<std::string, std::vector<Ref>, CaseFreeHash, CaseFreeEqual> values;
  std::vector<std::string> order;  // names in the order they first appear
};

// Kept small and free of allocations: a big file has hundreds of thousands.
struct KeyInfo {
  std::string_view path;  // as first written; in the source or Impl::ownedPaths
  size_t hash = 0;
  uint32_t firstSection = kNone, lastSection = kNone;  // listed more than once, maybe
  int32_t newHeader = -1;  // Added index, for a key this program made
  // Built when the key is first used: most keys of a big file never are.
  std::unique_ptr<ValueIndex> index;
};

}  // namespace

struct Document::Impl {
  std::string source;
  std::string eol = "\n";
  std::vector<Item> items;
  std::vector<Section> sections;
  std::vector<std::string> replacements;
  std::vector<Added> added;
  std::unordered_map<uint32_t, std::vector<uint32_t>> followers;  // item -> added values
  std::vector<uint32_t> tail;  // headers of new keys, at the end of the file
  std::vector<KeyInfo> keyList;
  // Open addressing over keyList: no allocation per key, which is what
  // reading a file of a million keys would otherwise spend its time on.
  std::vector<uint32_t> table;
  std::deque<std::string> ownedPaths;  // of keys this program made

  void Split();
  std::string_view Text(Ref r) const {
    if (r.added) return added[r.index].text;
    const Item& it = items[r.index];
    if (it.replacement >= 0) return replacements[size_t(it.replacement)];
    return std::string_view(source).substr(it.begin, it.end - it.begin);
  }
  bool ParseRef(Ref r, Value* out) const {
    std::string logical = Logical(Text(r));
    std::string name;
    std::string_view data;
    if (!SplitValueLine(logical, &name, &data)) return false;
    *out = ParseData(name, data);
    return true;
  }
  // The slot holding path, or the empty slot where it belongs.
  size_t Slot(std::string_view path, size_t hash) const {
    const size_t mask = table.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const uint32_t k = table[i];
      if (k == kNone || (keyList[k].hash == hash && SamePath(keyList[k].path, path))) return i;
    }
  }
  KeyInfo* FindKey(std::string_view path) {
    if (table.empty()) return nullptr;
    const uint32_t k = table[Slot(path, CaseFreeHash()(path))];
    return k == kNone ? nullptr : &keyList[k];
  }
  // The key for path, made when new; *fresh tells which.
  KeyInfo& KeyFor(std::string_view path, bool* fresh) {
    if ((keyList.size() + 1) * 2 > table.size()) {
      table.assign(std::max<size_t>(64, table.size() * 2), kNone);
      for (uint32_t k = 0; k < keyList.size(); ++k) table[Slot(keyList[k].path, keyList[k].hash)] = k;
    }
    const size_t hash = CaseFreeHash()(path);
    const size_t slot = Slot(path, hash);
    *fresh = table[slot] == kNone;
    if (*fresh) {
      table[slot] = uint32_t(keyList.size());
      keyList.emplace_back();
      keyList.back().path = path;
      keyList.back().hash = hash;
    }
    return keyList[table[slot]];
  }
  ValueIndex& Index(KeyInfo& key) {
    if (key.index) return *key.index;
    key.index = std::make_unique<ValueIndex>();
    ValueIndex& index = *key.index;
    for (uint32_t s = key.firstSection; s != kNone; s = sections[s].next) {
      for (uint32_t i = sections[s].first; i < sections[s].end; ++i) {
        if (items[i].kind != ItemKind::Value) continue;
        std::string name;
        std::string_view data;
        std::string_view text = Text({false, i});
        if (!SplitValueLine(Body(text.substr(0, text.find('\n'))), &name, &data)) continue;
        auto [slot, fresh] = index.values.try_emplace(name);
        if (fresh || slot->second.empty()) index.order.push_back(name);
        slot->second.push_back({false, i});
      }
    }
    return index;
  }
  uint32_t Add(std::string text) {
    added.push_back({std::move(text), false, {}});
    return uint32_t(added.size() - 1);
  }
};

void Document::Impl::Split() {
  const std::string_view src = source;
  size_t firstNl = src.find('\n');
  if (firstNl != std::string_view::npos && firstNl > 0 && src[firstNl - 1] == '\r') eol = "\r\n";
  int32_t current = -1;
  size_t pos = 0;
  items.reserve(src.size() / 24 + 16);
  auto lineEnd = [&](size_t from) {
    size_t nl = src.find('\n', from);
    return nl == std::string_view::npos ? src.size() : nl + 1;
  };
  while (pos < src.size()) {
    size_t next = lineEnd(pos);
    std::string_view body = Body(src.substr(pos, next - pos));
    Item item{uint32_t(pos), uint32_t(next), ItemKind::Raw};
    if (body.size() >= 2 && body.front() == '[' && body.back() == ']') {
      std::string_view inner = body.substr(1, body.size() - 2);
      current = -1;
      if (inner.size() > kHivePrefix.size() && SamePath(inner.substr(0, kHivePrefix.size()), kHivePrefix)) {
        std::string_view path = inner.substr(kHivePrefix.size());
        item.kind = ItemKind::Header;
        uint32_t index = uint32_t(items.size());
        sections.push_back({index, index + 1, index + 1});
        current = int32_t(sections.size() - 1);
        bool fresh = false;
        KeyInfo& key = KeyFor(path, &fresh);
        if (key.lastSection == kNone) key.firstSection = uint32_t(current);
        else sections[key.lastSection].next = uint32_t(current);
        key.lastSection = uint32_t(current);
      }
      items.push_back(item);
      pos = next;
      continue;
    }
    if (current >= 0 && !body.empty() && (body[0] == '"' || body[0] == '@')) {
      // A value continues on the indented lines after a trailing "\"; an
      // open continuation never takes in a line that is not indented.
      item.kind = ItemKind::Value;
      std::string_view last = body;
      while (!last.empty() && last.back() == '\\' && next < src.size()) {
        size_t after = lineEnd(next);
        std::string_view more = Body(src.substr(next, after - next));
        if (more.empty() || (more[0] != ' ' && more[0] != '\t')) break;
        next = after;
        last = more;
      }
      item.end = uint32_t(next);
    }
    items.push_back(item);
    if (current >= 0) sections[size_t(current)].end = uint32_t(items.size());
    pos = next;
  }
}

Document::Document() : impl_(std::make_unique<Impl>()) {}

Document::Document(std::string text) : impl_(std::make_unique<Impl>()) {
  impl_->source = std::move(text);
  impl_->Split();
}

Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

std::string Document::Format() const {
  const Impl& d = *impl_;
  if (!changed_) return d.source;
  std::string out;
  out.reserve(d.source.size() + 256);
  if (d.source.empty()) out.append(kHeader).append(d.eol);
  // Whether what was written last is a value left open by a trailing "\":
  // an indented line written straight after it would be read as its
  // continuation. In the file as read the two were apart (the reader would
  // have joined them otherwise), so only a deleted line can bring them
  // together, and an empty line keeps them apart.
  bool openValue = false;
  auto emitNew = [&](const Added& a) {
    if (a.deleted) return;
    // The last line read may lack its line end; a lone "\r" there is half of one.
    if (!out.empty() && out.back() != '\n') out += out.back() == '\r' ? "\n" : d.eol;
    out += a.text;
    openValue = false;
  };
  for (uint32_t i = 0; i < d.items.size(); ++i) {
    if (!d.items[i].deleted) {
      const std::string_view text = d.Text({false, i});
      if (openValue && !text.empty() && (text[0] == ' ' || text[0] == '\t')) out += d.eol;
      out.append(text);
      openValue = d.items[i].kind == ItemKind::Value && EndsOpen(text);
    }
    if (d.followers.empty()) continue;
    auto f = d.followers.find(i);
    if (f == d.followers.end()) continue;
    for (uint32_t a : f->second) emitNew(d.added[a]);
  }
  for (uint32_t h : d.tail) {
    emitNew(d.added[h]);
    for (uint32_t a : d.added[h].followers) emitNew(d.added[a]);
  }
  return out;
}

bool Document::HasKey(std::string_view path) const { return impl_->FindKey(path) != nullptr; }

std::vector<std::string> Document::Keys() const {
  std::vector<std::string> out;
  out.reserve(impl_->keyList.size());
  for (const KeyInfo& key : impl_->keyList) out.emplace_back(key.path);
  return out;
}

bool Document::KeyExists(std::string_view path) const {
  if (HasKey(path)) return true;
  for (const KeyInfo& key : impl_->keyList)
    if (key.path.size() > path.size() && key.path[path.size()] == '\\' &&
        SamePath(key.path.substr(0, path.size()), path))
      return true;
  return false;
}

void Document::AddKey(std::string_view path) {
  Impl& d = *impl_;
  if (d.FindKey(path)) return;
  bool fresh = false;
  KeyInfo& key = d.KeyFor(d.ownedPaths.emplace_back(path), &fresh);
  key.index = std::make_unique<ValueIndex>();
  std::string header = d.eol + "[" + std::string(kHivePrefix) + std::string(path) + "]" + d.eol;
  key.newHeader = int32_t(d.Add(std::move(header)));
  d.tail.push_back(uint32_t(key.newHeader));
  changed_ = true;
}

std::optional<Value> Document::Find(std::string_view key, std::string_view name) const {
  KeyInfo* k = impl_->FindKey(key);
  if (!k) return std::nullopt;
  ValueIndex& index = impl_->Index(*k);
  auto it = index.values.find(name);
  if (it == index.values.end() || it->second.empty()) return std::nullopt;
  Value v;
  if (!impl_->ParseRef(it->second.back(), &v)) return std::nullopt;
  return v;
}

std::vector<Value> Document::Values(std::string_view key) const {
  std::vector<Value> out;
  KeyInfo* k = impl_->FindKey(key);
  if (!k) return out;
  for (const std::string& name : impl_->Index(*k).order)
    if (auto v = Find(key, name)) out.push_back(std::move(*v));
  return out;
}

void Document::Set(std::string_view keyPath, const Value& value) {
  Impl& d = *impl_;
  AddKey(keyPath);
  KeyInfo& key = *d.FindKey(keyPath);
  ValueIndex& index = d.Index(key);
  changed_ = true;
  auto it = index.values.find(value.name);
  if (it != index.values.end() && !it->second.empty()) {
    const Ref r = it->second.back();
    Value v = value;
    Value old;
    if (d.ParseRef(r, &old)) v.name = old.name;
    std::string text = FormatLine(v) + d.eol;
    if (r.added) {
      d.added[r.index].text = std::move(text);
    } else {
      d.replacements.push_back(std::move(text));
      d.items[r.index].replacement = int32_t(d.replacements.size() - 1);
    }
    return;
  }
  const uint32_t a = d.Add(FormatLine(value) + d.eol);
  if (key.lastSection == kNone) {
    d.added[size_t(key.newHeader)].followers.push_back(a);
  } else {
    // After the last value of the key's last section, before any comment
    // or blank line that closes it.
    const Section& s = d.sections[key.lastSection];
    uint32_t anchor = s.header;
    for (uint32_t i = s.end; i > s.first; --i)
      if (d.items[i - 1].kind == ItemKind::Value) {
        anchor = i - 1;
        break;
      }
    d.followers[anchor].push_back(a);
  }
  auto [slot, fresh] = index.values.try_emplace(value.name);
  if (fresh || slot->second.empty()) index.order.push_back(value.name);
  slot->second.push_back({true, a});
}

bool Document::Delete(std::string_view keyPath, std::string_view name) {
  Impl& d = *impl_;
  KeyInfo* key = d.FindKey(keyPath);
  if (!key) return false;
  ValueIndex& index = d.Index(*key);
  auto it = index.values.find(name);
  if (it == index.values.end() || it->second.empty()) return false;
  for (const Ref& r : it->second) {
    if (r.added) d.added[r.index].deleted = true;
    else d.items[r.index].deleted = true;
  }
  index.values.erase(it);
  for (auto o = index.order.begin(); o != index.order.end(); ++o)
    if (SamePath(*o, name)) {
      index.order.erase(o);
      break;
    }
  changed_ = true;
  return true;
}

}  // namespace plat::regfile
