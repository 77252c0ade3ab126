// The maker's web links by index and language, the referrer query, and the
// one opener that completes an address before the browser gets it.

#include "ZebProgObj.h"

#include "QorBasic.h"

#include <QAction>

// Picks one of the four texts by FLanguage through ByLanguage; the arguments always come in the
// order English, German, Spanish, French.
std::string TZebProgObj::SelectByLanguage(const std::string& AEnglish, const std::string& AGerman,
                                          const std::string& ASpanish, const std::string& AFrench) const
{
    return ByLanguage(FLanguage, AEnglish, AGerman, ASpanish, AFrench);
}

// Indices 0 and 5 to 7 build on the maker host, and 1 to 4 on this program's page. For example,
// index 2 in German gives ProgWebsiteDE followed by "-hilfe". Indices 8 to 10 are fixed hosts.
std::string TZebProgObj::GetLink(int32_t AIndex) const
{
    const std::string site = MakerWebHost(FLanguage);
    const std::string page = SelectByLanguage(ProgWebsiteEN, ProgWebsiteDE, ProgWebsiteES, ProgWebsiteFR);
    // The personal site and the question portal have an English and a German face only.
    const bool german = FLanguage == 1;
    switch (AIndex) {
    case 0:
        return site + SelectByLanguage("/donate", "/spenden", "/donar", "/donner");
    case 1:
        return page;
    case 2:
        return page + SelectByLanguage("-help", "-hilfe", "-ayuda", "-aide");
    case 3:
        return page + SelectByLanguage("-functions", "-funktionen", "-funciones", "-fonctions");
    case 4:
        return page + "-faq";
    case 5:
        return site + SelectByLanguage("/individual", "/individuell", "/individual", "/individuel");
    case 6:
        return site + SelectByLanguage("/individual-fit", "/individuelle-anpassung", "/individual-adaptacion",
                                       "/individuel-adaptation");
    case 7:
        return site;
    case 8:
        return german ? "de.studio.vendaromedia.example" : "en.studio.vendaromedia.example";
    case 9:
        return german ? "de.answers.vendaromedia.example" : "en.answers.vendaromedia.example";
    case 10:
        return german ? "de.answers.vendaromedia.example/programme" : "en.answers.vendaromedia.example/programs";
    // An index outside 0 to 10 yields an empty address.
    default:
        return "";
    }
}

std::string TZebProgObj::BuildReferrer(const std::string& ATag) const
{
    // The result starts with "&" so that CompleteURL can append it after a path. The start code
    // uses the tags "e" and "h", and menu items use "m".
    return "&rf=" + UTF8LowerCase(ProgID) + ATag + "w" + LanguageIsoCode(FLanguage) + GetProgVersionAsYYMMDD();
}

std::string TZebProgObj::CompleteURL(const std::string& AURL, const std::string& ATag) const
{
    const std::string referrer = ATag.empty() ? "" : BuildReferrer(ATag);
    // Menu captions may carry accelerator marks.
    std::string url = StringReplaceAll(AURL, "&", "");
    if (url.starts_with("de.") || url.starts_with("en.") || url.starts_with("es.") || url.starts_with("fr.") ||
        url.starts_with("www."))
        url = "http://" + url;
    else if (!url.starts_with("http://") && !url.starts_with("https://"))
        url = "http://www." + url;
    // Menu captions read "address - description", so everything from the first " - " on is
    // dropped.
    const size_t description = url.find(" - ");
    if (description != std::string::npos)
        url.erase(description);
    // The referrer goes only to addresses containing the maker's name in any letter case. It is
    // left off when there is a "#", because a query after a fragment would become part of the
    // fragment.
    if (!referrer.empty() && UTF8UpperCase(url).find("VENDAROMEDIA") != std::string::npos &&
        url.find('#') == std::string::npos) {
        // A bare host gets its "/" before the query.
        const size_t host = url.find("://") + 3;
        if (url.find('/', host) == std::string::npos)
            url += "/";
        url += referrer;
    }
    // Any ".de&" or ".com&" gets a slash before the query: "…example.com&rf=" becomes
    // "…example.com/&rf=".
    url = StringReplaceAll(url, ".de&", ".de/&");
    return StringReplaceAll(url, ".com&", ".com/&");
}

void TZebProgObj::OpenURL(const std::string& AURL, const std::string& ATag)
{
    // With no URLOpener set, nothing is opened.
    if (URLOpener)
        URLOpener(CompleteURL(AURL, ATag));
}

void TZebProgObj::OpenMenuItemURL(QObject* ASender)
{
    // The action's caption is the address itself. A sender that is not a QAction opens nothing.
    if (const auto* item = qobject_cast<QAction*>(ASender))
        OpenURL(item->text().toStdString(), "m");
}
