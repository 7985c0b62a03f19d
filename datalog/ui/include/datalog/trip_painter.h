// The picture of a trip on Qt: paints a TripScene (trip_scene.h) with
// QPainter, for the Processing page's widget and for `tavrinctl plot`
// (trip_picture_file.h writes it to a file).
#pragma once

#include <datalog/trip_scene.h>


class QPainter;

namespace datalog {

// Paints the whole scene, its top left corner at the painter's origin.
void PaintTripScene(QPainter& painter, const TripScene& scene);

}  // namespace datalog
