// Captions of the picker's main window that follow the language: the colour
// lexicon's sorted items, the address items, hints and the list-file filter.

#include "u_progParts.h"

#include "LanguageStrings.h"
#include "QorBasic.h"
#include "ZebProgObj.h"

namespace {

// Pages of the address items on the main, German, Spanish and French site.
struct TAddressPages {
    TAddressItem Item;
    std::array<const char*, 4> Pages;
};

constexpr TAddressPages kAddressPages[] = {
    {TAddressItem::ColorLexicon, {"colorlexicon", "farblexikon", "glosario-de-colores", "glossaire-des-couleurs"}},
    {TAddressItem::ColorModels, {"colormodels", "farbmodelle", "modelos-de-color", "modeles-de-couleur"}},
    {TAddressItem::ColorCharts, {"colorcharts", "farbtabellen", "tablas-de-colores", "tables-de-couleurs"}},
    {TAddressItem::ColorNames, {"colornames", "farbnamen", "nombres-de-color", "noms-de-couleur"}},
    {TAddressItem::WebColors, {"webcolors", "webfarben", "colores-web", "couleurs-du-web"}},
};

std::string HostOf(const std::string& AAddress)
{
    const size_t slash = AAddress.find('/');
    return slash == std::string::npos ? AAddress : AAddress.substr(0, slash);
}

} // namespace

std::string ProgText(int32_t AIndex) { return LanguageStrings[kLibraryStringCount + AIndex]; }

std::string ReplaceFirst(const std::string& AText, const std::string& AOld, const std::string& ANew)
{
    const size_t at = AOld.empty() ? std::string::npos : AText.find(AOld);
    if (at == std::string::npos)
        return AText;
    std::string result = AText;
    result.replace(at, AOld.size(), ANew);
    return result;
}

std::string ColorModelText(const std::string& AModel) { return ReplaceFirst(ProgText(47), "<X>", AModel); }

TStrArray LexiconCaptions()
{
    TStrArray list = {ProgText(38),          ProgText(39),           ProgText(40),          ProgText(41),
                      ColorModelText("CMY"), ColorModelText("CMYK"), LanguageStrings[524], LanguageStrings[557],
                      ProgText(44),          ProgText(45),           ProgText(48),          ProgText(49),
                      ColorModelText("HSV"), ProgText(50),           ProgText(51),          ProgText(54),
                      ColorModelText("RGB"), ProgText(52),           ProgText(55),          ProgText(56),
                      ProgText(57),          ProgText(37)};
    SortStrArray(list);
    return list;
}

std::string CopyButtonHint(TValueRow ARow)
{
    const bool single = ARow == TValueRow::Hex || ARow == TValueRow::TColor;
    return ReplaceFirst(LanguageStrings[single ? 468 : 469], "<X>", ValueRowName(ARow)) + " \r\n" + ProgText(62);
}

std::optional<std::string> TinkModeHint(int32_t APickMode)
{
    if (APickMode == kPickModeClickHoldRelease)
        return ProgText(63) + " \r\n" + ProgText(64);
    if (APickMode == kPickModeClickMoveClick)
        return ProgText(65) + " \r\n" + ProgText(66);
    return std::nullopt;
}

std::string ColorListFileFilter() { return LanguageStrings[486] + " (*.txt)|*.txt"; }

TPickerSites PickerSitesOf(const TZebProgObj& AProg)
{
    return {HostOf(AProg.ProgWebsiteEN), HostOf(AProg.ProgWebsiteDE), HostOf(AProg.ProgWebsiteES),
            HostOf(AProg.ProgWebsiteFR)};
}

int32_t SiteOfLanguage(int32_t ALanguage)
{
    switch (ALanguage) {
    case 1:
        return 1;
    case 4:
        return 2;
    case 6:
        return 3;
    default:
        return 0;
    }
}

const std::string& SiteHost(const TPickerSites& ASites, int32_t ASite)
{
    switch (ASite) {
    case 1:
        return ASites.DE;
    case 2:
        return ASites.ES;
    case 3:
        return ASites.FR;
    default:
        return ASites.EN;
    }
}

std::string AddressItemCaption(TAddressItem AItem, int32_t ALanguage, const TPickerSites& ASites)
{
    const int32_t site = SiteOfLanguage(ALanguage);
    for (const TAddressPages& entry : kAddressPages)
        if (entry.Item == AItem)
            return SiteHost(ASites, site) + "/" + entry.Pages[static_cast<size_t>(site)];
    return {};
}

// ---------------------------------------------------------------------------
// Direction
// ---------------------------------------------------------------------------

#include <QWidget>

void SetMirrored(const std::vector<QWidget*>& AContainers, bool ARightToLeft)
{
    // Set on each container, not inherited: the application's direction may
    // differ (the program object sets it too), and the rows must follow the
    // language alone.
    const Qt::LayoutDirection direction = ARightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    for (QWidget* container : AContainers)
        if (container && (!container->testAttribute(Qt::WA_SetLayoutDirection) ||
                          container->layoutDirection() != direction))
            container->setLayoutDirection(direction);
}
