// Edit boxes that accept only what their settings allow.
//
// Each box checks its whole text after every keystroke (and every paste):
// a text its rule refuses leaves the box as it was. Rules:
// - CStrictEdit: a maximum length and either a list of allowed characters
//   or a range of them (SetValid); without either, every character.
// - CGorvAlphanumericEdit: a maximum length (0: none) and a list of refused
//   characters. CValidatingAlphanumericEdit switches it to phone numbers:
//   then only the phone characters are accepted.
// - CGorvNumericEdit: a number with at most N whole digits and D decimal
//   places, a leading minus sign unless AllowNegative(false); a mask such as
//   "##.#" or "#####" sets both counts ('#' a digit, '.' the decimal point).
//   A partly typed number ("", "-", "12.") is accepted.
// - CGorvMaskedEdit: one character per mask position: '#' a digit, '?' a
//   letter, 'A' a letter or digit, '&' any character; any other mask
//   character is a literal, which the box inserts itself when the user types
//   the next character instead. An empty mask accepts everything.
//
// Invariants: texts at the interface are Windows-1252 bytes; character lists
// are compared as the characters they stand for.
#pragma once

#include <QLineEdit>

#include <string>

namespace platform::ui {

// The edit boxes' shared mechanism: a validator that asks the box.
class CRuleEdit : public QLineEdit {
public:
    explicit CRuleEdit(QWidget* parent = nullptr);

    // The box's text as Windows-1252 bytes, and setting it unchecked.
    std::string GetText() const;
    void SetText(const std::string& text);

    // Sets the text when the rule accepts it completely; false otherwise.
    bool TrySetText(const std::string& text);

    enum class Verdict { Refused, Partial, Complete };
    // The rule; may insert characters into text (moving the cursor pos).
    virtual Verdict Check(QString& text, int& pos) const = 0;

protected:
    // The limit as QLineEdit keeps it; 0 means none.
    void SetLengthLimit(int maxCharacters);
};

class CStrictEdit : public CRuleEdit {
public:
    explicit CStrictEdit(QWidget* parent = nullptr);

    void SetMaxCharacters(int maxCharacters);
    void SetValid(const std::string& characters);
    void SetValid(char first, char last);

    Verdict Check(QString& text, int& pos) const override;

private:
    enum class Mode { Any, List, Range };
    Mode m_mode = Mode::Any;
    QString m_valid;
    QChar m_first;
    QChar m_last;
};

class CGorvAlphanumericEdit : public CRuleEdit {
public:
    explicit CGorvAlphanumericEdit(int maxCharacters = 0, const std::string& refused = std::string(),
                                   QWidget* parent = nullptr);

    void SetMaxCharacters(int maxCharacters);

    Verdict Check(QString& text, int& pos) const override;

protected:
    QString m_refused;
    bool m_phoneOnly = false;
};

class CValidatingAlphanumericEdit : public CGorvAlphanumericEdit {
public:
    // What a phone number may hold.
    static constexpr const char* kPhoneCharacters = "0123456789+*# ";

    using CGorvAlphanumericEdit::CGorvAlphanumericEdit;

    void SetPhoneCharacters(bool phoneOnly = true);
};

class CGorvNumericEdit : public CRuleEdit {
public:
    explicit CGorvNumericEdit(int wholeDigits = 9, int decimalPlaces = 4, QWidget* parent = nullptr);

    void AllowNegative(bool allow);
    void SetMask(const std::string& mask);
    int GetWholeDigits() const { return m_wholeDigits; }
    int GetDecimalPlaces() const { return m_decimalPlaces; }

    Verdict Check(QString& text, int& pos) const override;

private:
    int m_wholeDigits;
    int m_decimalPlaces;
    bool m_negative = true;
};

class CGorvMaskedEdit : public CRuleEdit {
public:
    explicit CGorvMaskedEdit(const std::string& mask = std::string(), QWidget* parent = nullptr);

    void SetMask(const std::string& mask);
    const QString& GetMask() const { return m_mask; }

    Verdict Check(QString& text, int& pos) const override;

private:
    QString m_mask;
};

}  // namespace platform::ui
