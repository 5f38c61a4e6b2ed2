// The master phonebook's file format: plain-text vCards, version 2.1, one
// card per phonebook entry.
//
// A card is a fixed set of properties; each property knows its name, writes
// its own line ("NAME:value") and parses the rest of a line read back. A
// card carries the entry's identifier (UID), last name (FN), nick
// (NICKNAME), voice number (TEL;CELL) and its six permission flags in two
// extension properties. As written:
//
//   BEGIN:VCARD
//   VERSION:2.1
//   FN:<last name>
//   NICKNAME:<nick>
//   TEL;CELL:<voice number>
//   UID:<16 hexadecimal digits>
//   X-MIRAVEL-ATTRIBUTES;TROVEX:AllowVoice=True;Spot=False;Track=False;SOS=False;Geofence=False
//   X-MIRAVEL-ATTRIBUTES;ORBEL:OrbelWarnings=False
//   END:VCARD
//
// Lines end in CR LF; cards follow one another without blank lines. Values
// are not escaped, quoted or folded, so a value never holds a line break:
// the writer puts a blank in place of each one.
//
// Reading is a small state machine over lines: outside a card every line is
// skipped until one is exactly "BEGIN:VCARD"; inside a card, a line exactly
// "END:VCARD" completes it, a line whose name (before the first colon,
// trimmed, upper-cased) is one of the card's properties is parsed by that
// property, and every other line is ignored. Reaching the end of the text
// inside a card gives false with what was parsed kept in the card, and the
// card says that it was begun, so the reader can report the cut card.
#pragma once

#include "shared/phonebook/PhonebookEntry.h"

#include <span>
#include <string>
#include <string_view>

// The lines of a text, one at a time, without their "\n" or "\r\n" ends, as
// a text-mode file hands them out.
class CTextLines {
public:
    explicit CTextLines(std::string_view text) : m_text(text) {}
    // False when no text is left.
    bool ReadLine(std::string& line);

private:
    std::string_view m_text;
    size_t m_position = 0;
};

class CAnyVCProperty {
public:
    static constexpr const char* s_sColonDelimiter = ":";
    static constexpr const char* s_sSemiColonDelimiter = ";";
    static constexpr const char* s_sTrue = "True";
    static constexpr const char* s_sFalse = "False";

    virtual ~CAnyVCProperty() = default;
    // The property's name, a colon and its value text.
    virtual std::string GetTextLine() const;
    virtual std::string GetName() const = 0;
    // Takes the part of a line from its first colon on (the colon included).
    virtual bool Parse(const std::string& rest) = 0;

    const std::string& GetValue() const { return m_value; }

protected:
    std::string m_value;
};

// A property whose whole value follows the colon (VERSION, UID, FN, NICKNAME).
class CVCFValueProperty : public CAnyVCProperty {
public:
    explicit CVCFValueProperty(const char* name, std::string value = {});
    std::string GetName() const override { return m_name; }
    // Empty rest, or nothing after the one leading colon: false, unchanged.
    bool Parse(const std::string& rest) override;

private:
    const char* m_name;
};

class CVCFVersion : public CVCFValueProperty {
public:
    explicit CVCFVersion(std::string value = {}) : CVCFValueProperty("VERSION", std::move(value)) {}
};
class CVCFUid : public CVCFValueProperty {
public:
    explicit CVCFUid(std::string value = {}) : CVCFValueProperty("UID", std::move(value)) {}
};
class CVCFFormattedName : public CVCFValueProperty {
public:
    explicit CVCFFormattedName(std::string value = {}) : CVCFValueProperty("FN", std::move(value)) {}
};
class CVCFNickName : public CVCFValueProperty {
public:
    explicit CVCFNickName(std::string value = {})
        : CVCFValueProperty("NICKNAME", std::move(value))
    {
    }
};

// TEL;CELL: the value is the text after the last colon or semicolon.
class CVCFTelephoneNumber : public CAnyVCProperty {
public:
    explicit CVCFTelephoneNumber(std::string value = {});
    std::string GetName() const override { return "TEL;CELL"; }
    bool Parse(const std::string& rest) override;
};

// A property whose value is a list of "Name=True|False" pieces, each naming
// one permission flag. Which flags, in which order, and whether "False"
// clears a flag is the subclass's table.
class CVCFAttributeProperty : public CAnyVCProperty {
public:
    struct Flag {
        const char* name;
        bool (CPhonebookEntryAttributes::*get)() const;
        void (CPhonebookEntryAttributes::*set)(bool);
    };

    // Splits the rest at colons and semicolons; a piece that begins with a
    // flag's name (first match in table order) sets the flag when it ends in
    // "True" and, when the property clears, clears it when it ends in
    // "False". True when the value text (the rest after its colon) is not
    // empty.
    bool Parse(const std::string& rest) override;

    const CPhonebookEntryAttributes& GetFlags() const { return m_flags; }

protected:
    CVCFAttributeProperty(std::span<const Flag> table, bool falseClears,
                          const CPhonebookEntryAttributes& flags);

private:
    void BuildValueText();
    void ParsePiece(std::string_view piece);

    std::span<const Flag> m_table;
    bool m_falseClears;
    CPhonebookEntryAttributes m_flags;
};

class CVCFTrovexAttributes : public CVCFAttributeProperty {
public:
    CVCFTrovexAttributes();  // allow voice only, no value text
    // Note the order: SOS before geofence.
    CVCFTrovexAttributes(bool allowVoice, bool allowSpot, bool allowTrack, bool sendSOS,
                         bool sendGeofence);
    std::string GetName() const override { return "X-MIRAVEL-ATTRIBUTES;TROVEX"; }

    bool GetAllowVoice() const { return GetFlags().GetAllowVoice(); }
    bool GetAllowSpot() const { return GetFlags().GetAllowSpot(); }
    bool GetAllowTrack() const { return GetFlags().GetAllowTrack(); }
    bool GetSendGeofence() const { return GetFlags().GetSendGeofence(); }
    bool GetSendSOS() const { return GetFlags().GetSendSOS(); }
};

class CVCFOrbelAttributes : public CVCFAttributeProperty {
public:
    CVCFOrbelAttributes();  // warnings clear, no value text
    explicit CVCFOrbelAttributes(bool orbelWarnings);
    std::string GetName() const override { return "X-MIRAVEL-ATTRIBUTES;ORBEL"; }

    bool GetOrbelWarnings() const { return GetFlags().GetOrbelWarnings(); }
};

class CVCard {
public:
    static constexpr const char* s_sBeginDelimiter = "BEGIN:VCARD";
    static constexpr const char* s_sEndDelimiter = "END:VCARD";
    static constexpr const char* s_sLineEndTextMode = "\n";
    static constexpr const char* s_sLineEndBinaryMode = "\r\n";
    static constexpr const char* s_sVersion = "2.1";

    CVCard() = default;
    CVCard(const std::string& uid, const std::string& nick, const std::string& formattedName,
           const std::string& voiceNumber, const CPhonebookEntryAttributes& attributes);

    // Appends the card's lines, each ended by CR LF, to text.
    void WriteToText(std::string& text) const;
    // Reads the next card from lines; false when they end before its end line.
    bool ReadFromLines(CTextLines& lines);
    // Whether the last read met a begin line: after a false read, the lines
    // ended inside a card (cut short) rather than between cards.
    bool HasBegun() const { return m_begun; }

    const std::string& GetUID() const { return m_uid.GetValue(); }
    const std::string& GetFormattedName() const { return m_formattedName.GetValue(); }
    const std::string& GetNickName() const { return m_nickName.GetValue(); }
    const std::string& GetVoiceNumber() const { return m_telephone.GetValue(); }
    const std::string& GetVersion() const { return m_version.GetValue(); }
    CPhonebookEntryAttributes GetAttributes() const;

    // Trims white space at both ends and converts to upper case.
    static void Normalize(std::string& name);

protected:
    // The card's text, each line followed by lineEnd.
    std::string GetDataStream(const char* lineEnd = s_sLineEndTextMode) const;

private:
    void ParseLine(const std::string& line);

    CVCFUid m_uid;
    CVCFFormattedName m_formattedName;
    CVCFNickName m_nickName;
    CVCFTelephoneNumber m_telephone;
    CVCFVersion m_version;
    CVCFTrovexAttributes m_trovex;
    CVCFOrbelAttributes m_orbel;
    bool m_begun = false;
};
