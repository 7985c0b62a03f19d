/*
 * Tests Document, which reads registry export text, keeps the bytes of everything it does not
 * change, and writes edits into the lines they came from. Hand-made cases check several things: an
 * untouched file is written back byte for byte, continued hex values are joined, repeated keys and
 * names resolve to the last definition, deletion removes every definition, and new values and keys
 * land in fixed places. A seeded random test builds files from well-formed and broken pieces. It
 * checks that each file round-trips, and that one Set or Delete changes only its own key and name
 * pair, by comparing case-folded maps from AllValues before and after.
 */
#include "reg_file.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using plat::regfile::Document;
using plat::regfile::Value;

// Builds a dword Value; only name, kind and dword are set, so text keeps its default.
Value Dword(const std::string& name, uint32_t n) {
  Value v;
  v.name = name;
  v.kind = Value::Kind::Dword;
  v.dword = n;
  return v;
}

// String counterpart of Dword; dword keeps its default.
Value String(const std::string& name, const std::string& text) {
  Value v;
  v.name = name;
  v.kind = Value::Kind::String;
  v.text = text;
  return v;
}

// The sample holds a header, a comment, a key from another hive, and a hex value continued over
// indented lines. It also holds a stray line, a value ending in a backslash whose next line is not
// indented, a comment closing a key, and a last value left open with no final newline, all with
// CRLF line ends.
const char kHandMade[] =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; written by hand\r\n"
    "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
    "\"Theirs\"=dword:00000001\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavrin\\Options]\r\n"
    "\"Blob\"=hex:01,02,\\\r\n"
    "  03,04,\\\r\n"
    "  05\r\n"
    "garbage line\r\n"
    "\"Open\"=hex:aa,\\\r\n"
    "\"Runs\"=dword:0000000A\r\n"
    "; trailing comment\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavrin\\Last]\r\n"
    "\"Tail\"=hex:ff,\\";

// Inputs include the empty string, text with no newline, only blank lines, and a key defined twice
// with an unterminated string; each must come back unchanged both before and after every key's
// values are read.
TEST(RegFile, UntouchedFileIsWrittenBackByteForByte) {
  for (const std::string& text :
       {std::string(kHandMade), std::string(), std::string("no newline at all"), std::string("\n\n\r\n"),
        std::string("[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"unterminated\n\"y\"=dword:1\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:00000002")}) {
    Document doc(text);
    EXPECT_EQ(doc.Format(), text);
    // Reading does not count as a change, whatever was looked at.
    for (const auto& key : doc.Keys()) doc.Values(key);
    EXPECT_FALSE(doc.Changed());
    EXPECT_EQ(doc.Format(), text);
  }
}

TEST(RegFile, ContinuedValuesStayContinuedAndOpenOnesSwallowNothing) {
  Document doc(kHandMade);
  // Key and name are matched without regard to case here.
  auto blob = doc.Find("software\\tavrin\\options", "blob");
  ASSERT_TRUE(blob);
  EXPECT_EQ(blob->kind, Value::Kind::Raw);
  // The three continued lines are joined into one Raw text with the backslashes, line ends and
  // indentation removed: 01,02 then 03,04 then 05.
  EXPECT_EQ(blob->text, "hex:01,02,03,04,05");
  // "Open" ends in a backslash, but the next line is not indented: it is a
  // value of its own.
  EXPECT_EQ(doc.Find("SOFTWARE\\Tavrin\\Options", "Open")->text, "hex:aa,\\");
  // The dword digits are hex, so 0000000A reads as 10.
  EXPECT_EQ(doc.Find("SOFTWARE\\Tavrin\\Options", "Runs")->dword, 10u);
  // Left open at the end of the file, and at the end of a key.
  EXPECT_EQ(doc.Find("SOFTWARE\\Tavrin\\Last", "Tail")->text, "hex:ff,\\");
  // Other hives are not ours.
  EXPECT_FALSE(doc.HasKey("Software\\Other"));

  // Only the Runs line is rewritten: the 21 replaced characters are the old line without its line
  // end, and 11 is written as lowercase hex 0000000b.
  doc.Set("SOFTWARE\\Tavrin\\Options", Dword("Runs", 11));
  std::string expected = kHandMade;
  expected.replace(expected.find("\"Runs\"=dword:0000000A"), 21, "\"Runs\"=dword:0000000b");
  EXPECT_EQ(doc.Format(), expected);
}

// Found by the registry fuzzer: deleting the value between an open
// continuation and an indented stray line must not join the two.
TEST(RegFile, DeletingAValueNeverLetsAnOpenContinuationSwallowTheNextLine) {
  const std::string text =
      "[HKEY_LOCAL_MACHINE\\K]\r\n"
      "\"Open\"=hex:aa,\\\r\n"
      "\"Gone\"=dword:00000001\r\n"
      "  03\r\n"
      "\"After\"=dword:00000002\r\n";
  Document doc(text);
  // Delete returns true when at least one definition was removed.
  ASSERT_TRUE(doc.Delete("K", "Gone"));
  // Only reading the written text again shows whether the open "Open" value took in the indented "
  // 03" line once "Gone" was removed.
  Document reread(doc.Format());
  EXPECT_EQ(reread.Find("K", "Open")->text, "hex:aa,\\");
  EXPECT_FALSE(reread.Find("K", "Gone"));
  EXPECT_EQ(reread.Find("K", "After")->dword, 2u);
  // The same when the name is defined twice and both lines go.
  Document twice("[HKEY_LOCAL_MACHINE\\K]\r\n\"Open\"=hex:aa,\\\r\n\"Gone\"=dword:00000001\r\n"
                 "\"Gone\"=dword:00000002\r\n  03\r\n");
  ASSERT_TRUE(twice.Delete("K", "Gone"));
  EXPECT_EQ(Document(twice.Format()).Find("K", "Open")->text, "hex:aa,\\");
  // Without the open continuation before it, a deleted line simply goes.
  Document plain("[HKEY_LOCAL_MACHINE\\K]\r\n\"A\"=dword:00000001\r\n\"B\"=dword:00000002\r\n");
  // With no open continuation before it, the "A" line goes entirely and the rest stays byte for
  // byte.
  ASSERT_TRUE(plain.Delete("K", "A"));
  EXPECT_EQ(plain.Format(), "[HKEY_LOCAL_MACHINE\\K]\r\n\"B\"=dword:00000002\r\n");
}

TEST(RegFile, NewValuesJoinTheirKeyAndNewKeysGoLast) {
  Document doc(kHandMade);
  // The key is spelled in other case than in the file, yet the value joins the existing section.
  doc.Set("SOFTWARE\\TAVRIN\\OPTIONS", String("Map", "C:\\Maps\\a.exe"));
  doc.Set("SOFTWARE\\Tavrin\\Last", Dword("After", 1));
  doc.Set("SOFTWARE\\New", Dword("First", 2));
  // The second Set replaces the value but keeps the name as first spelled: the expected text has
  // "First" with 3.
  doc.Set("SOFTWARE\\New", Dword("first", 3));
  std::string expected = kHandMade;
  // After the key's last value, before the comment that closes it; in the
  // file's own line ends.
  expected.insert(expected.find("; trailing comment"), "\"Map\"=\"C:\\\\Maps\\\\a.exe\"\r\n");
  // The file ended open and without a newline, so a CRLF first ends the Tail line. The new value
  // follows unindented, which leaves Tail a value of its own.
  expected += "\r\n\"After\"=dword:00000001\r\n";
  // A new key goes at the end after a blank line, in CRLF because the file already uses CRLF.
  expected += "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\r\n\"First\"=dword:00000003\r\n";
  EXPECT_EQ(doc.Format(), expected);

  // Reading the output again confirms Tail did not absorb the line after it and that Map's doubled
  // backslashes decode back.
  Document again(doc.Format());
  EXPECT_EQ(again.Find("SOFTWARE\\Tavrin\\Last", "Tail")->text, "hex:ff,\\");
  EXPECT_EQ(again.Find("SOFTWARE\\Tavrin\\Last", "After")->dword, 1u);
  EXPECT_EQ(again.Find("software\\new", "FIRST")->dword, 3u);
  EXPECT_EQ(again.Find("SOFTWARE\\Tavrin\\Options", "Map")->text, "C:\\Maps\\a.exe");
}

TEST(RegFile, RepeatedKeysAndNamesFollowTheLastDefinition) {
  const std::string text =
      "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=dword:00000001\n\"b\"=\"one\"\n"
      "[HKEY_LOCAL_MACHINE\\k]\n\"A\"=dword:00000002\n\"c\"=dword:00000003\n";
  Document doc(text);
  // Section "k" is the same key as "K", so the later "A"=2 wins over "a"=1.
  EXPECT_EQ(doc.Find("K", "a")->dword, 2u);
  auto values = doc.Values("K");
  // Values merges both sections into one entry per name, in first-seen order a, b, c, with the
  // name and data of the last definition.
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].name, "A");
  EXPECT_EQ(values[1].name, "b");
  EXPECT_EQ(values[2].name, "c");
  // Set rewrites only the last definition; the earlier "a"=1 line is left exactly as written.
  doc.Set("K", Dword("a", 9));
  EXPECT_EQ(doc.Format(),
            "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=dword:00000001\n\"b\"=\"one\"\n"
            "[HKEY_LOCAL_MACHINE\\k]\n\"A\"=dword:00000009\n\"c\"=dword:00000003\n");
  // Deleting removes every definition, so no older one shows through.
  EXPECT_TRUE(doc.Delete("k", "A"));
  EXPECT_FALSE(doc.Find("K", "a"));
  // Nothing is left to remove, so a second Delete returns false.
  EXPECT_FALSE(doc.Delete("K", "a"));
  EXPECT_EQ(doc.Format(),
            "[HKEY_LOCAL_MACHINE\\K]\n\"b\"=\"one\"\n[HKEY_LOCAL_MACHINE\\k]\n\"c\"=dword:00000003\n");
  // The key still has sections, so it exists; K\Sub has neither a section nor a child and does
  // not.
  EXPECT_TRUE(doc.KeyExists("K"));
  EXPECT_FALSE(doc.KeyExists("K\\Sub"));
}

TEST(RegFile, EmptyFileGetsTheHeaderAndFileWithoutLastNewlineGetsOne) {
  Document empty("");
  empty.Set("SOFTWARE\\X", Dword("v", 1));
  // An empty document gains the header and a blank line before the new key, in LF since there are
  // no line ends to copy.
  EXPECT_EQ(empty.Format(),
            "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\n\"v\"=dword:00000001\n");
  Document open("[HKEY_LOCAL_MACHINE\\X]\n\"v\"=dword:00000001");
  open.Set("X", Dword("w", 2));
  // The missing final newline is added before the new value is appended.
  EXPECT_EQ(open.Format(), "[HKEY_LOCAL_MACHINE\\X]\n\"v\"=dword:00000001\n\"w\"=dword:00000002\n");
}

// Random files built from pieces, well formed and not; for each, writing back
// without a change gives the same bytes, and a value set or deleted reads
// back so while every other value reads as before.
std::string RandomFile(std::mt19937& rng) {
  // Pieces include malformed and foreign keys, a key deletion line, continuations indented with
  // spaces or a tab, a value deletion "x"=-, bad data and a lone backslash, so open continuations
  // meet odd lines in random orders.
  static const char* const kPieces[] = {
      "Windows Registry Editor Version 5.00", "", "; comment", "[HKEY_LOCAL_MACHINE\\A]",
      "[HKEY_LOCAL_MACHINE\\a\\B]", "[HKEY_CURRENT_USER\\A]", "[HKEY_LOCAL_MACHINE\\]", "[-HKEY_LOCAL_MACHINE\\A]",
      "\"x\"=dword:00000001", "\"X\"=dword:0000ffFF", "\"y\"=\"str\\\\ing\"", "\"z\"=hex:01,02,\\", "  03,\\",
      "  04", "\t05", "@=\"default\"", "\"bad\"=dword:zz", "\"q\"=\"unterminated", "\"w\"", "garbage",
      "\"e\\\"q\"=dword:00000002", "\"x\"=-", "[HKEY_LOCAL_MACHINE\\A", "\\"};
  // Each file has 0 to 30 pieces, and each line end is CRLF with chance one in four, so endings
  // mix within a file.
  std::uniform_int_distribution<int> count(0, 30), piece(0, int(std::size(kPieces)) - 1), coin(0, 3);
  std::string out;
  int n = count(rng);
  for (int i = 0; i < n; ++i) {
    out += kPieces[piece(rng)];
    int end = coin(rng);
    out += end == 0 ? "\r\n" : "\n";
  }
  // With chance one in four the last character goes; that is always the final \n, so a CRLF end
  // leaves a bare \r.
  if (coin(rng) == 0 && !out.empty()) out.pop_back();  // no newline at the end
  return out;
}

// Maps each lowercased key and name to kind:dword:text, so comparisons ignore name case and see
// only what Values reports.
std::map<std::pair<std::string, std::string>, std::string> AllValues(const Document& doc) {
  std::map<std::pair<std::string, std::string>, std::string> out;
  for (const auto& key : doc.Keys()) {
    std::string lowerKey;
    for (char c : key) lowerKey += char(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& v : doc.Values(key)) {
      std::string lowerName;
      for (char c : v.name) lowerName += char(std::tolower(static_cast<unsigned char>(c)));
      out[{lowerKey, lowerName}] = std::to_string(int(v.kind)) + ":" + std::to_string(v.dword) + ":" + v.text;
    }
  }
  return out;
}

TEST(RegFile, RandomFilesRoundTripAndKeepWhatWasNotSet) {
  // A fixed seed makes every run build the same 20000 files, so a failure repeats.
  std::mt19937 rng(20261208);
  const char* const kKeys[] = {"A", "a\\b", "C"};
  const char* const kNames[] = {"x", "Y", "", "z", "new", "e\"q"};
  for (int round = 0; round < 20000; ++round) {
    const std::string text = RandomFile(rng);
    Document doc(text);
    // Unchanged write-back must be exact before any edit is tried on the file.
    ASSERT_EQ(doc.Format(), text);
    auto before = AllValues(doc);
    const std::string key = kKeys[rng() % 3];
    const std::string name = kNames[rng() % 6];
    std::string lowerKey = key, lowerName = name;
    for (char& c : lowerKey) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : lowerName) c = char(std::tolower(static_cast<unsigned char>(c)));
    // About one round in four deletes; the rest set a dword or a string holding a backslash and a
    // quote, which must be escaped when written.
    const bool remove = rng() % 4 == 0;
    if (remove) {
      doc.Delete(key, name);
      before.erase({lowerKey, lowerName});
    } else {
      Value v = rng() % 2 ? Dword(name, rng()) : String(name, "v\\\"" + std::to_string(rng()));
      doc.Set(key, v);
      before[{lowerKey, lowerName}] = std::to_string(int(v.kind)) + ":" + std::to_string(v.dword) + ":" + v.text;
    }
    Document reread(doc.Format());
    // The whole model is compared, so any other value lost, altered or swallowed by a neighbouring
    // continuation fails; the message shows the input and the written text.
    ASSERT_EQ(AllValues(reread), before) << "file:\n" << text << "\nwritten:\n" << doc.Format();
  }
}

}  // namespace
