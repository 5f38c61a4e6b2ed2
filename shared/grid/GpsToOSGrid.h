// A second route between GPS positions and the British National Grid,
// independent of CCoordTransform: GPS latitude/longitude are projected with
// the National Grid's Transverse Mercator parameters on the GRS80 ellipsoid,
// then moved onto the grid by a coarse table of easting and northing shifts
// (nodes 350 km apart). Also degree/hour-minute-second helpers, interactive
// console routines (standard input and output), the grid range test and two
// small cipher routines.
//
// Invariants:
// - One process-wide current ellipsoid, empty until Setup_Airy or
//   Setup_GRS80 selects one; each conversion leaves its ellipsoid selected.
//   No lock: callers use it from one thread.
// - The shift functions refuse (false, outputs unchanged) points that have
//   no cell in the table: eastings of 700000 or more, northings of 1400000
//   or more, values of -350000 or less.
// - The radian conversions take and give longitude first, the degree
//   conversions latitude first.
#pragma once

#include "shared/geo/OrbelMetrics.h"

#include <string>

namespace NGpsToOSGrid {

using NOrbelMetrics::IsGridReferenceInUK;

double integer_part_of(double x);
double degtorad(double degrees);
double radtodeg(double radians);
void hmstodeg(double h, double m, double s, double& degrees);
void hmstorad(double h, double m, double s, double& radians);
void degtohms(double degrees, double& d, double& m, double& s);
void degtohm(double degrees, double& d, double& m);
void radtohms(double radians, double& d, double& m, double& s);

void Setup_Airy();
void Setup_GRS80();
// Name of the current ellipsoid; empty before any set-up.
std::string CurrentEllipsoidName();

double CalculateArcOfMeridian(double phi);
double ComputePhi(double northing);
void ComputeVRH2(double phi, double& nu, double& rho, double& eta2);
void ProjectLKtoGrid(double lambda, double phi, double& easting, double& northing);
void ProjectGridtoLK(double easting, double northing, double& lambda, double& phi);

bool ShiftGRS80toUKNG(double easting, double northing, double& outEasting, double& outNorthing);
bool ShiftUKNGtoGRS80(double easting, double northing, double& outEasting, double& outNorthing);

bool ConvertGPStoNatGrid(double longitude, double latitude, double& easting, double& northing);
bool ConvertGPSDegreestoNatGrid(double latitude, double longitude, double& easting, double& northing);
// OSGB36 latitude/longitude of a grid position (Airy, no shift).
bool ConvertNatGridtoGPS(double easting, double northing, double& longitude, double& latitude);
// The forward route backwards: the shift taken off, then projected back on
// GRS80 (selected afterwards), the ellipsoid of the shifted position.
bool ConvertNatGridtoGPSDegrees(double easting, double northing, double& latitude, double& longitude);

void DoENtoLK();
void DoLKtoEN();
void DoShift();
void DoShiftFromGPSLatLong();

// Tiny Encryption Algorithm (Wheeler and Needham), 32 rounds, one 64-bit
// block as two 32-bit words (only the low 32 bits of each word are used).
void TEAencipher(const unsigned long in[2], unsigned long out[2], const unsigned long key[4]);
void TEAdecipher(const unsigned long in[2], unsigned long out[2], const unsigned long key[4]);
// Position-dependent byte substitution of length - 1 bytes; out[length - 1]
// becomes 0. Nothing happens for a length below 1.
void CEAencipher(const char* in, char* out, int length);
void CEAdecipher(const char* in, char* out, int length);

}  // namespace NGpsToOSGrid
