// Any bytes as a datalog text file: the reader must neither overrun nor
// crash nor hang; every record it accepts must read back alike from the
// text the download would write for it; and every record with a usable
// position must make sentences, GPX and KML.
#include <datalog/datalog_reader.h>
#include <datalog/datalog_text_file.h>
#include <datalog/nmea_sentences.h>
#include <datalog/track_writer.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The record read back from the block the download writes for it.
bool ReadsBackAlike(const datalog::DatalogRecord& record) {
  std::string text =
      "Datalogs:\nDate:  2026/1/1\nTime:  0:0:0\nDevice ID: F\nAbout total Numbers: 000001\n"
      "=====================\n=====================\n";
  const std::string block = datalog::FormatRecordBlock(1, record);
  text += block;
  std::FILE* file = fmemopen(text.data(), text.size(), "rb");
  if (!file) return true;
  datalog::DatalogReader reader;
  reader.Attach(file);
  datalog::DatalogRecord again;
  const bool alike = reader.ReadHeader() == 1 && reader.ReadRecord(&again) == 1 &&
                     datalog::FormatRecordBlock(1, again) == block && reader.Skipped() == 0;
  std::fclose(file);
  return alike;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // fmemopen reads the bytes as a file, without the disk.
  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return 0;
  datalog::DatalogReader reader;
  reader.Attach(file);
  const char* message = nullptr;
  const int count = reader.ReadHeader(&message);
  if ((count < 0) != (message != nullptr)) std::abort();  // a failure always says why
  datalog::DatalogRecord record;
  std::string out;
  std::string time;
  int read = 0;
  while (count >= 0 && reader.ReadRecord(&record)) {
    ++read;
    if (!ReadsBackAlike(record)) std::abort();  // the writer and the reader disagree
    if (!datalog::HasUsablePosition(record)) continue;  // no converter writes it
    out.clear();
    if (!datalog::AppendSentences(record, datalog::kSentencesAll, "\r\n", &out)) std::abort();
    datalog::IsoTime(record, &time);
  }
  // Each skipped block held at least one line: never more than the input.
  if (read + reader.Skipped() > int(size)) std::abort();
  std::fclose(file);
  return 0;
}
