#include <datalog/conversion_loop.h>

#include <datalog/record_filter.h>

namespace datalog {

int ConvertRecords(DatalogReader& reader, int announced, ITrackWriter& writer,
                   const ProcessingSettings& filter, int biasMinutes, const ConvertHooks& hooks,
                   bool* writeFailed) {
  bool failed = !writer.Begin();
  int handled = 0;
  int lastPercent = 0;  // the bar starts empty
  DatalogRecord record;
  while (!failed) {
    if (hooks.beforeRecord) hooks.beforeRecord();
    if (!reader.ReadRecord(&record)) break;
    if (PassesFilter(record, filter, biasMinutes) && !writer.Write(record)) {
      failed = true;
      break;
    }
    const long long pass = static_cast<long long>(handled) + 1;
    int percent = announced > 0 ? static_cast<int>(pass * 100 / announced) : 100;
    if (percent > 100) percent = 100;
    if (percent != lastPercent && hooks.progress) hooks.progress(percent);
    lastPercent = percent;
    if (hooks.keepGoing && !hooks.keepGoing()) break;
    handled = static_cast<int>(pass);
  }
  if (!writer.Finish()) failed = true;
  if (writeFailed) *writeFailed = failed;
  return handled;
}

}  // namespace datalog
