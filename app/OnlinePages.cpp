/*
 * Maps the Online menu's items and lexicon captions to "host/page" addresses. Every page table
 * holds four pages, indexed by the site number 0 to 3 that SiteOfLanguage derives from a language.
 * SiteHost turns that same number into a host taken from TPickerSites. BrowseToColorsAddress first
 * looks the item name up in the model and chart table, then the caption in the lexicon. Lexicon
 * captions are built from the text tables at each call, so a caption matches only in the language
 * that is current when it is compared.
 */
#include "OnlinePages.h"

#include "LanguageStrings.h"
#include "QorBasic.h"
#include "ZebProgObj.h"
#include "u_progParts.h"

namespace {

// One Online menu item name with its page on each site; Pages is indexed by the site number, 0
// main, 1 German, 2 Spanish, 3 French.
struct TItemPages {
    const char* Item;
    std::array<const char*, 4> Pages; // main, German, Spanish, French site
};

// Searched front to back by ModelChartPage; each item name occurs once, so the first match is the
// only one.
constexpr TItemPages kModelChartPages[] = {
    {"m_onl_cm2", {"colormodel-cmyk", "farbmodelle-cmyk", "modelo-de-color-cmyk", "modele-de-couleur-cmyk"}},
    {"m_onl_cm3", {"colormodel-hsv", "farbmodelle-hsv", "modelo-de-color-hsv", "modele-de-couleur-hsv"}},
    {"m_onl_cm4", {"colormodel-rgb", "farbmodelle-rgb", "modelo-de-color-rgb", "modele-de-couleur-rgb"}},
    {"m_onl_cm5", {"colormodel-tcolor", "farbmodelle-tcolor", "modelo-de-color-tcolor", "modele-de-couleur-tcolor"}},
    {"m_onl_cm6", {"colormodel-xyz", "farbmodelle-xyz", "modelo-de-color-xyz", "modele-de-couleur-xyz"}},
    {"m_onl_cc2", {"colorchart", "farbtabelle", "tablas-de-colores", "tables-de-couleurs"}},
    {"m_onl_cc3",
     {"colorchart-lightness", "farbtabelle-hellwert", "carta-de-colores-luminosidad", "charte-de-couleurs-luminosite"}},
    {"m_onl_cc4",
     {"colorchart-saturation", "farbtabelle-saettigung", "carta-de-colores-saturacion",
      "charte-de-couleurs-saturation"}},
    {"m_onl_cc5", {"colorchart-grey", "farbtabelle-grauwerte", "carta-de-colores-gris", "charte-de-couleurs-gris"}},
    {"m_onl_cc6", {"colornames", "farbnamen", "nombres-de-color", "noms-de-couleur"}},
    {"m_onl_cc7", {"webcolors", "webfarben", "colores-web", "couleurs-du-web"}},
};

// A lexicon entry's text: program text Prog, or shared text Shared, or
// program text 47 with Model, or the word Literal.
struct TLexiconEntry {
    // -1 when unused; LexiconText tries Prog, then Shared, then Model, then Literal, and the first
    // one set decides the text.
    int32_t Prog;
    int32_t Shared;
    // Handed to ColorModelText, e.g. "CMY"; null when unused.
    const char* Model;
    // Set only on the "TColor" entry, which LexiconCaptions leaves out of its list.
    const char* Literal;
    std::array<const char*, 4> Pages;
};

// 23 entries: 22 menu captions plus "TColor". The table's order is not the menu's, since
// LexiconCaptions sorts. Each page is "page#anchor" on its site.
constexpr TLexiconEntry kLexicon[] = {
    {38,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon1#Additive_Mixture_of_Color", "farblexikon1#additive_farbmischung",
      "glosario-de-colores3#mezcla-aditiva-de-color", "glossaire-des-couleurs3#melange-additif-de-coleur"}},
    {39,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon1#Autotypical_Mixture_of_Color", "farblexikon1#autotypische_farbmischung",
      "glosario-de-colores3#mezcla-autotipica-de-color", "glossaire-des-couleurs3#melange-autotypique-de-coleur"}},
    {40,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon1#Blackness_Value", "farblexikon1#dunkelstufe", "glosario-de-colores4#valor-de-negrura",
      "glossaire-des-couleurs4#valeur-de-noirceur"}},
    {41,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon1#CIE_Norm_Valent_System", "farblexikon1#cie-normvalenzsystem",
      "glosario-de-colores1#espacio-de-color-cie", "glossaire-des-couleurs4#systeme-cie-norm-valent"}},
    {-1,
     -1,
     "CMY",
     nullptr,
     {"colorlexicon1#CMY_Farbmodell", "farblexikon1#cmy-farbmodell", "glosario-de-colores1#modelo-de-color-cmy",
      "glossaire-des-couleurs1#modele-de-coleur-cmy"}},
    {-1,
     -1,
     "CMYK",
     nullptr,
     {"colorlexicon1#CMYK_Farbmodell", "farblexikon1#cmyk-farbmodell", "glosario-de-colores1#modelo-de-color-cmyk",
      "glossaire-des-couleurs1#modele-de-coleur-cmyk"}},
    {-1,
     524,
     nullptr,
     nullptr,
     {"colorlexicon2#Colors", "farblexikon2#farben", "glosario-de-colores1#colores",
      "glossaire-des-couleurs1#couleurs"}},
    {-1,
     557,
     nullptr,
     nullptr,
     {"colorlexicon2#Color_Depth", "farblexikon2#farbtiefe", "glosario-de-colores4#profundidad-de-color",
      "glossaire-des-couleurs3#profondeur-de-couleur"}},
    {44,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon2#Color_Mixture", "farblexikon2#farbmischung", "glosario-de-colores3#mezcla-de-colores",
      "glossaire-des-couleurs3#melange-de-couleur"}},
    {45,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon2#Color_Model", "farblexikon2#farbmodell", "glosario-de-colores3#modelo-de-color",
      "glossaire-des-couleurs3#modele-de-coleur"}},
    {48,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon2#Color_Space", "farblexikon2#farbraum", "glosario-de-colores1#espacio-de-color",
      "glossaire-des-couleurs2#espace-de-coleur"}},
    {49,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon3#Hue", "farblexikon2#farbton", "glosario-de-colores3#tono", "glossaire-des-couleurs4#teinte"}},
    {-1,
     -1,
     "HSV",
     nullptr,
     {"colorlexicon3#HSV_Color_Model", "farblexikon3#hsv-farbmodell", "glosario-de-colores2#modelo-de-color-hsv",
      "glossaire-des-couleurs2#modele-de-coleur-hsv"}},
    {50,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon3#Light", "farblexikon3#licht", "glosario-de-colores2#Luz", "glossaire-des-couleurs2#lumiere"}},
    {51,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon3#Lightness", "farblexikon3#hellwert", "glosario-de-colores2#luminosidad",
      "glossaire-des-couleurs2#luminosite"}},
    {54,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon3#Process-Color_Printing", "farblexikon4#vierfarbdruck",
      "glosario-de-colores2#impresion-en-cuatricromia", "glossaire-des-couleurs2#impression-couleur-process"}},
    {-1,
     -1,
     "RGB",
     nullptr,
     {"colorlexicon3#RGB_Color_Model", "farblexikon3#rgb-farbmodell", "glosario-de-colores4#modelo-de-color-rgb",
      "glossaire-des-couleurs4#modele-de-coleur-rgb"}},
    {52,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon4#Saturation", "farblexikon4#saettigung", "glosario-de-colores4#saturation",
      "glossaire-des-couleurs4#Saturation"}},
    {55,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon4#Spectral_Composition", "farblexikon4#spektrale_zusammensetzung",
      "glosario-de-colores1#composicion-espectral", "glossaire-des-couleurs1#composition-spectrale"}},
    {56,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon4#Subtractive_Mixture_of_Color", "farblexikon4#subtraktive_farbmischung",
      "glosario-de-colores3#mezcla-sustractiva-de-color", "glossaire-des-couleurs3#melange-soustractif-de-coleur"}},
    {-1,
     -1,
     nullptr,
     "TColor",
     {"colorlexicon4#TColor", "farblexikon4#tcolor", "glosario-de-colores4#tcolor", "glossaire-des-couleurs4#tcolor"}},
    {57,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon4#Web_Colors", "farblexikon4#websichere_farben", "glosario-de-colores1#colores-web",
      "glossaire-des-couleurs1#couleurs-du-web"}},
    {37,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon4#XYZ", "farblexikon4#xyz", "glosario-de-colores4#xyz", "glossaire-des-couleurs4#xyz"}},
};

// E.g. {38, -1, ...} gives ProgText(38), {-1, 524, ...} gives LanguageStrings[524] and {-1, -1,
// "HSV", ...} gives ColorModelText("HSV"); only an entry with no number and no model reaches
// Literal.
std::string LexiconText(const TLexiconEntry& AEntry)
{
    if (AEntry.Prog >= 0)
        return ProgText(AEntry.Prog);
    if (AEntry.Shared >= 0)
        return LanguageStrings[AEntry.Shared];
    if (AEntry.Model)
        return ColorModelText(AEntry.Model);
    return AEntry.Literal;
}

// Pages of the address items on the main, German, Spanish and French site.
struct TAddressPages {
    // The page's position in Pages is its site number, as in the other tables.
    TAddressItem Item;
    std::array<const char*, 4> Pages;
};

// Holds one entry for each TAddressItem, so AddressItemCaption finds every item of kAddressItems.
constexpr TAddressPages kAddressPages[] = {
    {TAddressItem::ColorLexicon, {"colorlexicon", "farblexikon", "glosario-de-colores", "glossaire-des-couleurs"}},
    {TAddressItem::ColorModels, {"colormodels", "farbmodelle", "modelos-de-color", "modeles-de-couleur"}},
    {TAddressItem::ColorCharts, {"colorcharts", "farbtabellen", "tablas-de-colores", "tables-de-couleurs"}},
    {TAddressItem::ColorNames, {"colornames", "farbnamen", "nombres-de-color", "noms-de-couleur"}},
    {TAddressItem::WebColors, {"webcolors", "webfarben", "colores-web", "couleurs-du-web"}},
};

// Keeps the text before the first slash: "host/page" gives "host", and an address without a slash
// is returned whole.
std::string HostOf(const std::string& AAddress)
{
    const size_t slash = AAddress.find('/');
    return slash == std::string::npos ? AAddress : AAddress.substr(0, slash);
}

} // namespace

// Built in the field order of TPickerSites: EN, DE, ES, FR.
TPickerSites PickerSitesOf(const TZebProgObj& AProg)
{
    return {HostOf(AProg.ProgWebsiteEN), HostOf(AProg.ProgWebsiteDE), HostOf(AProg.ProgWebsiteES),
            HostOf(AProg.ProgWebsiteFR)};
}

// E.g. language 4 gives site 2, which selects the ES host and the third page of each table; every
// unlisted language gets the main site 0.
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

// Returns a reference into ASites, so ASites must outlive its use; any number other than 1, 2 or 3
// gives the main host.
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

// E.g. ColorModels in language 1: site 1, so the DE host + "/farbmodelle". Empty only for an item
// the table lacks.
std::string AddressItemCaption(TAddressItem AItem, int32_t ALanguage, const TPickerSites& ASites)
{
    const int32_t site = SiteOfLanguage(ALanguage);
    for (const TAddressPages& entry : kAddressPages)
        if (entry.Item == AItem)
            return SiteHost(ASites, site) + "/" + entry.Pages[static_cast<size_t>(site)];
    return {};
}

// The text of each entry is read at this call, so calling again after a language switch gives the
// new language's captions.
TStrArray LexiconCaptions()
{
    // Every entry of the page table but "TColor", which keeps an item of its own.
    TStrArray list;
    for (const TLexiconEntry& entry : kLexicon)
        if (!entry.Literal)
            list.push_back(LexiconText(entry));
    // Sorted here, so the menu's order follows the texts and not the table.
    SortStrArray(list);
    return list;
}

// An out-of-range site falls back to 0, keeping the Pages index within 0 to 3.
std::string ModelChartPage(const std::string& AItemName, int32_t ASite)
{
    if (ASite < 0 || ASite > 3)
        ASite = 0;
    for (const TItemPages& entry : kModelChartPages)
        if (AItemName == entry.Item)
            return entry.Pages[static_cast<size_t>(ASite)];
    return {};
}

// Same fallback to site 0 as ModelChartPage.
std::string LexiconPage(const std::string& ACaption, int32_t ASite)
{
    if (ASite < 0 || ASite > 3)
        ASite = 0;
    std::string page;
    // A table whose texts are missing would match an empty caption everywhere.
    if (ACaption.empty())
        return page;
    // No early exit: every entry is compared, and its text is built anew each time, so a later
    // entry with the same text replaces an earlier match.
    for (const TLexiconEntry& entry : kLexicon)
        if (ACaption == LexiconText(entry))
            page = entry.Pages[static_cast<size_t>(ASite)];
    return page;
}

// E.g. item "m_onl_cc2" in language 6: site 3, page "tables-de-couleurs", so the FR host +
// "/tables-de-couleurs". The caption is compared only when the item name is not in the model and
// chart table.
std::string BrowseToColorsAddress(const std::string& AItemName, const std::string& ACaption, int32_t ALanguage,
                                  const TPickerSites& ASites)
{
    const int32_t site = SiteOfLanguage(ALanguage);
    std::string page = ModelChartPage(AItemName, site);
    if (page.empty())
        page = LexiconPage(ACaption, site);
    // No page means no address at all, not a bare host.
    if (page.empty())
        return {};
    return SiteHost(ASites, site) + "/" + page;
}
