// One person of the master phonebook and what that person may do with a unit.
//
// A CPhonebookEntry is a person whose number can be uploaded into a unit's
// own phonebook; CPhonebookEntryAttributes holds the six permission flags
// (voice calls, single positions, tracking, and which alarms the person
// receives). The entry knows the bytes it takes in a unit's phonebook, and
// the static checks validate what the operator types before an entry is
// added or changed.
//
// Invariants:
// - The four-text constructor cuts nick, voice number and last name to their
//   maximum lengths; the setters keep the length given.
// - No text of an entry holds a carriage return or a line feed: each one is
//   stored as a blank, because the phonebook file keeps one value per line
//   and a line break would split the entry's card when it is read back.
// - GetPhonebookEntryId never gives an empty text: without a stored text it
//   gives the identifier's 16-digit form.
#pragma once

#include "platform/datetime/COleDateTime.h"
#include "shared/ids/Cint64.h"
#include "shared/ids/OrbelCollection.h"

#include <cstdint>
#include <string>

class CPhonebookEntryAttributes {
public:
    CPhonebookEntryAttributes() = default;  // allow voice only
    virtual ~CPhonebookEntryAttributes() = default;
    CPhonebookEntryAttributes(const CPhonebookEntryAttributes&) = default;
    CPhonebookEntryAttributes& operator=(const CPhonebookEntryAttributes&) = default;

    // Note the order: SOS before geofence.
    void SetAttributes(bool allowVoice, bool allowSpot, bool allowTrack, bool sendSOS,
                       bool sendGeofence, bool orbelWarnings);
    void GetAttributes(bool& allowVoice, bool& allowSpot, bool& allowTrack, bool& sendSOS,
                       bool& sendGeofence, bool& orbelWarnings) const;

    bool GetAllowVoice() const { return m_allowVoice; }
    void SetAllowVoice(bool value) { m_allowVoice = value; }
    bool GetAllowSpot() const { return m_allowSpot; }
    void SetAllowSpot(bool value) { m_allowSpot = value; }
    bool GetAllowTrack() const { return m_allowTrack; }
    void SetAllowTrack(bool value) { m_allowTrack = value; }
    bool GetSendGeofence() const { return m_sendGeofence; }
    void SetSendGeofence(bool value) { m_sendGeofence = value; }
    bool GetSendSOS() const { return m_sendSOS; }
    void SetSendSOS(bool value) { m_sendSOS = value; }
    bool GetOrbelWarnings() const { return m_orbelWarnings; }
    void SetOrbelWarnings(bool value) { m_orbelWarnings = value; }

    bool operator==(const CPhonebookEntryAttributes& other) const;

private:
    bool m_allowVoice = true;
    bool m_allowSpot = false;
    bool m_allowTrack = false;
    bool m_sendGeofence = false;
    bool m_sendSOS = false;
    bool m_orbelWarnings = false;
};

class CPhonebookEntry : public IOrbelCollectionItem {
public:
    static constexpr int s_numMinChars = 3;
    static constexpr int s_numMaxChars = 20;
    static constexpr int s_numMinNickLength = 1;
    static constexpr int s_numMaxNickLength = 16;
    static constexpr int s_numMinLastNameLength = 0;
    static constexpr int s_numMaxLastNameLength = 255;

    CPhonebookEntry();
    // Texts cut to their maximum lengths; the entry id text is the id's.
    CPhonebookEntry(const Cint64& id, const std::string& nick, const std::string& voiceNumber,
                    const std::string& lastName);
    CPhonebookEntry(const CPhonebookEntry&) = default;
    CPhonebookEntry& operator=(const CPhonebookEntry&) = default;
    ~CPhonebookEntry() override = default;

    // IOrbelCollectionItem
    Cint64 GetItemId() override { return m_id; }
    std::string GetItemName() override { return m_nick; }
    int GetNumUploadBytes() const override;

    Cint64 GetID() const { return m_id; }
    const std::string& GetNick() const { return m_nick; }
    const std::string& GetFirstName() const { return m_firstName; }
    const std::string& GetLastName() const { return m_lastName; }
    const std::string& GetVoiceNumber() const { return m_voiceNumber; }
    const std::string& GetDataNumber() const { return m_dataNumber; }
    const std::string& GetDescription() const { return m_description; }
    CPhonebookEntryAttributes GetAttributes() const { return m_attributes; }
    COleDateTime GetCreationTime() const { return m_creationTime; }
    COleDateTime GetDeletionTime() const { return m_deletionTime; }
    const std::string& GetCompanyId() const { return m_companyId; }
    std::string GetPhonebookEntryId() const;
    bool IsFlagged() const { return m_flag != 0; }

    void SetNick(const std::string& nick);
    void SetFirstName(const std::string& firstName);
    void SetLastName(const std::string& lastName);
    void SetVoiceNumber(const std::string& voiceNumber);
    void SetDataNumber(const std::string& dataNumber);
    void SetDescription(const std::string& description);
    void SetPhonebookEntryId(const std::string& entryId);
    void SetCompanyId(std::string companyId);
    void SetCreationTime(const COleDateTime& time) { m_creationTime = time; }
    void SetDeletionTime(const COleDateTime& time) { m_deletionTime = time; }
    void SetAttributes(const CPhonebookEntryAttributes& attributes) { m_attributes = attributes; }
    // Returns the former flag.
    uint32_t SetFlag(uint32_t flag);

    // (voice number length + 1) / 2 + nick length + 3: digits are packed two
    // to a byte, the nick takes a byte a character, three bytes of overhead.
    static int GetNumUploadBytes(const std::string& nick, const std::string& voiceNumber);
    // The characters of the number that are valid in a normalised number.
    static std::string Normalize(const std::string& number);
    static bool CheckValidCharsOK(const std::string& number);
    static bool CheckNumberLengthOK(const std::string& number);
    // No plus sign, or exactly one as the first character (after normalising).
    static bool CheckSyntaxOK(const std::string& number);
    static bool CheckNickLengthOK(const std::string& nick);
    static bool CheckLastNameLengthOK(const std::string& lastName);
    static void SetValidNumberChars(const std::string& chars);
    static void SetValidNormalizedNumberChars(const std::string& chars);

    // The text with each carriage return and line feed replaced by a blank.
    static std::string WithoutLineBreaks(const std::string& text);

private:
    static std::string s_sValidNumberChars;
    static std::string s_sValidNormalizedNumberChars;

    Cint64 m_id;
    CPhonebookEntryAttributes m_attributes;
    std::string m_phonebookEntryId;
    std::string m_companyId = "n/a";
    std::string m_nick;
    std::string m_firstName;
    std::string m_lastName;
    std::string m_voiceNumber;
    std::string m_dataNumber;
    std::string m_description;
    uint32_t m_flag = 0;
    COleDateTime m_creationTime;
    COleDateTime m_deletionTime;
};
