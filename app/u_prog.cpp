#include "u_prog.h"

#include "FieldPanelStyle.h"

#include "QorControlHelpers.h"
#include "QorPngPicture.h"
#include "RawPanel.h"
#include "ScreenCapture.h"
#include "ValueLineEdit.h"
#include "ValueRows.h"
#include "ZebProgObj.h"

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QColorDialog>
#include <QCompleter>
#include <QFileDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QResource>
#include <QSysInfo>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <string_view>

void SeedRandomColors(uint64_t ASeed);

// A static library registers its pictures only through Q_INIT_RESOURCE,
// which must stand outside any namespace.
static void InitAppResources() { Q_INIT_RESOURCE(app); }

namespace {

// Design sizes of the form.
constexpr int kDesignWidth = 431;
constexpr int kDesignHeight = 562;
constexpr int kFieldGap = 7;
constexpr TColor kSwatchOutline = 13160661; // $C8D0D5
// However small the window, the swatch stays a patch of colour, not a strip.
constexpr int kSwatchMinimum = 40;

QIcon PickerIcon(const char* AName) { return LoadPngIcon(QStringLiteral(":/app/") + QLatin1String(AName)); }

// A picture stored as raw RGB32 pixels after its width and height (32-bit,
// little-endian), kept uncompressed in the program: the image reads the
// program's own bytes, so nothing is decoded or copied at start. A resource
// of another shape gives the null image.
QImage RawPicture(const char* AName)
{
    const QResource resource(QStringLiteral(":/app/") + QLatin1String(AName));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const auto* bytes = resource.data();
    const qint64 size = resource.size();
    constexpr qint64 kHeader = 8;
    if (!bytes || size < kHeader)
        return {};
    const auto number = [bytes](int AAt) {
        return static_cast<qint64>(bytes[AAt]) | static_cast<qint64>(bytes[AAt + 1]) << 8 |
            static_cast<qint64>(bytes[AAt + 2]) << 16 | static_cast<qint64>(bytes[AAt + 3]) << 24;
    };
    const qint64 width = number(0), height = number(4);
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || kHeader + width * height * 4 != size)
        return {};
    // RGB32 in memory is B, G, R, 255 on a little-endian machine only.
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return {};
    return QImage(bytes + kHeader, static_cast<int>(width), static_cast<int>(height), static_cast<int>(width * 4),
                  QImage::Format_RGB32);
}

QGroupBox* NewGroupBox(QWidget* AParent, const char* AName)
{
    auto* box = new QGroupBox(AParent);
    box->setObjectName(AName);
    return box;
}

TRawPanel* NewPanel(QWidget* AParent, const char* AName)
{
    auto* panel = new TRawPanel(AParent);
    panel->setObjectName(AName);
    return panel;
}

QAction* NewAction(QMenu* AMenu, const char* AName)
{
    auto* action = AMenu->addAction(QString());
    action->setObjectName(AName);
    return action;
}

QAction* NewDivider(QMenu* AMenu, const char* AName = nullptr)
{
    QAction* divider = AMenu->addSeparator();
    if (AName)
        divider->setObjectName(AName);
    return divider;
}

QMenu* NewMenu(QWidget* AParent, const char* AName)
{
    auto* menu = new QMenu(AParent);
    menu->setObjectName(AName);
    menu->menuAction()->setObjectName(QString::fromLatin1(AName) + QStringLiteral("_item"));
    return menu;
}

} // namespace

Tprog::Tprog(QWidget* AParent, const std::function<void(Tprog&)>& AConfigure) : QMainWindow(AParent)
{
    setObjectName("prog");
    InitAppResources();
    CreateComponents();
    ConfigureProgramObject();
    WireCommands();
    if (AConfigure)
        AConfigure(*this);
    FormCreate();
}

Tprog::~Tprog() = default;

void Tprog::CreateComponents()
{
    resize(kDesignWidth, kDesignHeight);
    setMinimumSize(kProgMinWidth, kProgMinHeight);
    setWindowTitle(QStringLiteral("Tinkola - Vendaro Media"));
    setAcceptDrops(true);

    CreateMenus();

    // The client scrolls when the window is narrower or lower than its
    // values need: a screen too small for them (a large scale, many
    // decimals) keeps the window on it, and no value is cut off.
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName("clientScroll");
    scroller->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own: a click on a control that takes no focus (the
    // eyedropper) must leave the focus where it was, and Tab skips it.
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    scroller->horizontalScrollBar()->setObjectName("clientScrollBar");
    auto* client = new QWidget(scroller);
    client->setObjectName("client");
    scroller->setWidget(client);
    setCentralWidget(scroller);
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    // Top: the swatch group and, on the right, the colour list.
    pa_top = NewPanel(client, "pa_top");
    auto* topLayout = new QHBoxLayout(pa_top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);

    gb_tinkola = NewGroupBox(pa_top, "gb_tinkola");
    auto* tinkolaLayout = new QVBoxLayout(gb_tinkola);
    tinkolaLayout->setContentsMargins(0, 0, 0, 0);
    tinkolaLayout->setSpacing(0);
    farbfeld = new TShape(gb_tinkola);
    farbfeld->setObjectName("farbfeld");
    farbfeld->SetPenColor(kSwatchOutline);
    farbfeld->SetBrushColor(kColorWhite);
    farbfeld->setMinimumSize(kSwatchMinimum, kSwatchMinimum);
    farbfeld->OnMouseDown = [this](QObject* Sender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX,
                                   int AY) { farbfeldMouseDown(Sender, AButton, AShift, AX, AY); };
    auto* swatchHost = new QWidget(gb_tinkola);
    auto* swatchLayout = new QVBoxLayout(swatchHost);
    swatchLayout->setContentsMargins(10, 8, 10, 0);
    swatchLayout->addWidget(farbfeld);
    tinkolaLayout->addWidget(swatchHost, 1);

    RawPanel10 = NewPanel(gb_tinkola, "RawPanel10");
    auto* buttonLayout = new QHBoxLayout(RawPanel10);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(0);
    bt_tinkola = new TSpeedButton(RawPanel10);
    bt_tinkola->setObjectName("bt_tinkola");
    bt_tinkola->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bt_tinkola->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bt_tinkola->setMinimumHeight(27);
    auto* eyedropperHost = new QWidget(RawPanel10);
    auto* eyedropperLayout = new QHBoxLayout(eyedropperHost);
    eyedropperLayout->setContentsMargins(10, 5, 5, 10);
    eyedropperLayout->addWidget(bt_tinkola);
    buttonLayout->addWidget(eyedropperHost, 1);
    ColorDialogShow = new TSpeedButton(RawPanel10);
    ColorDialogShow->setObjectName("ColorDialogShow");
    ColorDialogShow->setIcon(PickerIcon("colordialog.png"));
    ColorDialogShow->setMinimumSize(27, 27);
    buttonLayout->addWidget(ColorDialogShow, 0, Qt::AlignVCenter);
    tinkolaLayout->addWidget(RawPanel10);

    gb_farbliste = NewGroupBox(pa_top, "gb_farbliste");
    gb_farbliste->setFixedWidth(161);
    auto* listLayout = new QVBoxLayout(gb_farbliste);
    listLayout->setContentsMargins(8, 8, 10, 10);
    ColorList = new TAdvancedColorListBox(gb_farbliste);
    ColorList->setObjectName("ColorList");
    ColorList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ColorList->SetItemHeight(21);
    ColorList->OnDropFiles = [this](QObject* Sender, const std::vector<std::string>& AFileNames) {
        FormDropFiles(Sender, AFileNames);
    };
    listLayout->addWidget(ColorList);

    pm_colorlist = new QMenu(this);
    pm_colorlist->setObjectName("pm_colorlist");
    pm_colorlist_load = NewAction(pm_colorlist, "pm_colorlist_load");
    pm_colorlist_save = NewAction(pm_colorlist, "pm_colorlist_save");
    pm_colorlist_divider1 = NewDivider(pm_colorlist, "pm_colorlist_divider1");
    pm_colorlist_remove_selected = NewAction(pm_colorlist, "pm_colorlist_remove_selected");
    pm_colorlist_remove_not_selected = NewAction(pm_colorlist, "pm_colorlist_remove_not_selected");
    pm_colorlist_remove_all = NewAction(pm_colorlist, "pm_colorlist_remove_all");
    ColorList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ColorList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { pm_colorlist->popup(ColorList->viewport()->mapToGlobal(APos)); });

    // Every group box keeps 8 pixels around itself.
    auto* tinkolaHost = new QWidget(pa_top);
    auto* tinkolaHostLayout = new QVBoxLayout(tinkolaHost);
    tinkolaHostLayout->setContentsMargins(kGroupMargin, kGroupMargin, kGroupMargin, kGroupMargin);
    tinkolaHostLayout->addWidget(gb_tinkola);
    auto* listHost = new QWidget(pa_top);
    auto* listHostLayout = new QVBoxLayout(listHost);
    listHostLayout->setContentsMargins(kGroupMargin, kGroupMargin, kGroupMargin, kGroupMargin);
    listHostLayout->addWidget(gb_farbliste);
    topLayout->addWidget(tinkolaHost, 1);
    topLayout->addWidget(listHost, 0);
    clientLayout->addWidget(pa_top, 1);

    // Bottom: the value rows, sized to their content.
    gb_systeme = NewGroupBox(client, "gb_systeme");
    CreateValueRows(gb_systeme);
    auto* systemeHost = new QWidget(client);
    auto* systemeHostLayout = new QVBoxLayout(systemeHost);
    systemeHostLayout->setContentsMargins(8, 0, 8, 8);
    systemeHostLayout->addWidget(gb_systeme);
    clientLayout->addWidget(systemeHost, 0);

    // The colour dialog's custom colours, as $00BBGGRR values. Qt keeps
    // sixteen custom colours for every colour dialog: the first sixteen go in.
    static const TColor kCustomColors[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
                                           0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
                                           0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};
    for (int i = 0; i < QColorDialog::customCount() && i < static_cast<int>(std::size(kCustomColors)); ++i)
        QColorDialog::setCustomColor(i, ColorToQColor(kCustomColors[i]));

    SP = new TZebProgObj(this);
    SP->setObjectName("SP");
}

void Tprog::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu");
    m_file = NewMenu(bar, "m_file");
    bar->addMenu(m_file);
    m_colload = NewAction(m_file, "m_colload");
    m_colload->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_colsave = NewAction(m_file, "m_colsave");
    m_colsave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_coldel = NewAction(m_file, "m_coldel");
    N1 = NewDivider(m_file, "N1");
    m_create_random_color = NewAction(m_file, "m_create_random_color");
    m_create_random_color->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    MenuItem3 = NewDivider(m_file, "MenuItem3");
    m_close = NewAction(m_file, "m_close");
    m_close->setShortcut(QKeySequence(Qt::Key_Escape));

    // Filled by the program object at its start.
    m_settings = NewMenu(bar, "m_settings");
    bar->addMenu(m_settings);

    m_online = NewMenu(bar, "m_online");
    bar->addMenu(m_online);
    auto addSubMenu = [this](const char* AName, const char* AFirst, const char* APrefix, int ALast) {
        QMenu* sub = NewMenu(m_online, AName);
        m_online->addMenu(sub);
        NewAction(sub, AFirst);
        NewDivider(sub);
        for (int i = 2; i <= ALast; ++i)
            NewAction(sub, (std::string(APrefix) + std::to_string(i)).c_str());
        return sub;
    };
    m_onl_cl = addSubMenu("m_onl_cl", "m_onl_cl1", "m_onl_cl", 24);
    m_onl_cm = addSubMenu("m_onl_cm", "m_onl_cm1", "m_onl_cm", 6);
    m_onl_cc = addSubMenu("m_onl_cc", "m_onl_cc1", "m_onl_cc", 7);
    NewDivider(m_online);
    NewAction(m_online, "m_onl1");
    NewAction(m_online, "m_onl2");
    NewDivider(m_online);
    NewAction(m_online, "m_onl3");
    NewDivider(m_online);
    for (const char* name : {"m_onl4", "m_onl5", "m_onl6", "m_onl7"})
        NewAction(m_online, name);
    NewDivider(m_online);
    NewAction(m_online, "m_onl8");
}

void Tprog::CreateValueRows(QWidget* AParent)
{
    auto* rowsLayout = new QVBoxLayout(AParent);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);

    const auto onKeyDown = [this](QObject* Sender, int& AKey, Qt::KeyboardModifiers AShift) {
        CopySpinEditValueToClipboard(Sender, AKey, AShift);
    };
    // One icon for every copy button: each QIcon made from the file would read it again.
    const QIcon copyIcon = PickerIcon("copy.png");
    FRows.reserve(ValueRows().size());
    for (const TValueRowRecord& record : ValueRows()) {
        TRowWidgets& widgets = FRows.emplace_back();
        widgets.Row = &record;
        TRawPanel* row = NewPanel(AParent, record.Panel);
        widgets.Panel = row;
        auto* layout = new QHBoxLayout(row);
        // Every label keeps 10 pixels on its left.
        layout->setContentsMargins(10, 2, 8, 2);
        layout->setSpacing(kFieldGap);
        auto* label = new QLabel(QString::fromUtf8(record.Name), row);
        label->setObjectName(QStringLiteral("la_") + QString::fromLatin1(record.Panel).mid(3));
        label->setFixedWidth(kRowLabelWidth);
        layout->addWidget(label);
        widgets.Copy = new TSpeedButton(row);
        widgets.Copy->setObjectName(record.CopyButton);
        widgets.Copy->setIcon(copyIcon);
        widgets.Copy->setFixedSize(23, 23);
        rowsLayout->addWidget(row);

        for (const TValueField& declared : record.Fields) {
            QWidget* field = nullptr;
            switch (record.Kind) {
            case TValueFieldKind::HexText: {
                auto* edit = new TValueLineEdit(row);
                edit->setAcceptDrops(false);
                // A line edit that fills its own rectangle (with the window
                // colour, which shows only in the frame's rounded corners)
                // repaints alone when its text changes; otherwise every
                // widget beneath it, the group box's frame included, paints
                // again on each move of a live pick.
                edit->setBackgroundRole(QPalette::Window);
                edit->setAutoFillBackground(true);
                UseCachedFramePanel(*edit);
                field = edit;
                break;
            }
            case TValueFieldKind::Whole: {
                auto* spin = new TSpinEdit(row);
                spin->SetLimits(0, static_cast<int32_t>(declared.Max));
                spin->OnKeyDown = onKeyDown;
                field = spin;
                break;
            }
            case TValueFieldKind::Decimal: {
                auto* spin = new TFloatSpinEdit(row);
                spin->SetLimits(0, declared.Max);
                spin->OnKeyDown = onKeyDown;
                field = spin;
                break;
            }
            }
            field->setObjectName(declared.Name);
            if (!record.Editable)
                field->setEnabled(false);
            widgets.Fields.push_back(field);
            layout->addWidget(field, 1);
        }
        layout->addWidget(widgets.Copy);
    }
    // The handlers go in once every row stands: a change reads the whole row.
    for (const TRowWidgets& widgets : FRows) {
        if (!widgets.Row->Editable)
            continue;
        for (QWidget* field : widgets.Fields) {
            if (auto* edit = qobject_cast<QLineEdit*>(field))
                connect(edit, &QLineEdit::textChanged, this,
                        [this, &widgets] { Guarded("HEX field", [&] { RowChange(widgets); }); });
            else
                static_cast<TValueSpinEdit*>(field)->OnChange = [this, &widgets](QObject*) { RowChange(widgets); };
        }
    }
    e_hex = qobject_cast<QLineEdit*>(ValueField("e_hex"));

    la_donate = new QLabel(AParent);
    la_donate->setObjectName("la_donate");
    la_donate->setAlignment(Qt::AlignCenter);
    la_donate->setCursor(Qt::PointingHandCursor);
    la_donate->setContentsMargins(0, 5, 10, 6);
    rowsLayout->addWidget(la_donate);
}

QColorDialog& Tprog::ColorChooser()
{
    // Built when first used, as the file dialogs: its widgets and the style's
    // icons would cost every start.
    if (!ColorDialog) {
        ColorDialog = new QColorDialog(this);
        ColorDialog->setObjectName("ColorDialog");
        ColorDialog->setOption(QColorDialog::DontUseNativeDialog);
        ColorDialog->setCurrentColor(Qt::black);
        CaptionColorDialog(*ColorDialog);
    }
    return *ColorDialog;
}

namespace {

// Built when first used: a file dialog costs the start its widgets, the
// style's icons and a file-system model with its thread.
QFileDialog* NewColorListDialog(QWidget* AParent, const char* AName, QFileDialog::AcceptMode AMode)
{
    auto* dialog = new QFileDialog(AParent);
    dialog->setObjectName(AName);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setDefaultSuffix("txt");
    dialog->setAcceptMode(AMode);
    // The dialog is kept for the next use and only hidden; what it opened of
    // its own (a name completer's pop-up has no parent) must go with it.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            if (QCompleter* completer = edit->completer(); completer && completer->popup())
                completer->popup()->hide();
        for (QWidget* child : dialog->findChildren<QWidget*>())
            if (child->isWindow() && child->isVisible())
                child->hide();
    });
    return dialog;
}

} // namespace

void Tprog::SettleStoredChoices()
{
    TSettingsObj& settings = SP->Settings();
    const auto toDefault = [](TSettingsObjItem& AItem) {
        AItem.Text = AItem.DefaultText;
        AItem.Value = AItem.DefaultValue;
    };
    if (TSettingsObjItem* places = settings.Item(FState.SettingIDs.DecimalPlaces))
        if (std::find(places->Items.begin(), places->Items.end(), places->Text) == places->Items.end())
            toDefault(*places);
    // Names in any letter case, as the list reads them.
    if (TSettingsObjItem* format = settings.Item(FState.SettingIDs.ColorListFormat))
        if (ListFormatRowOfName(format->Text) == nullptr)
            toDefault(*format);
    if (TSettingsObjItem* mode = settings.Item(FState.SettingIDs.TinkMode)) {
        const bool known = std::any_of(mode->Children.begin(), mode->Children.end(), [&](int32_t AButton) {
            const TSettingsObjItem* button = settings.Item(AButton);
            return button && button->ID == mode->Value;
        });
        if (!known)
            toDefault(*mode);
    }
}

QFileDialog& Tprog::OpenDialog()
{
    if (!od) {
        od = NewColorListDialog(this, "od", QFileDialog::AcceptOpen);
        od->setFileMode(QFileDialog::ExistingFile);
        od->setViewMode(QFileDialog::Detail);
        CaptionOpenDialog(*od);
    }
    return *od;
}

QFileDialog& Tprog::SaveDialog()
{
    if (!sd) {
        sd = NewColorListDialog(this, "sd", QFileDialog::AcceptSave);
        CaptionSaveDialog(*sd);
    }
    return *sd;
}

void Tprog::ConfigureProgramObject()
{
    SP->ProgID = "XJ";
    SP->SetProgName("Tinkola");
    SP->ProgWebsiteDE = "de.vendaromedia.example/tinkola";
    SP->ProgWebsiteEN = "www.vendaromedia.example/tinkola";
    SP->ProgWebsiteES = "es.vendaromedia.example/tinkola";
    SP->ProgWebsiteFR = "fr.vendaromedia.example/tinkola";
    SP->ProgYear = "2007";
    SP->SetProgFileExtSettings("xjs");
    SP->SetLanguages({langEN, langDE, langDA, langES, langFR, langIT, langNL, langPL, langPTBR, langRU, langAR,
                      langJA, langZHSIMP});
    SP->SetImgSplashScreenEN(RawPicture("splash_en.rgb32"));
    SP->SetImgHeaderEN(RawPicture("header_en.rgb32"));
    SP->ColorLinks = 11891284;
    SP->EnableBatchProcessor = true;
    SP->BatchMode = false;
    SP->SettingsTabAutoStart = true;
    // The colour list lives in the settings folder, so Delete removes it too.
    SP->Settings().DeletedAlsoTextID = TZebProgObj::ProgCaptionID(101);
    SP->SetInfoThanks({"German: Vendaro Media", "Danish: Vendaro Media", "Spanish: Vendaro Media",
                       "French: Vendaro Media", "Italian: Vendaro Media", "Dutch: Vendaro Media",
                       "Polish: Vendaro Media", "Portuguese (Brazil): Vendaro Media", "Russian: Vendaro Media",
                       "Arabic: Vendaro Media", "Japanese and Chinese (simplified): Vendaro Media"});
}

namespace {

// The fields of every row of the kind, in row order, as the kind's spin field.
template <typename Field, typename Rows> std::vector<Field*> FieldsOfKind(const Rows& ARows, TValueFieldKind AKind)
{
    std::vector<Field*> fields;
    for (const auto& row : ARows)
        if (row.Row->Kind == AKind)
            for (QWidget* field : row.Fields)
                fields.push_back(static_cast<Field*>(field));
    return fields;
}

} // namespace

std::vector<TFloatSpinEdit*> Tprog::DecimalFields() const
{
    return FieldsOfKind<TFloatSpinEdit>(FRows, TValueFieldKind::Decimal);
}

std::vector<TSpinEdit*> Tprog::WholeNumberFields() const
{
    return FieldsOfKind<TSpinEdit>(FRows, TValueFieldKind::Whole);
}

QWidget* Tprog::ValueField(const char* AName) const
{
    for (const TRowWidgets& row : FRows)
        for (size_t i = 0; i < row.Fields.size(); ++i)
            if (std::string_view(row.Row->Fields[i].Name) == AName)
                return row.Fields[i];
    return nullptr;
}

void Tprog::FormCreate()
{
    FInitialDir.clear();
    FState.DefaultPickMode = ScreenSource().MonitorCount() <= 1 ? 1 : 0;
    SeedRandomColors(static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count()));
    // The screen is read through the installed screen source (ScreenCapture),
    // which stands for the whole-screen device context and its canvas.
    ColorList->SetItemHeight(QFontMetrics(QApplication::font()).height() + 6);
    SetMonospaceFont(la_donate, ColorList);
    FState.Picking = false;
    FState.LastAddedColor = 0;
    AddColorToList(kColorWhite);
    AddColorToList(kColorBlack);
    SetColorAll(kColorWhite);
    // The list shows the swatch's colour selected, not the last one added.
    ColorList->SetSelectedColor(kColorWhite);
    DeclareSettings();
    SP->RegisterDonateLabel(la_donate);
    SP->Init();
    SP->SetInfoHelpTexts(80, 81, 82);
    SetLanguage(SP->GetLanguage());
    ApplySettings();
    // Loaded from colors.txt or not, this is the list the run started with;
    // colours the start took back but could not save into colors.txt are
    // not in it yet (closing saves them).
    if (FState.TakenKeptColors.empty())
        KeepColorList();
}
