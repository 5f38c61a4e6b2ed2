// From a downloaded log to the weekly files: the active file becomes the
// committed file (records in message-key order, placeholders turned into
// unknown-record markers, undated records dropped), and the committed file
// is distributed over the unit's weekly files, each kept as one header and
// the unit's records of that week in key order with an index by hour.
//
// Crash safety (a log thread may die at any instant, the machine may stop):
// - The active file becomes the committed file by one rename, or by writing
//   "<committed>.tmp", flushing it, removing the active file and renaming the
//   temporary file. A temporary file beside an active file is unfinished
//   and is thrown away; one without an active file is complete and is
//   renamed.
// - The merge keeps a journal, "<committed>.journal", replaced whole: which
//   runs of records (a run is the records of one week) are in their weekly
//   file, and what the weekly files about to change looked like before
//   (length, header and the tail that is rewritten). The changes of a batch
//   of runs, each to a different weekly file, are journalled together before
//   any is written, then written and synced one by one. A restart puts every
//   weekly file of the journal's pending changes back as it was and merges
//   what is not recorded as done, so each record lands exactly once. The
//   committed file is removed only when every run is in place, so a journal
//   left without it holds nothing to undo and is removed.
// - A committed file found at the start of a conversion is merged first:
//   records are never deleted to make room.
// - Damaged files are moved (or, while still in use, copied) aside under a
//   ".damaged-" name and reported; the rest goes on.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/ExclusiveFile.h"
#include "shared/time/YearWeekPeriod.h"

class CPersistentLogHdr;

namespace NOrbelDatabase {

// The copy buffer the log threads hand to the merge.
inline constexpr long kMergeBufferSize = 0x20000;

// True when a committed file now exists (the active file is then renamed or
// removed); false when there was nothing to commit or the active file had no
// bad-message map (it is then moved aside as damaged). The active file is
// left for the caller to delete only when it held nothing to commit. When
// the file was damaged, `setAside` (if given) receives the name it or its
// copy was kept under, for the caller to report.
bool ConvertActiveFileToCommittedFile(const std::string& activePath, const std::string& committedPath,
                                      std::string* setAside = nullptr);

// Distributes the committed file over the unit's weekly files and removes
// it. True when every record is in its weekly file; false when something was
// damaged (moved or copied aside, and logged) or could not be placed (the
// committed file then stays, to be completed later).
bool ConvertCommittedFileToPersistentFiles(const std::string& committedPath, const std::string& unitId,
                                           unsigned char* buffer, long bufferLength, bool backup);

// Completes what an interrupted conversion or merge left in the unit's
// holding area. True when no committed file is left waiting.
bool CompleteHoldingArea(const std::string& unitId);

// Rebuilds the hour index of an open weekly file from the record at
// `changedFrom` on and rewrites its header; false when the file has no
// header or cannot be read or written.
bool PostProcessPersistentFile(platform::ExclusiveFile& file, std::uint64_t changedFrom,
                               const CYearWeekPeriod& week);

}  // namespace NOrbelDatabase
