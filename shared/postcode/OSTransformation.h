// The postcode server: exact conversions between ETRS89 latitude/longitude
// (taken as equal to the WGS84 positions of the units) and OSGB36 National
// Grid easting/northing.
//
// IOSTransformation is what the address lookup asks of such a server;
// CProjOSTransformation answers it with PROJ: by the Ordnance Survey's
// OSTN15 grid (uk_os_OSTN15_NTv2_OSGBtoETRS.tif) when that file is found,
// else by the Helmert transformation PROJ resolves without the grid (metres
// out). The grid is looked for first in the folder of the machine setting
// PostcodeServer\GridFolder (empty by default: not used), then along PROJ's
// own search path (its user data folder, where projsync puts grids, and its
// system folder), which stays in force. Which transformation is used is
// logged once per set-up; the fallback's line names the file and where to
// put it.
//
// Invariants:
// - Every operation answers a status: 0 for success, non-zero otherwise;
//   outputs are written only on success.
// - A server answers conversions only after SetDataFilesPath and SetArea(0)
//   have both succeeded; before that every conversion fails.
// - Positions outside the coverage of the transformation in use (its area
//   of use) are refused, as are results that are not finite.
// - No network access: grids are only read from the machine.
#pragma once

#include <memory>
#include <string>

class IOSTransformation {
public:
    virtual ~IOSTransformation() = default;

    // The folder where the server's own data files may be kept; it must exist.
    virtual long SetDataFilesPath(const std::string& folder) = 0;
    // Area 0 is Great Britain, the only area served.
    virtual long SetArea(long area) = 0;
    // ETRS89 degrees (with an ellipsoidal height) to OSGB36 metres.
    virtual long ToGrid(double latitude, double longitude, double ellipsoidalHeight, long datum,
                        double& easting, double& northing) = 0;
    // OSGB36 metres (with an orthometric height) to ETRS89 degrees.
    virtual long ToETRS89(double easting, double northing, double orthometricHeight, long datum,
                          double& latitude, double& longitude) = 0;
};

class CProjOSTransformation : public IOSTransformation {
public:
    // Status codes of this server (besides 0, success).
    static constexpr long s_NotSetUp = 1;
    static constexpr long s_NoFolder = 2;
    static constexpr long s_UnknownArea = 3;
    static constexpr long s_NoTransformation = 4;
    static constexpr long s_OutsideCoverage = 5;
    static constexpr long s_ConversionFailed = 6;

    // The machine setting naming a folder searched for grids ahead of PROJ's
    // own search path; read at SetArea.
    static constexpr const char* s_sGridFolderKey = "PostcodeServer";
    static constexpr const char* s_sGridFolderValue = "GridFolder";

    // PROJ is loaded by the first call (not at the program's start). Null
    // when PROJ cannot be loaded (the reason is logged) or give a context.
    static std::unique_ptr<CProjOSTransformation> Create();
    // Ahead of the first Create, from any thread; nothing is kept but PROJ's
    // own caches, and a failure is left for Create to meet and log.
    // LoadProj loads PROJ and has it find its data folder, which asks the
    // dynamic loader (so it waits while any other library loads);
    // OpenProjDatabase then opens PROJ's database, so that the first
    // Create's choice of transformation, and any other user of PROJ in the
    // process, find it open.
    static void LoadProj();
    static void OpenProjDatabase();
    ~CProjOSTransformation() override;

    long SetDataFilesPath(const std::string& folder) override;
    long SetArea(long area) override;
    long ToGrid(double latitude, double longitude, double ellipsoidalHeight, long datum, double& easting,
                double& northing) override;
    long ToETRS89(double easting, double northing, double orthometricHeight, long datum, double& latitude,
                  double& longitude) override;

    // Name of the transformation in use and whether it uses a grid file.
    std::string GetTransformationName() const;
    bool UsesGrid() const;

private:
    struct Impl;
    explicit CProjOSTransformation(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
