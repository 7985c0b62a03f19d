/*
 * Shows a trip track as a picture. ShowFile asks a TripPreview to read the file in the background.
 * The preview's callback, Loaded, stores the track or a translated message. paintEvent builds a
 * scene for the widget's current size, keeps it until the size changes, and paints it. While a
 * read is running, a small note is drawn in the top-right corner. pictureChanged is emitted when
 * each read ends.
 */
#include <datalog/trip_picture_widget.h>

#include <datalog/record_filter.h>
#include <datalog/track_texts.h>
#include <datalog/trip_painter.h>
#include <datalog/trip_preview.h>

#include <QPainter>

TripPictureWidget::TripPictureWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tripPicture"));
  // The widget is never laid out smaller than the smallest scene it is asked to build.
  setMinimumSize(datalog::kMinSceneWidth, datalog::kMinSceneHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The read's end comes back as a queued call on this widget's thread; the
  // preview waits for its reads before the widget goes, so none comes later.
  preview_ = std::make_unique<datalog::TripPreview>(
      poster_, [this](std::shared_ptr<const datalog::TripTrack> track, const char* message) {
        Loaded(std::move(track), message);
      });
}

TripPictureWidget::~TripPictureWidget() = default;

void TripPictureWidget::ShowFile(const std::string& path, const datalog::ProcessingSettings& filter) {
  // Until the first ShowFile, paintEvent draws only the background.
  shown_ = true;
  preview_->Request(path, filter, datalog::StandardBiasMinutes());
  update();  // the note that the file is being read
}

bool TripPictureWidget::Loading() const { return preview_->Busy(); }

void TripPictureWidget::Loaded(std::shared_ptr<const datalog::TripTrack> track, const char* message) {
  track_ = std::move(track);
  // A message is kept only when no track came back and a message was given; it is translated
  // through Tr.
  message_ = track_ || !message ? std::string() : datalog::Tr(message);
  // An empty QSize never equals a widget's size, so the next paint rebuilds the scene for the new
  // track.
  sceneSize_ = QSize();
  update();
  emit pictureChanged();
}

void TripPictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (!shown_) return;
  if (track_) {
    // The scene is rebuilt only after a resize. Going from 400x300 to 500x300 rebuilds once, and
    // later repaints at 500x300 reuse scene_.
    if (sceneSize_ != size()) {
      scene_ = datalog::BuildTripScene(*track_, width(), height());
      sceneSize_ = size();
    }
    datalog::PaintTripScene(painter, scene_);
  } else if (!message_.empty()) {
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(message_));
  }
  if (Loading()) {
    const QString note = QString::fromStdString(datalog::Tr(datalog::kTextReadingTrack));
    // The note's box is the text's bounds widened by 6 px on each side and 3 px above and below,
    // then set 4 px in from the widget's top-right corner.
    QRect box = painter.fontMetrics().boundingRect(note).adjusted(-6, -3, 6, 3);
    box.moveTopRight(rect().topRight() + QPoint(-4, 4));
    painter.fillRect(box, QColor(255, 255, 220));
    painter.drawText(box, Qt::AlignCenter, note);
  }
}
