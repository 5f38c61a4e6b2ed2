/*
 * Builds and runs the page for a unit's identifier, link type, trailer flag, symbol and colour.
 * OnInitDialog creates the controls and then loads them from the shared GeneralValues. Symbol and
 * colour choices go into those values at once through their handlers, while the other controls are
 * read by ReadControls on saving, on hiding, or when UpdateControls is asked to exchange.
 * UpdateControls also redraws the symbol list, whose icons depend on the current colour.
 */
#include "lumvex/dialogs/units/editor/pages/GeneralPage.h"

#include "comms/messages/OrbelGlobals.h"
#include "lumvex/dialogs/units/editor/EditUnitDialog.h"
#include "lumvex/views/map/SymbolIcons.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Edits.h"
#include "platform/ui/QtText.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using platform::ui::ToQt;

namespace {

constexpr const char* kSymbolFont = "VuvAroVarazar";
constexpr int kListColumnWidth = 32;

QPixmap SymbolPixmap(char symbol, COLORREF colour, const QColor& background, int pixels)
{
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(background);
    QPainter painter(&pixmap);
    platform::SymbolStyle style;
    style.font = kSymbolFont;
    style.character = static_cast<std::uint8_t>(symbol);
    style.colour = colour;
    style.background = platform::ui::ColorRefFromColor(background);
    // Converts pixels to points at 96 pixels per inch: 32 pixels give 24 points.
    style.sizePoints = pixels * 72.0 / 96.0;
    CSymbolIcons::Instance().Draw(painter, QPointF(pixels / 2.0, pixels / 2.0), style);
    return pixmap;
}

}  // namespace

// ---- the symbol view ----

CUnitSymbolView::CUnitSymbolView(QWidget* parent) : QWidget(parent)
{
    // The widget fills itself with the same palette colour the pixmap uses as background, so the
    // square symbol leaves no visible edge in a wider view.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void CUnitSymbolView::SetSymbol(char symbol, COLORREF colour)
{
    m_symbol = symbol;
    m_colour = colour;
    update();
}

QSize CUnitSymbolView::sizeHint() const
{
    const int side = CEditUnitGeneralSubDialog::kSymbolPixels + 8;
    return {side, side};
}

void CUnitSymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The symbol takes the largest square that fits and is centred in the rest.
    const int side = std::min(width(), height());
    painter.drawPixmap((width() - side) / 2, (height() - side) / 2,
                       SymbolPixmap(m_symbol, m_colour, palette().color(QPalette::Base), side));
    painter.setPen(palette().color(QPalette::Mid));
    // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's size, so
    // without the adjustment the right and bottom edges would be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- the page ----

bool CEditUnitGeneralSubDialog::OnInitDialog()
{
    m_identifier = new platform::ui::CStrictEdit(this);
    m_identifier->SetMaxCharacters(kMaxIdentifier);
    m_trailer = new QCheckBox("Installed in Trailer ", this);
    auto* unitGroup = new QGroupBox("Unit", this);
    auto* unitForm = new QFormLayout(unitGroup);
    unitForm->addRow("Unit Identifier", m_identifier);
    unitForm->addRow(m_trailer);

    m_gsm = new QRadioButton("GSM Point-to-Point", this);
    m_radio = new QRadioButton("Radio Communications", this);
    auto* commsGroup = new QGroupBox("Communications", this);
    auto* comms = new QVBoxLayout(commsGroup);
    comms->addWidget(new QLabel(ToQt("Choose KOVRA Basestation to Remote communication method:"), this));
    comms->addWidget(m_gsm);
    comms->addWidget(m_radio);

    m_symbol = new CUnitSymbolView(this);
    m_symbol->setFixedSize(m_symbol->sizeHint());
    m_change = new QPushButton("Change", this);
    m_colour = new platform::ui::CXTColorPicker(this);
    m_colour->SetOnColorChosen([this](COLORREF colour) { OnColourChosen(colour); });
    m_symbols = new QListWidget(this);
    m_symbols->setViewMode(QListView::IconMode);
    m_symbols->setFlow(QListView::LeftToRight);
    m_symbols->setWrapping(true);
    m_symbols->setGridSize(QSize(kListColumnWidth, kListColumnWidth + 4));
    m_symbols->setIconSize(QSize(kSymbolPixels - 4, kSymbolPixels - 4));
    m_symbols->setMovement(QListView::Static);
    m_symbols->hide();
    // Needed for closing the list when it loses focus; see eventFilter.
    m_symbols->installEventFilter(this);
    // The symbol table ends at the first 0. Items get only their character here, as UpdateControls
    // draws the icons once the colour is known.
    for (int i = 0; NOrbelGlobals::GetVehicleSymbols(i) != 0; ++i) {
        auto* item = new QListWidgetItem(m_symbols);
        item->setData(Qt::UserRole, static_cast<int>(NOrbelGlobals::GetVehicleSymbols(i)));
    }
    QObject::connect(m_change, &QPushButton::clicked, this, [this] { OnChooseVehicleSymbolButton(); });
    // Connected after the list is filled, so no row change during filling can reach the handler
    // and overwrite the unit's symbol.
    QObject::connect(m_symbols, &QListWidget::currentRowChanged, this,
                     [this](int row) { OnSelchangeVehicleSymbolList(row); });

    auto* appearance = new QGroupBox("Appearance on Map", this);
    auto* grid = new QGridLayout(appearance);
    grid->addWidget(new QLabel("Unit Symbol", this), 0, 0);
    grid->addWidget(m_symbol, 0, 1);
    grid->addWidget(m_change, 0, 2);
    grid->addWidget(new QLabel("Unit Colour", this), 1, 0);
    grid->addWidget(m_colour, 1, 1, 1, 2);
    grid->addWidget(m_symbols, 2, 0, 1, 3);
    grid->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(unitGroup);
    layout->addWidget(commsGroup);
    layout->addWidget(appearance);
    layout->addStretch(1);

    // Has to come last, since loading writes to controls created above.
    DoDataExchange(false);
    return true;
}

bool CEditUnitGeneralSubDialog::DoDataExchange(bool save)
{
    uniteditor::GeneralValues& general = Values().general;
    if (!save) {
        m_identifier->SetText(general.identifier);
        m_trailer->setChecked(general.trailer);
        // With commsChoice at -1 neither button is checked, and ReadControls then keeps the -1.
        m_gsm->setChecked(general.commsChoice == uniteditor::GeneralValues::kGsmChoice);
        m_radio->setChecked(general.commsChoice == uniteditor::GeneralValues::kRadioChoice);
        m_colour->SetColor(general.colour);
        m_symbol->SetSymbol(general.symbol, general.colour);
        return true;
    }
    // The values are stored before the check, so after a refusal they already hold the faulty
    // identifier; a false result does not mean they are unchanged.
    ReadControls();
    const std::string fault = general.CheckIdentifier();
    if (!fault.empty()) {
        Warn(fault);
        m_identifier->setFocus();
        return false;
    }
    return true;
}

void CEditUnitGeneralSubDialog::ReadControls()
{
    uniteditor::GeneralValues& general = Values().general;
    general.identifier = m_identifier->GetText();
    general.trailer = m_trailer->isChecked();
    // Radio is tested first, and with no button checked the earlier choice stays. The symbol is
    // not read here because its handler has already stored it.
    general.commsChoice = m_radio->isChecked() ? uniteditor::GeneralValues::kRadioChoice
                          : m_gsm->isChecked() ? uniteditor::GeneralValues::kGsmChoice
                                               : general.commsChoice;
    general.colour = m_colour->GetColor();
}

void CEditUnitGeneralSubDialog::UpdateControls(bool exchange)
{
    if (exchange) ReadControls();
    // Only a new unit may be given an identifier; for an existing one the edit is locked.
    m_identifier->setEnabled(Values().general.newUnit);
    const uniteditor::GeneralValues& general = Values().general;
    for (int row = 0; row < m_symbols->count(); ++row) {
        QListWidgetItem* item = m_symbols->item(row);
        const char symbol = static_cast<char>(item->data(Qt::UserRole).toInt());
        // Each icon is a finished picture in one colour, so every row has to be drawn again after
        // the colour changes.
        item->setIcon(QIcon(SymbolPixmap(symbol, general.colour, palette().color(QPalette::Base), kSymbolPixels)));
    }
}

void CEditUnitGeneralSubDialog::OnShowWindow(bool show)
{
    if (show) {
        UpdateControls(false);
        return;
    }
    // Leaving the page stores its controls without running the identifier check, which belongs to
    // DoDataExchange. The title below then shows the name just typed.
    ReadControls();
    if (Values().general.newUnit && Editor() != nullptr) {
        Editor()->SetTitle(Values().general.NewUnitTitle());
    }
}

void CEditUnitGeneralSubDialog::OnChooseVehicleSymbolButton()
{
    if (m_symbols->isVisible()) {
        m_symbols->hide();
        return;
    }
    m_symbols->show();
    // The list must own the focus, because it is closed by its FocusOut event; without focus a
    // click elsewhere would leave it open.
    m_symbols->setFocus();
}

void CEditUnitGeneralSubDialog::OnSelchangeVehicleSymbolList(int row)
{
    // Row -1 means that no item is current, and the symbol then stays as it was.
    QListWidgetItem* item = row >= 0 ? m_symbols->item(row) : nullptr;
    if (item == nullptr) return;
    uniteditor::GeneralValues& general = Values().general;
    general.symbol = static_cast<char>(item->data(Qt::UserRole).toInt());
    m_symbol->SetSymbol(general.symbol, general.colour);
    m_symbols->hide();
    setFocus();
}

void CEditUnitGeneralSubDialog::OnColourChosen(COLORREF colour)
{
    uniteditor::GeneralValues& general = Values().general;
    general.colour = colour;
    m_colour->SetColor(colour);
    m_symbol->SetSymbol(general.symbol, colour);
    // Recolours the list icons. No exchange is needed, as the new colour is already in the values.
    UpdateControls(false);
}

bool CEditUnitGeneralSubDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_symbols && event->type() == QEvent::FocusOut) m_symbols->hide();
    // The event is passed on after the list is hidden, so the list still does its own focus
    // handling.
    return CEditUnitSubDialog::eventFilter(watched, event);
}

// The null test lets this be asked before OnInitDialog has created the list.
bool CEditUnitGeneralSubDialog::IsSymbolListVisible() const { return m_symbols != nullptr && m_symbols->isVisible(); }

QWidget* CEditUnitGeneralSubDialog::IdentifierEdit() const { return m_identifier; }
