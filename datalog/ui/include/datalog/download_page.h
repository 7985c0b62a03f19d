// The "Download" page of the main sheet: a thin window class over CDownload.
// Every control event calls one operation of m_Download and traces
// "m_Download.<Operation> Error" when it gives 0. The job's reports arrive as
// queued calls on this window's thread.
#pragma once

#include <datalog/download.h>
#include <page/ui_poster.h>
#include <settings/qt_page.h>

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QProgressBar;

namespace connection {
class CConnectionManager;
}

namespace datalog {

// "Write datalogs to file": modal over the sheet, but shown without a
// nested event loop, so the page's thread keeps turning while it is up.
class WriteLogDialog : public QDialog, public IWaitDialog {
  Q_OBJECT

 public:
  explicit WriteLogDialog(QWidget* parent);
  void Show() override;
  void Close() override;

 protected:
  void reject() override {}  // no buttons, and Esc does not close it
};

class CDownloadData : public QWidget {
  Q_OBJECT

 public:
  explicit CDownloadData(connection::CConnectionManager& manager, QWidget* parent = nullptr);
  ~CDownloadData() override;

  // The page became the active one.
  void Activate();
  // Whether the sheet may change to another page now.
  bool CanLeave();
  // The sheet is closing: a running download is told to stop and finishes
  // its file on the link's owner; the window does not wait for it.
  void LetGo();
  // Which page to show after a download with "Process Data After Download".
  void SetShowProcessingPage(std::function<bool()> show);

  QWidget* ControlWidget(int id) const;
  WriteLogDialog* WaitDialog() const { return wait_; }
  CDownload& Logic() { return *m_Download; }

 private:
  class Page;

  std::unique_ptr<Page> page_;
  // The job's reports, queued to this window's thread; dropped with it.
  std::unique_ptr<page::IUiPoster> poster_;
  WriteLogDialog* wait_;
  std::unique_ptr<CDownload> m_Download;
};

}  // namespace datalog
