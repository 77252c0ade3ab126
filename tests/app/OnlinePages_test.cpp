// The pages behind the Online menu's lists and address items.

#include "OnlinePages.h"

#include "PickerTestTexts.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Every test starts and ends with language 0, so a test that switches the language leaves no other
// language behind for the next one; FSites gives one host per site, and the cases below expect
// language 1 on the second, 4 on the third, 6 on the fourth and any other on the first.
class OnlinePagesTest : public testing::Test {
protected:
    void SetUp() override { pickertest::UseLanguage(0); }
    void TearDown() override { pickertest::UseLanguage(0); }
    const TPickerSites FSites{"www.example.test", "de.example.test", "es.example.test", "fr.example.test"};
};

TEST_F(OnlinePagesTest, EveryLexiconItemFindsItsOwnPageInEachSiteLanguage)
{
    // One language for each site, plus 2, which shares the first site with 0.
    for (const int32_t language : {0, 1, 4, 6, 2}) {
        SCOPED_TRACE(language);
        pickertest::UseLanguage(language);
        TStrArray captions = LexiconCaptions();
        // TColor must also find a page of its own, as the lexicon captions do.
        captions.push_back("TColor");
        std::set<std::string> pages;
        for (const std::string& caption : captions) {
            const std::string address = BrowseToColorsAddress("m_onl_cl2", caption, language, FSites);
            EXPECT_FALSE(address.empty()) << caption;
            pages.insert(address);
        }
        // The sizes match only if no two captions share an address. For example, 40 captions must
        // give 40 pages, so two captions on one page fail here, and so does one caption listed
        // twice.
        EXPECT_EQ(pages.size(), captions.size());
    }
}

TEST_F(OnlinePagesTest, PagesComeFromTheSiteOfTheLanguage)
{
    const struct {
        int32_t Language;
        const char* Item;
        const char* Caption;
        const char* Address;
    } cases[] = {
        {0, "m_onl_cl2", "Additive Mixture of Color", "www.example.test/colorlexicon1#Additive_Mixture_of_Color"},
        {0, "m_onl_cl22", "TColor", "www.example.test/colorlexicon4#TColor"},
        {0, "m_onl_cl5", "CMYK Color Model", "www.example.test/colorlexicon1#CMYK_Farbmodell"},
        {0, "m_onl_cl24", "XYZ (CIE Norm Valent System)", "www.example.test/colorlexicon4#XYZ"},
        {2, "m_onl_cl22", "TColor", "www.example.test/colorlexicon4#TColor"},
        // An English caption is no entry once the table holds Danish.
        {2, "m_onl_cl24", "XYZ (CIE Norm Valent System)", ""},
        {1, "m_onl_cl22", "TColor", "de.example.test/farblexikon4#tcolor"},
        {4, "m_onl_cl22", "TColor", "es.example.test/glosario-de-colores4#tcolor"},
        {6, "m_onl_cl22", "TColor", "fr.example.test/glossaire-des-couleurs4#tcolor"},
        {0, "m_onl_cm2", "anything", "www.example.test/colormodel-cmyk"},
        {1, "m_onl_cm5", "TColor", "de.example.test/farbmodelle-tcolor"},
        {4, "m_onl_cc3", "", "es.example.test/carta-de-colores-luminosidad"},
        {6, "m_onl_cc7", "", "fr.example.test/couleurs-du-web"},
        {13, "m_onl_cc5", "", "www.example.test/colorchart-grey"},
        // No entry: nothing opens.
        {0, "m_onl_cl2", "Not a lexicon entry", ""},
        {0, "m_onl_cl2", "", ""},
        {0, "m_onl_cl2", "tcolor", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Item) + " " + c.Caption);
        // The language is set before each call because the caption must match the language's
        // table. Under language 2, an English caption finds no entry.
        pickertest::UseLanguage(c.Language);
        // An empty address means that nothing opens. This holds for an unknown, empty or
        // differently cased caption.
        EXPECT_EQ(BrowseToColorsAddress(c.Item, c.Caption, c.Language, FSites), c.Address);
    }
}

} // namespace
