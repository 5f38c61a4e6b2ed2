// The postcode server's conversions and the full postcode from the postcode
// address database.
#include "shared/address/PostCode.h"

#include "shared/grid/WholeMetres.h"
#include "shared/log/Log.h"
#include "shared/postcode/PostcodeAddressDatabase.h"
#include "platform/threads/ReservedThread.h"

#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr long kServerArea = 0;       // Great Britain
constexpr long kServerDatum = 1;
constexpr double kServerHeight = 50.0;  // metres, given with every position
constexpr long kCreateFailed = -1;
constexpr unsigned kNoDistance = 9999999;
constexpr size_t kMinMapPostcode = 4;
constexpr size_t kMaxMapPostcode = 7;
constexpr size_t kOutwardCodeLength = 4;
constexpr const char* kNoAddressDatabase = "COrbelApp::InitInstance() No postcode address database: ";

// The server's set-up when it runs on a thread of its own (with the address
// database's preparation, which names the lookups' database): every use of
// the server or of that name waits for it first (which also makes what it
// set visible).
std::mutex g_setUpLock;
std::shared_future<bool> g_setUp;

// The end of one set-up, and what runs then (WhenServerSetUp). Its lock is
// its own: the set-up's thread takes it as the set-up ends, while a new
// set-up may hold g_setUpLock waiting for that thread to finish.
class SetUpEnd {
public:
    bool Over()
    {
        std::lock_guard lock(m_lock);
        return m_over;
    }
    // False, `then` not kept, when the set-up is over already.
    bool Add(std::function<void()>& then)
    {
        std::lock_guard lock(m_lock);
        if (m_over) {
            return false;
        }
        m_then.push_back(std::move(then));
        return true;
    }
    // On the set-up's thread once its outcome is set: what was kept runs,
    // and anything added from now on runs at once where it is added.
    void Finish()
    {
        std::vector<std::function<void()>> then;
        {
            std::lock_guard lock(m_lock);
            m_over = true;
            then.swap(m_then);
        }
        for (const auto& call : then) {
            call();
        }
        std::lock_guard lock(m_lock);
        m_ran = true;
        m_changed.notify_all();
    }
    // Until what was kept has run: nothing kept runs after the program has
    // begun to close.
    void AwaitFinish()
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_ran; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_over = false;
    bool m_ran = false;
    std::vector<std::function<void()>> m_then;
};
// The end of the set-up last started; null before the first.
std::shared_ptr<SetUpEnd> g_setUpEnd;

std::shared_ptr<SetUpEnd> LastSetUpEnd()
{
    std::lock_guard lock(g_setUpLock);
    return g_setUpEnd;
}

// Until the set-up last started and what waited for its end are over.
void AwaitSetUpEnd()
{
    CPostCode::AwaitServerSetUp();
    if (const std::shared_ptr<SetUpEnd> end = LastSetUpEnd()) {
        end->AwaitFinish();
    }
}
// The thread the next set-up runs on; made ahead by ReserveSetUpThread or
// by the set-up itself. Its end is waited for at the program's exit.
std::unique_ptr<platform::ReservedThread> g_setUpThread;

}  // namespace

std::unique_ptr<IOSTransformation> CPostCode::s_pOSTrans;
long CPostCode::s_datum = 0;
double CPostCode::s_dblOrthoHeight = 0.0;
double CPostCode::s_dblEllipsoidalHeight = 0.0;

void CPostCode::ReserveSetUpThread(std::function<void()> prelude)
{
    std::lock_guard lock(g_setUpLock);
    if (!g_setUpThread) {
        g_setUpThread = std::make_unique<platform::ReservedThread>(std::move(prelude));
    }
}

void CPostCode::StartQuestDLLSetup(const std::string& dataFolder)
{
    StartSetUp([dataFolder] { return SetUpServer(dataFolder); });
}

void CPostCode::StartAddressLookupSetUp(const std::string& dataFolder, const std::string& fallbackFile)
{
    // The database first: on a first start its build is then over before
    // the rest of the start builds its own databases.
    StartSetUp([dataFolder, fallbackFile] {
        PrepareAddressDatabase(fallbackFile);
        return SetUpServer(dataFolder);
    });
}

void CPostCode::PrepareAddressDatabase(const std::string& fallbackFile)
{
    std::string error;
    const std::filesystem::path database = CPostcodeAddressDatabase::PrepareDefault(error);
    if (database.empty()) {
        CLog::AddToLog(CLog::Error, "%s%s", kNoAddressDatabase, error.c_str());
    }
    SetPostcodeAddressFilename(database.empty() ? fallbackFile : database.string());
}

void CPostCode::StartSetUp(std::function<bool()> work)
{
    // What waited for the last set-up's end may use the server (and its
    // lock, held below while that set-up's thread is ended): over first.
    AwaitSetUpEnd();
    std::lock_guard lock(g_setUpLock);
    auto setUp = std::make_shared<std::packaged_task<bool()>>(std::move(work));
    g_setUp = setUp->get_future().share();
    auto end = std::make_shared<SetUpEnd>();
    g_setUpEnd = end;
    const auto run = [setUp, end] {
        (*setUp)();
        end->Finish();
    };
    if (!g_setUpThread || !g_setUpThread->Run(run)) {
        // The thread of an earlier set-up (over: it was waited for) goes.
        g_setUpThread = std::make_unique<platform::ReservedThread>();
        g_setUpThread->Run(run);
    }
}

void CPostCode::AwaitServerSetUp()
{
    std::shared_future<bool> setUp;
    {
        std::lock_guard lock(g_setUpLock);
        setUp = g_setUp;
    }
    if (setUp.valid()) {
        setUp.wait();
    }
}

bool CPostCode::ServerSetUpOver()
{
    const std::shared_ptr<SetUpEnd> end = LastSetUpEnd();
    return !end || end->Over();
}

void CPostCode::WhenServerSetUp(std::function<void()> then)
{
    const std::shared_ptr<SetUpEnd> end = LastSetUpEnd();
    if (!end || !end->Add(then)) {
        then();
    }
}

bool CPostCode::SetupQuestDLL(const std::string& dataFolder)
{
    AwaitServerSetUp();
    return SetUpServer(dataFolder);
}

bool CPostCode::SetUpServer(const std::string& dataFolder)
{
    if (s_pOSTrans) {
        return false;
    }
    std::unique_ptr<IOSTransformation> server = CProjOSTransformation::Create();
    if (!server) {
        CLog::AddToLog(CLog::Error,
                       "CPostCode::SetupQuestDLL() CreateInstance Failed result=%d, probably because COM object moved",
                       static_cast<int>(kCreateFailed));
        return false;
    }
    // A server that fails any step of its set-up is released: conversions
    // must not run with a datum and heights that were never set.
    const long pathStatus = server->SetDataFilesPath(dataFolder);
    if (pathStatus != 0) {
        CLog::AddToLog(CLog::Error, "CPostCode::SetupQuestDLL() SetDataFilesPath Failed retval=%ld", pathStatus);
        return false;
    }
    const long areaStatus = server->SetArea(kServerArea);
    if (areaStatus != 0) {
        CLog::AddToLog(CLog::Error, "CPostCode::SetupQuestDLL() SetArea Failed retval=%ld", areaStatus);
        return false;
    }
    s_pOSTrans = std::move(server);
    s_datum = kServerDatum;
    s_dblOrthoHeight = kServerHeight;
    s_dblEllipsoidalHeight = kServerHeight;
    return true;
}

void CPostCode::RemoveQuestDLL()
{
    AwaitSetUpEnd();
    s_pOSTrans.reset();
    s_datum = 0;
    s_dblOrthoHeight = 0.0;
    s_dblEllipsoidalHeight = 0.0;
}

bool CPostCode::ConvertETRS89LatandLongToOSGB36EandN(double latitude, double longitude, unsigned int* easting,
                                                     unsigned int* northing)
{
    AwaitServerSetUp();
    if (!s_pOSTrans || easting == nullptr || northing == nullptr) {
        return false;
    }
    double e = 0.0;
    double n = 0.0;
    if (s_pOSTrans->ToGrid(latitude, longitude, s_dblEllipsoidalHeight, s_datum, e, n) != 0) {
        return false;
    }
    unsigned roundedEasting = 0;
    unsigned roundedNorthing = 0;
    if (!NWholeMetres::RoundToWholeMetres(e, roundedEasting) || !NWholeMetres::RoundToWholeMetres(n, roundedNorthing)) {
        return false;
    }
    *easting = roundedEasting;
    *northing = roundedNorthing;
    return true;
}

bool CPostCode::ConvertOSGB36EandNtoETRS89LatandLong(unsigned int easting, unsigned int northing,
                                                     double* latitude, double* longitude)
{
    AwaitServerSetUp();
    if (!s_pOSTrans || latitude == nullptr || longitude == nullptr) {
        return false;
    }
    return s_pOSTrans->ToETRS89(easting, northing, s_dblOrthoHeight, s_datum, *latitude, *longitude) == 0;
}

unsigned CPostCode::DistanceDiff(long long easting1, long long northing1, long long easting2, long long northing2)
{
    const long double de = static_cast<long double>(easting1) - static_cast<long double>(easting2);
    const long double dn = static_cast<long double>(northing1) - static_cast<long double>(northing2);
    const long double distance = std::floor(std::sqrt(de * de + dn * dn));
    if (distance >= static_cast<long double>(std::numeric_limits<unsigned>::max())) {
        return std::numeric_limits<unsigned>::max();
    }
    return static_cast<unsigned>(distance);
}

void CPostCode::SetupFullPostcode()
{
    const std::string& map = m_strMapPostcode;
    if (map.size() < kMinMapPostcode || map.size() > kMaxMapPostcode) {
        m_strPostcode = map;
        return;
    }
    std::string outward = map.substr(0, kOutwardCodeLength);
    while (!outward.empty() && outward.back() == ' ') {
        outward.pop_back();
    }
    outward = outward.substr(0, outward.find(' '));
    const size_t blank = map.find(' ');
    const char sector = (blank != std::string::npos && blank + 1 < map.size()) ? map[blank + 1] : ' ';
    m_strPostcode = GetPostcodeFromDatabase(outward, sector);
}

std::string CPostCode::GetPostcodeFromDatabase(const std::string& outwardCode, char sectorCharacter) const
{
    AwaitServerSetUp();  // the database is prepared and named by the set-up
    unsigned bestDistance = kNoDistance;
    std::string inward;
    long rows = 0;
    CPostcodeAddressDatabase database;
    std::string error;
    const bool read = database.Open(s_strPostcodeAddressFilename, error) &&
                      database.ReadSector(outwardCode, sectorCharacter,
                                          [&](const CPostcodeAddressDatabase::AddressRow& row) {
                                              const unsigned d =
                                                  DistanceDiff(row.easting, row.northing, m_iEasting, m_iNorthing);
                                              if (d < bestDistance) {
                                                  bestDistance = d;
                                                  inward = row.postcodeBack;
                                              }
                                              ++rows;
                                          },
                                          error);
    if (!read) {
        CLog::AddToLog(CLog::Error, "CPostCode::GetPostcodeFromDatabase() Database Exception: %s", error.c_str());
    }
    return rows > 0 ? outwardCode + " " + inward : outwardCode;
}
