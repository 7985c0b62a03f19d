// The picture of a trip on Qt: paints a TripScene (trip_scene.h) with
// QPainter, for the Processing page's widget and for `tavrinctl plot`,
// which writes it as SVG or PNG without a display.
#pragma once

#include <datalog/trip_scene.h>

#include <string>

class QPainter;

namespace datalog {

// Paints the whole scene, its top left corner at the painter's origin.
void PaintTripScene(QPainter& painter, const TripScene& scene);

enum class PictureType { kSvg = 0, kPng = 1 };

// By the file name's extension (any case): .svg or .png; false otherwise.
bool PictureTypeForFile(const std::string& path, PictureType* type);

// Writes the scene to the file; false with the reason. Needs a
// QGuiApplication (any platform, also "offscreen") for the fonts.
bool WriteTripPicture(const TripScene& scene, const std::string& path, PictureType type, std::string* error);

}  // namespace datalog
