// What the settings commands share: their message boxes on a terminal, their
// options, and the user's moves on a page's controls.
#pragma once

#include <page/memory_page.h>

#include <initializer_list>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace connection {
class CConnectionManager;
}

namespace settings::cli {

// Information ("Successful") goes to out, warnings and errors to err. Questions are asked
// on out and answered by a line of in, or by --yes.
class TerminalMessages : public page::IMessages {
 public:
  TerminalMessages(std::ostream& out, std::ostream& err, std::istream& in, bool assumeYes);
  void Show(const std::string& text, page::MessageKind kind = page::MessageKind::kInformation) override;
  bool Ask(const std::string& text) override;
  // Whether the page's last message was its success.
  bool Succeeded() const { return succeeded_; }

 private:
  std::ostream& out_;
  std::ostream& err_;
  std::istream& in_;
  bool assumeYes_;
  bool succeeded_ = false;
};

struct OptionSpec {
  const char* name;  // "--gga"
  bool takesValue;
};

class Options {
 public:
  // Reads "--name value", "--name=value" and flags; anything else is a
  // positional argument when `positional` is given, else an error. Prints
  // the error to err and gives false.
  bool Parse(const std::vector<std::string>& args, std::initializer_list<OptionSpec> specs, std::ostream& err,
             std::vector<std::string>* positional = nullptr);
  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  std::optional<std::string> Value(const std::string& name) const;
  // Whether any option other than these flags was given.
  bool AnyBesides(std::initializer_list<const char*> flags) const;

 private:
  std::map<std::string, std::string> values_;
};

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
