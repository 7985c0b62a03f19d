/*
 * Reads records until the file ends, a stop comes or a write fails, hands those that pass the
 * filter and have a usable position to the writer, reports progress against the announced count
 * and always calls Finish; the counts and the write failure come back through the out parameters.
 */
#include <datalog/conversion_loop.h>

#include <datalog/record_filter.h>

namespace datalog {

int ConvertRecords(DatalogReader& reader, int announced, ITrackWriter& writer,
                   const ProcessingSettings& filter, int biasMinutes, const ConvertHooks& hooks,
                   bool* writeFailed, ConvertCounts* counts) {
  ConvertCounts c;
  bool stop = false;
  // The reader asks this while it reads; once keepGoing says no, stop stays true and keepGoing is
  // not asked again.
  if (hooks.keepGoing) reader.SetStopCheck([&] { return stop = stop || !hooks.keepGoing(); });
  bool failed = !writer.Begin();
  int read = 0;
  int lastPercent = 0;  // the bar starts empty
  DatalogRecord record;
  while (!failed && !stop) {
    if (hooks.beforeRecord) hooks.beforeRecord();
    // A stop that came before this record (the keep-alive's wait) leaves it.
    if (hooks.keepGoing && !hooks.keepGoing()) {
      stop = true;
      break;
    }
    if (!reader.ReadRecord(&record)) break;
    if (PassesFilter(record, filter, biasMinutes) && HasUsablePosition(record)) {
      if (!writer.Write(record)) {
        failed = true;
        break;
      }
      ++c.written;
    }
    ++read;
    const long long met = static_cast<long long>(read) + reader.Skipped();
    // Skipped records count as met: 200 announced, 50 read and 10 skipped give 30; an announced
    // count of 0 gives 100.
    int percent = announced > 0 ? static_cast<int>(met * 100 / announced) : 100;
    if (percent > 100) percent = 100;
    if (percent != lastPercent && hooks.progress) hooks.progress(percent);
    lastPercent = percent;
    if (hooks.keepGoing && !hooks.keepGoing()) stop = true;
  }
  reader.SetStopCheck(nullptr);
  if (!writer.Finish()) failed = true;
  c.skipped = reader.Skipped();
  c.records = read + c.skipped;
  c.stopped = stop || reader.Stopped();
  if (writeFailed) *writeFailed = failed;
  if (counts) *counts = c;
  return c.records;
}

}  // namespace datalog
