// name and factory-reset: the Connection page's "Change" and "Factory Reset"
// buttons, run by the page's own logic on a page without a display.
#include "commands.h"

#include <connection/device_name.h>
#include <connection/manual_connect_bt.h>
#include <page/memory_page.h>

#include <ostream>

namespace tavrinctl {
namespace {

using B = CManualConnectBT;

const std::vector<int> kPageIds = {B::kIdDeviceName, B::kIdChange,     B::kIdPortList,  B::kIdBaudList,
                                   B::kIdConnect,    B::kIdAutoScan,   B::kIdDisconnect, B::kIdFactoryReset,
                                   B::kIdStatus,     B::kIdBattery,    B::kIdFirmware,  B::kIdProtocol};

// The page as the user finds it after connecting: the receiver's values in
// its controls, its boxes the run's.
struct ConnectionPage {
  explicit ConnectionPage(cli::Call& call) : page(kPageIds, call.messages), logic(call.manager) {
    logic.Create(&page);
    logic.LoadParams();
    logic.UpdateUI();
  }
  page::MemoryPage page;
  CManualConnectBT logic;
};

int RunName(cli::Call& call) {
  ConnectionPage connection(call);
  const auto& words = call.args.Words();
  if (words.empty()) {
    call.out() << connection.page.At(B::kIdDeviceName)->Text() << '\n';
    return kExitOk;
  }
  connection.page.At(B::kIdDeviceName)->SetText(words[0]);
  return connection.logic.ChangeUnitID() ? kExitOk : kExitFailed;
}

// The page's own refusal of an empty name, before anything is opened.
bool CheckName(const cli::Arguments& args, std::string* problem) {
  if (args.Words().empty() || !args.Words()[0].empty()) return true;
  *problem = "Please input device name";
  return false;
}

int RunFactoryReset(cli::Call& call) {
  ConnectionPage connection(call);
  // Cancel is no failure for the page, but nothing was done.
  connection.logic.FactoryReset();
  return call.messages.Succeeded() ? kExitOk : kExitFailed;
}

}  // namespace

cli::Command NameCommand() {
  cli::Command command;
  command.name = "name";
  command.synopsis = "name [NEW-NAME]";
  command.help = "Shows the receiver's name, or renames it. The receiver keeps the first " +
                 std::to_string(connection::kDeviceNameMaxChars) +
                 "\n"
                 "characters; a character outside Latin-1 becomes \"?\".\n";
  command.words = {0, 1, nullptr, "give the new name as one argument (quote it when it has blanks)"};
  command.needsReceiver = true;
  command.run = RunName;
  command.check = CheckName;
  return command;
}

cli::Command FactoryResetCommand() {
  cli::Command command;
  command.name = "factory-reset";
  command.synopsis = "factory-reset [--yes]";
  command.help =
      "Resets all parameters of the receiver, deletes all datalogs and disconnects.\n"
      "  --yes    do not ask first\n";
  command.options = {{"--yes"}};
  command.needsReceiver = true;
  command.run = RunFactoryReset;
  return command;
}

}  // namespace tavrinctl
