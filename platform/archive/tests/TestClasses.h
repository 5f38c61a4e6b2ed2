// A small registered class hierarchy for the archive tests.
//
//   CTestShape (not creatable)
//   ├── CTestPoint   schema 1, reads only schema 1; counts live instances
//   └── CTestGroup   schema 3, versionable: name; from schema 2 a date-time;
//                    from schema 3 a flag; members owned, as objects
// and stand-ins with the class names and schemas of the user place file:
//   CUserPlace       versionable schema 6, name and id
//   CUserPlaceCollection
//                    versionable schema 2: a DWORD count, the places as
//                    objects, then the last-updated date-time; reads each
//                    place through a raw pointer, copies it and deletes it
#pragma once

#include "platform/archive/Archive.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CTestShape : public CObject {
    DECLARE_DYNAMIC(CTestShape)
};

class CTestPoint : public CTestShape {
    DECLARE_SERIAL(CTestPoint)
public:
    CTestPoint();
    CTestPoint(int32_t x, int32_t y);
    CTestPoint(const CTestPoint& other);
    ~CTestPoint() override;
    void Serialize(CArchive& ar) override;

    int32_t x = 0;
    int32_t y = 0;
    static int s_live;
};

class CTestGroup : public CTestShape {
    DECLARE_SERIAL(CTestGroup)
public:
    void Serialize(CArchive& ar) override;

    std::string name;
    COleDateTime created;
    bool flag = false;
    std::vector<std::unique_ptr<CTestShape>> members;
    uint32_t schemaRead = 0;  // what GetObjectSchema gave when loading
};

class CUserPlace : public CObject {
    DECLARE_SERIAL(CUserPlace)
public:
    void Serialize(CArchive& ar) override;

    uint32_t idHigh = 0;
    uint32_t idLow = 0;
    std::string name;
};

class CUserPlaceCollection : public CObject {
    DECLARE_SERIAL(CUserPlaceCollection)
public:
    void Serialize(CArchive& ar) override;

    std::map<uint64_t, CUserPlace> places;
    COleDateTime lastUpdated;
};
