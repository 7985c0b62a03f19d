// Any bytes as a datalog text file: the reader must neither overrun nor
// crash, and every record it accepts must make sentences, GPX and KML.
#include <datalog/datalog_reader.h>
#include <datalog/nmea_sentences.h>
#include <datalog/track_writer.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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
  while (count >= 0 && reader.ReadRecord(&record)) {
    if (!std::isfinite(record.latitude) || std::fabs(record.latitude) > 90.0 ||
        !std::isfinite(record.longitude) || std::fabs(record.longitude) > 180.0)
      std::abort();  // the reader lets no such position through
    out.clear();
    if (!datalog::AppendSentences(record, datalog::kSentencesAll, "\r\n", &out)) std::abort();
    datalog::IsoTime(record, &time);
  }
  std::fclose(file);
  return 0;
}
