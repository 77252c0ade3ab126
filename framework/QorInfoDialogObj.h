#pragma once
// The info and about dialog's object: the program's identity texts, the help
// paragraphs, the credit lines and the header picture the dialog shows. The
// program object owns it and keeps its values current; the dialog reads them
// each time it is built or relabelled.

#include "QorTypes.h"

#include <QDialog>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>

// Supplies the header picture for a language; AHeaderImage arrives empty and
// stays empty when there is none.
using TFetchHeaderImageProc = std::function<void(int32_t ALanguage, QImage& AHeaderImage)>;

// The info dialog's pages.
inline constexpr int32_t kInfoPageHelp = 5000;
inline constexpr int32_t kInfoPageBugs = 5001;
inline constexpr int32_t kInfoPageSoftware = 5002;
inline constexpr int32_t kInfoPageIndividual = 5003;
inline constexpr int32_t kInfoPageDonate = 5004;
inline constexpr int32_t kInfoPageAbout = 5005;

// The dialog itself (built in code while it is open): a header picture
// "headerimg" above the tab control "pc"; for each page p a tab "tab<p>"
// holding the scroll area "sb<p>" with the markup panel "hp<p>". It is not
// modal, follows language switches while open and frees itself when closed.
class TInfoDialogObj : public QObject {
public:
    explicit TInfoDialogObj(QObject* AOwner = nullptr);
    ~TInfoDialogObj() override;
    TInfoDialogObj(const TInfoDialogObj&) = delete;
    TInfoDialogObj& operator=(const TInfoDialogObj&) = delete;

    // Hides the program's own entry among the maker's programs.
    std::string ProgID;
    std::string ProgYear;
    std::string ProgCompilationYear;
    std::string ProgVersion;
    // Carried, not shown.
    std::string ProgVersionAsYYMMDD;
    // Appended to links to the maker's site.
    std::string ProgURLRef;
    TFetchHeaderImageProc OnFetchHeaderImage;
    // Text ids of the help page's paragraphs, in order.
    TIntArray HelpTexts;
    // Credit lines of the about page.
    TStrArray InfoThanks;
    uint32_t ColorLinks = 0xB57254;

    // Stores the language; an open dialog follows it.
    void SetLanguage(int32_t ALanguage);
    int32_t GetLanguage() const { return FLanguage; }

    // Shows the dialog at APage (kInfoPageHelp .. kInfoPageAbout).
    void ShowPage(int32_t APage);
    // The page last asked for; 0 before the first.
    int32_t GetShownPage() const { return FShownPage; }

    // The maker's link of an index (as the program object's GetLink); links
    // that are not supplied stay empty.
    std::function<std::string(int32_t AIndex)> OnGetLink;
    // The markup of a page for the current language and values.
    std::string PageText(int32_t APage) const;
    // The open dialog, or none.
    QDialog* Dialog() const { return FDialog.data(); }

private:
    void BuildDialog();
    void ApplyLanguage();
    void ApplyHeader();
    std::string Link(int32_t AIndex) const;

    int32_t FLanguage = 0;
    int32_t FShownPage = 0;
    QPointer<QDialog> FDialog;
};
