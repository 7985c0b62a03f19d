/*
 * Shows the run's message boxes on a terminal and answers its OK/Cancel questions from --yes, from
 * the lack of a terminal, or from a typed line.
 */
#include "cli_page.h"

#include <datalog/download_texts.h>

#include <istream>
#include <ostream>

namespace datalog::cli {

void TerminalBoxes::Show(const std::string& text, page::MessageKind) {
  shown.push_back(text);
  if (quiet) return;
  // Only the success text and lines beginning "Downloaded " are results for standard output; every
  // other message goes to standard error.
  const bool result = text == Tr(kTextSuccessful) || text.rfind("Downloaded ", 0) == 0;
  (result ? t_.out : t_.err) << text << '\n';
}

bool TerminalBoxes::Ask(const std::string& text) {
  if (assumeYes_) return true;
  if (!t_.interactive) {
    t_.err << text << " (not a terminal: answered Cancel; --yes answers OK)\n";
    return false;
  }
  t_.err << text << " [ok/cancel] " << std::flush;
  std::string line;
  if (!std::getline(t_.in, line)) return false;
  return line == "ok" || line == "y" || line == "yes" || line == "OK";
}

}  // namespace datalog::cli
