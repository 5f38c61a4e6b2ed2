#include "platform/ui/ReadableFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include <algorithm>
#include <map>
#include <mutex>

namespace platform::ui {

namespace {

enum class Kind { Sans, Serif, Fixed };

// A family the program names, with the look a replacement keeps.
struct NamedFamily {
    const char* family;
    Kind kind;
    QFont::Weight weight;   // the replacement is at least this heavy
    QFont::Stretch stretch; // the replacement's width; AnyStretch: as asked
};

constexpr NamedFamily kNamedFamilies[] = {
    {"Impact", Kind::Sans, QFont::Black, QFont::Condensed},
    {"Arial", Kind::Sans, QFont::Thin, QFont::AnyStretch},
    {"MS Sans Serif", Kind::Sans, QFont::Thin, QFont::AnyStretch},
    {"Tahoma", Kind::Sans, QFont::Thin, QFont::AnyStretch},
    {"Times New Roman", Kind::Serif, QFont::Thin, QFont::AnyStretch},
    {"Courier", Kind::Fixed, QFont::Thin, QFont::AnyStretch},
    {"Courier New", Kind::Fixed, QFont::Thin, QFont::AnyStretch},
};

// fontconfig's generic family of each kind, with Qt's hint for it.
struct Generic {
    Kind kind;
    const char* family;
    QFont::StyleHint hint;
};

constexpr Generic kGenerics[] = {
    {Kind::Sans, "sans-serif", QFont::SansSerif},
    {Kind::Serif, "serif", QFont::Serif},
    {Kind::Fixed, "monospace", QFont::TypeWriter},
};

// Letters and digits, and the Windows-1252 punctuation a symbol font laid
// out as Latin-1 lacks.
const QString& Probe()
{
    static const QString probe = QStringLiteral("AZaz09") + QChar(0x2018) + QChar(0x2019) + QChar(0x201C) +
                                 QChar(0x201D) + QChar(0x2013) + QChar(0x20AC);
    return probe;
}

const NamedFamily* Named(const QString& family)
{
    const auto* found = std::find_if(std::begin(kNamedFamilies), std::end(kNamedFamilies),
                                     [&](const NamedFamily& named) {
                                         return family.compare(QLatin1String(named.family), Qt::CaseInsensitive) == 0;
                                     });
    return found != std::end(kNamedFamilies) ? found : nullptr;
}

Kind KindOf(const QFont& font)
{
    if (const NamedFamily* named = Named(font.family())) return named->kind;
    switch (font.styleHint()) {
    case QFont::Serif: return Kind::Serif;
    case QFont::TypeWriter:
    case QFont::Monospace: return Kind::Fixed;
    default: return font.fixedPitch() ? Kind::Fixed : Kind::Sans;
    }
}

// A family that writes text for the font's kind: the kind's generic family
// first, then any family of the database (of fixed pitch for that kind); ""
// when none does.
QString ReadableFamily(const QFont& requested, Kind kind)
{
    for (const Generic& generic : kGenerics) {
        if (generic.kind != kind) continue;
        QFont candidate(requested);
        candidate.setFamily(QLatin1String(generic.family));
        candidate.setStyleHint(generic.hint);
        if (WritesText(candidate)) return QFontInfo(candidate).family();
    }
    for (const QString& family : QFontDatabase::families(QFontDatabase::Latin)) {
        if ((kind == Kind::Fixed) != QFontDatabase::isFixedPitch(family)) continue;
        QFont candidate(requested);
        candidate.setFamily(family);
        if (WritesText(candidate)) return family;
    }
    return {};
}

// The family to draw the requested one with: its own when it writes text.
QString ChosenFamily(const QFont& requested)
{
    static std::mutex lock;
    static std::map<std::pair<QString, Kind>, QString> chosen;
    const Kind kind = KindOf(requested);
    const std::pair key(requested.family(), kind);
    std::lock_guard guard(lock);
    if (const auto known = chosen.find(key); known != chosen.end()) return known->second;
    QString family = requested.family();
    if (!WritesText(requested)) {
        const QString readable = ReadableFamily(requested, kind);
        if (!readable.isEmpty()) family = readable;
    }
    chosen.emplace(key, family);
    return family;
}

}  // namespace

bool WritesText(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::Latin);
    if (!raw.isValid()) return false;
    const QString& probe = Probe();
    return std::all_of(probe.begin(), probe.end(), [&](QChar c) { return raw.supportsCharacter(c); });
}

QFont ReadableFont(const QFont& requested)
{
    const QString family = ChosenFamily(requested);
    if (family == requested.family()) return requested;
    QFont readable(requested);
    readable.setFamily(family);
    if (const NamedFamily* named = Named(requested.family())) {
        readable.setWeight(std::max(requested.weight(), named->weight));
        if (named->stretch != QFont::AnyStretch &&
            (requested.stretch() == QFont::AnyStretch || requested.stretch() == QFont::Unstretched))
            readable.setStretch(named->stretch);
    }
    return readable;
}

QFont ReadableFont(const QString& family)
{
    return ReadableFont(QFont(family));
}

}  // namespace platform::ui
