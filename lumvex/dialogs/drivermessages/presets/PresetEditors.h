// The two preset lists' editing rules, without a window.
//
// Preset send texts (CPresetSendTexts): the document's ordered list of texts
// the office picks from, edited in place; shown sorted (alphabetical, the
// preference "PresetMessagesSortType" 0) or in list order (manual, 1). Up
// and Down only in manual order. Texts up to 160 characters.
//
// Driver presets (CDriverPresetEditor): a working copy of the 32 numbered
// texts a driver can send, each a reply or a report; rows "%02d. %s". The
// document's collection changes only when OK is confirmed, because changed
// presets go to every unit at its next data call. Texts up to 24 characters.
#pragma once

#include "comms/sms/DriverPresets.h"

#include <string>
#include <vector>

class COrbelPrefs;

namespace drivermessages {

// The images of both lists.
enum PresetImage { kPresetImageEmpty = 0, kPresetImageReport = 1, kPresetImageReply = 2, kPresetImageSendText = 3 };

struct PresetRow {
    std::string shown;
    int index;  // into the list or the collection
    int image;
};

struct PresetButtons {
    bool edit = false;
    bool remove = false;
    bool up = false;
    bool down = false;
    bool kind = false;  // the reply / report radio buttons
};

class CPresetSendTexts {
public:
    static constexpr int kTextLimit = 160;

    CPresetSendTexts(std::vector<std::string>& texts, COrbelPrefs& prefs);

    bool Alphabetical() const;
    // Stores the order in the preference.
    void SetAlphabetical(bool alphabetical);
    std::vector<PresetRow> Rows() const;
    PresetButtons ButtonsFor(int selected) const;  // -1: nothing selected
    const std::string& Text(int index) const { return m_texts.at(static_cast<std::size_t>(index)); }

    // A new text; its index, or -1 for an empty text (not added).
    int Add(const std::string& text);
    void Replace(int index, const std::string& text);
    void Remove(int index);
    // The moved text's new index (unchanged at an end).
    int MoveUp(int index);
    int MoveDown(int index);

private:
    std::vector<std::string>& m_texts;
    COrbelPrefs& m_prefs;
};

class CDriverPresetEditor {
public:
    static constexpr int kTextLimit = 24;
    static constexpr int kRows = CDriverPresetCollection::s_nPresetCount;
    static constexpr const char* kUploadQuestion =
        "All changes will be uploaded in the next call to each vehicle.\nDo you wish to proceed?";

    explicit CDriverPresetEditor(CDriverPresetCollection& document);

    PresetRow Row(int index) const;
    PresetButtons ButtonsFor(int selected) const;
    const CDriverPresetCollection& Working() const { return m_working; }
    bool IsReport(int index) const { return m_working.GetPreset(index).IsUnsolicitedPermitted(); }

    void Edit(int index, const std::string& text);
    void Clear(int index);
    // The moved preset's new row (unchanged at an end).
    int MoveUp(int index);
    int MoveDown(int index);
    void SetReport(int index, bool report);

    // OK: asks when anything changed; on Yes the document takes the working
    // copy, stamped. False when the changes were dropped.
    bool Confirm(const std::string& applicationName);

private:
    CDriverPresetCollection& m_document;
    CDriverPresetCollection m_working;
};

}  // namespace drivermessages
