/*
 * Converts positions between ETRS89 degrees and British National Grid metres through PROJ, which
 * is loaded at run time and called through a table of function pointers. MakeQuietContext fills
 * that table, so it has to succeed before anything else here calls Proj(). Create wraps the
 * resulting context in an Impl; SetDataFilesPath must then accept a folder before SetArea will
 * choose an operation and record its name, grid and area of use. ToGrid and ToETRS89 run that one
 * operation forwards and backwards, and check the geographic side against the recorded area.
 */
#include "shared/postcode/OSTransformation.h"

#include "shared/log/Log.h"
#include "shared/util/RegistryFuncs.h"
#include "platform/loader/LazyLibrary.h"

#include <proj.h>

#include <cmath>
#include <filesystem>

namespace {

constexpr const char* kETRS89 = "EPSG:4258";
constexpr const char* kBritishNationalGrid = "EPSG:27700";
constexpr long kGreatBritain = 0;
constexpr const char* kOstn15GridFile = "uk_os_OSTN15_NTv2_OSGBtoETRS.tif";

// What the server calls of PROJ, loaded with the library when the first
// server is made.
#define PROJ_FUNCTIONS(X)                                                                                              \
    X(proj_context_create)                                                                                             \
    X(proj_context_destroy)                                                                                            \
    X(proj_context_set_enable_network)                                                                                 \
    X(proj_context_set_file_finder)                                                                                    \
    X(proj_context_get_user_writable_directory)                                                                        \
    X(proj_log_level)                                                                                                  \
    X(proj_create)                                                                                                     \
    X(proj_destroy)                                                                                                    \
    X(proj_create_operation_factory_context)                                                                           \
    X(proj_operation_factory_context_set_grid_availability_use)                                                        \
    X(proj_operation_factory_context_set_allow_use_intermediate_crs)                                                   \
    X(proj_operation_factory_context_set_spatial_criterion)                                                            \
    X(proj_operation_factory_context_destroy)                                                                          \
    X(proj_create_operations)                                                                                          \
    X(proj_list_get_count)                                                                                             \
    X(proj_list_get)                                                                                                   \
    X(proj_list_destroy)                                                                                               \
    X(proj_coordoperation_is_instantiable)                                                                             \
    X(proj_coordoperation_has_ballpark_transformation)                                                                 \
    X(proj_coordoperation_get_grid_used_count)                                                                         \
    X(proj_coordoperation_get_grid_used)                                                                               \
    X(proj_normalize_for_visualization)                                                                                \
    X(proj_get_name)                                                                                                   \
    X(proj_get_area_of_use)                                                                                            \
    X(proj_errno_reset)                                                                                                \
    X(proj_errno)                                                                                                      \
    X(proj_trans)                                                                                                      \
    X(proj_coord)

struct ProjFunctions {
    PROJ_FUNCTIONS(KOVRA_LAZY_FUNCTION)
};

// Resolves the functions in list order. The expansions join into one expression that the closing
// `true` completes, so an entry added to PROJ_FUNCTIONS is both declared in the table and resolved
// here without further edits.
bool Fill(platform::CLazyLibrary& library, ProjFunctions& table, std::string& error)
{
    return PROJ_FUNCTIONS(KOVRA_LAZY_RESOLVE) true;
}

// PROJ's functions, filled by the first server's making (whichever thread
// makes it); a server exists only once they are.
platform::CLazyFunctions<ProjFunctions> g_proj(KOVRA_PROJ_SONAME, &Fill);

// Usable only after g_proj.Load has succeeded, which MakeQuietContext sees to; code that holds a
// context or an Impl with one may call it freely.
const ProjFunctions& Proj() { return g_proj.Functions(); }

// Owns one PROJ object.
struct PjDeleter {
    // unique_ptr does not call this for a null pointer, so a PjPtr that never received an object
    // needs no loaded PROJ to be destroyed.
    void operator()(PJ* pj) const { Proj().proj_destroy(pj); }
};
using PjPtr = std::unique_ptr<PJ, PjDeleter>;

// Bounds in degrees, edges included. The test assumes west <= east: an area written across the 180
// degree meridian would contain nothing. A NaN coordinate fails every comparison and so counts as
// outside.
struct AreaOfUse {
    double west = 0, south = 0, east = 0, north = 0;
    bool Contains(double latitude, double longitude) const
    {
        return latitude >= south && latitude <= north && longitude >= west && longitude <= east;
    }
};

}  // namespace

struct CProjOSTransformation::Impl {
    PJ_CONTEXT* context = nullptr;
    // Null until ChooseOperation succeeds, and null again from the start of each SetArea; the
    // conversions take this as the sign of whether the server is set up.
    PjPtr operation;  // normalised: longitude first, easting first
    std::string name;
    bool usesGrid = false;
    std::string gridPath;  // the grid file in use, when PROJ says
    AreaOfUse area;
    bool folderSet = false;
    std::string gridFolder;  // the machine setting; empty: PROJ's own path alone
    // Keeps the characters alive behind the pointer FindInGridFolder returns. A local string there
    // would leave PROJ with a dangling pointer.
    std::string foundInGridFolder;  // what FindInGridFolder last handed PROJ

    // PROJ asks this first for every file it needs; a file in our grid folder
    // is handed back, anything else is left to PROJ's own search path (its
    // user data folder, then its system folder).
    static const char* FindInGridFolder(PJ_CONTEXT*, const char* name, void* self)
    {
        // PROJ calls back through a plain C function pointer, so the Impl arrives as the user data
        // that UseGridFolderSetting registered.
        Impl& impl = *static_cast<Impl*>(self);
        const std::string file = name != nullptr ? name : "";
        // Only bare file names are looked up in the folder; a name with a directory part, such as
        // "sub/a.tif", is left to PROJ, as is everything when no folder is configured.
        if (impl.gridFolder.empty() || file.empty() || file.find('/') != std::string::npos) {
            return nullptr;
        }
        std::error_code error;
        const std::filesystem::path path = std::filesystem::path(impl.gridFolder) / file;
        // The error_code overload keeps a missing or unreadable path from throwing through PROJ's
        // C frames; either case just counts as not found.
        if (!std::filesystem::is_regular_file(path, error)) {
            return nullptr;
        }
        impl.foundInGridFolder = path.string();
        return impl.foundInGridFolder.c_str();
    }

    // Registers this Impl's address with the context, so the Impl must not move while the context
    // lives; holding it by unique_ptr ensures that. With an empty setting the finder is cleared,
    // which also undoes one registered by an earlier SetArea.
    void UseGridFolderSetting()
    {
        gridFolder = CRegistryFuncs::GetRegistryStr(HKEY_LOCAL_MACHINE, s_sGridFolderKey, s_sGridFolderValue, "");
        Proj().proj_context_set_file_finder(context, gridFolder.empty() ? nullptr : &FindInGridFolder, this);
    }

    ~Impl()
    {
        // Members are destroyed only after this body has run, so without the explicit reset the
        // operation would be destroyed after the context it belongs to.
        operation.reset();
        if (context != nullptr) {
            Proj().proj_context_destroy(context);
        }
    }

    // Runs the operation on (x, y, z); false, outputs unchanged, when PROJ
    // fails or gives a value that is not finite.
    bool Transform(PJ_DIRECTION direction, double x, double y, double z, double& outX, double& outY)
    {
        // PROJ's error number stays set on the object until cleared, so an earlier failure would
        // otherwise make this conversion look failed too.
        Proj().proj_errno_reset(operation.get());
        const PJ_COORD out = Proj().proj_trans(operation.get(), direction, Proj().proj_coord(x, y, z, 0));
        // PROJ marks a failed coordinate with HUGE_VAL, which the finiteness test catches even
        // when no error number is set.
        if (Proj().proj_errno(operation.get()) != 0 || !std::isfinite(out.xy.x) || !std::isfinite(out.xy.y)) {
            return false;
        }
        outX = out.xy.x;
        outY = out.xy.y;
        return true;
    }

    // The best instantiable, non-ballpark operation from ETRS89 to the grid.
    bool ChooseOperation()
    {
        // Candidates are tried in the order PROJ lists them, best first, and the first usable one
        // is kept. The name, grid and area are read from the candidate, while the object stored
        // for converting is its normalised copy.
        PjPtr source(Proj().proj_create(context, kETRS89));
        PjPtr target(Proj().proj_create(context, kBritishNationalGrid));
        if (!source || !target) {
            return false;
        }
        PJ_OPERATION_FACTORY_CONTEXT* factory = Proj().proj_create_operation_factory_context(context, nullptr);
        if (factory == nullptr) {
            return false;
        }
        // Drops operations whose grid file is not on this machine, so a missing OSTN15 file lets
        // the Helmert fallback come up rather than an operation that fails when used.
        Proj().proj_operation_factory_context_set_grid_availability_use(
            context, factory, PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
        // Without the grid there is no direct transformation: PROJ reaches
        // the grid's datum through WGS84 (the Helmert of OSGB36 to WGS84).
        Proj().proj_operation_factory_context_set_allow_use_intermediate_crs(context, factory,
                                                                      PROJ_INTERMEDIATE_CRS_USE_ALWAYS);
        // Accepts operations whose area merely overlaps that of the two systems; PROJ's default
        // demands that the area contains them entirely.
        Proj().proj_operation_factory_context_set_spatial_criterion(context, factory,
                                                             PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
        PJ_OBJ_LIST* list = Proj().proj_create_operations(context, source.get(), target.get(), factory);
        Proj().proj_operation_factory_context_destroy(factory);
        if (list == nullptr) {
            return false;
        }
        const int count = Proj().proj_list_get_count(list);
        // `!operation` ends the loop at the first success, so the details recorded below always
        // belong to the operation kept.
        for (int i = 0; i < count && !operation; ++i) {
            PjPtr candidate(Proj().proj_list_get(context, list, i));
            // A ballpark transformation ignores the datum shift, so it would give plausible but
            // wrong grid references; it is skipped even if nothing else remains.
            if (!candidate || !Proj().proj_coordoperation_is_instantiable(context, candidate.get()) ||
                Proj().proj_coordoperation_has_ballpark_transformation(context, candidate.get())) {
                continue;
            }
            // EPSG:4258 puts latitude first. Normalising swaps it to longitude first, and
            // Transform's callers rely on that order in both directions.
            PjPtr normalised(Proj().proj_normalize_for_visualization(context, candidate.get()));
            if (!normalised) {
                continue;
            }
            // PROJ owns this text and it lives only as long as the candidate, which is destroyed
            // at the end of the pass, so it is copied.
            const char* text = Proj().proj_get_name(candidate.get());
            name = text != nullptr ? text : "";
            usesGrid = Proj().proj_coordoperation_get_grid_used_count(context, candidate.get()) > 0;
            const char* fullName = nullptr;
            const bool named = usesGrid && Proj().proj_coordoperation_get_grid_used(context, candidate.get(), 0, nullptr,
                                                                             &fullName, nullptr, nullptr, nullptr,
                                                                             nullptr, nullptr);
            gridPath = named && fullName != nullptr ? fullName : "";
            // PROJ reports -1000 for a bound it does not know, hence the test on west. The whole
            // world then stands in as the area, so Contains refuses only impossible degrees, for
            // example latitude 91.
            if (!Proj().proj_get_area_of_use(context, candidate.get(), &area.west, &area.south, &area.east, &area.north,
                                      nullptr) ||
                area.west < -180.0) {
                area = AreaOfUse{-180.0, -90.0, 180.0, 90.0};
            }
            operation = std::move(normalised);
        }
        Proj().proj_list_destroy(list);
        return static_cast<bool>(operation);
    }
};

namespace {

// A context that logs nothing and never reaches the network; null, with
// the reason when PROJ itself cannot be loaded, when none can be made.
PJ_CONTEXT* MakeQuietContext(std::string& error)
{
    // On a load failure `error` holds the reason; if loading works but no context can be made it
    // stays empty, and Create uses that difference to decide whether to log. The caller owns the
    // returned context.
    if (!g_proj.Load(error)) {
        return nullptr;
    }
    PJ_CONTEXT* context = Proj().proj_context_create();
    if (context != nullptr) {
        Proj().proj_log_level(context, PJ_LOG_NONE);
        Proj().proj_context_set_enable_network(context, 0);
    }
    return context;
}

}  // namespace

void CProjOSTransformation::LoadProj()
{
    std::string error;
    if (PJ_CONTEXT* context = MakeQuietContext(error)) {
        Proj().proj_context_destroy(context);
    }
}

void CProjOSTransformation::OpenProjDatabase()
{
    std::string error;
    PJ_CONTEXT* context = MakeQuietContext(error);
    if (context == nullptr) {
        return;
    }
    for (const char* crs : {kETRS89, kBritishNationalGrid}) {
        // Creating a system from its EPSG code is what makes PROJ open its database; the object
        // itself is not needed. proj_destroy accepts the null that a failed creation gives.
        Proj().proj_destroy(Proj().proj_create(context, crs));
    }
    Proj().proj_context_destroy(context);
}

std::unique_ptr<CProjOSTransformation> CProjOSTransformation::Create()
{
    std::string error;
    auto impl = std::make_unique<Impl>();
    impl->context = MakeQuietContext(error);
    if (impl->context == nullptr) {
        if (!error.empty()) {
            CLog::AddToLog(CLog::Error, "CProjOSTransformation::Create() %s", error.c_str());
        }
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<CProjOSTransformation>(new CProjOSTransformation(std::move(impl)));
}

CProjOSTransformation::CProjOSTransformation(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Defined here because Impl is incomplete in the header, where unique_ptr could not delete it.
CProjOSTransformation::~CProjOSTransformation() = default;

// Only checks that the folder exists and notes that the step was done; the path is not kept. Grids
// come from the GridFolder setting and PROJ's own search path.
long CProjOSTransformation::SetDataFilesPath(const std::string& folder)
{
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        return s_NoFolder;
    }
    m_impl->folderSet = true;
    return 0;
}

long CProjOSTransformation::SetArea(long area)
{
    if (area != kGreatBritain) {
        return s_UnknownArea;
    }
    if (!m_impl->folderSet) {
        return s_NotSetUp;
    }
    // The old operation goes first, so when no new one is found the conversions answer s_NotSetUp
    // instead of continuing with a stale choice. The folder setting must be in force before
    // choosing, since grid availability decides which operations PROJ offers.
    m_impl->operation.reset();
    m_impl->UseGridFolderSetting();
    if (!m_impl->ChooseOperation()) {
        return s_NoTransformation;
    }
    if (m_impl->usesGrid) {
        CLog::AddToLog(CLog::Info, "CProjOSTransformation::SetArea() Grid conversions by %s (grid %s)",
                       m_impl->name.c_str(), m_impl->gridPath.c_str());
    } else {
        const char* userFolder = Proj().proj_context_get_user_writable_directory(m_impl->context, 0);
        CLog::AddToLog(CLog::Warning,
                       "CProjOSTransformation::SetArea() OSTN15 grid %s not found, grid conversions by %s "
                       "(metres out). For exact conversions put the file in PROJ's data folder %s or in the "
                       "folder named by the machine setting %s\\%s",
                       kOstn15GridFile, m_impl->name.c_str(), userFolder != nullptr ? userFolder : "",
                       s_sGridFolderKey, s_sGridFolderValue);
    }
    return 0;
}

long CProjOSTransformation::ToGrid(double latitude, double longitude, double ellipsoidalHeight, long /*datum*/,
                                   double& easting, double& northing)
{
    if (!m_impl->operation) {
        return s_NotSetUp;
    }
    // The input is already in degrees, so coverage is tested before any PROJ work; Transform then
    // takes longitude ahead of latitude.
    if (!m_impl->area.Contains(latitude, longitude)) {
        return s_OutsideCoverage;
    }
    return m_impl->Transform(PJ_FWD, longitude, latitude, ellipsoidalHeight, easting, northing) ? 0
                                                                                                  : s_ConversionFailed;
}

long CProjOSTransformation::ToETRS89(double easting, double northing, double orthometricHeight, long /*datum*/,
                                     double& latitude, double& longitude)
{
    if (!m_impl->operation) {
        return s_NotSetUp;
    }
    // Locals hold the result because coverage can only be judged after converting: a grid position
    // has no degrees until then. The caller's outputs stay untouched if the area check refuses it.
    double lon = 0.0;
    double lat = 0.0;
    if (!m_impl->Transform(PJ_INV, easting, northing, orthometricHeight, lon, lat)) {
        return s_ConversionFailed;
    }
    if (!m_impl->area.Contains(lat, lon)) {
        return s_OutsideCoverage;
    }
    longitude = lon;
    latitude = lat;
    return 0;
}

std::string CProjOSTransformation::GetTransformationName() const
{
    return m_impl->name;
}

bool CProjOSTransformation::UsesGrid() const
{
    return m_impl->usesGrid;
}
