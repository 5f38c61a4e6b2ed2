// Synchronisation and frame exchange of a simulated unit.
#include "tools/unitsim/DataUnit.h"

#include <algorithm>
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "comms/messages/GsmLine.h"
#include "comms/messages/CallControlRecords.h"
#include "comms/messages/FixRecords.h"
#include "comms/messages/MsgDiscriminator.h"
#include "comms/messages/SessionRecords.h"
#include "tools/unitsim/RecordFrames.h"
#include "tools/unitsim/SpecialActions.h"

namespace unitsim {
namespace {

constexpr int kFillRun = 10;            // fill characters that open a synchronisation string
constexpr int kFillOnlySync = 20;       // a synchronisation made of fill characters alone
constexpr std::size_t kMaxFrame = 1000; // an office frame longer than this is junk
constexpr std::uint16_t kUnknownType = 0x7A7A;
constexpr std::size_t kLongFrame = 1200;  // longer than any reader's buffer
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCr = 0x0D;

bool IsFill(std::uint8_t byte) { return byte == '~' || byte == '!'; }

// The size of the frame whose head (at least "$$" and the type word) the
// buffer holds, and its type; 0 for a type no unit knows.
std::uint16_t FrameSize(const Bytes& frame, std::uint16_t& type) {
    // The shared discriminator is asked first. If it gives 0, the type word is read low byte first
    // (0x0A 0x00 is 10) and looked up among the frames that only an upload uses.
    const std::uint16_t size = CMsgDiscriminator::GetGsmMsgSizeFromBuffer(frame.data(), frame.size(), type);
    if (size != 0 || frame.size() < 4) return size;
    type = static_cast<std::uint16_t>(frame[2] | frame[3] << 8);
    return UploadOnlyFrameSize(type);
}

}  // namespace

// A negative session means plain records without a session, so it is raised to 0 for the session
// log. The noise is seeded from the script's seed.
DataUnit::DataUnit(const UnitScript& unit, Line& line, OfficeLog& log, UnitMemory& memory, bool incoming)
    : m_unit(unit),
      m_line(line),
      m_log(log),
      m_sessionLog(unit.seed, std::max(unit.session, 0), unit.journeys, unit.canned, unit.logStart),
      m_noise(unit.seed),
      m_acknowledged(memory.acknowledged),
      m_faulted(memory.faulted),
      m_stamps(memory.stamps),
      m_incoming(incoming) {}

// Returns false once the call is dropped, which may happen while this very byte is handled; bytes
// after that are ignored.
bool DataUnit::Feed(std::uint8_t byte) {
    switch (m_state) {
        case State::AwaitFill:
        case State::AwaitSyncEnd:
            SyncByte(byte);
            break;
        case State::Exchanging:
            FrameByte(byte);
            break;
        case State::Dropped:
            break;
    }
    return m_state != State::Dropped;
}

// Works in two stages: first a run of ten equal fill characters, then the rest of the string up to
// its end. All of it is collected in m_sync for the log.
void DataUnit::SyncByte(std::uint8_t byte) {
    m_sync.push_back(static_cast<char>(byte));
    if (m_state == State::AwaitFill) {
        if (IsFill(byte) && (m_fillRun == 0 || byte == m_fill)) {
            m_fill = static_cast<char>(byte);
            ++m_fillRun;
        } else {
            m_fillRun = 0;
            m_sync.clear();
            // Reached when the other fill character breaks a run: "!!!~" leaves a new run of one
            // '~', not an empty one.
            if (IsFill(byte)) {
                m_fill = static_cast<char>(byte);
                m_fillRun = 1;
                m_sync.push_back(static_cast<char>(byte));
            }
        }
        if (m_fillRun == kFillRun) m_state = State::AwaitSyncEnd;
        return;
    }
    // After ten fill characters: ten more end it, as does '#' and a fill character.
    const bool fillOnly = m_sync.find_first_not_of(m_fill) == std::string::npos;
    // Ten '~' followed by "ab#~" end at the last '~'. Without other characters the string ends
    // exactly at the twentieth fill character.
    if ((fillOnly && m_sync.size() == kFillOnlySync) ||
        (!fillOnly && byte == static_cast<std::uint8_t>(m_fill) && m_sync.size() >= 2 && m_sync[m_sync.size() - 2] == '#')) {
        Synchronised();
    }
}

// Logs the office's string, fixes the frame form for the whole call and sends the answer. Without
// a session all records follow at once; with one, the unit waits for the office's frames, after
// announcing itself if the call is incoming.
void DataUnit::Synchronised() {
    m_log.syncs.push_back(m_sync);
    // The fill character chooses the form: '~' for binary frames, '!' for hexadecimal lines.
    m_binary = m_fill == '~';
    m_state = State::Exchanging;
    Bytes noise;
    for (int i = 0; i < m_unit.noiseBeforeSync; ++i) {
        std::uint8_t byte = static_cast<std::uint8_t>(m_noise());
        // Both characters open a real answer below, "!!!!!!" or "---" with a reason.
        if (byte == '!' || byte == '-') byte = '?';  // noise is never a synchronisation mark
        noise.push_back(byte);
    }
    m_line.Send(noise);
    // The state is already Exchanging, so office frames are still read and logged although no
    // answer went out.
    if (!m_unit.answerSync) return;
    if (m_unit.rejectReason >= 0) {
        char reason[8];
        // The remainder keeps the reason at two digits, so 7 gives "---07" and the text fits the
        // buffer.
        std::snprintf(reason, sizeof reason, "---%02d", m_unit.rejectReason % 100);
        m_line.Send(std::string(reason) + m_unit.rejectText + "\r");
        return;
    }
    m_line.Send(std::string("!!!!!!"));
    if (m_unit.session < 0) return SendRecords();
    // Sending resumes at the first record the office has not acknowledged, counted from 0.
    m_next = m_acknowledged;
    if (m_incoming) SendCallBackInit();
}

void DataUnit::SendRecords() {
    for (int number = 1; number <= m_unit.records; ++number) {
        // The check comes before the record is sent: with dropAfter 3, records 1 to 3 go out and
        // the carrier is lost in place of record 4. A script with three records or fewer then
        // never drops.
        if (m_unit.dropAfter > 0 && number > m_unit.dropAfter) {
            m_line.Send(std::string("\r\nNO CARRIER\r\n"));
            m_state = State::Dropped;
            return;
        }
        if (m_unit.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_unit.pauseMs));
        // The fault is put into the binary frame before any conversion, so both forms carry the
        // same damage.
        Bytes frame = WithFault(GenerateRecord(m_unit.seed, number), number);
        SendWithNoise(m_binary ? frame : ToLineForm(frame));
    }
}

// Returns the frame with the fault scripted for this number, counted from 1, or unchanged if there
// is none. Faults rely on the layout "$$", type word, body, checksum word, LF CR.
Bytes DataUnit::WithFault(Bytes frame, int number) const {
    const auto fault = m_unit.faults.find(number);
    // Eight bytes are the least that hold the mark, type, checksum and tail which the faults
    // index.
    if (fault == m_unit.faults.end() || frame.size() < 8) return frame;
    const std::size_t checksum = frame.size() - 4;
    switch (fault->second) {
        case FrameFault::WrongTail:
            // The tail bytes are swapped to CR LF, while the checksum stays as it was.
            frame[frame.size() - 2] = kCr;
            frame[frame.size() - 1] = kLf;
            break;
        case FrameFault::LongUnknownType: {
            // Only the opening "$$" and the tail are taken from the real frame; the fall-through
            // then writes the type and checksum.
            Bytes longFrame(kLongFrame, 'L');
            std::copy(frame.begin(), frame.begin() + 2, longFrame.begin());
            std::copy(frame.end() - 2, frame.end(), longFrame.end() - 2);
            frame = longFrame;
            [[fallthrough]];
        }
        case FrameFault::UnknownType: {
            // Worked out afresh because the frame may just have grown: for 1200 bytes this is
            // 1196, while the position computed at the top still belongs to the short frame.
            const std::size_t at = frame.size() - 4;
            frame[2] = kUnknownType & 0xFF;
            frame[3] = kUnknownType >> 8;
            // The sum of all words before the checksum is renewed, so the unknown type is the only
            // thing wrong with the frame's contents.
            std::uint16_t sum = 0;
            for (std::size_t i = 0; i < at; i += 2) sum = static_cast<std::uint16_t>(sum + (frame[i] | frame[i + 1] << 8));
            frame[at] = sum & 0xFF;
            frame[at + 1] = sum >> 8;
            break;
        }
        case FrameFault::BadChecksum:
            // Adding one changes the byte for any value, as 0xFF becomes 0.
            frame[checksum] = static_cast<std::uint8_t>(frame[checksum] + 1);
            break;
    }
    return frame;
}

void DataUnit::SendWithNoise(const Bytes& bytes) {
    if (m_unit.noiseEvery <= 0) {
        m_line.Send(bytes);
        return;
    }
    Bytes noisy;
    for (std::uint8_t byte : bytes) {
        noisy.push_back(byte);
        // The count runs on from frame to frame and covers only real bytes. With noiseEvery 10 and
        // two frames of 8 bytes, the first has no noise and the second has one byte after its
        // second byte.
        if (++m_sinceNoise % static_cast<std::size_t>(m_unit.noiseEvery) == 0) {
            std::uint8_t noise = static_cast<std::uint8_t>(m_noise());
            if (noise == '$') noise = '#';  // noise never starts a frame
            noisy.push_back(noise);
        }
    }
    m_line.Send(noisy);
}

void DataUnit::FrameByte(std::uint8_t byte) {
    if (m_binary) BinaryFrameByte(byte);
    else LineFrameByte(byte);
}

// Binary frames: "$$", type word, then the class's size in all.
void DataUnit::BinaryFrameByte(std::uint8_t byte) {
    // A lone '$' followed by another byte is thrown away too, so collecting starts only at two in
    // a row.
    if (m_frame.size() < 2 && byte != '$') {
        m_frame.clear();  // bytes between frames are skipped
        return;
    }
    m_frame.push_back(byte);
    // The size depends on the type word, which is complete with the fourth byte.
    if (m_frame.size() < 4) return;
    std::uint16_t type = 0;
    const std::uint16_t size = FrameSize(m_frame, type);
    // After an unknown type or an overlong frame, reading starts again at the next "$$".
    if (size == 0 || m_frame.size() >= kMaxFrame) {
        ++m_log.badFrames;
        m_frame.clear();
        return;
    }
    if (m_frame.size() == size) FrameDone(m_frame);
}

// Line frames: "$$", hexadecimal pairs, LF CR.
void DataUnit::LineFrameByte(std::uint8_t byte) {
    if (m_frame.size() < 2 && byte != '$') {
        m_frame.clear();  // bytes between frames are skipped
        return;
    }
    m_frame.push_back(byte);
    const std::size_t size = m_frame.size();
    // LF and CR are not hexadecimal digits, so this pair cannot occur inside the pairs of a
    // well-formed frame.
    if (size >= 4 && m_frame[size - 2] == kLf && m_frame[size - 1] == kCr) {
        const Bytes frame = GsmLine::Decode(m_frame.data(), size);
        if (frame.empty()) {
            ++m_log.badFrames;
            m_frame.clear();
        } else {
            FrameDone(frame);
        }
    } else if (size >= kMaxFrame) {
        ++m_log.badFrames;
        m_frame.clear();
    }
}

// Judges a complete frame by size, tail and checksum, logs it, and passes a good one on. Special
// actions are answered with or without a session; other types matter only in a session.
void DataUnit::FrameDone(const Bytes& frame) {
    std::uint16_t type = 0;
    const std::uint16_t size = FrameSize(frame, type);
    // Upload-only types have a checksum test of their own, so the type decides which one applies.
    const bool checksumOk = UploadOnlyFrameSize(type) != 0 ? UploadChecksumOk(frame) : FrameChecksumOk(frame);
    // The size is compared first, so the tail is read only when the index lies within the frame;
    // an unknown type, with size 0, fails here as well.
    const bool good = size == frame.size() && frame[size - 2] == kLf && frame[size - 1] == kCr && checksumOk;
    if (good) m_log.frameTypes.push_back(type);
    else ++m_log.badFrames;
    const Bytes done = frame;  // `frame` may be the buffer cleared below
    m_frame.clear();
    if (good && type == kSpecialActionType) return AnswerSpecialAction(done);
    if (good && m_unit.session >= 0) SessionFrame(type, done);
}

void DataUnit::AnswerSpecialAction(const Bytes& frame) {
    for (const Bytes& answer : SpecialActionAnswer(frame, m_unit.special, m_log.specialActions)) SendFrame(answer);
}

// ---- the session ----

namespace {

constexpr std::uint16_t kUploadInitType = 10, kStateCountType = 5, kStatesCompleteType = 7,
                        kUploadAckType = 9, kEndCommType = 20;
constexpr std::uint8_t kRevisionMajor = 9, kRevisionMinor = 99;  // every capability
constexpr std::uint8_t kPhonebookCapability = 0x01, kTimestampCapability = 0x04;

// A fixed time keeps these records the same from run to run.
COleDateTime UnitTime() { return COleDateTime(2020, 1, 1, 0, 0, 0); }

constexpr std::size_t kCallBackMaskOffset = offsetof(SGsmUploadInitRaw, callBackMask);
constexpr std::uint8_t kPartialCallBack = 0x80;  // the office wants the position only
constexpr int kGarbledSpotFrames = 5;
// Call-back purposes as the record carries them.
constexpr std::uint16_t kRawCallBackPurpose = 0x1111, kRawEmergencyPurpose = 0xFFFF;

// Reads a word stored low byte first: 0x34 0x12 gives 0x1234. A frame too short to hold it gives
// 0.
std::uint16_t WordAt(const Bytes& frame, std::size_t at) {
    return frame.size() > at + 1 ? static_cast<std::uint16_t>(frame[at] | frame[at + 1] << 8) : 0;
}

}  // namespace

// Session replies go out this way without noise or scripted faults, which touch only the records.
void DataUnit::SendFrame(const Bytes& frame) { m_line.Send(m_binary ? frame : ToLineForm(frame)); }

void DataUnit::SendCallBackInit() {
    CGsmCallBackInit init;
    init.SetToDefault();
    auto& raw = RawOf<SGsmCallBackInitRaw>(init);
    // A claimed number replaces the unit's own, so a script can have the unit call under another
    // one.
    const std::string number = m_unit.claimedNumber.empty() ? m_unit.number : m_unit.claimedNumber;
    std::snprintf(raw.remoteDataNumber, sizeof raw.remoteDataNumber, "%s", number.c_str());
    // Purposes 1 and 2 are translated to the record's values; any other number is sent as it
    // stands.
    raw.callPurpose = m_unit.purpose == 1   ? kRawCallBackPurpose
                      : m_unit.purpose == 2 ? kRawEmergencyPurpose
                                            : static_cast<std::uint16_t>(m_unit.purpose);
    init.SetTimeStamp(UnitTime());
    SendFrame(Frame(init));
}

// Answers the office's set-up record with the download header, followed by the time stamps of the
// unit's uploads. These let the office see the stamps it left in an earlier KeepStamp.
void DataUnit::SendHeader() {
    CGsmDownloadHdr header;
    header.SetToDefault();
    auto& raw = RawOf<SGsmDownloadHdrRaw>(header);
    // The header carries the number before the first record it will send.
    raw.sequence = CSeqNumber(static_cast<std::uint16_t>(m_next), eSeqNumberRadix0).GetPrevSequenceNumber().Extract();
    raw.unitRadix = 0;
    raw.capabilities = static_cast<std::uint8_t>(m_unit.capabilities);
    raw.softwareMajor = kRevisionMajor;
    raw.softwareMinor = kRevisionMinor;
    FixRecordFields::FromDateTime(raw.time, m_sessionLog.LogStart());
    // This is the real current time, so the header differs between runs even with the same script.
    FixRecordFields::FromDateTime(raw.clockUpdate, COleDateTime::GetCurrentTime());
    SendFrame(Frame(header));
    const auto stamp = [this](std::uint16_t kind) {
        CGsmTimeStamp record;
        record.SetToDefault();
        RawOf<SGsmTimeStampRaw>(record).kind = kind;
        record.SetTimeStamp(UnitTime());
        // A stamp kept from the office replaces the fixed time set just above, so this copy must
        // come after it.
        const auto kept = m_stamps.find(kind);
        if (kept != m_stamps.end())
            std::memcpy(record.GetMessagePointer() + kStampFieldsOffset, kept->second.fields, sizeof kept->second.fields);
        SendFrame(Frame(record));
    };
    if (m_unit.capabilities & kPhonebookCapability) stamp(CGsmTimeStamp::ePhonebook);
    stamp(CGsmTimeStamp::eDriverPresets);
    stamp(CGsmTimeStamp::eGeofences);
}

// Ends an upload by telling the office how many items were taken.
void DataUnit::ReplyCount() {
    CGsmStateCount count;
    count.SetToDefault();
    auto& raw = RawOf<SGsmStateCountRaw>(count);
    raw.stateType = static_cast<std::uint16_t>(m_countType);
    // acceptGeofences can make the unit claim another number than it received: 8 sent with a
    // setting of 3 are answered with 3. A negative setting leaves the true count.
    raw.stateCount = static_cast<std::uint16_t>(
        m_countType == CGsmStateCount::eUploadGeofence && m_unit.acceptGeofences >= 0 ? m_unit.acceptGeofences
                                                                                       : m_countItems);
    // Marks the upload as closed, so a later time stamp brings no second reply; the type has to be
    // copied into the record first.
    m_countType = -1;
    SendFrame(Frame(count));
}

// The answer to a set-up record that asks only for the position.
void DataUnit::SendSpot() {
    // No reply moves m_next, so the log download is not affected.
    switch (m_unit.spot) {
        case SpotReply::Fix: SendFrame(m_sessionLog.FixFrame(m_next, m_next, true)); break;
        case SpotReply::None: break;
        case SpotReply::Garbled:
            for (int i = 0; i < kGarbledSpotFrames; ++i) {
                Bytes frame = m_sessionLog.FixFrame(m_next, m_next, true);
                frame[frame.size() - 4] = static_cast<std::uint8_t>(frame[frame.size() - 4] + 1);  // checksum
                SendFrame(frame);
            }
            break;
        case SpotReply::Other: SendFrame(m_sessionLog.FixFrame(m_next, m_next)); break;
    }
}

// The number of the last record the unit holds: the end of its download.
std::uint16_t DataUnit::LastSequence() const {
    // Records are numbered from 0, so a log of 30 ends at 29. An empty log gives the number before
    // 0, the same one the header carries then.
    if (m_sessionLog.Size() > 0) return static_cast<std::uint16_t>(m_sessionLog.Size() - 1);
    return CSeqNumber(0, eSeqNumberRadix0).GetPrevSequenceNumber().Extract();
}

// Log records from the first not yet acknowledged, up to the next
// acknowledgement request or the end of the log.
void DataUnit::SendLog() {
    // With ackEvery 8 and 20 records, 0 to 7 go out and then a request; an acknowledgement of 7
    // brings 8 to 15, one of 15 brings 16 to 19 and the end record. A burst that finishes the log
    // is followed by the end record, not a request. A negative ackEvery asks for none.
    int burst = 0;
    while (m_next < m_sessionLog.Size()) {
        if (burst == m_unit.ackEvery) {
            CGsmDownloadAckRequest request;
            request.SetToDefault();
            SendFrame(Frame(request));
            return;
        }
        // Counts every record sent in this call, resent ones included, and is not reset by an
        // acknowledgement.
        if (m_unit.dropAfter > 0 && m_sentThisCall >= m_unit.dropAfter) {
            m_line.Send(std::string("\r\nNO CARRIER\r\n"));
            m_state = State::Dropped;
            return;
        }
        if (m_unit.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_unit.pauseMs));
        Bytes frame = m_sessionLog.Record(m_next);
        // The script counts faults from 1, the log from 0: fault 1 hits record 0.
        const int number = m_next + 1;
        // A record is damaged only on its first faultSends sendings. With 1, the resent copy
        // arrives intact, so the office can recover.
        if (m_unit.faults.count(number) != 0 && m_faulted[number] < m_unit.faultSends) {
            ++m_faulted[number];
            frame = WithFault(frame, number);
        }
        SendWithNoise(m_binary ? frame : ToLineForm(frame));
        ++m_next;
        ++m_sentThisCall;
        ++burst;
    }
    CGsmEndDownload end;
    end.SetToDefault();
    RawOf<SGsmWordRecordRaw>(end).word = LastSequence();
    SendFrame(Frame(end));
}

// Writes an upload item the office sent to the transcript, its text readable.
void DataUnit::NoteUploadItem(const Bytes& frame) {
    std::string shown;
    for (const std::uint8_t byte : frame) shown += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
    // Must run before SessionFrame lowers m_itemsLeft: with 5 items and 5 left this is item 1.
    m_line.Note("unit " + m_unit.number + " took upload item " + std::to_string(m_countItems - m_itemsLeft + 1) +
                " of " + std::to_string(m_countItems) + " (kind " + std::to_string(m_countType) + "): " + shown);
    std::uint16_t type = 0;
    FrameSize(frame, type);
    if (type == kPhonebookEntryType) {
        const auto entry = ReadPhonebookEntry(frame);
        // A malformed item is reported as a problem, but SessionFrame still counts it as taken.
        if (!entry) return m_log.problems.push_back("a phonebook entry of the wrong size");
        m_line.Note("unit " + m_unit.number + " took phonebook entry " + Describe(*entry));
    } else if (type == kGeofenceHeaderType) {
        const auto fence = ReadGeofence(frame);
        if (!fence) return m_log.problems.push_back("a geofence header of the wrong size");
        m_line.Note("unit " + m_unit.number + " took geofence " + Describe(*fence));
    }
}

// The office's time stamp after an upload: the unit keeps it as the last
// update of that kind.
void DataUnit::KeepStamp(const Bytes& frame) {
    const auto stamp = ReadTimeStamp(frame);
    if (!stamp) return m_log.problems.push_back("a time stamp of the wrong size");
    // A newer stamp of the same kind replaces the older; SendHeader sends it back.
    m_stamps[stamp->kind] = stamp->stamp;
    m_line.Note("unit " + m_unit.number + " keeps " + StampKindName(stamp->kind) + " time stamp " +
                StampText(stamp->stamp));
}

// Drives the session by the type of each good frame. An upload is a state count, that many items,
// and then the reply: straight after the last item, or after the office's time stamp if the unit
// has that capability.
void DataUnit::SessionFrame(std::uint16_t type, const Bytes& frame) {
    // While items are due, any frame counts as one, whatever its type, except a new state count,
    // which starts the upload over.
    if (m_countType >= 0 && m_itemsLeft > 0 && type != kStateCountType) {
        NoteUploadItem(frame);
        if (--m_itemsLeft == 0 && !(m_unit.capabilities & kTimestampCapability)) ReplyCount();
        return;
    }
    switch (type) {
        case kUploadInitType:
            // Only an incoming call can ask for the position alone; the length is tested before
            // the mask byte is read.
            if (m_incoming && frame.size() > kCallBackMaskOffset && (frame[kCallBackMaskOffset] & kPartialCallBack))
                SendSpot();
            else
                SendHeader();
            break;
        case kStateCountType:
            m_countType = WordAt(frame, 4);
            m_countItems = m_itemsLeft = WordAt(frame, 6);
            // With no items to wait for, the reply is due at once, unless a time stamp is still to
            // come.
            if (m_itemsLeft == 0 && !(m_unit.capabilities & kTimestampCapability)) ReplyCount();
            break;
        case kTimeStampType:
            KeepStamp(frame);
            // A stamp outside an upload is kept but gets no reply.
            if (m_countType >= 0) ReplyCount();
            break;
        case kStatesCompleteType: SendLog(); break;
        case kUploadAckType: {
            const std::uint16_t lastGood = WordAt(frame, 4);
            // A number beyond the log, such as the one before record 0, acknowledges nothing. The
            // maximum keeps an old acknowledgement from moving the mark back: after 12, a late 5
            // leaves it at 12.
            if (lastGood < m_sessionLog.Size()) m_acknowledged = std::max(m_acknowledged, lastGood + 1);
            m_next = m_acknowledged;  // resend from the first record the office lacks
            SendLog();
            break;
        }
        case kEndCommType: {
            // The number sits one word later here than in an acknowledgement. It is recorded the
            // same way, but the unit answers with the mark and sends no more records.
            const std::uint16_t lastGood = WordAt(frame, 6);
            if (lastGood < m_sessionLog.Size()) m_acknowledged = std::max(m_acknowledged, lastGood + 1);
            m_line.Send(std::string("!!!!!!"));
            break;
        }
        default: break;
    }
}

}  // namespace unitsim
