// The picture of the trip on the Processing page: asks for the chosen file
// to be read on a worker thread (TripPreview), keeps the newest track and
// paints its scene at the widget's size. It never waits for the read: until
// the track comes, the last picture stays with a note that the file is
// being read.
#pragma once

#include <datalog/processing_settings.h>
#include <datalog/trip_scene.h>

#include <page/qt_ui_poster.h>

#include <QWidget>

#include <memory>
#include <string>

namespace datalog {
class TripPreview;
struct TripTrack;
}

class TripPictureWidget : public QWidget {
  Q_OBJECT

 public:
  explicit TripPictureWidget(QWidget* parent = nullptr);
  ~TripPictureWidget() override;

  // Reads the file with the filter and redraws once it is read; the same
  // file and filter again read it again (it may have been downloaded anew).
  void ShowFile(const std::string& path, const datalog::ProcessingSettings& filter);
  // A read is under way.
  bool Loading() const;
  // The track drawn now (null before the first read or after a failure).
  std::shared_ptr<const datalog::TripTrack> Track() const { return track_; }
  // The words shown instead of a track ("Failed to open the source file").
  const std::string& Message() const { return message_; }

  QSize sizeHint() const override { return {640, 420}; }

 signals:
  // A read ended and the picture changed.
  void pictureChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Loaded(std::shared_ptr<const datalog::TripTrack> track, const char* message);

  page::QtUiPoster poster_{this};  // before the preview, which posts through it
  std::unique_ptr<datalog::TripPreview> preview_;
  std::shared_ptr<const datalog::TripTrack> track_;
  std::string message_;
  bool shown_ = false;  // a file was asked for at least once
  datalog::TripScene scene_;
  QSize sceneSize_;  // the size scene_ was built for; empty: to build
};
