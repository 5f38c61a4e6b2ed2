/*
 * Shows how units are drawn on the map and edits a private copy of those preferences, m_values,
 * which reaches the store only through UpdateVehiclePrefs. Controls are created first and looked
 * up later by numeric id, which serves as their object name. Size edits and check boxes lead to a
 * Rebuild method that reads the controls directly, while a colour choice goes into m_values first
 * and is painted from there. OnControlsLoaded runs each of these paths once, so the samples start
 * out matching the loaded values.
 */
#include "lumvex/dialogs/settings/preferences/pages/VehiclePage.h"

#include "lumvex/views/map/SymbolIcons.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ReadableFonts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>

using platform::ui::FromQt;
using prefsdlg::SVehiclePrefs;

namespace {

// The controls of one label group, in the order of SVehiclePrefs::ELabel.
struct SLabelIds {
    const char* group;
    // The ids do not ascend in member order: the first row has text 8730 but background 8728, so a
    // new row has to be filled in member by member, not by counting up.
    int textPicker, backPicker, size, spin, bold, italic, sample;
};
constexpr std::array<SLabelIds, SVehiclePrefs::eLabelCount> kLabelIds {{
    {"Real-Time Unit Label (Primary)", 8730, 8728, 8729, 8731, 8732, 8733, 8734},
    {"Real-Time Unit Label (Secondary)", 8722, 8720, 8721, 8723, 8724, 8725, 8726},
    {"Tracked Unit Label", 8740, 8739, 8741, 8738, 8735, 8736, 8737},
}};
constexpr int kSymbolSize = 8742;
constexpr int kSymbolSpin = 8727;
constexpr int kSymbolSample = 8765;

}  // namespace

// ---- Symbol sample ----

CSymbolSample::CSymbolSample(QWidget* parent) : QWidget(parent) { setObjectName(QString::number(kSymbolSample)); }

void CSymbolSample::SetHeight(int height)
{
    // sizeHint is computed from m_height, so the height is stored before updateGeometry makes the
    // layout ask for the hint again; update then repaints even if the size stays the same.
    m_height = height;
    updateGeometry();
    update();
}

QSize CSymbolSample::sizeHint() const
{
    // The height is normally negative, hence the abs. A height of -24 gives a side of 32, while
    // -10 would give 18 and is raised to the minimum of 24.
    const int side = std::max(24, std::abs(m_height) + 8);
    return {side, side};
}

void CSymbolSample::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    platform::SymbolStyle style;
    style.font = kFont;
    style.character = static_cast<std::uint8_t>(kSymbol);
    style.colour = platform::kBlack;
    // Turns pixels back into points by the same scale the map icons use: if 72 points come to 96
    // pixels, a height of -24 becomes 24 * 72 / 96 = 18 points.
    style.sizePoints = std::abs(m_height) * 72.0 / CSymbolIcons::PixelsFromPoints(72.0);
    CSymbolIcons::Instance().Draw(painter, QRectF(rect()).center(), style);
}

// ---- Page ----

CPrefsSubDialogVehicle::CPrefsSubDialogVehicle(COrbelPrefs& prefs, QWidget* parent) : CPrefsPage(prefs, parent)
{
    InitVehiclePrefs();
}

// Overwrites m_values in place, so the colour pointers held by the picker callbacks stay valid;
// controls that already exist are not refreshed here.
void CPrefsSubDialogVehicle::InitVehiclePrefs() { m_values = SVehiclePrefs::Read(m_prefs); }

void CPrefsSubDialogVehicle::UpdateVehiclePrefs() { m_values.Write(m_prefs); }

platform::ui::CXTColorPicker* CPrefsSubDialogVehicle::Picker(int label, bool background) const
{
    // Slot 0 holds the text picker and slot 1 the background picker, matching the order of the
    // pairs in LabelGroup.
    return m_pickers[static_cast<std::size_t>(label)][background ? 1 : 0];
}

void CPrefsSubDialogVehicle::BuildControls()
{
    auto* symbol = Group("Global Unit Symbol Size");
    auto* symbolRow = new QGridLayout(symbol);
    symbolRow->addWidget(Unsigned(kSymbolSize, kSymbolSpin, m_values.symbolSize, SVehiclePrefs::kSymbolSpin), 0, 0);
    symbolRow->addWidget(new QLabel("Size in Points"), 0, 1);
    m_symbolSample = new CSymbolSample;
    symbolRow->addWidget(m_symbolSample, 0, 2, Qt::AlignCenter);

    auto* grid = new QGridLayout(this);
    grid->addWidget(symbol, 0, 0);
    // Row 0 belongs to the symbol group, so label n sits in row n + 1. With three labels these are
    // rows 1 to 3, and the empty row 4 takes the spare height.
    for (int label = 0; label < SVehiclePrefs::eLabelCount; ++label) grid->addWidget(LabelGroup(label), label + 1, 0);
    grid->setRowStretch(SVehiclePrefs::eLabelCount + 1, 1);

    // The size edits are found once they are inside the page.
    QObject::connect(Control<QLineEdit>(kSymbolSize), &QLineEdit::textChanged, this, [this] { RebuildSymbolFont(); });
    for (int label = 0; label < SVehiclePrefs::eLabelCount; ++label) {
        QObject::connect(Control<QLineEdit>(kLabelIds[static_cast<std::size_t>(label)].size), &QLineEdit::textChanged,
                         this, [this, label] { RebuildLabelFont(label); });
    }
}

QWidget* CPrefsSubDialogVehicle::LabelGroup(int label)
{
    const SLabelIds& ids = kLabelIds[static_cast<std::size_t>(label)];
    // A reference into m_values, not a copy: the colour pointers taken from it below are kept by
    // callbacks that outlive this method, so the array must stay a fixed member of the page.
    prefsdlg::SLabelLook& look = m_values.labels[static_cast<std::size_t>(label)];
    auto* group = Group(ids.group);
    auto* grid = new QGridLayout(group);

    const std::pair<int, std::uint32_t*> pickers[2] = {{ids.textPicker, &look.text},
                                                       {ids.backPicker, &look.background}};
    for (int which = 0; which < 2; ++which) {
        auto* picker = new platform::ui::CXTColorPicker;
        picker->setObjectName(QString::number(pickers[which].first));
        std::uint32_t* colour = pickers[which].second;
        // The colour is stored before PaintLabel, which reads it back from m_values. The
        // preferences themselves stay untouched until UpdateVehiclePrefs.
        picker->SetOnColorChosen([this, label, colour](COLORREF chosen) {
            *colour = chosen;
            PaintLabel(label);
        });
        // One binding serves both directions, with save choosing which. It returns true in either
        // case, so a colour can't refuse the exchange.
        Bind(picker, [picker, colour](bool save, std::string&) {
            platform::ui::DDX_XTColorPicker(save, *picker, *colour);
            return true;
        });
        m_pickers[static_cast<std::size_t>(label)][static_cast<std::size_t>(which)] = picker;
        grid->addWidget(new QLabel(which == 0 ? "Text" : "Background"), which, 0);
        grid->addWidget(picker, which, 1);
    }
    grid->addWidget(new QLabel("Size"), 0, 2);
    grid->addWidget(Unsigned(ids.size, ids.spin, look.size, SVehiclePrefs::kLabelSpin), 0, 3);
    QCheckBox* bold = Check(ids.bold, "Bold", look.bold);
    QCheckBox* italic = Check(ids.italic, "Italic", look.italic);
    grid->addWidget(bold, 1, 2);
    grid->addWidget(italic, 1, 3);

    auto* sample = new CLabelSample(platform::ui::ToQt(kLabelSampleText));
    sample->setObjectName(QString::number(ids.sample));
    sample->setAlignment(Qt::AlignCenter);
    sample->setMinimumWidth(150);
    m_samples[static_cast<std::size_t>(label)] = sample;
    grid->addWidget(sample, 0, 4, 2, 1);
    grid->setColumnStretch(4, 1);

    // clicked comes from the user's action and not from setChecked, so loading the boxes from code
    // does not rebuild the font; OnControlsLoaded does that instead.
    for (QCheckBox* box : {bold, italic})
        QObject::connect(box, &QCheckBox::clicked, this, [this, label] { RebuildLabelFont(label); });
    return group;
}

void CPrefsSubDialogVehicle::OnControlsLoaded()
{
    RebuildSymbolFont();
    for (int label = 0; label < SVehiclePrefs::eLabelCount; ++label) {
        RebuildLabelFont(label);
        PaintLabel(label);
    }
}

void CPrefsSubDialogVehicle::RebuildSymbolFont()
{
    const std::optional<int> height =
        prefsdlg::SampleFontHeight(FromQt(Control<QLineEdit>(kSymbolSize)->text()), logicalDpiY());
    // Without a height, as for text that is no usable number, the sample keeps its last one, so it
    // does not collapse while the user is retyping.
    if (height) m_symbolSample->SetHeight(*height);
}

void CPrefsSubDialogVehicle::RebuildLabelFont(int label)
{
    const SLabelIds& ids = kLabelIds[static_cast<std::size_t>(label)];
    const std::optional<int> height =
        prefsdlg::SampleFontHeight(FromQt(Control<QLineEdit>(ids.size)->text()), logicalDpiY());
    if (!height) return;
    QFont font(kLabelFont);
    // Bold uses QFont::Black, which is heavier than QFont::Bold. The boxes are read instead of
    // m_values, so the sample follows what is on screen.
    font.setWeight(Control<QCheckBox>(ids.bold)->isChecked() ? QFont::Black : QFont::Normal);
    font.setItalic(Control<QCheckBox>(ids.italic)->isChecked());
    CLabelSample* sample = m_samples[static_cast<std::size_t>(label)];
    // Font and height are both in place before ChangeFont is called, so that it never works from a
    // new font with the old height.
    sample->m_font = platform::ui::ReadableFont(font);
    sample->m_nHeight = *height;
    sample->ChangeFont();
}

void CPrefsSubDialogVehicle::PaintLabel(int label)
{
    const prefsdlg::SLabelLook& look = m_values.labels[static_cast<std::size_t>(label)];
    CLabelSample* sample = m_samples[static_cast<std::size_t>(label)];
    // Keeps the three colour bytes and drops the top one: 0xFF112233 becomes 0x112233.
    sample->m_crText = look.text & 0xFFFFFFu;
    sample->m_crBackground = look.background & 0xFFFFFFu;
    sample->update();
}
