#pragma once
// The pages of the picker's Online menu: the maker's four sites, the address
// items, the colour-model and colour-chart pages and the colour lexicon, each
// a table of pages on the main, German, Spanish and French site.
//
// Captions are read from the language table as it stands, so the lexicon
// follows a language switch without being told.

#include "QorTypes.h"

#include <array>
#include <cstdint>
#include <string>

class TZebProgObj;

// The 22 colour-lexicon captions, sorted as the Online menu lists them.
TStrArray LexiconCaptions();

// The maker's four sites: main, German, Spanish, French (hosts, no scheme).
struct TPickerSites {
    std::string EN, DE, ES, FR;
};
// The hosts of the program object's per-language website addresses.
TPickerSites PickerSitesOf(const TZebProgObj& AProg);

// 1 German, 2 Spanish, 3 French site for the languages 1, 4 and 6; else 0.
int32_t SiteOfLanguage(int32_t ALanguage);
const std::string& SiteHost(const TPickerSites& ASites, int32_t ASite);

// The items whose caption is an address on the site of the language.
enum class TAddressItem { ColorLexicon, ColorModels, ColorCharts, ColorNames, WebColors };
inline constexpr std::array<TAddressItem, 5> kAddressItems = {TAddressItem::ColorLexicon, TAddressItem::ColorModels,
                                                              TAddressItem::ColorCharts, TAddressItem::ColorNames,
                                                              TAddressItem::WebColors};
// "host/page" for the item in the language.
std::string AddressItemCaption(TAddressItem AItem, int32_t ALanguage, const TPickerSites& ASites);

// The page of a colour-model or colour-chart item ("m_onl_cm2".."m_onl_cm6",
// "m_onl_cc2".."m_onl_cc7") on a site; empty for any other name.
std::string ModelChartPage(const std::string& AItemName, int32_t ASite);
// The page of a lexicon caption on a site, compared with the current
// language's texts; the last matching entry wins; empty when none matches.
std::string LexiconPage(const std::string& ACaption, int32_t ASite);
// The address an item of the Online menu's lists opens ("host/page"), or
// empty when it has no page.
std::string BrowseToColorsAddress(const std::string& AItemName, const std::string& ACaption, int32_t ALanguage,
                                  const TPickerSites& ASites);
