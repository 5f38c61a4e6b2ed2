/*
 * Reads RTF in one pass into paragraphs of styled runs. Each character or control word acts on the
 * formatting state on top of a stack, which opening a group copies and closing it drops. The
 * state's destination decides whether text becomes body text, a font name, the end of a colour
 * entry, or nothing. Font and colour numbers are resolved as each body character arrives, so the
 * tables must come before the text that uses them. Malformed input raises no error: surplus
 * braces, unknown words and undefined numbers are passed over.
 */
#include "platform/text/RtfReader.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace platform {

namespace {

// RTF sizes count half points, so 24 is 12 points.
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxWordLength = 32;
constexpr int kMaxParameterDigits = 10;
// Large enough for the values used here, yet small enough that one more "times ten plus digit"
// can't overflow a long and the result fits an int.
constexpr long kMaxParameter = 1L << 20;
constexpr int kMaxHalfPoints = 400;

// Where the text of a group goes.
enum class Destination { Body, FontTable, ColourTable, Skipped };

struct GroupState {
    Destination destination = Destination::Body;
    int font = 0;
    int halfPoints = kDefaultHalfPoints;
    int colour = 0;
    bool bold = false;
    bool italic = false;
    RtfAlignment alignment = RtfAlignment::Left;
};

// The reader's state machine: groups push and pop a formatting state,
// control words change it, text goes to the current destination.
class Reader {
public:
    // The base state belongs to no group. CloseGroup never pops it, so State() always has an
    // element to return.
    explicit Reader(std::string_view rtf) : m_in(rtf) { m_stack.push_back({}); }

    RtfDocument Read()
    {
        while (m_pos < m_in.size()) Step();
        // Text after the last \par still makes a paragraph; an empty rest makes none.
        if (!m_paragraph.runs.empty()) EndParagraph();
        // Moves the result out, so a Reader is good for one Read.
        return std::move(m_doc);
    }

private:
    GroupState& State() { return m_stack.back(); }

    void Step()
    {
        const char c = m_in[m_pos++];
        switch (c) {
        case '{': OpenGroup(); break;
        case '}': CloseGroup(); break;
        case '\\': Control(); break;
        case '\r':
        case '\n': break;
        default: Text(c); break;
        }
    }

    void OpenGroup()
    {
        ++m_depth;
        // Groups nested too deeply are counted but get no state of their own: they share that of
        // the deepest group on the stack, which bounds its size. CloseGroup tests the same
        // condition before it lowers the depth, so every pop matches a push.
        if (m_depth < kRtfMaxDepth) m_stack.push_back(State());
    }

    void CloseGroup()
    {
        if (m_depth == 0) return;  // a surplus closing brace
        if (m_depth < kRtfMaxDepth) {
            // Keeps a font name whose closing semicolon is missing. It has to be checked before
            // the pop, while the group's destination is still on top.
            if (State().destination == Destination::FontTable) FinishFontName();
            m_stack.pop_back();
        }
        --m_depth;
    }

    void Control()
    {
        if (m_pos >= m_in.size()) return;
        const char c = m_in[m_pos];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            Word();
            return;
        }
        ++m_pos;
        switch (c) {
        case '\\':
        case '{':
        case '}': Text(c); break;
        case '\'': Hex(); break;
        // Marks the rest of this group as skipped. Groups opened inside copy the mark, and it goes
        // away when the group closes.
        case '*': State().destination = Destination::Skipped; break;
        default: break;  // other control symbols carry nothing we show
        }
    }

    void Hex()
    {
        int value = 0;
        int digits = 0;
        while (digits < 2 && m_pos < m_in.size() && std::isxdigit(static_cast<unsigned char>(m_in[m_pos]))) {
            const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(m_in[m_pos++])));
            // For \'e9 this gives 14 * 16 + 9 = 233. The byte is passed on as it is, without
            // character set conversion.
            value = value * 16 + (d <= '9' ? d - '0' : d - 'a' + 10);
            ++digits;
        }
        if (digits > 0) Text(static_cast<char>(value));  // an incomplete escape gives nothing
    }

    void Word()
    {
        std::string word;
        while (m_pos < m_in.size() && std::isalpha(static_cast<unsigned char>(m_in[m_pos]))) {
            // Letters past the limit are still consumed, or they would show up as text.
            if (static_cast<int>(word.size()) < kMaxWordLength) word += m_in[m_pos];
            ++m_pos;
        }
        bool hasParameter = false;
        bool negative = false;
        long parameter = 0;
        if (m_pos < m_in.size() && m_in[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        int digits = 0;
        while (m_pos < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in[m_pos]))) {
            // The value stops at kMaxParameter, and further digits are consumed without effect.
            if (digits++ < kMaxParameterDigits) parameter = std::min(kMaxParameter, parameter * 10 + (m_in[m_pos] - '0'));
            hasParameter = true;
            ++m_pos;
        }
        if (negative) parameter = -parameter;
        // Only one space is taken: in "\b  x" the second one is text.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos;  // the delimiting space belongs to the word
        Apply(word, hasParameter, static_cast<int>(parameter));
    }

    void Apply(const std::string& word, bool hasParameter, int parameter)
    {
        GroupState& s = State();
        if (word == "fonttbl") {
            s.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            s.destination = Destination::ColourTable;
            m_pendingColour = {};
        } else if (word == "par") {
            if (s.destination == Destination::Body) EndParagraph();
        } else if (word == "pard") {
            // Alignment is the only paragraph property kept, so it is all there is to reset; fonts
            // and styles stay.
            s.alignment = RtfAlignment::Left;
        } else if (word == "qc") {
            s.alignment = RtfAlignment::Centre;
        } else if (word == "plain") {
            s.font = 0;
            s.halfPoints = kDefaultHalfPoints;
            s.colour = 0;
            s.bold = s.italic = false;
        } else if (word == "f") {
            if (s.destination == Destination::FontTable) {
                // Saves a name still open under the previous number. It must run first, because it
                // sets m_definingFont back to -1.
                FinishFontName();
                m_definingFont = parameter;
            } else {
                s.font = parameter;
            }
        } else if (word == "fs") {
            // \fs0 gives 1, \fs900 gives 400, and \fs without a number gives the default.
            s.halfPoints = hasParameter ? std::clamp(parameter, 1, kMaxHalfPoints) : kDefaultHalfPoints;
        } else if (word == "cf") {
            s.colour = std::max(0, parameter);
        } else if (word == "b") {
            // \b and \b1 switch on, \b0 switches off; hasParameter tells \b from \b0, as both
            // arrive with 0.
            s.bold = !hasParameter || parameter != 0;
        } else if (word == "i") {
            s.italic = !hasParameter || parameter != 0;
        } else if (s.destination == Destination::ColourTable) {
            // Clamped before narrowing: 300 becomes 255, where a bare cast would wrap to 44.
            const auto component = static_cast<std::uint8_t>(std::clamp(parameter, 0, 255));
            if (word == "red") m_pendingColour.red = component;
            if (word == "green") m_pendingColour.green = component;
            if (word == "blue") m_pendingColour.blue = component;
        }
        // Any other control word is skipped.
    }

    void Text(char c)
    {
        switch (State().destination) {
        case Destination::Skipped: return;
        case Destination::FontTable:
            if (c == ';') FinishFontName();
            else m_fontName += c;
            return;
        case Destination::ColourTable:
            if (c == ';') {
                // Each semicolon ends an entry, even one without components. In
                // "{\colortbl;\red255;}" the empty entry is number 0, so \cf1 means the red one.
                m_colours.push_back(m_pendingColour);
                m_pendingColour = {};
            }
            return;
        case Destination::Body: AddToRun(c); return;
        }
    }

    void FinishFontName()
    {
        // Text with no font number pending is dropped. A number defined twice keeps the later
        // name.
        if (m_definingFont >= 0 && !m_fontName.empty()) m_fonts[m_definingFont] = m_fontName;
        m_fontName.clear();
        m_definingFont = -1;
    }

    RtfRun StyledRun() const
    {
        const GroupState& s = m_stack.back();
        RtfRun run;
        const auto font = m_fonts.find(s.font);
        if (font != m_fonts.end()) run.font = font->second;
        run.halfPoints = s.halfPoints;
        // Colour 0 and numbers outside the table leave the run's colour at its default.
        if (s.colour > 0 && s.colour < static_cast<int>(m_colours.size())) run.colour = m_colours[s.colour];
        run.bold = s.bold;
        run.italic = s.italic;
        return run;
    }

    void AddToRun(char c)
    {
        RtfRun styled = StyledRun();
        // Set with every character, so the state at the paragraph's last character decides.
        m_paragraph.alignment = State().alignment;
        // Compares resolved styles, not numbers or groups: a group that changes nothing, or
        // another font number with the same name, continues the run.
        if (m_paragraph.runs.empty() || !SameStyle(m_paragraph.runs.back(), styled)) {
            m_paragraph.runs.push_back(std::move(styled));
        }
        m_paragraph.runs.back().text += c;
    }

    static bool SameStyle(const RtfRun& a, const RtfRun& b)
    {
        return a.font == b.font && a.halfPoints == b.halfPoints && a.colour == b.colour && a.bold == b.bold &&
               a.italic == b.italic;
    }

    void EndParagraph()
    {
        // An empty paragraph has had no character to set its alignment, so it takes the current
        // one.
        if (m_paragraph.runs.empty()) m_paragraph.alignment = State().alignment;
        m_doc.paragraphs.push_back(std::move(m_paragraph));
        // Moving empties the runs but would leave the alignment behind for the next paragraph.
        m_paragraph = {};
    }

    std::string_view m_in;
    std::size_t m_pos = 0;
    // Counts every open group, including those too deep to have an entry in m_stack.
    int m_depth = 0;
    std::vector<GroupState> m_stack;
    std::map<int, std::string> m_fonts;
    // Number of the font whose name is being collected; -1 when there is none.
    int m_definingFont = -1;
    std::string m_fontName;
    std::vector<RtfColour> m_colours;
    RtfColour m_pendingColour;
    RtfParagraph m_paragraph;
    RtfDocument m_doc;
};

}  // namespace

std::string RtfParagraph::Text() const
{
    std::string text;
    for (const RtfRun& run : runs) text += run.text;
    return text;
}

std::string RtfDocument::Text() const
{
    std::string text;
    // Every paragraph ends with a newline, the last one too.
    for (const RtfParagraph& paragraph : paragraphs) text += paragraph.Text() + "\n";
    return text;
}

RtfDocument ReadRtf(std::string_view rtf)
{
    return Reader(rtf).Read();
}

}  // namespace platform
