/*
 * Backs the password page: a protection check box and two digit-only entry fields. Create seeds
 * the check box from the manager's current password requirement. Set either turns protection off,
 * or checks that both entries are kPasswordLength long and equal, then changes the password and
 * turns protection on. Set reports the outcome through an optional done callback, and Sent records
 * the new requirement in the manager only on success.
 */
#include <settings/set_password.h>

#include <connection/connection_manager.h>
#include <settings/texts.h>

using page::IControl;
using page::IPage;

const std::vector<int>& CSetPassword::ControlIds() {
  static const std::vector<int> ids{
      kIdEnableProtection, kIdNewPassword, kIdConfirmPassword, kIdOk, kIdCancel};
  return ids;
}

CSetPassword::CSetPassword(connection::CConnectionManager& manager) : PageLogic(manager) {}

// Binds only three controls; the OK and Cancel ids in ControlIds are not bound here.
int CSetPassword::Create(page::IPage* page) {
  if (!AttachControls(page, {{kIdNewPassword, &newPassword_},
                             {kIdConfirmPassword, &confirmPassword_},
                             {kIdEnableProtection, &enableProtection_}}))
    return 0;
  // Each Create takes the check state from the manager and replaces whatever values_ held.
  values_.protectionEnabled = static_cast<int>(manager_.PasswordRequired());
  return UpdateUI();
}

int CSetPassword::UpdateUI() {
  if (!page_) return 0;
  newPassword_->SetText(values_.newPassword);
  confirmPassword_->SetText(values_.confirmPassword);
  enableProtection_->SetChecked(values_.protectionEnabled != 0);
  // PasswdProtectChanged also reads the controls back into values_.
  return PasswdProtectChanged();
}

int CSetPassword::PasswdProtectChanged() {
  if (!ReadUI()) return 0;
  const bool on = values_.protectionEnabled != 0;
  newPassword_->Enable(on);
  confirmPassword_->Enable(on);
  return 1;
}

int CSetPassword::NewPasswdChanged() {
  if (!page_) return 0;
  return RefuseNonDigit(newPassword_);
}

int CSetPassword::ConfirmPasswdChanged() {
  if (!page_) return 0;
  return RefuseNonDigit(confirmPassword_);
}

// Only the character just typed, the last one, is looked at.
int CSetPassword::RefuseNonDigit(page::IControl* field) {
  const std::string text = field->Text();
  if (text.empty()) return 1;
  const char last = text.back();
  if (last >= '0' && last <= '9') return 1;
  // Drops the last character, so "12a" becomes "12"; the call still returns 1.
  field->SetText(text.substr(0, text.size() - 1));
  Show(settings::kTextInputDigit, page::MessageKind::kWarning);
  return 1;
}

int CSetPassword::ReadUI() {
  if (!page_) return 0;
  values_.newPassword = newPassword_->Text();
  values_.confirmPassword = confirmPassword_->Text();
  values_.protectionEnabled = enableProtection_->Checked();
  return 1;
}

int CSetPassword::Set(std::function<void(int)> done) {
  // Early refusals reach done at once, with the same result that Set returns.
  auto refuse = [&done](int result) {
    if (done) done(result);
    return result;
  };
  if (!ReadUI()) return refuse(0);
  if (!values_.protectionEnabled) {
    // Switching protection off leaves the fields unread.
    return SendToReceiver([this] { return manager_.m_CMDMsg.EnablePassword(0); },
                          [this, done](uint32_t result) { return Sent(result, 0, done); });
  }
  // Only the length is checked here; digits are kept by RefuseNonDigit as the user types.
  if (values_.newPassword.size() != kPasswordLength) {
    Show(settings::kTextNewFourDigits, page::MessageKind::kWarning);
    return refuse(0);
  }
  if (values_.confirmPassword.size() != kPasswordLength) {
    Show(settings::kTextConfirmFourDigits, page::MessageKind::kWarning);
    return refuse(0);
  }
  if (values_.newPassword != values_.confirmPassword) {
    Show(settings::kTextPasswordsDiffer, page::MessageKind::kWarning);
    return refuse(0);
  }
  // ChangePassword itself refuses anything but four digits before sending.
  return SendToReceiver(
      [this, digits = values_.newPassword]() -> uint32_t {
        // When ChangePassword fails, EnablePassword is not sent.
        if (manager_.m_CMDMsg.ChangePassword(digits.c_str()) != kResultOk) return 1;
        return manager_.m_CMDMsg.EnablePassword(1);
      },
      [this, done](uint32_t result) { return Sent(result, 1, done); });
}

// required is what the manager records on success: 0 after switching protection off, 1 after
// setting a new password.
int CSetPassword::Sent(uint32_t result, uint32_t required, const std::function<void(int)>& done) {
  const int ok = result == kResultOk ? 1 : 0;
  if (ok) {
    manager_.SetPasswordRequired(required);
    Show(settings::kTextSuccessful, page::MessageKind::kInformation);
  } else {
    Show(settings::kTextPasswordFailed, page::MessageKind::kError);
  }
  if (done) done(ok);
  return ok;
}
