// What the settings commands share: the user's moves on a page's controls,
// and the words they take for them.
#pragma once

#include <cli/command.h>
#include <page/memory_page.h>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace connection {
class CConnectionManager;
}

namespace settings::cli {

using ::cli::kExitFailed;
using ::cli::kExitOk;
using ::cli::kExitUsage;

// The user's moves on a page without a display. Each one refuses, with a
// message on err naming the option, what the page would not let a user do:
// a disabled control, an item that is not in the list.
class PageHand {
 public:
  PageHand(page::MemoryPage& page, std::ostream& err) : page_(page), err_(err) {}
  bool Pick(int listId, const std::string& item, const std::string& option);
  bool Check(int id, bool checked, const std::string& option);
  bool Type(int editId, const std::string& text, const std::string& option);
  // Checks one radio button of a group and clears the others.
  bool CheckRadio(const std::vector<int>& group, int id, const std::string& option);
  // Whether the page's OK button can be pressed; says why not when it cannot.
  bool CanPressOk(int okId, const connection::CConnectionManager& manager);
  // Whether the controls allow the move: reports it otherwise.
  bool Usable(int id, const std::string& option);
  page::MemoryControl& operator[](int id) { return *page_.At(id); }

 private:
  page::MemoryPage& page_;
  std::ostream& err_;
};

// "on"/"off" and the like; nullopt for anything else (reported on err).
std::optional<bool> OnOff(const std::string& option, const std::string& value, std::ostream& err);
// A page with a display would not show OK to a receiver that is not there.
bool RequireConnection(const connection::CConnectionManager& manager, std::ostream& err);
std::string SelectedItem(page::MemoryControl& list);

}  // namespace settings::cli
