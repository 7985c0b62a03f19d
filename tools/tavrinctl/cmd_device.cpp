// name and factory-reset: the Connection page's "Change" and "Factory Reset"
// buttons, run by the page's own logic on a page without a display.
#include "commands.h"
#include "terminal_ui.h"

#include <connection/device_name.h>
#include <connection/manual_connect_bt.h>
#include <page/memory_page.h>

#include <cstdio>

namespace tavrinctl {
namespace {

using B = CManualConnectBT;

const std::vector<int> kPageIds = {B::kIdDeviceName, B::kIdChange,     B::kIdPortList,  B::kIdBaudList,
                                   B::kIdConnect,    B::kIdAutoScan,   B::kIdDisconnect, B::kIdFactoryReset,
                                   B::kIdStatus,     B::kIdBattery,    B::kIdFirmware,  B::kIdProtocol};

// The words of a command's arguments that are not options.
std::vector<std::string> Words(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  for (const auto& arg : args)
    if (arg.rfind("--", 0) != 0 || arg == "--") words.push_back(arg);
  return words;
}

// The page as the user finds it after connecting: the receiver's values in
// its controls.
struct ConnectionPage {
  explicit ConnectionPage(connection::CConnectionManager& manager)
      : page(kPageIds, messages), logic(manager) {
    logic.Create(&page);
    logic.LoadParams();
    logic.UpdateUI();
  }
  TerminalMessages messages;
  page::MemoryPage page;
  CManualConnectBT logic;
};

}  // namespace

bool CheckName(const std::vector<std::string>& args, std::string* error) {
  for (const auto& arg : args) {
    if (arg == "--help") return true;
    if (arg.rfind("--", 0) == 0) {
      *error = "unknown option: " + arg;
      return false;
    }
  }
  const auto words = Words(args);
  if (words.size() > 1) {
    *error = "give the new name as one argument (quote it when it has blanks)";
    return false;
  }
  if (words.size() == 1 && words[0].empty()) {
    *error = "Please input device name";
    return false;
  }
  return true;
}

int RunName(CommandContext& context) {
  if (AsksForHelp(context.options.args)) {
    std::printf(
        "usage: tavrinctl name [NEW-NAME]\n"
        "Shows the receiver's name, or renames it. The receiver keeps the first %zu\n"
        "characters; a character outside Latin-1 becomes \"?\".\n",
        connection::kDeviceNameMaxChars);
    return kExitOk;
  }
  ConnectionPage connection(context.manager);
  const auto words = Words(context.options.args);
  if (words.empty()) {
    std::printf("%s\n", connection.page.At(B::kIdDeviceName)->Text().c_str());
    return kExitOk;
  }
  connection.page.At(B::kIdDeviceName)->SetText(words[0]);
  return connection.logic.ChangeUnitID() ? kExitOk : kExitFailed;
}

bool CheckFactoryReset(const std::vector<std::string>& args, std::string* error) {
  for (const auto& arg : args) {
    if (arg != "--yes" && arg != "--help") {
      *error = "unexpected argument: " + arg;
      return false;
    }
  }
  return true;
}

int RunFactoryReset(CommandContext& context) {
  const auto& args = context.options.args;
  if (AsksForHelp(args)) {
    std::printf(
        "usage: tavrinctl factory-reset [--yes]\n"
        "Resets all parameters of the receiver, deletes all datalogs and disconnects.\n"
        "  --yes    do not ask first\n");
    return kExitOk;
  }
  ConnectionPage connection(context.manager);
  for (const auto& arg : args)
    if (arg == "--yes") connection.messages.SetAssumeYes(true);
  // Cancel is no failure for the page, but nothing was done.
  connection.logic.FactoryReset();
  return connection.messages.Succeeded() ? kExitOk : kExitFailed;
}

}  // namespace tavrinctl
