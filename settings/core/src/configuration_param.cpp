/*
 * Binds the Configuration page's five controls and hides every one except the Change Password
 * button. That button is enabled only while the receiver is connected. UpdateUI gives 0 until
 * Create has attached the page.
 */
#include <settings/configuration_param.h>

using page::IControl;

const std::vector<int>& CConfigurationParam::ControlIds() {
  static const std::vector<int> ids{
      kIdChangePassword, kIdMapAppLabel, kIdMapAppPath, kIdBrowse, kIdOk};
  return ids;
}

CConfigurationParam::CConfigurationParam(connection::CConnectionManager& manager) : PageLogic(manager) {}

int CConfigurationParam::Create(page::IPage* page) {
  if (!AttachControls(page, {{kIdChangePassword, &changePassword_},
                             {kIdMapAppLabel, &mapAppLabel_},
                             {kIdMapAppPath, &mapAppPath_},
                             {kIdBrowse, &browse_},
                             {kIdOk, &ok_}}))
    return 0;
  // The map application path is kept by the connection manager; this page
  // offers no way to change it.
  for (page::IControl* control : {mapAppLabel_, mapAppPath_, browse_, ok_}) control->Show(false);
  // Create's result is UpdateUI's result, which is 1 once the page is attached.
  return UpdateUI();
}

int CConfigurationParam::UpdateUI() {
  if (!page_) return 0;
  // The enabled state is refreshed only when UpdateUI is called, not when the connection changes.
  changePassword_->Enable(IsConnected());
  return 1;
}
