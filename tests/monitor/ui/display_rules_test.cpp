// The texts and the sky geometry of the monitor window, from a fix model.
#include <gtest/gtest.h>

#include <climits>

#include <monitor/logic/display_format.h>
#include <monitor/logic/port_health.h>
#include <monitor/logic/value_fields.h>
#include <monitor/logic/sky_geometry.h>

namespace {

using namespace merrow;

TEST(DisplayFormat, PositionsInDegreesMinutesSeconds) {
  // 48.1173 degrees = 48 deg 07' 2.28"
  EXPECT_EQ(format_latitude(48117300), " 48  deg 07' 2.28\" N");
  EXPECT_EQ(format_latitude(-33856000), " 33  deg 51' 21.60\" S");
  EXPECT_EQ(format_longitude(11516666), "011 deg 30' 60.00\" E");
  EXPECT_EQ(format_longitude(-122419400), "122 deg 25' 9.84\" W");
  EXPECT_EQ(format_longitude(0), "000 deg 00' 0.00\" E");
  // Out-of-range input from a damaged stream must not overflow.
  EXPECT_EQ(format_latitude(INT32_MIN), " 2147  deg 29' 1.13\" S");
  const Dms d = split_dms(-1);
  EXPECT_TRUE(d.negative);
  EXPECT_EQ(d.degrees, 0);
  EXPECT_NEAR(d.seconds, 0.0036, 1e-9);
}

TEST(DisplayFormat, SpeedAndHdopFollowTheOutputMode) {
  FixModel nmea;
  nmea.speed = 1234;  // hundredths of km/h
  nmea.hdop = 12;     // tenths
  nmea.binaryHdop = 3.4f;
  EXPECT_EQ(format_speed(nmea, false), "12 KM/Hr");
  EXPECT_EQ(format_hdop(nmea, false), "1.2");
  FixModel binary = nmea;
  binary.speed = 12;  // whole km/h
  EXPECT_EQ(format_speed(binary, true), "12 KM/Hr");
  EXPECT_EQ(format_hdop(binary, true), "3.4");
}

TEST(DisplayFormat, OtherValues) {
  FixModel m;
  m.pdop = 25;
  m.altitude = -12;
  m.course = 359;
  m.year = 2094;
  m.month = 3;
  m.day = 23;
  m.hour = 7;
  m.minute = 5;
  m.second = 9;
  m.timeOfWeek = 345600;
  m.week = 2310;
  EXPECT_EQ(format_pdop(m), "2.5");
  EXPECT_EQ(format_altitude(m), "-12 M");
  EXPECT_EQ(format_course(m), "359 Degree");
  EXPECT_EQ(format_date(m), "2094/03/23");
  EXPECT_EQ(format_time(m), "07:05:09");
  EXPECT_EQ(format_time_of_week(m), "345600");
  EXPECT_EQ(format_week(m), "2310");
  EXPECT_EQ(format_ttff(65), "0:01:05");
  EXPECT_EQ(format_ttff(3725), "1:02:05");
}

TEST(DisplayFormat, FixState) {
  FixModel m;
  EXPECT_EQ(fix_state_text(m), "No Fix");
  EXPECT_FALSE(has_fix(m));
  m.fixMode = 1;
  EXPECT_EQ(fix_state_text(m), "No Fix");
  m.fixValid = 1;
  EXPECT_EQ(fix_state_text(m), "Fix");
  EXPECT_TRUE(has_fix(m));
  m.fixValid = 0;
  m.fixQuality = 2;
  EXPECT_EQ(fix_state_text(m), "Fix");
  m.fixMode = 2;
  EXPECT_EQ(fix_state_text(m), "2D");
  m.fixQuality = 0;
  m.fixMode = 3;
  EXPECT_EQ(fix_state_text(m), "3D");
  EXPECT_TRUE(has_fix(m));
}

TEST(SkyGeometry, NorthUpEastRightZenithInTheCentre) {
  const int w = 240, h = 200;
  EXPECT_EQ(sky_point(90, 123, w, h), (SkyPoint{120, 100}));
  EXPECT_EQ(sky_point(0, 90, w, h), (SkyPoint{240, 100}));
  EXPECT_EQ(sky_point(0, 0, w, h), (SkyPoint{120, -20}));
  EXPECT_EQ(sky_point(0, 270, w, h), (SkyPoint{0, 100}));
  EXPECT_EQ(sky_point(0, 180, w, h), (SkyPoint{120, 220}));
  // r = (90 - 45) * 120 / 90 = 60 to the north-east.
  EXPECT_EQ(sky_point(45, 45, w, h), (SkyPoint{120 + 42, 100 - 42}));
  // Elevations beyond the zenith stay on the face.
  EXPECT_EQ(sky_point(200, 10, w, h), (SkyPoint{120, 100}));
}

TEST(SkyGeometry, ColourBySignalAndUse) {
  FixModel m;
  m.usedPrns = {5, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11};
  m.satellitesUsed = 2;
  EXPECT_EQ(satellite_colour(m, {5, 40, 35, 10}), SatelliteColour::Green);
  EXPECT_EQ(satellite_colour(m, {5, 40, 0, 10}), SatelliteColour::Red) << "no signal is red even when used";
  EXPECT_EQ(satellite_colour(m, {7, 40, 35, 10}), SatelliteColour::Blue);
  // Only as many entries as the used count are scanned.
  EXPECT_EQ(satellite_colour(m, {11, 40, 35, 10}), SatelliteColour::Blue);
  m.satellitesUsed = 200;  // never past the list
  EXPECT_EQ(satellite_colour(m, {11, 40, 35, 10}), SatelliteColour::Green);
  EXPECT_TRUE(drawn_in_sky({32, 0, 0, 0}));
  EXPECT_FALSE(drawn_in_sky({0, 0, 0, 0}));
  EXPECT_FALSE(drawn_in_sky({120, 0, 0, 0}));
}

// What each field shows: the formats with a fix, blanks where the model
// holds nothing true.
TEST(ValueFields, BlankWithoutFixOrDate) {
  FixModel m;
  for (ValueField f : {ValueField::Date, ValueField::Time, ValueField::TimeOfWeek, ValueField::Week,
                       ValueField::Longitude, ValueField::Latitude, ValueField::Altitude, ValueField::Speed,
                       ValueField::Course, ValueField::Hdop, ValueField::Pdop})
    EXPECT_EQ(value_text(f, m, false), "") << static_cast<int>(f);
  EXPECT_EQ(value_text(ValueField::FixState, m, false), "No Fix");

  m.hour = 0;
  m.minute = 0;
  m.second = 7;  // a time without a date, as GGA alone gives
  EXPECT_EQ(value_text(ValueField::Time, m, false), "00:00:07");
  EXPECT_EQ(value_text(ValueField::Date, m, false), "");
  m.week = 2312;
  EXPECT_EQ(value_text(ValueField::TimeOfWeek, m, true), "0");
  EXPECT_EQ(value_text(ValueField::Week, m, true), "2312");

  // A position from before the fix was lost is not shown beside "No Fix".
  m.latitude = 48117300;
  m.speed = 1234;
  m.hdop = 9;
  m.fixMode = 1;
  EXPECT_EQ(value_text(ValueField::Latitude, m, false), "");
  EXPECT_EQ(value_text(ValueField::Speed, m, false), "");
  m.fixQuality = 1;
  EXPECT_EQ(value_text(ValueField::Latitude, m, false), " 48  deg 07' 2.28\" N");
  EXPECT_EQ(value_text(ValueField::Speed, m, false), "12 KM/Hr");
  EXPECT_EQ(value_text(ValueField::Speed, m, true), "1234 KM/Hr");
  EXPECT_EQ(value_text(ValueField::Hdop, m, false), "0.9");
  EXPECT_EQ(value_text(ValueField::Longitude, m, false), "000 deg 00' 0.00\" E") << "a fix on the meridian";
}

// What the receiver does not send is left out, never shown as 0.0: SiRF
// binary output has no PDOP, and a DOP field left empty reads as 0.
TEST(ValueFields, DopsTheReceiverDidNotSendAreBlank) {
  FixModel m;
  m.fixQuality = 1;
  m.fixMode = 3;
  m.pdop = 17;
  m.hdop = 9;
  m.binaryHdop = 2.2f;
  EXPECT_EQ(value_text(ValueField::Pdop, m, false), "1.7");
  EXPECT_EQ(value_text(ValueField::Pdop, m, true), "") << "SiRF output carries no PDOP";
  EXPECT_EQ(value_text(ValueField::Hdop, m, true), "2.2");
  m.pdop = 0;
  m.hdop = 0;
  m.binaryHdop = 0.0f;
  EXPECT_EQ(value_text(ValueField::Pdop, m, false), "");
  EXPECT_EQ(value_text(ValueField::Hdop, m, false), "");
  EXPECT_EQ(value_text(ValueField::Hdop, m, true), "");
}

TEST(ValueFields, DateAndTimeOrWeekByMode) {
  EXPECT_TRUE(shown_in_mode(ValueField::Date, false));
  EXPECT_FALSE(shown_in_mode(ValueField::Date, true));
  EXPECT_TRUE(shown_in_mode(ValueField::Week, true));
  EXPECT_FALSE(shown_in_mode(ValueField::TimeOfWeek, false));
  EXPECT_TRUE(shown_in_mode(ValueField::Latitude, true));
  EXPECT_TRUE(shown_in_mode(ValueField::Latitude, false));
}

TEST(PortHealthRules, WhatTheIndicatorSays) {
  PortFacts f;
  f.open = f.deviceOpen = f.devicePresent = f.dataFlowing = true;
  EXPECT_EQ(port_health(f), PortHealth::Receiving);
  EXPECT_TRUE(healthy(port_health(f)));
  EXPECT_EQ(port_health_text(PortHealth::Receiving, 5), "COM5");

  f.dataFlowing = false;
  EXPECT_EQ(port_health(f), PortHealth::NoData);
  EXPECT_FALSE(healthy(PortHealth::NoData));
  EXPECT_EQ(port_health_text(PortHealth::NoData, 5), "No data");

  f.deviceOpen = false;  // the reader lost it and has not reopened it yet
  EXPECT_EQ(port_health(f), PortHealth::Failed);
  EXPECT_EQ(port_health_text(PortHealth::Failed, 5), "COM5 failed");
  f.deviceOpen = true;
  f.open = false;
  EXPECT_EQ(port_health(f), PortHealth::Failed);

  f.devicePresent = false;  // whatever else holds, a vanished port is missing
  f.open = f.deviceOpen = f.dataFlowing = true;
  EXPECT_EQ(port_health(f), PortHealth::Missing);
  EXPECT_EQ(port_health_text(PortHealth::Missing, 12), "COM12 missing");
}

// The ring labels move to a diagonal that no satellite covers, and stay on
// the first one when all are covered.
TEST(SkyGeometry, RingLabelsAvoidSatellites) {
  FixModel m;
  EXPECT_EQ(ring_label_azimuth(m, 240, 10, 8), 45);
  m.inView[0] = {7, 30, 40, 45};  // on the 30 degree label, north-east
  EXPECT_EQ(ring_label_azimuth(m, 240, 10, 8), 135);
  m.inView[1] = {8, 60, 40, 135};  // on the 60 degree label, south-east
  EXPECT_EQ(ring_label_azimuth(m, 240, 10, 8), 225);
  m.inView[2] = {9, 55, 40, 230};  // near enough to the 60 degree label, south-west
  EXPECT_EQ(ring_label_azimuth(m, 240, 10, 8), 315);
  m.inView[3] = {10, 30, 40, 315};
  EXPECT_EQ(ring_label_azimuth(m, 240, 10, 8), 45);
  // PRNs the sky does not draw do not count.
  FixModel hidden;
  hidden.inView[0] = {40, 30, 40, 45};
  EXPECT_EQ(ring_label_azimuth(hidden, 240, 10, 8), 45);
  // Far enough away: the first diagonal stays.
  FixModel near;
  near.inView[0] = {7, 45, 40, 45};
  EXPECT_EQ(ring_label_azimuth(near, 240, 10, 8), 45);
}

}  // namespace
