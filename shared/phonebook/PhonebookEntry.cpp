/*
 * Holds one person's texts, permissions and times, and supplies the rules for numbers and name
 * lengths. Each text set through the constructor or a setter passes through WithoutLineBreaks, but
 * only the constructor, by way of CutTo, also limits length. The static checks each test one rule
 * and are meant to be combined by the caller. Normalize and CheckValidCharsOK read two character
 * sets shared by all entries, so replacing a set changes every later check and comparison.
 */
#include "shared/phonebook/PhonebookEntry.h"

#include "shared/time/Clock.h"

#include <algorithm>

namespace {

// Cutting first is sound because replacing line breaks is one for one and cannot change the
// length.
std::string CutTo(const std::string& text, int maxLength)
{
    return CPhonebookEntry::WithoutLineBreaks(text.substr(0, static_cast<size_t>(maxLength)));
}

int Length(const std::string& text)
{
    // Capped at the largest int; a plain cast of a bigger size could turn negative and slip under
    // the maximum checks.
    return static_cast<int>(std::min<size_t>(text.size(), 0x7FFFFFFF));
}

// The time value 0 (1970-01-01 00:00 UTC) as a local date-time: the deletion
// time of an entry that was never deleted.
COleDateTime ZeroTimeAsLocal()
{
    return CClock::ConvertSmartlyFromUTCToLocal(COleDateTime(1970, 1, 1, 0, 0, 0));
}

}  // namespace

// The blank is the only difference between the two sets: it may be typed and stored, but does not
// count when numbers are compared.
std::string CPhonebookEntry::s_sValidNumberChars = " +0123456789";
std::string CPhonebookEntry::s_sValidNormalizedNumberChars = "+0123456789";

// All six parameters are bool, so swapped arguments compile without complaint.
void CPhonebookEntryAttributes::SetAttributes(bool allowVoice, bool allowSpot, bool allowTrack,
                                              bool sendSOS, bool sendGeofence, bool orbelWarnings)
{
    m_allowVoice = allowVoice;
    m_allowSpot = allowSpot;
    m_allowTrack = allowTrack;
    m_sendSOS = sendSOS;
    m_sendGeofence = sendGeofence;
    m_orbelWarnings = orbelWarnings;
}

void CPhonebookEntryAttributes::GetAttributes(bool& allowVoice, bool& allowSpot, bool& allowTrack,
                                              bool& sendSOS, bool& sendGeofence,
                                              bool& orbelWarnings) const
{
    allowVoice = m_allowVoice;
    allowSpot = m_allowSpot;
    allowTrack = m_allowTrack;
    sendSOS = m_sendSOS;
    sendGeofence = m_sendGeofence;
    orbelWarnings = m_orbelWarnings;
}

// A permission added to the class must be compared here too, or entries differing only in it would
// count as equal.
bool CPhonebookEntryAttributes::operator==(const CPhonebookEntryAttributes& other) const
{
    return m_allowVoice == other.m_allowVoice && m_allowSpot == other.m_allowSpot &&
           m_allowTrack == other.m_allowTrack && m_sendGeofence == other.m_sendGeofence &&
           m_sendSOS == other.m_sendSOS && m_orbelWarnings == other.m_orbelWarnings;
}

// The creation time is in UTC while the default deletion time is local, so the two cannot be
// compared directly.
CPhonebookEntry::CPhonebookEntry()
    : m_creationTime(CClock::GetUTCCurrentDateTime()), m_deletionTime(ZeroTimeAsLocal())
{
}

CPhonebookEntry::CPhonebookEntry(const Cint64& id, const std::string& nick,
                                 const std::string& voiceNumber, const std::string& lastName)
    : CPhonebookEntry()
{
    m_id = id;
    // Kept as a text apart from m_id: SetPhonebookEntryId changes this text and leaves m_id alone.
    m_phonebookEntryId = id.GetFormattedString();
    m_nick = CutTo(nick, s_numMaxNickLength);
    m_voiceNumber = CutTo(voiceNumber, s_numMaxChars);
    m_lastName = CutTo(lastName, s_numMaxLastNameLength);
}

int CPhonebookEntry::GetNumUploadBytes() const
{
    return GetNumUploadBytes(m_nick, m_voiceNumber);
}

// The fallback serves entries made by the default constructor and those whose text was set to
// empty.
std::string CPhonebookEntry::GetPhonebookEntryId() const
{
    return m_phonebookEntryId.empty() ? m_id.GetFormattedString() : m_phonebookEntryId;
}

void CPhonebookEntry::SetNick(const std::string& nick) { m_nick = WithoutLineBreaks(nick); }
void CPhonebookEntry::SetFirstName(const std::string& firstName)
{
    m_firstName = WithoutLineBreaks(firstName);
}
void CPhonebookEntry::SetLastName(const std::string& lastName)
{
    m_lastName = WithoutLineBreaks(lastName);
}
void CPhonebookEntry::SetVoiceNumber(const std::string& voiceNumber)
{
    m_voiceNumber = WithoutLineBreaks(voiceNumber);
}
void CPhonebookEntry::SetDataNumber(const std::string& dataNumber)
{
    m_dataNumber = WithoutLineBreaks(dataNumber);
}
void CPhonebookEntry::SetDescription(const std::string& description)
{
    m_description = WithoutLineBreaks(description);
}
void CPhonebookEntry::SetPhonebookEntryId(const std::string& entryId)
{
    m_phonebookEntryId = WithoutLineBreaks(entryId);
}
void CPhonebookEntry::SetCompanyId(std::string companyId)
{
    m_companyId = WithoutLineBreaks(companyId);
}

uint32_t CPhonebookEntry::SetFlag(uint32_t flag)
{
    const uint32_t former = m_flag;
    m_flag = flag;
    return former;
}

int CPhonebookEntry::GetNumUploadBytes(const std::string& nick, const std::string& voiceNumber)
{
    // The number counts as stored, blanks and plus sign included, and an odd length rounds up.
    // "+4670123456" has 11 characters and takes (11 + 1) / 2 = 6 bytes; with the nick "Anna" the
    // total is 6 + 4 + 3 = 13.
    return (Length(voiceNumber) + 1) / 2 + Length(nick) + 3;
}

std::string CPhonebookEntry::Normalize(const std::string& number)
{
    std::string normalized;
    for (char c : number) {
        // Other characters are dropped and the order is kept: with the default set, "(0)8-12 34"
        // becomes "081234".
        if (s_sValidNormalizedNumberChars.find(c) != std::string::npos) normalized += c;
    }
    return normalized;
}

// An empty number passes here; CheckNumberLengthOK is the check that refuses it.
bool CPhonebookEntry::CheckValidCharsOK(const std::string& number)
{
    return number.find_first_not_of(s_sValidNumberChars) == std::string::npos;
}

bool CPhonebookEntry::CheckNumberLengthOK(const std::string& number)
{
    // The minimum counts normalised characters, the maximum counts them as typed. So "1 2" fails
    // with only two digits, and eleven digits separated by single blanks fail with 21 characters.
    return Length(Normalize(number)) >= s_numMinChars && Length(number) <= s_numMaxChars;
}

bool CPhonebookEntry::CheckSyntaxOK(const std::string& number)
{
    const std::string normalized = Normalize(number);
    // Searching the normalised text lets " +46" pass, since its blank is gone. "46+7" fails
    // because the plus is at position 2, and "+46+7" because a second one follows.
    const size_t plus = normalized.find('+');
    return plus == std::string::npos ||
           (plus == 0 && normalized.find('+', 1) == std::string::npos);
}

bool CPhonebookEntry::CheckNickLengthOK(const std::string& nick)
{
    return Length(nick) >= s_numMinNickLength && Length(nick) <= s_numMaxNickLength;
}

bool CPhonebookEntry::CheckLastNameLengthOK(const std::string& lastName)
{
    // With a minimum of 0 an empty last name is accepted, whereas a nick needs at least one
    // character.
    return Length(lastName) >= s_numMinLastNameLength &&
           Length(lastName) <= s_numMaxLastNameLength;
}

void CPhonebookEntry::SetValidNumberChars(const std::string& chars) { s_sValidNumberChars = chars; }

void CPhonebookEntry::SetValidNormalizedNumberChars(const std::string& chars)
{
    s_sValidNormalizedNumberChars = chars;
}

std::string CPhonebookEntry::WithoutLineBreaks(const std::string& text)
{
    std::string result = text;
    // A carriage return followed by a line feed becomes two blanks, not one.
    std::replace_if(result.begin(), result.end(), [](char c) { return c == '\r' || c == '\n'; },
                    ' ');
    return result;
}
