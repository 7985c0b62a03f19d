// Downloads that start part-way into the log: reading an interrupted
// datalog text file back, checking the receiver's records against what a
// file or a fingerprint holds, and choosing where the stationary-run
// smoothing can start again so that what it writes from there is what a
// pass over the whole log writes.
#pragma once

#include <datalog/datalog_record.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datalog {

// A larger file is no download of a 65 536-record log (even a record of
// huge values is under 1 KiB of text): it is not read back.
inline constexpr uint64_t kMaxResumeFileBytes = 256ull << 20;

// An interrupted download as its file holds it.
struct InterruptedFile {
  std::string header;       // from the first byte up to the first record block
  long long countLineAt = -1;  // offset of "About total Numbers:" in the header
  int countWidth = 6;       // its digits
  std::string deviceName;   // as the header writes it
  std::vector<std::string> blocks;  // record k+1's block (its separator included)
};

enum class ReadBackResult {
  kOk,
  kUnreadable,    // cannot be opened or read, or too large
  kNotDatalog,    // no datalog text file header
  kComplete,      // ends "Download All Data": nothing to resume
  kNotInterrupted,  // no "Download is interrupted" trailer at its end
  kEdited,        // a record, the count or the trailer is not as a download writes it
};

// Reads `path` back; on kEdited `*where` names the record (0: the trailer).
ReadBackResult ReadInterruptedFile(const std::string& path, InterruptedFile* file,
                                   uint32_t* where = nullptr);

// Whether `block` is what a download writes as record `number` from the
// receiver's `record`. A record of a stationary run may have had its
// position moved by the smoothing: with `mayBeMoved` its position lines are
// not compared.
bool SameRecord(const std::string& block, uint32_t number, const DatalogRecord& record, bool mayBeMoved);

// Whether the smoothing may have moved `record`, whose predecessor is
// `before`: it holds the same position.
bool MayBeMoved(const DatalogRecord& before, const DatalogRecord& record);

// The smoothing starts afresh at a record whose position differs from the
// one before it (or at the first record): such a record is written as it
// came in every pass, and the pass goes on after it alike. `raw[0]` is
// block `first`. Returns the last such block in (first, limit], or nullopt
// when there is none there (the stretch of one position goes back further).
std::optional<uint32_t> SmoothingRestart(const std::vector<DatalogRecord>& raw, uint32_t first,
                                         uint32_t limit);

}  // namespace datalog
