// The logic of the "Change Password" dialog: switches the receiver's password
// protection on (with a new four-digit password) or off.
#pragma once

#include <functional>

#include <settings/page_logic.h>

#include <vector>

#include <string>

struct PasswordValues {
  std::string newPassword;
  std::string confirmPassword;
  int protectionEnabled = 0;
};

class CSetPassword : public settings::PageLogic {
 public:
  enum ControlId : int {
    kIdEnableProtection = 1010,
    kIdNewPassword = 1003,
    kIdConfirmPassword = 1004,
    kIdOk = 1028,
    kIdCancel = 2,
  };
  static constexpr size_t kPasswordLength = 4;

  // Every control of the page's template, in the template's order.
  static const std::vector<int>& ControlIds();

  explicit CSetPassword(connection::CConnectionManager& manager);

  int Create(page::IPage* page);
  int UpdateUI();
  int ReadUI();
  // `done` gets the final result on the page's thread: a refusal before
  // anything is sent, or the receiver's answer.
  int Set(std::function<void(int)> done = {});
  int PasswdProtectChanged();
  int NewPasswdChanged();
  int ConfirmPasswdChanged();

  const PasswordValues& Values() const { return values_; }

 private:
  // The result of a request that switched protection to `required`.
  int Sent(uint32_t result, uint32_t required, const std::function<void(int)>& done);
  // Takes a typed non-digit back out of the field.
  int RefuseNonDigit(page::IControl* field);

  PasswordValues values_;
  page::IControl* enableProtection_ = nullptr;
  page::IControl* newPassword_ = nullptr;
  page::IControl* confirmPassword_ = nullptr;
};
