// Mixin of every message the operator reads as text: in-cab driver messages
// received and sent, unclassified SMS received and sent, and Benefon status
// reports. It gives each one a 16-character serial whose last character
// says whether the message came in or went out and of what kind, answers
// the direction questions from that serial, and appends lines to the message
// text log "SMSTextFile.log" under the data root.
//
// The serial: YYMMDDhhmmssNNNT: UTC date and time ("%y%m%d%H%M%S", year
// 2000 + YY), a three-digit number and the type character T (the s_ch...
// indicators below).
//
// Invariants:
// - A serial of fewer than 16 characters has no type: every predicate is
//   false for it. Nothing reads a serial past its end.
// - Appends to the text log are serialised within the process, and each
//   line reaches the file with one write on a file opened for appending, so
//   lines of concurrent writers never interleave; line feeds become CR LF.
#pragma once

#include <string>

#include "platform/datetime/COleDateTime.h"

class CDisplayMessage {
public:
    static constexpr const char* s_strTextLogFilename = "SMSTextFile.log";
    static constexpr std::size_t s_nSerialLength = 16;

    static constexpr char s_chIsOutgoingNeedsResponseIndicator = '0';
    static constexpr char s_chIsOutgoingNoResponseIndicator = '1';
    static constexpr char s_chIsIncomingResponseIndicator = '2';
    static constexpr char s_chIsIncomingUnsolicitedIndicator = '3';
    static constexpr char s_chIsIncomingUnclassifiedBenefon = '4';
    static constexpr char s_chIsIncomingUnclassifiedRemote = '5';
    static constexpr char s_chIsIncomingUnclassifiedAlarm = '6';
    static constexpr char s_chIsOutgoingUnclassified = '7';
    static constexpr char s_chIsIncomingBenefonStatus = '8';

    virtual ~CDisplayMessage() = default;
    // The message's 16-character serial.
    virtual std::string GetSerial() const = 0;
    virtual int GetDisplayIcon() const = 0;
    virtual std::string GetMessageText() const = 0;
    virtual bool DeliveredBySMS() const = 0;
    // Adds the message to the text log, the caller's text naming the unit;
    // the base writes nothing and answers true.
    virtual bool AddToTextLog(std::string caller) const {
        (void)caller;
        return true;
    }

    // "%y%m%d%H%M%S" of the time and "0004"; "0001010000000004" when the
    // time is not valid.
    static std::string CreateSerial(const COleDateTime& time);
    // The date-time of a serial's first 12 characters (year 2000 + YY), each
    // digit pair read without validation; invalid when the serial is shorter
    // or the fields make no date.
    static COleDateTime SerialToDateTime(const std::string& serial);

    bool IsIncoming() const;
    bool IsIncomingResponse() const;
    bool IsIncomingUnsolicited() const;
    bool IsIncomingUnclassified() const;
    bool IsIncomingUnclassifiedBenefon() const;
    bool IsIncomingUnclassifiedRemote() const;
    bool IsIncomingUnclassifiedAlarm() const;
    bool IsIncomingBenefonStatus() const;
    bool IsOutgoing() const;
    bool IsOutgoingResponseRequired() const;
    bool IsOutgoingNoResponse() const;
    bool IsOutgoingUnclassified() const;
    bool IsOutgoingClassified() const;

    COleDateTime GetSerialDateTime() const { return SerialToDateTime(GetSerial()); }
    // YYMMDD-hhmmss-NNNT; characters a short serial lacks stay hyphens. A
    // serial whose length is not 16 is logged.
    std::string GetHyphenatedSerial() const;
    // "--> (I)", "--> (R)", "--> (B)" or "<-- (O)" by the serial's type;
    // "Error" (logged) for any other.
    std::string GetTextLogPrefix() const;
    // Appends the line as it is (the caller ends it), making the data root
    // when missing; false, logged, when the log cannot be opened or written.
    bool WriteTextLogFile(const std::string& line) const;

    // The text log's path under the data root.
    static std::string GetTextLogPath();

protected:
    // Writes the standard line (prefix, hyphenated serial, time stamp,
    // caller's text, message text, tab-separated); on failure logs
    // "<className>::AddToTextLog() Error writing to TextLog msg=(line)".
    bool AppendStandardTextLogLine(const char* className, const COleDateTime& stamp,
                                   const std::string& caller) const;

private:
    // The type character; '\0' for a serial shorter than 16.
    char GetTypeIndicator() const;
    bool TypeIsOneOf(const char* indicators) const;
};

class CDisplayMessageIncoming : public CDisplayMessage {};
class CDisplayMessageOutgoing : public CDisplayMessage {};
