// The Qt windows of the receiver settings: the "Navigation", "Mode",
// "Datalog" and "Configuration" pages of the main sheet and the modal
// "Change Password" dialog. Each is a thin window class: every event calls
// one operation of its logic object and traces "member.Operation Error" when
// that gives 0.
//
// A page is created with its controls filled (its Create runs in the
// constructor). The sheet calls Activate() each time the page's tab becomes
// current, and hands LoadParams() to the connection manager's page loaders.
// windowTitle() is the page's tab text.
//
// OK reads the page's controls on the window's thread and sends the values
// to the receiver as a request to the link's owner; the messages come with
// its result, back on the window's thread.
#pragma once

#include <settings/configuration_param.h>
#include <settings/datalogger_param.h>
#include <settings/nav_param.h>
#include <settings/power_manager_param.h>
#include <settings/qt_page.h>
#include <settings/set_password.h>

#include <QDialog>
#include <QWidget>

namespace connection {
class CConnectionManager;
}

class CNavigationParameters : public QWidget {
  Q_OBJECT

 public:
  explicit CNavigationParameters(connection::CConnectionManager& manager, QWidget* parent = nullptr);
  void Activate();
  int LoadParams();
  // The widget of the control with this dialog id (for tests and the sheet).
  QWidget* ControlWidget(int id) const { return page_.Widget(id); }

 private:
  connection::CConnectionManager& manager_;
  settings::QtPage page_;
  CNavParam m_NavParam;
};

class CPowerManager : public QWidget {
  Q_OBJECT

 public:
  explicit CPowerManager(connection::CConnectionManager& manager, QWidget* parent = nullptr);
  void Activate();
  int LoadParams();
  QWidget* ControlWidget(int id) const { return page_.Widget(id); }

 private:
  connection::CConnectionManager& manager_;
  settings::QtPage page_;
  CPowerManagerParam m_PowerManager;
};

// Constructed by the sheet and loaded at each connection, but not shown.
class CDataLoggerParameters : public QWidget {
  Q_OBJECT

 public:
  explicit CDataLoggerParameters(connection::CConnectionManager& manager, QWidget* parent = nullptr);
  void Activate();
  int LoadParams();
  QWidget* ControlWidget(int id) const { return page_.Widget(id); }

 private:
  connection::CConnectionManager& manager_;
  settings::QtPage page_;
  CDataLoggerParam m_DataLoggerParam;
};

class CChangePasswordDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CChangePasswordDlg(connection::CConnectionManager& manager, QWidget* parent = nullptr);
  QWidget* ControlWidget(int id) const { return page_.Widget(id); }

 private:
  connection::CConnectionManager& manager_;
  settings::QtPage page_;
  CSetPassword m_SetPassword;
};

class CConfiguration : public QWidget {
  Q_OBJECT

 public:
  explicit CConfiguration(connection::CConnectionManager& manager, QWidget* parent = nullptr);
  void Activate();
  QWidget* ControlWidget(int id) const { return page_.Widget(id); }

 private:
  void ChangePassword();

  connection::CConnectionManager& manager_;
  settings::QtPage page_;
  CConfigurationParam m_Configuration;
};
