/*
 * Builds a non-modal, tabbed info dialog on demand and fills each page's markup panel with text
 * that PageText composes for the current language. ShowPage builds the dialog only when none is
 * open, selects the asked-for tab, and on a fresh build runs ApplyLanguage. ApplyLanguage sets the
 * title, the tab captions, each page's markup, the minimum width and the header picture. Widgets
 * are found again by their object names ("pc", "tab<p>", "hp<p>", "headerimg") rather than kept as
 * pointers. FDialog is a QPointer, so once the dialog frees itself on close, the next ShowPage
 * builds a new one.
 */
#include "QorInfoDialogObj.h"

#include "EventGuard.h"
#include "HTMLPanel.h"
#include "LanguageStrings.h"
#include "QorBasic.h"
#include "QorSettingsObject.h"
#include "StretchImage.h"
#include "ZebProgObj.h"

#include <QDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <exception>

// Nothing is built here; the dialog comes into being at the first ShowPage.
TInfoDialogObj::TInfoDialogObj(QObject* AOwner) : QObject(AOwner) {}

// The dialog is made without a Qt parent, so it is freed here if still open; after it has closed
// and deleted itself, the QPointer is null and this deletes nothing.
TInfoDialogObj::~TInfoDialogObj() { delete FDialog.data(); }

void TInfoDialogObj::SetLanguage(int32_t ALanguage)
{
    // Kept even with no dialog open, so the next build reads it through ApplyLanguage.
    FLanguage = ALanguage;
    if (FDialog)
        ApplyLanguage();
}

// Registers the resources compiled in as "framework"; it sits outside the namespace because
// Q_INIT_RESOURCE cannot be used inside one.
static void InitFrameworkResources() { Q_INIT_RESOURCE(framework); }

namespace {

// The order here is the order of the tabs that BuildDialog adds.
constexpr int32_t kPages[] = {kInfoPageHelp, kInfoPageBugs, kInfoPageSoftware,
                              kInfoPageIndividual, kInfoPageDonate, kInfoPageAbout};
constexpr const char* kMakerName = "Vendaro Media";
// Only a floor: ApplyLanguage raises the minimum width to the tab bar's width when that is wider.
constexpr int kMinimumWidth = 660;
// Between the dialog's edges and its page control.
constexpr int kPageMargin = 5;

std::string T(int32_t AId) { return LanguageStrings[AId]; }

// A link whose text is its own address.
std::string LinkTo(const std::string& AAddress) { return "<a=" + AAddress + ">" + AAddress + "</a>"; }

// For example, Name("tab", kInfoPageSoftware) gives "tab5002", the name under which BuildDialog
// makes that tab and ShowPage and ApplyLanguage find it.
std::string Name(const char* APrefix, int32_t APage) { return APrefix + std::to_string(APage); }

} // namespace

// Without an OnGetLink handler every link is the empty text, and LinkTo then yields an anchor with
// no text.
std::string TInfoDialogObj::Link(int32_t AIndex) const { return OnGetLink ? OnGetLink(AIndex) : std::string(); }

// Composes the markup of one page from the language strings, the program's fields and the link
// handler; a page id outside the six gives the empty text.
std::string TInfoDialogObj::PageText(int32_t APage) const
{
    const int32_t lang = FLanguage;
    const std::string site = MakerWebHost(lang);
    std::string text;
    switch (APage) {
    case kInfoPageHelp:
        // The help heading and its paragraphs appear only when HelpTexts holds ids; the section
        // after them is always added.
        if (!HelpTexts.empty()) {
            text += "<b>" + T(671) + "</b><p2>";
            for (int32_t id : HelpTexts)
                text += T(id) + "<p>";
        }
        text += "<b>" + T(724) + "</b><p2>" + T(725) + "<p>" + T(726);
        break;
    case kInfoPageBugs:
        text = "<b>" + T(727) + "</b><p2>" + T(728) + "<p>" + T(729) + "<p>" + T(730);
        break;
    case kInfoPageSoftware: {
        // Language 6 gets the French heading; every other language value gets the English one.
        text = lang == 6 ? "<b>Logiciels</b><p2>" : "<b>Software</b><p2>";
        text += ByLanguage(lang,
                           "These are further programs of Vendaro Media. All of them can be downloaded free of "
                           "charge from our website; a click on a picture opens the program's page.",
                           "Dies sind weitere Programme von Vendaro Media. Alle können kostenlos von unserer "
                           "Website heruntergeladen werden; ein Klick auf ein Bild öffnet die Seite des Programms.",
                           "Estos son otros programas de Vendaro Media. Todos se pueden descargar gratis de nuestro "
                           "sitio web; un clic en una imagen abre la página del programa.",
                           "Voici d'autres logiciels de Vendaro Media. Tous peuvent être téléchargés gratuitement "
                           "sur notre site ; un clic sur une image ouvre la page du logiciel.");
        text += "<p>";
        // The entry whose ID equals ProgID in upper case is skipped, so the list never offers the
        // running program.
        const std::string ownID = UTF8UpperCase(ProgID);
        for (const TMakerProgram& program : MakerPrograms()) {
            if (ownID == program.ID)
                continue;
            const std::string address = MakerProgramAddress(program, lang);
            // Each entry puts the picture at start x 0, linked to the program's address with that
            // address as its hint, then the bold name and the description at start x 55.
            text += "<setstartx=0><remy><movey=3><hint=" + address + "><a=" + address + "><img=" + program.Picture +
                    "></a></hint><setremy><setstartx=55><b>" + program.Name + "</b><br>" +
                    MakerProgramDescription(program, lang) + "<p>";
        }
        break;
    }
    case kInfoPageIndividual: {
        const std::string individual = Link(5);
        const std::string personal = Link(8);
        // Derived from the personal link: a link P gives P/webdesign, while an empty one stays
        // empty instead of becoming a bare "/webdesign".
        const std::string webDesign = personal.empty() ? std::string() : personal + "/webdesign";
        const std::string answers = Link(9);
        text += ByLanguage(lang, "<b>Individual Software for Windows, Linux and macOS</b><p2>",
                           "<b>Individuelle Software für Windows, Linux und macOS</b><p2>",
                           "<b>Software individual para Windows, Linux y macOS</b><p2>",
                           "<b>Logiciels individuels pour Windows, Linux et macOS</b><p2>");
        text += ByLanguage(lang,
                           "Do you need a program for a specific task, or an existing program adapted to your "
                           "needs? We develop individual software for companies and private customers.",
                           "Sie benötigen ein Programm für eine bestimmte Aufgabe oder möchten ein bestehendes "
                           "Programm an Ihre Bedürfnisse anpassen? Wir entwickeln individuelle Software für "
                           "Unternehmen und Privatkunden.",
                           "¿Necesita un programa para una tarea concreta o adaptar un programa existente a sus "
                           "necesidades? Desarrollamos software individual para empresas y particulares.",
                           "Vous avez besoin d'un logiciel pour une tâche précise ou d'adapter un logiciel existant "
                           "à vos besoins ? Nous développons des logiciels individuels pour les entreprises et les "
                           "particuliers.");
        text += "<p2>" + LinkTo(individual) + "<p>";
        text += ByLanguage(lang, "<b>Individual Web Applications and Web Design</b><p2>",
                           "<b>Individuelle Webanwendungen und Webdesign</b><p2>",
                           "<b>Aplicaciones web individuales y diseño web</b><p2>",
                           "<b>Applications web individuelles et conception web</b><p2>");
        text += ByLanguage(lang,
                           "We also build web applications, websites and online shops, from the first draft to "
                           "the finished site.",
                           "Wir erstellen auch Webanwendungen, Websites und Onlineshops, vom ersten Entwurf bis zur "
                           "fertigen Seite.",
                           "También creamos aplicaciones web, sitios web y tiendas en línea, desde el primer "
                           "borrador hasta el sitio terminado.",
                           "Nous réalisons aussi des applications web, des sites et des boutiques en ligne, de la "
                           "première ébauche au site terminé.");
        text += "<p2>" + LinkTo(webDesign) + "<p>";
        text += ByLanguage(lang, "<b>Other Services</b><p2>", "<b>Weitere Dienste</b><p2>",
                           "<b>Otros servicios</b><p2>", "<b>Autres services</b><p2>");
        text += ByLanguage(lang, "Questions about computers and software are answered on our portal ",
                           "Fragen rund um Computer und Software werden auf unserem Portal ",
                           "Las preguntas sobre ordenadores y software se responden en nuestro portal ",
                           "Les questions sur l'informatique et les logiciels trouvent réponse sur notre portail ");
        text += LinkTo(answers);
        text += ByLanguage(lang, ". More about us and our work is on our personal site.",
                           " beantwortet. Mehr über uns und unsere Arbeit steht auf unserer persönlichen Seite.",
                           ". Encontrará más sobre nosotros y nuestro trabajo en nuestro sitio personal.",
                           ". Vous trouverez plus d'informations sur nous et notre travail sur notre site personnel.");
        text += "<p2>" + LinkTo(personal);
        break;
    }
    case kInfoPageDonate:
        text = "<b>" + T(705) + "</b><p2>";
        // The donation picture is chosen per language by its resource name.
        text += ByLanguage(lang, "<img=donen>", "<img=donde>", "<img=dones>", "<img=donfr>");
        text += "<p>" + LinkTo(Link(0));
        break;
    case kInfoPageAbout: {
        text = "<b>" + T(707) + "</b><p2>";
        // The licence path is appended to MakerWebHost for the current language.
        const std::string licence = site + ByLanguage(lang, "/licence", "/lizenz", "/licencia", "/licence");
        text += ByLanguage(lang, "The complete licence terms are on our website at ",
                           "Die vollständigen Lizenzbedingungen finden Sie auf unserer Website unter ",
                           "Los términos completos de la licencia están en nuestro sitio web en ",
                           "Les conditions complètes de la licence se trouvent sur notre site à l'adresse ");
        text += LinkTo(licence);
        text += ByLanguage(lang, ". You use this program at your own risk.",
                           ". Die Nutzung dieses Programms erfolgt auf eigene Gefahr.",
                           ". El uso de este programa es bajo su propio riesgo.",
                           ". Vous utilisez ce logiciel à vos propres risques.");
        text += "<p>Copyright " + ProgYear;
        // An unknown build year adds no dangling "-".
        if (!ProgCompilationYear.empty() && ProgCompilationYear != ProgYear)
            text += "-" + ProgCompilationYear;
        text += std::string(". ") + kMakerName + ". ";
        text += ByLanguage(lang, "All Rights Reserved.", "Alle Rechte vorbehalten.", "Todos los derechos reservados.",
                           "Tous les droits sont réservés.");
        // Language 4 gets the Spanish spelling "Versión".
        text += (lang == 4 ? "<p>Versión " : "<p>Version ") + ProgVersion + "<p>";
        // The thanks section appears only with credit lines, one per line break.
        if (!InfoThanks.empty()) {
            text += "<br>";
            text += ByLanguage(lang, "<b>Thanks</b><p2>", "<b>Danke</b><p2>", "<b>Agradecimientos</b><p2>",
                               "<b>Remerciements</b><p2>");
            for (const std::string& line : InfoThanks)
                text += line + "<br>";
        }
        break;
    }
    default:
        break;
    }
    return text;
}

void TInfoDialogObj::ShowPage(int32_t APage)
{
    // Recorded before building, so GetShownPage reports the request even for the first call.
    FShownPage = APage;
    // Captured before BuildDialog: only a freshly built dialog needs its texts, since an open one
    // was kept current by SetLanguage.
    const bool building = !FDialog;
    if (building)
        BuildDialog();
    // An unknown page id finds no tab and leaves the current one selected.
    if (auto* pc = FDialog->findChild<QTabWidget*>(QStringLiteral("pc")))
        if (QWidget* tab = pc->findChild<QWidget*>(QString::fromStdString(Name("tab", APage))))
            pc->setCurrentWidget(tab);
    if (building)
        ApplyLanguage();
    // Raising and activating also bring an already open, non-modal dialog back in front.
    FDialog->show();
    FDialog->raise();
    FDialog->activateWindow();
}

void TInfoDialogObj::BuildDialog()
{
    InitFrameworkResources();
    // A top-level window with no parent; it is freed by WA_DeleteOnClose on close or by the
    // destructor.
    auto* dialog = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowCloseButtonHint);
    FDialog = dialog;
    dialog->setObjectName(QStringLiteral("InfoDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialog->resize(730, 600);
    dialog->setMinimumSize(kMinimumWidth, 550);

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Hidden until ApplyHeader gets a picture.
    auto* header = new TStretchImage(dialog);
    header->setObjectName(QStringLiteral("headerimg"));
    header->SetDrawBorderBottom(true);
    header->hide();
    layout->addWidget(header);

    auto* pcLayout = new QVBoxLayout();
    // The side margins use kPageMargin, the same value ApplyLanguage adds twice to the tab bar's
    // width.
    pcLayout->setContentsMargins(kPageMargin, 10, kPageMargin, 5);
    // Stretch 1 gives all spare height to the tab control, while the header keeps its fixed
    // height.
    layout->addLayout(pcLayout, 1);
    auto* pc = new QTabWidget(dialog);
    pc->setObjectName(QStringLiteral("pc"));
    pcLayout->addWidget(pc);

    // One tab per page in kPages order; the captions stay empty until ApplyLanguage sets them.
    for (int32_t page : kPages) {
        auto* tab = new QWidget(pc);
        tab->setObjectName(QString::fromStdString(Name("tab", page)));
        auto* tabLayout = new QVBoxLayout(tab);
        tabLayout->setContentsMargins(0, 0, 0, 0);
        auto* sb = new QScrollArea(tab);
        sb->setObjectName(QString::fromStdString(Name("sb", page)));
        sb->setFrameShape(QFrame::NoFrame);
        // A resizable widget together with no horizontal bar makes the content follow the area's
        // width, so pages scroll only vertically.
        sb->setWidgetResizable(true);
        sb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        sb->verticalScrollBar()->setTracking(true);
        sb->setProperty("tag", page);
        tabLayout->addWidget(sb);

        // Made without a parent; setWidget below takes it into the scroll area.
        auto* content = new QWidget();
        auto* contentLayout = new QVBoxLayout(content);
        contentLayout->setContentsMargins(15, 15, 15, 15);
        auto* hp = new THTMLPanel(content);
        hp->setObjectName(QString::fromStdString(Name("hp", page)));
        hp->resize(750, 100);
        hp->SetLinkColor(ColorLinks);
        hp->SetTransparentColorBitmapRes(0xFF00FF);
        hp->SetParagraphHeight(12);
        hp->SetParagraphHeight2(6);
        hp->SetAutoSize(true);
        hp->setProperty("tag", page);
        // The panel handles the wheel itself and moves the area's vertical bar: a delta of 120
        // lowers the bar's value by 120, scrolling toward the top, and marks the event handled.
        hp->OnMouseWheel = [sb](QObject*, Qt::KeyboardModifiers, int AWheelDelta, QPoint, bool& AHandled) {
            QScrollBar* bar = sb->verticalScrollBar();
            bar->setValue(bar->value() - AWheelDelta);
            AHandled = true;
        };
        contentLayout->addWidget(hp);
        // The stretch keeps a short page's panel at the top of the area.
        contentLayout->addStretch(1);
        sb->setWidget(content);
        pc->addTab(tab, QString());
    }
    // Centred on the available area of the dialog's screen; with no screen it stays where Qt
    // placed it.
    QScreen* screen = dialog->screen();
    if (screen)
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
}

void TInfoDialogObj::ApplyLanguage()
{
    QDialog* dialog = FDialog.data();
    // With no open dialog there is nothing to relabel; SetLanguage has already stored the
    // language.
    if (!dialog)
        return;
    dialog->setWindowTitle(QString::fromStdString(T(699)));
    auto* pc = dialog->findChild<QTabWidget*>(QStringLiteral("pc"));
    // Pairs each page with the language string id of its tab caption.
    const std::pair<int32_t, int32_t> captions[] = {
        {kInfoPageHelp, 671}, {kInfoPageBugs, 701}, {kInfoPageSoftware, 672},
        {kInfoPageIndividual, 704}, {kInfoPageDonate, 705}, {kInfoPageAbout, 707},
    };
    for (const auto& [page, id] : captions) {
        if (pc)
            if (QWidget* tab = pc->findChild<QWidget*>(QString::fromStdString(Name("tab", page))))
                pc->setTabText(pc->indexOf(tab), QString::fromStdString(T(id)));
        if (auto* hp = dialog->findChild<THTMLPanel*>(QString::fromStdString(Name("hp", page)))) {
            // The link appendix is set again on every apply, before the page's markup is replaced.
            hp->SetURLAppendix(ProgURLRef);
            hp->SetURLAppendixForURLPart("vendaromedia");
            hp->SetHTML(PageText(page));
        }
    }
    // Every tab shows its caption whole: the dialog is at least as wide as
    // the tab bar in this language (the screen's fit bounds it in turn).
    if (pc) {
        // For example, a tab bar hint of 700 gives 710: the minimum becomes 710, and a dialog 660
        // wide is widened to 710; a hint of 500 gives 510, and the minimum stays 660.
        const int tabs = pc->tabBar()->sizeHint().width() + 2 * kPageMargin;
        dialog->setMinimumWidth(std::max(kMinimumWidth, tabs));
        if (dialog->width() < tabs)
            dialog->resize(tabs, dialog->height());
    }
    // The header is fetched again because its picture depends on the language.
    ApplyHeader();
    dialog->update();
}

void TInfoDialogObj::ApplyHeader()
{
    // Does nothing when no dialog is open or it holds no header widget.
    auto* header = FDialog ? FDialog->findChild<TStretchImage*>(QStringLiteral("headerimg")) : nullptr;
    if (!header)
        return;
    QImage picture;
    // Without a handler the picture stays null, and the header is hidden.
    if (OnFetchHeaderImage) {
        // The program's handler runs inside a Qt handler: nothing may leave it.
        if (!FireGuarded("the info dialog's header picture", OnFetchHeaderImage, FLanguage, picture))
            picture = QImage();
    }
    if (picture.isNull()) {
        header->hide();
        return;
    }
    header->SetPicture(picture);
    // The header is fixed at one pixel more than the picture's original height.
    header->setFixedHeight(header->OriginalImageHeight() + 1);
    header->show();
    header->update();
}
