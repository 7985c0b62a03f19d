// The logic of the "Configuration" page: its one working control opens the
// Change Password dialog while a receiver is connected. The map application
// controls of the template stay hidden.
#pragma once

#include <settings/page_logic.h>

#include <vector>

class CConfigurationParam : public settings::PageLogic {
 public:
  enum ControlId : int {
    kIdChangePassword = 1003,
    kIdMapAppLabel = 1025,
    kIdMapAppPath = 1019,
    kIdBrowse = 1020,
    kIdOk = 1052,
  };

  // Every control of the page's template, in the template's order.
  static const std::vector<int>& ControlIds();

  explicit CConfigurationParam(connection::CConnectionManager& manager);

  int Create(page::IPage* page);
  int UpdateUI();

 private:
  page::IControl* changePassword_ = nullptr;
  page::IControl* mapAppLabel_ = nullptr;
  page::IControl* mapAppPath_ = nullptr;
  page::IControl* browse_ = nullptr;
  page::IControl* ok_ = nullptr;
};
