// The datalog logic's texts in the user's language: its Tr() goes through
// Qt's translations once any datalog window is built.
#pragma once

namespace datalog {

void InstallQtTranslation();

}  // namespace datalog
