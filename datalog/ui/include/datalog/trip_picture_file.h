// The picture of a trip as a file, for `tavrinctl plot`: SVG or PNG, drawn
// without a display. Apart from the painter so that the window program does
// not carry the SVG library it never uses.
#pragma once

#include <datalog/trip_scene.h>

#include <string>

namespace datalog {

enum class PictureType { kSvg = 0, kPng = 1 };

// By the file name's extension (any case): .svg or .png; false otherwise.
bool PictureTypeForFile(const std::string& path, PictureType* type);

// Writes the scene to the file; false with the reason. Needs a
// QGuiApplication (any platform, also "offscreen") for the fonts.
bool WriteTripPicture(const TripScene& scene, const std::string& path, PictureType type, std::string* error);

}  // namespace datalog
