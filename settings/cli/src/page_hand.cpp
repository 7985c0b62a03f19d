/*
 * Carries out a command-line user's moves on a MemoryPage's controls, and refuses any move the
 * page would refuse a user, reporting it on the error stream under the option's name. Each move
 * first passes Usable, so a disabled control is left unchanged. Pick also refuses an item that is
 * not in the list. The free functions parse on/off words, require a connected receiver and read a
 * list's selected item.
 */
#include "page_hand.h"

#include <connection/connection_manager.h>
#include <settings/texts.h>

#include <cctype>
#include <ostream>

namespace settings::cli {
namespace {

// Each char goes through unsigned char because std::tolower is undefined for negative values other
// than EOF; this is what lets OnOff accept "ON" or "Off".
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool PageHand::Usable(int id, const std::string& option) {
  if (page_.At(id)->Enabled()) return true;
  err_ << option << ": not available (the page has it disabled)\n";
  return false;
}

bool PageHand::Pick(int listId, const std::string& item, const std::string& option) {
  if (!Usable(listId, option)) return false;
  page::MemoryControl& list = *page_.At(listId);
  const int index = list.Find(item);
  // A negative index means the item is absent. The refusal then lists every item the list holds,
  // so the user sees the accepted words.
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
  if (!Usable(id, option)) return false;
  // Only the target's enabled state is checked. Every member of the group is then set, disabled
  // ones included, and ends up checked exactly when it is the target.
  for (int member : group) page_.At(member)->SetChecked(member == id);
  return true;
}

bool PageHand::CanPressOk(int okId, const connection::CConnectionManager& manager) {
  if (page_.At(okId)->Enabled()) return true;
  // A disabled OK is first blamed on a missing receiver, which RequireConnection reports. Only
  // while connected is the receiver itself named as lacking the feature.
  if (!RequireConnection(manager, err_)) return false;
  err_ << "not available on this receiver\n";
  return false;
}

std::optional<bool> OnOff(const std::string& option, const std::string& value, std::ostream& err) {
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
