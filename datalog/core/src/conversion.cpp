#include <datalog/conversion.h>

#include <datalog/datalog_texts.h>
#include <datalog/nmea_sentences.h>
#include <datalog/record_filter.h>

#include <plat/trace.h>

#include <filesystem>

namespace datalog {
namespace {

// The base name of a path without its extension: the track's name.
std::string TrackName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

const char* CheckRequest(const ConvertRequest& r) {
  if (r.target.empty()) return kTextInputFileName;
  if (r.target == r.source) return kTextSameAsSource;
  if (r.format == OutputFormat::kNmea && !(r.sentences & kSentencesAll)) return kTextChooseSentence;
  if (!IsKnownDataType(r.filter.dataType)) return kTextFilterIncorrect;
  return nullptr;
}

std::string DefaultTargetName(const std::string& source, OutputFormat format) {
  // Only a dot of the file's own name starts its extension, not one of a folder.
  const auto slash = source.find_last_of('/');
  const auto dot = source.find_last_of('.');
  std::string base = source;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  return base + FormatExtension(format);
}

Conversion::PrepareResult Conversion::Prepare(const ConvertRequest& request, const char** message) {
  const char* dummy = nullptr;
  const char*& text = message ? *message : dummy;
  text = CheckRequest(request);
  if (text) return kFailed;
  request_ = request;
  writeFailed_ = false;
  counts_ = {};
  countLine_.clear();
  // Another spelling of the source ("./trip.txt", a link) is the source too:
  // opening it as the target would empty the file being read.
  std::error_code ec;
  if (std::filesystem::equivalent(request.source, request.target, ec)) {
    text = kTextSameAsSource;
    return kFailed;
  }
  if (!reader_.Open(request.source)) {
    text = kTextFailedToOpenSource;
    return kFailed;
  }
  reader_.SetStopCheck(stopCheck_);
  announced_ = reader_.ReadHeader(&text);
  if (announced_ < 0) {
    reader_.Close();
    return kFailed;
  }
  // A count of 0 means nothing only when no record follows it.
  if (announced_ == 0 && reader_.AtEnd()) {
    const bool valid = reader_.CountLineValid();
    reader_.Close();
    if (valid) return kNothing;
    text = kTextFailedToRead;
    return kFailed;
  }
  if (!target_.Open(request.target)) {
    text = kTextOpenFileFailed;
    reader_.Close();
    return kFailed;
  }
  writer_ = MakeTrackWriter(request.format, target_, request.sentences, TrackName(request.source));
  return kReady;
}

int Conversion::Run(int biasMinutes, const ConvertHooks& hooks) {
  if (!writer_) return 0;
  bool failed = false;
  const int handled =
      ConvertRecords(reader_, announced_, *writer_, request_.filter, biasMinutes, hooks, &failed, &counts_);
  if (failed) writeFailed_ = true;
  // Only a file read to its end tells how many records it holds.
  if (!counts_.stopped && !failed && (!reader_.CountLineValid() || counts_.records != announced_))
    countLine_ = CountLineText(reader_.CountLineValid(), announced_, counts_.records);
  return handled;
}

bool Conversion::Close() {
  if (reader_.IsOpen() && !reader_.Close()) plat::Trace("CConvertToNMEAFile: close source file error");
  bool ok = true;
  if (target_.IsOpen() && !target_.Close()) {
    plat::Trace("CConvertToNMEAFile: close target file error");
    ok = false;
    writeFailed_ = true;
  }
  writer_.reset();
  return ok && !writeFailed_;
}

}  // namespace datalog
