/*
 * Show counts every message, notes whether it was information, and prints information on out and
 * the rest on err; quiet hides everything but errors. Ask answers OK at once under --yes, Cancel
 * when no person is there, and otherwise reads one line.
 */
#include <cli/terminal_messages.h>

#include <cctype>
#include <ostream>

namespace cli {
namespace {

// Whitespace is dropped and letters are lowercased, so " Y e S " becomes "yes".
std::string Answer(const std::string& line) {
  std::string word;
  for (char c : line)
    if (!std::isspace(static_cast<unsigned char>(c))) word.push_back(char(std::tolower(static_cast<unsigned char>(c))));
  return word;
}

}  // namespace

void TerminalMessages::Show(const std::string& text, page::MessageKind kind) {
  ++count_;
  // These are updated even when quiet, so Count and Succeeded do not depend on --json.
  succeeded_ = kind == page::MessageKind::kInformation;
  if (quiet_ && kind != page::MessageKind::kError) return;
  if (succeeded_) {
    terminal_.out << text << '\n' << std::flush;
  } else {
    terminal_.out.flush();  // what came before stays before
    terminal_.err << text << '\n' << std::flush;
  }
}

bool TerminalMessages::Ask(const std::string& text) {
  if (assumeYes_) return true;
  // Flushing out first keeps earlier results ahead of the question on err.
  terminal_.out.flush();
  if (!terminal_.interactive) {
    terminal_.err << text << "\n(not a terminal: answered Cancel; --yes answers OK)\n" << std::flush;
    return false;
  }
  terminal_.err << text << "\n[OK/Cancel] " << std::flush;
  std::string line;
  if (!terminal_.ReadLine(&line)) {
    terminal_.err << '\n';
    return false;
  }
  const std::string answer = Answer(line);
  return answer == "ok" || answer == "y" || answer == "yes";
}

}  // namespace cli
