// The reports the report framework (CZentrice) computes: what tells one
// extraction member from another once the request is made, as one record
// per report: its database file, the report kind the viewer shows, the
// captions of its progress window and of its cancel box, and the texts of
// its no-messages box.
//
// Invariants: every record names a database file and a progress caption; a
// record whose no-messages texts carry no subject (`subjectInMessage` false)
// shows the two dates only.
#pragma once

namespace drevant {

struct SFrameworkReport {
    const char* databaseFile;      // Windows name under "Crystal Reports\"
    int viewKind;                  // the viewer's report kind on success
    const char* progressCaption;
    const char* cancelCaption;     // null: no cancel box of its own
    const char* noMessagesOn;      // one date
    const char* noMessagesBetween; // two dates
    bool subjectInMessage;
};

namespace framework_reports {
extern const SFrameworkReport kRealTimeEvents;
extern const SFrameworkReport kSpeeding;
extern const SFrameworkReport kUnitGeofence;
extern const SFrameworkReport kAreaGeofence;
extern const SFrameworkReport kGears;
extern const SFrameworkReport kRevBands;
extern const SFrameworkReport kGroup;
extern const SFrameworkReport kDrusk;
extern const SFrameworkReport kPosition;
extern const SFrameworkReport kTrailer;
extern const SFrameworkReport kDriver;
extern const SFrameworkReport kFridge;
}  // namespace framework_reports

}  // namespace drevant
