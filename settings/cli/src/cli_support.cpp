/*
 * Lets the settings commands work a page that has no display. TerminalMessages stands in for the
 * message boxes, Options parses a command's arguments, and PageHand makes a user's moves on the
 * page's controls. PageHand refuses whatever a disabled control or an unknown list item would
 * refuse. Each refusal is written to err with the option's name, and the caller turns the false
 * result into its exit status.
 */
#include "cli_support.h"

#include <connection/connection_manager.h>
#include <settings/texts.h>

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>

namespace settings::cli {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

TerminalMessages::TerminalMessages(std::ostream& out, std::ostream& err, std::istream& in, bool assumeYes)
    : out_(out), err_(err), in_(in), assumeYes_(assumeYes) {}

void TerminalMessages::Show(const std::string& text, page::MessageKind kind) {
  // Every message overwrites the flag, so Succeeded() reflects only the last one shown: a warning
  // after an information message makes it false again.
  succeeded_ = kind == page::MessageKind::kInformation;
  (succeeded_ ? out_ : err_) << text << '\n';
}

bool TerminalMessages::Ask(const std::string& text) {
  // With --yes nothing is printed or read. End of input counts as Cancel. Otherwise the line is
  // trimmed and lowered, so " Yes\r" becomes "yes" and is accepted, while "no" or an empty line
  // means Cancel.
  if (assumeYes_) return true;
  out_ << text << "\n[OK/Cancel] " << std::flush;
  std::string line;
  if (!std::getline(in_, line)) return false;
  const std::string answer = Lower(Trimmed(line));
  return answer == "ok" || answer == "y" || answer == "yes";
}

bool Options::Parse(const std::vector<std::string>& args, std::initializer_list<OptionSpec> specs,
                    std::ostream& err, std::vector<std::string>* positional) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Anything that does not start with "--", including "-x", is positional.
    if (arg.rfind("--", 0) != 0) {
      if (!positional) {
        err << "unexpected argument: " << arg << '\n';
        return false;
      }
      positional->push_back(arg);
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionSpec* known = nullptr;
    for (const OptionSpec& candidate : specs)
      if (name == candidate.name) known = &candidate;
    if (!known) {
      err << "unknown option: " << name << '\n';
      return false;
    }
    if (!known->takesValue) {
      if (equals != std::string::npos) {
        err << name << " takes no value\n";
        return false;
      }
      // Flags are stored with an empty value so that Has() finds them; a repeated option
      // overwrites the earlier one, so the last one wins.
      values_[name] = "";
      continue;
    }
    if (equals != std::string::npos) {
      values_[name] = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // An option that takes a value and has no "=" takes the next argument, whatever it is:
      // "--gga --gll" sets --gga to "--gll".
      values_[name] = args[++i];
    } else {
      err << name << " needs a value\n";
      return false;
    }
  }
  return true;
}

std::optional<std::string> Options::Value(const std::string& name) const {
  auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

bool Options::AnyBesides(std::initializer_list<const char*> flags) const {
  for (const auto& [name, value] : values_) {
    (void)value;
    // Any stored option whose name is not among the given flags counts, whether it is a flag or
    // has a value.
    if (std::none_of(flags.begin(), flags.end(), [&](const char* flag) { return name == flag; })) return true;
  }
  return false;
}

bool PageHand::Usable(int id, const std::string& option) {
  if (page_.At(id)->Enabled()) return true;
  err_ << option << ": not available (the page has it disabled)\n";
  return false;
}

bool PageHand::Pick(int listId, const std::string& item, const std::string& option) {
  if (!Usable(listId, option)) return false;
  page::MemoryControl& list = *page_.At(listId);
  // Find gives a negative index for text that is not among the list's items; the error then names
  // every item the list holds.
  const int index = list.Find(item);
  if (index < 0) {
    err_ << option << ": choose one of";
    for (const std::string& candidate : list.Items()) err_ << ' ' << candidate;
    err_ << '\n';
    return false;
  }
  list.SetSelection(index);
  return true;
}

bool PageHand::Check(int id, bool checked, const std::string& option) {
  if (!Usable(id, option)) return false;
  page_.At(id)->SetChecked(checked);
  return true;
}

bool PageHand::Type(int editId, const std::string& text, const std::string& option) {
  if (!Usable(editId, option)) return false;
  page_.At(editId)->SetText(text);
  return true;
}

bool PageHand::CheckRadio(const std::vector<int>& group, int id, const std::string& option) {
  // Only the chosen button has to be enabled; the other buttons are cleared whatever their state.
  if (!Usable(id, option)) return false;
  for (int member : group) page_.At(member)->SetChecked(member == id);
  return true;
}

bool PageHand::CanPressOk(int okId, const connection::CConnectionManager& manager) {
  // A disabled OK is put down to a missing connection first, and to the receiver only when it is
  // connected.
  if (page_.At(okId)->Enabled()) return true;
  if (!RequireConnection(manager, err_)) return false;
  err_ << "not available on this receiver\n";
  return false;
}

std::optional<bool> OnOff(const std::string& option, const std::string& value, std::ostream& err) {
  // Case-insensitive, so "ON", "Enabled" and "1" all mean true.
  const std::string word = Lower(value);
  if (word == "on" || word == "enabled" || word == "1") return true;
  if (word == "off" || word == "disabled" || word == "0") return false;
  err << option << ": say on or off\n";
  return std::nullopt;
}

bool RequireConnection(const connection::CConnectionManager& manager, std::ostream& err) {
  if (manager.IsConnected()) return true;
  err << "Not Connected\n";
  return false;
}

std::string SelectedItem(page::MemoryControl& list) { return list.Item(list.Selection()); }

}  // namespace settings::cli
