// The Qt windows of the datalog processing: the Processing page of the main
// sheet and the Convert To NMEA dialog it opens. Thin classes: each control
// event goes to the logic object, and a failing operation is traced as
// "<member>.<operation> Error".
#pragma once

#include <page/qt_ui_poster.h>

#include <datalog/convert_to_nmea.h>
#include <datalog/processing_logic.h>

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

namespace connection {
class CConnectionManager;
}
namespace settings {
class QtPage;
}
class QProgressBar;
class TripPictureWidget;

namespace datalog {
class QtFileDialogs;
class ProgressPage;
}

// The Convert To NMEA dialog (template "Convert To NMEA").
class ConvertToNmeaDialog : public QDialog {
  Q_OBJECT

 public:
  // keepAlive: asks the link's owner for the datalog keep-alive; called from
  // the job's thread while the link is connected; empty sends none.
  ConvertToNmeaDialog(connection::CConnectionManager& manager, std::function<void()> keepAlive,
                    QWidget* parent = nullptr);
  ~ConvertToNmeaDialog() override;

 private:
  // Before the logic, which keeps a reference to them.
  std::unique_ptr<datalog::QtFileDialogs> dialogs_;
  page::QtUiPoster poster_;

 public:
  datalog::CConvertToNMEAFile m_ConvertToNMEA;

 public slots:
  void done(int result) override;  // Close, Escape and the window's X

 private:
  std::unique_ptr<datalog::ProgressPage> page_;
};

// The Processing page (template "Processing").
class CDataProcess : public QWidget {
  Q_OBJECT

 public:
  explicit CDataProcess(connection::CConnectionManager& manager, QWidget* parent = nullptr);
  ~CDataProcess() override;

  // The sheet calls this each time the page becomes active.
  void Activate();
  // "Connect to Map ...": the map feed's dialog; without one the button is off.
  void SetConnectHandler(std::function<void()> openConnectDialog);
  // The datalog keep-alive the conversion sends while connected (the
  // receiver's DatalogAck unless replaced).
  void SetKeepAlive(std::function<void()> keepAlive) { keepAlive_ = std::move(keepAlive); }
  // The picture of the chosen file's trip.
  TripPictureWidget* Picture() const { return picture_; }

 private:
  // Before the logic, which keeps a reference to it.
  std::unique_ptr<datalog::QtFileDialogs> dialogs_;

 public:
  datalog::ProcessingLogic m_ProcessData;

 signals:
  // The Convert To NMEA dialog was opened (tests answer it through this).
  // It is window-modal and deletes itself when closed.
  void convertDialogOpened(ConvertToNmeaDialog* dialog);

 private:
  void OpenConvert();
  void OpenConnect();
  // Asks for the picture of what the controls name now.
  void RedrawPicture();

  connection::CConnectionManager& manager_;
  settings::QtPage* page_;
  TripPictureWidget* picture_;
  bool created_ = false;
  std::function<void()> openConnect_;
  std::function<void()> keepAlive_;
};
