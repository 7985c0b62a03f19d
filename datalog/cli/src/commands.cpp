// log-info, download, delete-log and datalog-pages: the Download page's
// operations from a terminal.
#include <datalog/cli_commands.h>

#include <datalog/download_texts.h>
#include <datalog/sheet_option.h>

#include <connection/connection_manager.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "cli_page.h"

namespace datalog::cli {
namespace {

constexpr char kLogInfoHelp[] =
    "Prints the number of records in the receiver's log and the share of its log memory\n"
    "that is free.\n"
    "  --json   one object: {\"recordedNumber\": N, \"remainingSpace\": F}\n";
constexpr char kDownloadHelp[] =
    "Reads the receiver's whole log into the datalog text file FILE (replaced when it\n"
    "exists). Ctrl-C stops: what was read is written, marked \"Download is interrupted\".\n"
    "  --delete  delete the log in the receiver after a complete download (asks first)\n"
    "  --yes     answer the delete question with OK\n"
    "  --new     only the records logged since the last complete download from this\n"
    "            receiver (the whole log when that cannot be told); no file when none\n"
    "  --resume  continue FILE, an interrupted download from this receiver, to the end\n"
    "Exit status 0 only when the whole log is in the file.\n";
constexpr char kDeleteLogHelp[] =
    "Deletes every record in the receiver's log (asks first).\n"
    "  --yes     do not ask\n";
constexpr char kDatalogPagesHelp[] =
    "Shows or sets whether tavrin's sheet carries the Datalog, Download and Processing\n"
    "pages (the registry value \"ShowDatalogPages\").\n";

bool Has(const std::vector<std::string>& args, const char* flag) {
  for (const auto& a : args)
    if (a == flag) return true;
  return false;
}

// Only the given flags; the rest are the positional words.
bool Split(const std::vector<std::string>& args, std::initializer_list<const char*> flags,
           std::vector<std::string>* words, std::ostream& err) {
  for (const auto& a : args) {
    bool known = false;
    for (const char* f : flags) known |= a == f;
    if (known) continue;
    if (a.size() > 1 && a[0] == '-') {
      err << "unknown option: " << a << '\n';
      return false;
    }
    words->push_back(a);
  }
  return true;
}

bool RequireConnection(const connection::CConnectionManager& manager, std::ostream& err) {
  if (manager.IsConnected()) return true;
  err << "not connected to the receiver\n";
  return false;
}

std::string RemainingText(float share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f %%", double(share) * 100.0);
  return text;
}

// The words besides the flags, or false with the error.
bool Words(const std::vector<std::string>& args, std::initializer_list<const char*> flags,
           size_t wanted, const char* what, std::string* error) {
  std::ostringstream err;
  std::vector<std::string> words;
  if (!Split(args, flags, &words, err)) {
    *error = err.str();
    if (!error->empty() && error->back() == '\n') error->pop_back();
    return false;
  }
  if (Has(args, "--help") || words.size() == wanted) return true;
  *error = what;
  return false;
}

}  // namespace

bool CheckLogInfo(const std::vector<std::string>& args, std::string* error) {
  return Words(args, {"--json", "--help"}, 0, "log-info takes no other argument", error);
}

bool CheckDownload(const std::vector<std::string>& args, std::string* error) {
  if (Has(args, "--new") && (Has(args, "--resume") || Has(args, "--delete"))) {
    *error = "--new goes with neither --resume nor --delete";
    return false;
  }
  return Words(args, {"--delete", "--yes", "--new", "--resume", "--help"}, 1, "give one FILE to write",
               error);
}

bool CheckDeleteLog(const std::vector<std::string>& args, std::string* error) {
  return Words(args, {"--yes", "--help"}, 0, "delete-log takes no other argument", error);
}

std::string ProgressLine(uint32_t received, uint32_t recorded, double seconds, uint32_t from) {
  const int percent = recorded ? int(std::min<uint64_t>(100, uint64_t(received) * 100 / recorded)) : 100;
  constexpr int kWidth = 30;
  std::string bar(size_t(percent * kWidth / 100), '#');
  bar.resize(kWidth, '.');
  char line[160];
  std::snprintf(line, sizeof line, "[%s] %u/%u records %3d %%  ", bar.c_str(), received, recorded,
                percent);
  return line + PaceText(received > from ? received - from : 0, (long long)recorded - received, seconds);
}

int RunLogInfo(connection::CConnectionManager& manager, const std::vector<std::string>& args,
               Terminal& t) {
  std::vector<std::string> words;
  if (!Split(args, {"--json", "--help"}, &words, t.err)) return kExitUsage;
  if (Has(args, "--help")) {
    t.out << "usage: " << kLogInfoUsage << '\n' << kLogInfoHelp;
    return kExitOk;
  }
  if (!words.empty()) {
    t.err << "unexpected argument: " << words.front() << '\n';
    return kExitUsage;
  }
  if (!RequireConnection(manager, t.err)) return kExitFailed;
  const bool json = Has(args, "--json");
  CliPage p(manager, t, false);
  p.boxes.quiet = true;
  if (p.download.Create(&p.page) != 1) return kExitFailed;
  p.At(CDownload::kIdMode).SetSelection(CDownload::kQueryInfo);
  if (p.download.StartDownload() != 1) {
    t.err << Tr(kTextInfoFailed) << '\n';
    return kExitFailed;
  }
  if (json) {
    char share[32];
    std::snprintf(share, sizeof share, "%.9g", double(p.download.RemainingSpace()));
    t.out << "{\"recordedNumber\": " << p.download.RecordedNumber() << ", \"remainingSpace\": "
          << share << "}\n";
  } else {
    t.out << "Recorded Number: " << p.download.RecordedNumber() << '\n'
          << "Remaining Space: " << RemainingText(p.download.RemainingSpace()) << '\n';
  }
  return kExitOk;
}

int RunDownload(connection::CConnectionManager& manager, const std::vector<std::string>& args,
                Terminal& t) {
  std::vector<std::string> words;
  if (!Split(args, {"--delete", "--yes", "--new", "--resume", "--help"}, &words, t.err)) return kExitUsage;
  if (Has(args, "--help")) {
    t.out << "usage: " << kDownloadUsage << '\n' << kDownloadHelp;
    return kExitOk;
  }
  std::string usage;
  if (!CheckDownload(args, &usage)) {
    t.err << usage << '\n';
    return kExitUsage;
  }
  if (!RequireConnection(manager, t.err)) return kExitFailed;
  CliPage p(manager, t, Has(args, "--yes"));
  if (p.download.Create(&p.page) != 1) return kExitFailed;
  p.At(CDownload::kIdMode).SetSelection(Has(args, "--new")      ? CDownload::kDownloadNew
                                         : Has(args, "--delete") ? CDownload::kDownloadDelete
                                                                 : CDownload::kDownloadOnly);
  // A terminal does not ask: only --resume continues an interrupted file.
  p.download.SetResumeChoice(Has(args, "--resume") ? CDownload::kAlwaysResume : CDownload::kNeverResume);
  p.At(CDownload::kIdFileName).SetText(words[0]);
  p.At(CDownload::kIdProcessAfter).SetChecked(0);

  auto began = std::chrono::steady_clock::now();
  bool drawn = false, first = true;
  uint32_t from = 0;
  if (t.progressBar) {
    p.download.SetProgressObserver([&](int, uint32_t received) {
      if (!p.download.JobRunning()) return;  // the closing reset
      // The pace counts from the first record of this transfer, wherever in
      // the log it starts.
      if (first) {
        first = false;
        from = received;
        began = std::chrono::steady_clock::now();
      }
      const double s =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      t.err << '\r' << ProgressLine(received, p.download.RecordedNumber(), s, from) << std::flush;
      drawn = true;
    });
  }
  if (p.download.StartDownload() != 1) return kExitFailed;
  bool stopped = false;
  while (p.download.JobRunning()) {
    p.queue.RunUntil([&] { return !p.download.JobRunning(); }, std::chrono::milliseconds(100));
    if (!stopped && t.interrupted && t.interrupted()) {
      stopped = true;
      p.download.Stop();
    }
  }
  if (drawn) t.err << '\n';
  // Complete only when the file holds the whole log (or all that is new) and says so.
  return p.download.Complete() ? kExitOk : kExitFailed;
}

int RunDeleteLog(connection::CConnectionManager& manager, const std::vector<std::string>& args,
                 Terminal& t) {
  std::vector<std::string> words;
  if (!Split(args, {"--yes", "--help"}, &words, t.err)) return kExitUsage;
  if (Has(args, "--help")) {
    t.out << "usage: " << kDeleteLogUsage << '\n' << kDeleteLogHelp;
    return kExitOk;
  }
  if (!words.empty()) {
    t.err << "unexpected argument: " << words.front() << '\n';
    return kExitUsage;
  }
  if (!RequireConnection(manager, t.err)) return kExitFailed;
  CliPage p(manager, t, Has(args, "--yes"));
  if (p.download.Create(&p.page) != 1) return kExitFailed;
  p.At(CDownload::kIdMode).SetSelection(CDownload::kDeleteOnly);
  if (p.download.StartDownload() != 1) return kExitFailed;
  // An empty log needs no deleting; otherwise the page says "Successful".
  return p.download.RecordedNumber() == 0 ? kExitOk : kExitFailed;
}

int RunDatalogPages(const std::vector<std::string>& args, Terminal& t) {
  if (Has(args, "--help")) {
    t.out << "usage: " << kDatalogPagesUsage << '\n' << kDatalogPagesHelp;
    return kExitOk;
  }
  if (args.empty()) {
    t.out << (DatalogPagesShown() ? "on" : "off") << '\n';
    return kExitOk;
  }
  if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
    t.err << "usage: " << kDatalogPagesUsage << '\n';
    return kExitUsage;
  }
  if (!SetDatalogPagesShown(args[0] == "on")) {
    t.err << "Failed to save the setting\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace datalog::cli
