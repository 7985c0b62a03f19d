// password: the Change Password dialog from the command line.
#include "command_rows.h"

#include <connection/connection_manager.h>
#include <settings/set_password.h>

#include <ostream>

#include "page_hand.h"

namespace settings::cli {
namespace {

using S = CSetPassword;

constexpr char kHelp[] =
    "Shows or changes the receiver's password protection, as the Change Password dialog does.\n"
    "Without options it shows whether protection is on.\n"
    "  --protect on|off     Enable Password Protection\n"
    "  --new DDDD           the new password, four digits (with --protect on)\n"
    "  --confirm DDDD       the same four digits again; when left out, --new is taken\n";

// Attaches the dialog logic to an in-memory page, then applies the options in the dialog's order:
// checkbox, new field, confirm field. Each handler is called right after its control changes, and
// Set comes last.
int RunPassword(::cli::Call& call) {
  const ::cli::Arguments& options = call.args;
  connection::CConnectionManager& manager = call.manager;
  std::ostream& out = call.out();
  std::ostream& err = call.err();
  if (!RequireConnection(manager, err)) return kExitFailed;

  page::MemoryPage page(S::ControlIds(), call.messages);
  PageHand hand(page, err);
  CSetPassword password(manager);
  // If Create fails, the failure is traced and the command stops before any control is read or
  // changed.
  if (!TraceFailure(password.Create(&page), "m_SetPassword.Create")) return kExitFailed;
  // With no options at all, only the checkbox state left by Create is printed, and nothing is
  // sent.
  if (!options.AnyOptionBesides({})) {
    out << "Enable Password Protection: " << (hand[S::kIdEnableProtection].Checked() ? "on" : "off") << '\n';
    return kExitOk;
  }

  if (auto protect = options.Value("--protect")) {
    auto on = OnOff("--protect", *protect, err);
    // An unknown word or a disabled checkbox is a usage error. PasswdProtectChanged runs only
    // after the box has really changed, so the logic sees the new state.
    if (!on || !hand.Check(S::kIdEnableProtection, *on, "--protect")) return kExitUsage;
    TraceFailure(password.PasswdProtectChanged(), "m_SetPassword.PasswdProtectChanged");
  }
  auto fresh = options.Value("--new");
  auto confirm = options.Value("--confirm");
  // When --confirm is left out, the value of --new is copied into it. "--new 1234" alone therefore
  // fills both fields identically.
  if (fresh && !confirm) confirm = fresh;
  // Typed into the fields: the dialog's own rules take out a trailing non-digit.
  if (fresh) {
    if (!hand.Type(S::kIdNewPassword, *fresh, "--new")) return kExitUsage;
    TraceFailure(password.NewPasswdChanged(), "m_SetPassword.NewPasswdChanged");
  }
  if (confirm) {
    if (!hand.Type(S::kIdConfirmPassword, *confirm, "--confirm")) return kExitUsage;
    TraceFailure(password.ConfirmPasswdChanged(), "m_SetPassword.ConfirmPasswdChanged");
  }

  // A failed Set is only traced. The exit status comes from call.messages, whose Succeeded decides
  // between kExitOk and kExitFailed.
  TraceFailure(password.Set(), "m_SetPassword.Set");
  return call.messages.Succeeded() ? kExitOk : kExitFailed;
}

}  // namespace

::cli::Command PasswordCommand() {
  ::cli::Command command;
  command.name = "password";
  command.synopsis = "password [--protect on|off] [--new DDDD] [--confirm DDDD]";
  command.help = kHelp;
  command.options = {{"--protect", true}, {"--new", true}, {"--confirm", true}};
  command.needsReceiver = true;
  command.run = RunPassword;
  return command;
}

}  // namespace settings::cli
