// The generated Settings, Software and Info menus: built once into the main
// window's menu bar, found again by their object names, and captioned from
// LanguageStrings on every language switch. Items are QActions with the
// dynamic property "tag" (a page number, else 0); a menu is a QMenu whose
// menuAction() bears the menu's name too.

#include "ZebProgObj.h"

#include "LanguageStrings.h"
#include "QorBasic.h"
#include "QorSettingsObjectWindow.h"

#include <QKeySequence>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

namespace {

// Software items 0 to 18 are maker programs, 19 opens an info page, 20 is a separator, and 21 and
// 22 are links.
constexpr int32_t kSoftwareProgramItems = 19;
constexpr int32_t kSoftwareItems = 23;
// Info items 0 to 5 open pages, 6 is a separator, and 7 to 13 are links.
constexpr int32_t kInfoItems = 14;
// Every object name starting with this prefix belongs to the profile list that BuildProfilesMenu
// removes and rebuilds.
constexpr const char* kProfilePrefix = "m_settings_profiles_";

std::string T(int32_t AID) { return LanguageStrings[AID]; }

// A null object or one without a "tag" property gives 0. The click handlers treat page 0 as "no
// page".
int32_t TagOf(const QObject* AObject)
{
    const QVariant tag = AObject ? AObject->property("tag") : QVariant();
    return tag.isValid() ? tag.toInt() : 0;
}

// The index that follows APrefix in AName when the rest is a plain decimal number.
bool IndexAfter(const std::string& AName, const std::string& APrefix, int32_t& AIndex)
{
    // The name must be longer than the prefix, so the bare prefix fails, and the rest must be
    // digits only. "m_info12" gives 12, while "m_info_x" fails.
    if (AName.size() <= APrefix.size() || AName.compare(0, APrefix.size(), APrefix) != 0)
        return false;
    const std::string rest = AName.substr(APrefix.size());
    if (rest.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return TryStrToInt(rest, AIndex);
}

} // namespace

// Returns the QMenu with this object name. Failing that, a QAction of that name gets a new QMenu
// owned by the form and named the same, so later lookups find the menu directly. It returns null
// when there is no form or no such object.
QMenu* TZebProgObj::FindMenu(const char* AName) const
{
    QWidget* form = OwnerForm();
    if (!form)
        return nullptr;
    if (auto* menu = form->findChild<QMenu*>(AName))
        return menu;
    if (auto* item = form->findChild<QAction*>(AName)) {
        if (!item->menu()) {
            // A plain item of that name becomes the menu's title item.
            auto* menu = new QMenu(form);
            menu->setObjectName(AName);
            item->setMenu(menu);
        }
        return item->menu();
    }
    return nullptr;
}

QMenu* TZebProgObj::NewSubMenu(const char* AName)
{
    // The title is the raw name until ApplyMenuCaptions replaces it.
    auto* menu = new QMenu(QString::fromUtf8(AName), FMainMenu.data());
    menu->setObjectName(AName);
    // The menu action carries the same name, so findChild<QObject*> and the caption pass both
    // reach it.
    menu->menuAction()->setObjectName(AName);
    menu->menuAction()->setProperty("tag", 0);
    return menu;
}

// The name serves as both object name and first text. A null AClick leaves the item unconnected,
// and a click runs inside Guarded so a throwing handler does not escape the slot.
QAction* TZebProgObj::AddMenuAction(QMenu* AMenu, const std::string& AName, int32_t ATag,
                                    void (TZebProgObj::*AClick)(QObject*))
{
    auto* item = new QAction(QString::fromStdString(AName), AMenu);
    item->setObjectName(QString::fromStdString(AName));
    item->setProperty("tag", ATag);
    std::string caption;
    bool visible = true;
    // Only the separator shape is settled here; text and visibility come from ApplyMenuCaptions.
    if (GeneratedMenuCaption(AName, caption, visible) && caption == "-") {
        item->setSeparator(true);
        item->setText(QString());
    }
    if (AClick)
        connect(item, &QAction::triggered, this,
                [this, item, AClick] { Guarded("menu command", [&] { (this->*AClick)(item); }); });
    AMenu->addAction(item);
    return item;
}

// Reuses the form's menu bar or makes one and attaches it to the QMainWindow or the layout. The
// Settings menu is filled only while it has no items, and Software and Info are built only when no
// object of their name exists, so a repeated call adds nothing twice.
void TZebProgObj::BuildMenus()
{
    QWidget* form = OwnerForm();
    if (!form)
        return;
    QMenuBar* bar = form->findChild<QMenuBar*>();
    if (!bar) {
        bar = new QMenuBar(form);
        bar->setObjectName("MainMenu");
        if (auto* window = qobject_cast<QMainWindow*>(form))
            window->setMenuBar(bar);
        else if (form->layout())
            form->layout()->setMenuBar(bar);
    }
    FMainMenu = bar;

    if (MenuSettings) {
        QMenu* settings = FindMenu("m_settings");
        const bool isNew = !settings;
        if (isNew)
            settings = NewSubMenu("m_settings");
        if (settings->actions().isEmpty()) {
            settings->setTitle("m_settings");
            const auto add = [&](const std::string& AName, int32_t ATag, bool AOpensPage) {
                AddMenuAction(settings, AName, ATag, AOpensPage ? &TZebProgObj::SettingsMenuItemClick : nullptr);
            };
            // c counts items since the last divider, and a divider is added only when c > 0. For
            // example, with two custom tabs, the code page and the language tab, c reaches 3,
            // divider1 goes in and c resets. With no system-integration tabs, divider2 is then
            // skipped.
            int32_t c = 0;
            for (int32_t i = 0; i < FSettings->CustomTabCount(); ++i) {
                // A tab's tag is its index, which SettingsMenuItemClick passes to
                // ShowSettingsWindow.
                add("m_settings_tab" + std::to_string(i), i, true);
                if (FSettings->GetPageMenuDivider(i)) {
                    add("m_settings_tab" + std::to_string(i) + "_divider", 0, false);
                    c += 2;
                } else {
                    c += 1;
                }
            }
            if (GetSettingsTabCodePage()) {
                add("m_settings_codepage", kSettingsPageCodePage, true);
                c += 1;
            }
            if (c > 0 && GetSettingsTabLanguage()) {
                add("m_settings_divider1", 0, false);
                c = 0;
            }
            if (SettingsTabFileAssociations || SettingsTabAutoStart || SettingsTabContextMenu ||
                SettingsTabProgramShortCut) {
                // The file association item opens the same system-integration page.
                add("m_settings_systemintegeration", kSettingsPageSystemIntegration, true);
                c += 1;
                if (SettingsTabFileAssociations)
                    add(SettingsTabContextMenu ? "m_settings_filefolderassociations" : "m_settings_fileassociations",
                        kSettingsPageSystemIntegration, true);
            }
            if (c > 0 && GetSettingsTabLanguage()) {
                add("m_settings_divider2", 0, false);
                c = 0;
            }
            if (GetSettingsTabLanguage()) {
                add("m_settings_language", kSettingsPageLanguage, true);
                c += 1;
            }
            // A divider goes in only if items precede it and reset or save follows it.
            if (c > 0 && (GetSettingsTabSaveSettings() || MenuSettingsShowReset))
                add("m_settings_divider3", 0, false);
            if (MenuSettingsShowReset) {
                QAction* reset = AddMenuAction(settings, "m_settings_reset", 0, nullptr);
                // Reset takes no sender, so it is connected on its own instead of through a member
                // handler.
                connect(reset, &QAction::triggered, this,
                        [this] { Guarded("menu command", [this] { ResetMenuClick(); }); });
            }
            if (GetSettingsTabSaveSettings())
                add("m_settings_save", kSettingsPageSave, true);
        }
        // Only a newly made menu is added to the bar; a menu found on the form keeps its place.
        if (isNew)
            bar->addMenu(settings);
    }

    if (MenuSoftware && !form->findChild<QObject*>("m_software")) {
        QMenu* software = NewSubMenu("m_software");
        for (int32_t i = 0; i < kSoftwareItems; ++i) {
            void (TZebProgObj::*click)(QObject*) = &TZebProgObj::MenuItemURLClick;
            int32_t tag = 0;
            // Item 19 opens the software info page and item 20, the separator, has no handler. All
            // others go to MenuItemURLClick, whose caption begins with an address.
            if (i == 19) {
                click = &TZebProgObj::InfoMenuItemClick;
                tag = kInfoPageSoftware;
            } else if (i == 20) {
                click = nullptr;
            }
            AddMenuAction(software, "m_software" + std::to_string(i), tag, click);
        }
        bar->addMenu(software);
    }

    if (MenuInfo && !form->findChild<QObject*>("m_info")) {
        QMenu* info = NewSubMenu("m_info");
        for (int32_t i = 0; i < kInfoItems; ++i) {
            if (i <= 5) {
                // Page tags run from kInfoPageHelp: item 3 gets kInfoPageHelp + 3.
                QAction* item = AddMenuAction(info, "m_info" + std::to_string(i), kInfoPageHelp + i,
                                              &TZebProgObj::InfoMenuItemClick);
                if (i == 0)
                    item->setShortcut(QKeySequence(Qt::Key_F1));
            } else {
                AddMenuAction(info, "m_info" + std::to_string(i), 0,
                              i == 6 ? nullptr : &TZebProgObj::MenuItemURLClick);
            }
        }
        bar->addMenu(info);
    }
}

void TZebProgObj::BuildProfilesMenu()
{
    // Without the Settings menu there is nowhere to list profiles.
    QMenu* settings = OwnerForm() ? FindMenu("m_settings") : nullptr;
    if (!settings)
        return;
    const QList<QAction*> items = settings->actions();
    // Walks backwards over a copy of the list, so removing and deleting items does not disturb the
    // indices still to visit.
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        if (items[i]->objectName().startsWith(QLatin1String(kProfilePrefix))) {
            settings->removeAction(items[i]);
            delete items[i];
        }
    const TStrArray names = FSettings->GetProfileNames(true, true);
    // With no profiles, not even the divider is added.
    if (names.empty())
        return;
    // The divider carries the prefix, so the next rebuild removes it too.
    AddMenuAction(settings, std::string(kProfilePrefix) + "divider", 0, nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
        QAction* item =
            AddMenuAction(settings, kProfilePrefix + std::to_string(i), 0, &TZebProgObj::ProfileMenuItemClick);
        // The text is the profile name, which ProfileMenuItemClick loads. GeneratedMenuCaption
        // knows no profile item name, so ApplyMenuCaptions leaves this text alone.
        item->setText(QString::fromStdString(names[i]));
    }
}

bool TZebProgObj::GeneratedMenuCaption(const std::string& AName, std::string& ACaption, bool& AVisible) const
{
    // Returns false for names it does not know, so callers leave those objects as they are.
    // Visibility is cleared only for a software entry that starts with this program's own page
    // address.
    AVisible = true;
    int32_t index = 0;
    // MacPreferences takes the settings caption in every language except 0, which gets
    // "Preferences".
    if (AName == "m_settings" || (AName == "MacPreferences" && FLanguage != 0))
        ACaption = T(11);
    else if (AName == "MacPreferences")
        ACaption = "Preferences";
    else if (AName == "m_settings_codepage")
        ACaption = T(186) + " " + T(486);
    else if (AName == "m_settings_divider1" || AName == "m_settings_divider2" || AName == "m_settings_divider3" ||
             AName == std::string(kProfilePrefix) + "divider")
        ACaption = "-";
    else if (AName.starts_with("m_settings_tab") && AName.ends_with("_divider"))
        ACaption = "-";
    else if (AName == "m_settings_systemintegeration")
        ACaption = T(633);
    else if (AName == "m_settings_filefolderassociations")
        ACaption = T(635);
    else if (AName == "m_settings_fileassociations")
        ACaption = T(636);
    else if (AName == "m_settings_language")
        ACaption = T(676);
    else if (AName == "m_settings_reset")
        ACaption = T(693);
    else if (AName == "m_settings_save")
        ACaption = T(684) + "...";
    else if (AName == "m_software")
        ACaption = T(672);
    else if (IndexAfter(AName, "m_software", index) && index < kSoftwareItems) {
        if (index < kSoftwareProgramItems) {
            const TMakerProgram& program = MakerPrograms()[static_cast<size_t>(index)];
            // Built as "address - description", the form CompleteURL cuts back to the address.
            ACaption = MakerProgramAddress(program, FLanguage) + " - " + MakerProgramDescription(program, FLanguage);
            const std::string own = GetLink(1);
            // The program's own entry is hidden. An empty own link hides nothing, since every
            // caption starts with "".
            AVisible = own.empty() || !ACaption.starts_with(own);
        } else if (index == 19) {
            ACaption = T(721);
        } else if (index == 20) {
            ACaption = "-";
        } else if (index == 21) {
            ACaption = GetLink(5) + " - " + T(722);
        } else {
            ACaption = GetLink(6) + " - " + T(723);
        }
    } else if (AName == "m_info")
        ACaption = StringReplaceAll(T(673), "&", "&&");
    else if (IndexAfter(AName, "m_info", index) && index < kInfoItems) {
        // Indexed by info item. A kLinks value of -1 means a text-only page item; otherwise the
        // GetLink address is put first. Item 11, for example, gives GetLink(10) + " - " + T(718).
        // The text 0 of item 6 is never read.
        static constexpr int32_t kTexts[kInfoItems] = {699, 700, 702, 704, 705, 706, 0,
                                                       713, 714, 715, 716, 718, 719, 720};
        static constexpr int32_t kLinks[kInfoItems] = {-1, -1, -1, -1, -1, -1, -1, 1, 2, 3, 4, 10, 0, 6};
        if (index == 6)
            ACaption = "-";
        else if (kLinks[index] < 0)
            ACaption = T(kTexts[index]);
        else
            ACaption = GetLink(kLinks[index]) + " - " + T(kTexts[index]);
    } else
        return false;
    return true;
}

// Recaptions every named child of the form: QMenus get a title, and QActions get text, separator
// state and visibility. The custom settings tabs are left to the second pass.
void TZebProgObj::ApplyMenuCaptions()
{
    QWidget* form = OwnerForm();
    if (!form)
        return;
    for (QObject* component : form->findChildren<QObject*>()) {
        const std::string name = component->objectName().toStdString();
        if (name.empty())
            continue;
        std::string caption;
        bool visible = true;
        if (!GeneratedMenuCaption(name, caption, visible))
            continue;
        const QString text = QString::fromStdString(caption);
        if (auto* menu = qobject_cast<QMenu*>(component)) {
            menu->setTitle(text);
        } else if (auto* item = qobject_cast<QAction*>(component)) {
            // A separator draws its text in some styles: it keeps none.
            item->setSeparator(caption == "-");
            item->setText(caption == "-" ? QString() : text);
            item->setVisible(visible);
        }
    }
    // Names like "m_settings_tab0" have no generated caption, so the settings pages supply them.
    // Both the menu and its action of that name are set.
    for (int32_t i = 0; i < FSettings->CustomTabCount(); ++i) {
        const QString name = "m_settings_tab" + QString::number(i);
        std::string caption;
        FSettings->GetPageCaption(i, caption);
        for (QObject* component : form->findChildren<QObject*>(name)) {
            if (auto* menu = qobject_cast<QMenu*>(component))
                menu->setTitle(QString::fromStdString(caption));
            else if (auto* item = qobject_cast<QAction*>(component))
                item->setText(QString::fromStdString(caption));
        }
    }
}

// ---------------------------------------------------------------------------
// Click handlers
// ---------------------------------------------------------------------------

void TZebProgObj::SettingsMenuItemClick(QObject* ASender) { FSettingsWindow->ShowSettingsWindow(TagOf(ASender)); }

void TZebProgObj::InfoMenuItemClick(QObject* ASender)
{
    const int32_t page = TagOf(ASender);
    // Tag 0 opens nothing.
    if (page != 0)
        FInfoDialog->ShowPage(page);
}

void TZebProgObj::ProfileMenuItemClick(QObject* ASender)
{
    // The profile is found by the caption text that BuildProfilesMenu set.
    if (const auto* item = qobject_cast<QAction*>(ASender))
        FSettings->LoadSettings(item->text().toStdString(), true);
}

void TZebProgObj::ResetMenuClick() { FSettings->ResetToDefaults(); }
