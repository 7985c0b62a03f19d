// log-info, download, delete-log and datalog-pages: the Download page's
// operations and the sheet's switch from a terminal; the list of the
// datalog commands.
#include <datalog/cli_commands.h>

#include <datalog/download_texts.h>
#include <datalog/sheet_option.h>

#include <connection/connection_manager.h>

#include <chrono>
#include <cstdio>
#include <ostream>

#include "cli_page.h"
#include "command_rows.h"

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

// Receiver commands call this first, so that without a link they fail with one plain message
// before a page is built.
bool RequireConnection(const connection::CConnectionManager& manager, std::ostream& err) {
  if (manager.IsConnected()) return true;
  err << "not connected to the receiver\n";
  return false;
}

// share is a fraction: 0.4567 prints "45.67 %".
std::string RemainingText(float share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f %%", double(share) * 100.0);
  return text;
}

int RunLogInfo(::cli::Call& call) {
  if (!RequireConnection(call.manager, call.err())) return kExitFailed;
  // The page's own boxes stay off the terminal (quiet): the counts are the
  // result; its error still shows.
  call.messages.SetQuiet(true);
  // The page is created and run in mode kQueryInfo. The counts are read straight after
  // StartDownload returns, without draining the queue as download does.
  CliPage p(call.manager, call.messages);
  if (p.download.Create(&p.page) != 1) return kExitFailed;
  p.At(CDownload::kIdMode).SetSelection(CDownload::kQueryInfo);
  if (p.download.StartDownload() != 1) return kExitFailed;
  if (call.args.Has("--json")) {
    char share[32];
    // JSON gets the raw fraction with nine significant digits, not the rounded percentage text.
    std::snprintf(share, sizeof share, "%.9g", double(p.download.RemainingSpace()));
    call.out() << "{\"recordedNumber\": " << p.download.RecordedNumber() << ", \"remainingSpace\": " << share
               << "}\n";
  } else {
    call.out() << "Recorded Number: " << p.download.RecordedNumber() << '\n'
               << "Remaining Space: " << RemainingText(p.download.RemainingSpace()) << '\n';
  }
  return kExitOk;
}

int RunDownload(::cli::Call& call) {
  if (!RequireConnection(call.manager, call.err())) return kExitFailed;
  ::cli::Terminal& t = call.terminal;
  CliPage p(call.manager, call.messages);
  if (p.download.Create(&p.page) != 1) return kExitFailed;
  const ::cli::Arguments& args = call.args;
  // --new comes before --delete, and CheckDownload has already refused the two together. Plain
  // download is used when neither is given.
  p.At(CDownload::kIdMode).SetSelection(args.Has("--new")      ? CDownload::kDownloadNew
                                         : args.Has("--delete") ? CDownload::kDownloadDelete
                                                                : CDownload::kDownloadOnly);
  // A terminal does not ask: only --resume continues an interrupted file.
  p.download.SetResumeChoice(args.Has("--resume") ? CDownload::kAlwaysResume : CDownload::kNeverResume);
  p.At(CDownload::kIdFileName).SetText(args.Words()[0]);
  // Processing after the download stays off for the command.
  p.At(CDownload::kIdProcessAfter).SetChecked(0);

  auto began = std::chrono::steady_clock::now();
  bool drawn = false, first = true;
  uint32_t from = 0;
  // The observer is set only when the terminal wants progress; otherwise nothing is drawn and
  // `drawn` stays false.
  if (t.progress) {
    p.download.SetProgressObserver([&](int, uint32_t received) {
      if (!p.download.JobRunning()) return;  // the closing reset
      // The pace counts from the first record of this transfer, wherever in
      // the log it starts.
      if (first) {
        first = false;
        from = received;
        began = std::chrono::steady_clock::now();
      }
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      // '\r' redraws the line in place on standard error, so standard output holds only results.
      t.err << '\r' << ProgressLine(received, p.download.RecordedNumber(), s, from) << std::flush;
      drawn = true;
    });
  }
  if (p.download.StartDownload() != 1) return kExitFailed;
  bool stopped = false;
  // Runs the queue in slices of up to 100 ms, so Ctrl-C is noticed within about that time. Stop is
  // called once; later interrupts change nothing. The loop keeps running until the job has
  // finished writing the file.
  while (p.download.JobRunning()) {
    p.queue.RunUntil([&] { return !p.download.JobRunning(); }, std::chrono::milliseconds(100));
    if (!stopped && t.Interrupted()) {
      stopped = true;
      p.download.Stop();
    }
  }
  // Ends the progress line, so later output starts on a new line.
  if (drawn) t.err << '\n';
  // Complete only when the file holds the whole log (or all that is new) and says so.
  return p.download.Complete() ? kExitOk : kExitFailed;
}

int RunDeleteLog(::cli::Call& call) {
  if (!RequireConnection(call.manager, call.err())) return kExitFailed;
  CliPage p(call.manager, call.messages);
  if (p.download.Create(&p.page) != 1) return kExitFailed;
  p.At(CDownload::kIdMode).SetSelection(CDownload::kDeleteOnly);
  if (p.download.StartDownload() != 1) return kExitFailed;
  // An empty log needs no deleting; otherwise the page says "Successful".
  return p.download.RecordedNumber() == 0 ? kExitOk : kExitFailed;
}

// Needs no receiver: it only reads or writes the stored setting. Any word other than "on" or "off"
// is a usage error.
int RunDatalogPages(::cli::Call& call) {
  const auto& words = call.args.Words();
  if (words.empty()) {
    call.out() << (DatalogPagesShown() ? "on" : "off") << '\n';
    return kExitOk;
  }
  if (words[0] != "on" && words[0] != "off") return call.Usage("say on or off");
  if (!SetDatalogPagesShown(words[0] == "on")) {
    call.err() << "Failed to save the setting\n";
    return kExitFailed;
  }
  return kExitOk;
}

// Only --new is restricted; --resume with --delete is allowed here.
bool CheckDownload(const ::cli::Arguments& args, std::string* problem) {
  if (args.Has("--new") && (args.Has("--resume") || args.Has("--delete"))) {
    *problem = "--new goes with neither --resume nor --delete";
    return false;
  }
  return true;
}

}  // namespace

::cli::Command LogInfoCommand() {
  ::cli::Command command;
  command.name = "log-info";
  command.synopsis = "log-info [--json]";
  command.help = kLogInfoHelp;
  // A flag with no value, unlike the options of plot, which take one.
  command.options = {{"--json"}};
  command.needsReceiver = true;
  command.run = RunLogInfo;
  return command;
}

::cli::Command DownloadCommand() {
  ::cli::Command command;
  command.name = "download";
  command.synopsis = "download FILE [--delete] [--yes] [--new | --resume]";
  command.help = kDownloadHelp;
  command.options = {{"--delete"}, {"--yes"}, {"--new"}, {"--resume"}};
  command.check = CheckDownload;
  command.words = {1, 1, "give one FILE to write", "give one FILE to write"};
  command.needsReceiver = true;
  // Ctrl-C is its Stop button: the file is finished.
  command.interruptIsStop = true;
  command.run = RunDownload;
  return command;
}

::cli::Command DeleteLogCommand() {
  ::cli::Command command;
  command.name = "delete-log";
  command.synopsis = "delete-log [--yes]";
  command.help = kDeleteLogHelp;
  command.options = {{"--yes"}};
  command.needsReceiver = true;
  command.run = RunDeleteLog;
  return command;
}

::cli::Command DatalogPagesCommand() {
  ::cli::Command command;
  command.name = "datalog-pages";
  command.synopsis = "datalog-pages [on|off]";
  command.help = kDatalogPagesHelp;
  command.words = {0, 1};
  command.run = RunDatalogPages;
  return command;
}

const std::vector<::cli::Command>& Commands() {
  // Built once, on the first call, and kept for the life of the process.
  static const std::vector<::cli::Command> commands{
      LogInfoCommand(), DownloadCommand(), DeleteLogCommand(), DatalogPagesCommand(), MapAppCommand(),
      ConvertCommand(), PlotCommand(),     VirtualPairCommand(), FeedCommand()};
  return commands;
}

// received 250 of 1000 gives 25 %: 25*30/100 = 7 '#' and 23 '.'. A zero recorded count shows 100
// %. The percentage is capped at 100 when received goes past recorded, and the product is taken in
// 64 bits so it cannot overflow. The pace counts only the records since `from`, and the remainder,
// recorded - received, is passed as a signed number.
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

}  // namespace datalog::cli
