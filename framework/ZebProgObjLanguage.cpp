// The start language and the language switch of everything the framework
// generated.

#include "ZebProgObj.h"

#include "LanguageStrings.h"
#include "QorBasic.h"
#include "QorConfig.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

#include <array>
#include <cstdio>

namespace {

// Pairs a language number with its member of TLanguages, so a number can be tested against a
// TLanguageSet.
struct TLanguageChoice {
    int32_t Language;
    TLanguages Member;
};

// Every language id with its member of TLanguages, made once.
const std::array<TLanguageChoice, 14>& LanguageChoices()
{
    // Each choice is stored at the index equal to its language number, which Offered relies on
    // when it indexes by number; a slot no member maps to stays zero-initialised.
    static const std::array<TLanguageChoice, 14> choices = [] {
        std::array<TLanguageChoice, 14> result{};
        for (int i = langEN; i <= langZHSIMP; ++i) {
            const auto member = static_cast<TLanguages>(i);
            const int32_t language = LanguageNumberOf(member);
            result[static_cast<size_t>(language)] = {language, member};
        }
        return result;
    }();
    return choices;
}

std::string AsciiLower(std::string AText)
{
    // Only the bytes A to Z change; UTF-8 and other bytes pass through as they are.
    for (char& c : AText)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return AText;
}

// The language a locale code ("pt_BR.UTF-8@euro", "de") names, or -1. Its
// language part is compared whole with the two-letter codes; "pt" is Brazilian
// Portuguese only with the country BR.
int32_t LanguageOfLocale(const std::string& ALocale)
{
    // Trace "pt_BR.UTF-8@euro": lowered to "pt_br.utf-8@euro", end stops at '_' at index 2,
    // language is "pt", country runs up to '.' giving "br", so the result is 3. For "de" end is
    // npos and the country stays empty.
    const std::string code = AsciiLower(ALocale);
    const size_t end = code.find_first_of("_.@");
    const std::string language = code.substr(0, end);
    std::string country;
    if (end != std::string::npos && code[end] == '_')
        country = code.substr(end + 1, code.find_first_of(".@", end + 1) - end - 1);
    if (language.empty())
        return -1;
    if (language == "pt")
        return country == "br" ? 3 : -1;
    // Number 3 is skipped here, so "pt" can only come from the branch above and never from its ISO
    // code.
    for (const TLanguageChoice& choice : LanguageChoices())
        if (choice.Language != 3 && LanguageIsoCode(choice.Language) == language)
            return choice.Language;
    return -1;
}

// False for -1 and any number outside 0 to 13, as well as for languages missing from the set.
bool Offered(const TLanguageSet& ALanguages, int32_t ALanguage)
{
    return ALanguage >= 0 && ALanguage < 14 &&
           ALanguages.Contains(LanguageChoices()[static_cast<size_t>(ALanguage)].Member);
}

} // namespace

int32_t StartLanguageOf(const std::string& AConfigValue, const std::string& ALocale, const std::string& AFallback,
                        const TLanguageSet& ALanguages)
{
    // A stored value wins over the locale: it is compared case-insensitively with each language
    // code, and if it names no language, or one not offered, the result is 0 without trying the
    // locale.
    const std::string stored = AsciiLower(Trim(AConfigValue));
    if (!stored.empty()) {
        for (const TLanguageChoice& choice : LanguageChoices())
            if (AsciiLower(LanguageCode(choice.Language)) == stored)
                return Offered(ALanguages, choice.Language) ? choice.Language : 0;
        return 0;
    }
    // The locale is tried before the fallback; 0 is returned when neither names an offered
    // language.
    for (const std::string* code : {&ALocale, &AFallback}) {
        const int32_t language = LanguageOfLocale(*code);
        if (Offered(ALanguages, language))
            return language;
    }
    return 0;
}

int32_t TZebProgObj::ChooseStartLanguage() const
{
    std::string stored;
    ReadConfigValueFromEither(GetProgName(), "lang.cfg", "lang", true, stored);
    std::string locale, fallback;
    // The locale codes are only asked for when nothing is stored.
    if (Trim(stored).empty() && LocaleCodesSource)
        LocaleCodesSource(locale, fallback);
    return StartLanguageOf(stored, locale, fallback, GetLanguages());
}

void TZebProgObj::DetectStartLanguage() { SetLanguage(ChooseStartLanguage()); }

std::string TZebProgObj::WindowTitle() const
{
    // The German name is used only for language 1 and only when one is set.
    return FLanguage == 1 && !ProgNameDE.empty() ? ProgNameDE : GetProgName();
}

void TZebProgObj::SetTitle()
{
    // Not the application display name: Qt would append it to the title of
    // every window the window manager shows.
    if (QWidget* form = OwnerForm())
        form->setWindowTitle(QString::fromStdString(WindowTitle()));
}

namespace {

// The name of Qt's own translation file for a language ("qtbase_de"), or the
// empty text for English and languages without one.
std::string QtTranslationName(int32_t ALanguage)
{
    // Language 0, language 11 and languages without a code get no Qt file.
    if (ALanguage <= 0 || ALanguage == 11 || LanguageCode(ALanguage).empty())
        return {};
    // Qt names its Brazilian and simplified Chinese files by country.
    if (ALanguage == 3)
        return "qtbase_pt_BR";
    if (ALanguage == 5)
        return "qtbase_zh_CN";
    return "qtbase_" + LanguageIsoCode(ALanguage);
}

} // namespace

void TZebProgObj::LoadQtTranslations(int32_t ALanguage)
{
    // Without an application object there is nothing to install into, and the old translator is
    // kept.
    if (!QCoreApplication::instance())
        return;
    // Removing the old one first: Qt asks the translators installed last first.
    FQtTranslator.reset();
    const std::string name = QtTranslationName(ALanguage);
    if (name.empty())
        return;
    auto translator = std::make_unique<QTranslator>();
    // When loading fails, the old translator has already been removed, so Qt's texts fall back to
    // English.
    if (!translator->load(QString::fromStdString(name), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        std::fprintf(stderr, "Qt's texts for %s are not installed: its dialogs stay in English.\n",
                     LanguageCode(ALanguage).c_str());
        return;
    }
    // Installing before the move is sound because moving the unique_ptr keeps the same object;
    // FQtTranslator owns it from here on.
    QCoreApplication::installTranslator(translator.get());
    FQtTranslator = std::move(translator);
}

void TZebProgObj::SetLanguage(int32_t ALanguage)
{
    // FLanguage is set first because WindowTitle, called by SetTitle and for the tray tooltip,
    // reads it.
    FLanguage = ALanguage;
    LoadQtTranslations(ALanguage);
    FSettings->SetURLAppendixOfRegisteredControls(BuildReferrer("w"), "vendaromedia");
    FSettings->SetLanguage(ALanguage);
    FSettings->SetLanguageOfRegisteredControls(ALanguage);
    FSettings->ProgURLRef = BuildReferrer("e");
    FInfoDialog->SetLanguage(ALanguage);
    FInfoDialog->ProgURLRef = BuildReferrer("h");
    // Without a German name the title is the same in every language, so it is left alone.
    if (!ProgNameDE.empty())
        SetTitle();
    QWidget* form = OwnerForm();
    if (!form)
        return;
    const Qt::LayoutDirection direction = IsRightToLeft(ALanguage) ? Qt::RightToLeft : Qt::LeftToRight;
    // The application-wide direction is only set for a GUI application, not a plain
    // QCoreApplication.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(direction);
    form->setLayoutDirection(direction);
    ApplyMenuCaptions();
    const QString donate = QString::fromStdString(GetLink(0) + " - " + LanguageStrings[675]);
    // Labels whose widgets are gone read as null through QPointer and are skipped.
    for (const QPointer<QLabel>& label : FDonateLabels)
        if (label)
            label->setText(donate);
    // Tray texts change only once the tray icon was created, and each item may still be missing.
    if (TrayIconCreated) {
        if (TrayIcon)
            TrayIcon->setToolTip(QString::fromStdString(WindowTitle()));
        if (TrayOpenItem)
            TrayOpenItem->setText(QString::fromStdString(LanguageStrings[180]));
        if (TrayExitItem)
            TrayExitItem->setText(QString::fromStdString(LanguageStrings[182]));
    }
}
