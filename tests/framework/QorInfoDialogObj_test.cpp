/*
 * Drives the info dialog object through its page markup, its on-screen layout and its language
 * switching. The fixture sets language 0, fills three language strings used as help paragraphs,
 * and gives the object fixed program data plus a link callback whose result depends on the
 * object's current language. Markup tests compare PageText against strings built from
 * LanguageStrings. Rendering tests show the dialog, wait until a page's HTML panel has grown to
 * its content height, grab it and inspect its pixels. They switch the application's layout
 * direction for Arabic and set it back afterwards. Panels and tabs are found by their object
 * names.
 */
#include "QorInfoDialogObj.h"

#include "HTMLPanel.h"
#include "LanguageStrings.h"
#include "StretchImage.h"
#include "ZebProgObj.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <algorithm>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {

class InfoDialog : public testing::Test {
protected:
    void SetUp() override
    {
        ::SetLanguage(0);
        // Sized so that ids up to 899 exist; 879 to 881 are set here for use as HelpTexts.
        LanguageStrings.SetLength(900);
        LanguageStrings.Set(879, "First paragraph");
        LanguageStrings.Set(880, "Second paragraph");
        LanguageStrings.Set(881, "Third paragraph");
        info = std::make_unique<TInfoDialogObj>();
        info->ProgID = "xj";
        info->ProgYear = "2007";
        info->ProgCompilationYear = "2021";
        info->ProgVersion = "21.4.13";
        // The link's host part follows the object's language, which lets tests see whether a page
        // was rebuilt after SetLanguage.
        info->OnGetLink = [this](int32_t AIndex) {
            return std::string(info->GetLanguage() == 1 ? "de" : "www") + ".vendaromedia.example/link" +
                   std::to_string(AIndex);
        };
    }
    void TearDown() override
    {
        info.reset();
        ::SetLanguage(0);
    }
    static std::string T(int32_t AId) { return LanguageStrings[AId]; }
    THTMLPanel* Panel(int32_t APage) const
    {
        // Each page's panel is named "hp" followed by the page number.
        return info->Dialog()->findChild<THTMLPanel*>(QStringLiteral("hp%1").arg(APage));
    }
    QWidget* CurrentTab() const
    {
        return info->Dialog()->findChild<QTabWidget*>(QStringLiteral("pc"))->currentWidget();
    }
    std::unique_ptr<TInfoDialogObj> info;
};

TEST_F(InfoDialog, PageMarkup)
{
    // Without HelpTexts, the help page holds only its closing section; setting them adds a heading
    // and one <p>-terminated paragraph for each text before that section.
    EXPECT_EQ(info->PageText(kInfoPageHelp),
              "<b>" + T(724) + "</b><p2>" + T(725) + "<p>" + T(726));
    info->HelpTexts = {879, 880, 881};
    EXPECT_EQ(info->PageText(kInfoPageHelp), "<b>" + T(671) +
                                                 "</b><p2>First paragraph<p>Second paragraph<p>Third paragraph<p>"
                                                 "<b>" + T(724) + "</b><p2>" + T(725) + "<p>" + T(726));
    EXPECT_EQ(info->PageText(kInfoPageBugs),
              "<b>" + T(727) + "</b><p2>" + T(728) + "<p>" + T(729) + "<p>" + T(730));
    EXPECT_EQ(info->PageText(kInfoPageDonate),
              "<b>" + T(705) + "</b><p2><img=donen><p>"
              "<a=www.vendaromedia.example/link0>www.vendaromedia.example/link0</a>");
    // Guards against the comparisons above passing only because both sides are empty.
    EXPECT_FALSE(T(724).empty());
}

TEST_F(InfoDialog, AboutPageRightsLine)
{
    struct Case {
        std::string year, compilationYear;
        int32_t language;
        std::string expected;
    };
    // The years are joined with a dash only when they differ, and an empty compilation year shows
    // a single year; the rights words and the word for Version follow the language.
    const Case cases[] = {
        {"2007", "2021", 0, "Copyright 2007-2021. Vendaro Media. All Rights Reserved.<p>Version 21.4.13<p>"},
        {"2021", "2021", 0, "Copyright 2021. Vendaro Media. All Rights Reserved.<p>Version 21.4.13<p>"},
        {"2007", "", 0, "Copyright 2007. Vendaro Media. All Rights Reserved.<p>Version 21.4.13<p>"},
        {"2007", "2021", 1, "Copyright 2007-2021. Vendaro Media. Alle Rechte vorbehalten.<p>Version 21.4.13<p>"},
        {"2007", "2021", 4, "Copyright 2007-2021. Vendaro Media. Todos los derechos reservados.<p>Versión 21.4.13<p>"},
        {"2007", "2021", 6, "Copyright 2007-2021. Vendaro Media. Tous les droits sont réservés.<p>Version 21.4.13<p>"},
    };
    for (const Case& c : cases) {
        info->ProgYear = c.year;
        info->ProgCompilationYear = c.compilationYear;
        info->SetLanguage(c.language);
        const std::string text = info->PageText(kInfoPageAbout);
        EXPECT_TRUE(text.starts_with("<b>" + T(707) + "</b><p2>")) << text;
        EXPECT_TRUE(text.ends_with(c.expected)) << text;
    }
    info->SetLanguage(0);
    // Each thanks name ends in <br>, after a Thanks heading.
    info->InfoThanks = {"Anna", "Ben"};
    EXPECT_TRUE(info->PageText(kInfoPageAbout).ends_with("<p><br><b>Thanks</b><p2>Anna<br>Ben<br>"));
}

TEST_F(InfoDialog, SoftwarePageLeavesOutTheOwnProgram)
{
    const std::string text = info->PageText(kInfoPageSoftware);
    EXPECT_TRUE(text.starts_with("<b>Software</b><p2>"));
    size_t entries = 0;
    // Counts entries by their <setstartx=0> marker; the page should have one entry per maker
    // program except the running one.
    for (size_t at = text.find("<setstartx=0>"); at != std::string::npos; at = text.find("<setstartx=0>", at + 1))
        ++entries;
    EXPECT_EQ(entries, MakerPrograms().size() - 1);
    EXPECT_EQ(text.find("Tinkola"), std::string::npos);
    EXPECT_NE(text.find("<setstartx=0><remy><movey=3><hint=www.vendaromedia.example/textbrise>"
                        "<a=www.vendaromedia.example/textbrise><img=prog_tb></a></hint><setremy><setstartx=55>"
                        "<b>Textbrise</b><br>"),
              std::string::npos);
    info->SetLanguage(6);
    EXPECT_TRUE(info->PageText(kInfoPageSoftware).starts_with("<b>Logiciels</b><p2>"));
}

// Each program's picture stands at the leading edge of the page, drawn as it
// is (no text over it), its name and description beside it, and the next
// entry starts below it: left to right in English and German, mirrored in
// Arabic.
TEST_F(InfoDialog, SoftwarePicturesStandBesideTheirTexts)
{
    // The running program is left out of the page, so the expected pictures are MakerPrograms()
    // minus the entry with ID XJ, in the same order.
    const std::vector<TMakerProgram> others = [] {
        std::vector<TMakerProgram> list;
        for (const TMakerProgram& program : MakerPrograms())
            if (std::string(program.ID) != "XJ")
                list.push_back(program);
        return list;
    }();
    for (const int32_t language : {0, 1, 13}) {
        SCOPED_TRACE(language);
        const bool rightToLeft = language == 13;
        QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        info->SetLanguage(language);
        info->ShowPage(kInfoPageSoftware);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(info->Dialog()));
        THTMLPanel* hp = Panel(kInfoPageSoftware);
        // The panel reaches its content height only after layout passes; waiting for that makes
        // the grab show the whole page.
        ASSERT_TRUE(QTest::qWaitFor([&] { return hp->height() == hp->ContentHeight(); }, 20000));
        const QImage shown = hp->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The background colour is sampled at the bottom centre, where no ink is expected.
        const QRgb background = shown.pixel(shown.width() / 2, shown.height() - 1);
        // The page's only links are its pictures.
        const std::vector<TMarkupArea>& pictures = hp->LinkAreas();
        ASSERT_EQ(pictures.size(), others.size());
        for (size_t i = 0; i < pictures.size(); ++i) {
            SCOPED_TRACE(others[i].Name);
            const TMarkupRect& r = pictures[i].Rect;
            QImage picture(QStringLiteral(":/res/") + QString::fromLatin1(others[i].Picture));
            ASSERT_FALSE(picture.isNull());
            // The link area must be exactly the picture's size, which shows the picture is not
            // scaled.
            ASSERT_EQ(QSize(r.Right - r.Left, r.Bottom - r.Top), picture.size());
            EXPECT_EQ(rightToLeft ? hp->width() - r.Right : r.Left, 0) << "at the leading edge";
            // Drawn alone on the page's background, it is exactly what is shown there.
            QImage alone(picture.size(), QImage::Format_RGB32);
            alone.fill(background);
            QPainter(&alone).drawImage(0, 0, picture);
            EXPECT_EQ(shown.copy(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), alone) << "text over the picture";
            // The text is beside it, on the side away from the edge.
            const int top = r.Top - 3;
            bool ink = false;
            for (int y = std::max(top, 0); y < r.Bottom && !ink; ++y)
                for (int x = rightToLeft ? 0 : r.Right; x < (rightToLeft ? r.Left : shown.width()) && !ink; ++x)
                    ink = shown.pixel(x, y) != background;
            EXPECT_TRUE(ink) << "no text beside the picture";
            if (i + 1 < pictures.size()) {
                // The next entry's text top, 3 pixels above its picture, must be at or below this
                // picture's bottom.
                EXPECT_GE(pictures[i + 1].Rect.Top - 3, r.Bottom) << "the next entry starts inside the picture";
            }
        }
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// The columns of a picture that hold ink.
std::vector<int> InkColumns(const QImage& AImage, QRgb ABackground)
{
    // Each column is listed once, in increasing x, when any of its pixels differs from the
    // background.
    std::vector<int> columns;
    for (int x = 0; x < AImage.width(); ++x)
        for (int y = 0; y < AImage.height(); ++y)
            if (AImage.pixel(x, y) != ABackground) {
                columns.push_back(x);
                break;
            }
    return columns;
}

// Whether two lines show the same ink, one moved against the other; a glyph
// reaching past the panel's edge may lose a column at either end, so the
// ends are left out and the move is searched near that of the right ends.
bool SameLineMoved(const std::vector<int>& AOne, const std::vector<int>& AOther)
{
    if (AOne.empty() || AOther.empty())
        return AOne.empty() && AOther.empty();
    const auto inner = [](const std::vector<int>& AColumns, int AFrom, int ATo) {
        std::vector<int> kept;
        for (const int x : AColumns)
            if (x >= AFrom && x <= ATo)
                kept.push_back(x - AFrom);
        return kept;
    };
    // Drops 12 pixels at each end of the first line, then tries moves within 2 pixels of the
    // offset between the right ends. For example, if the English line ends at x 300 and the Arabic
    // one at 640, moves 338 to 342 are tried.
    const int from = AOne.front() + 12;
    const int to = AOne.back() - 12;
    for (int move = AOther.back() - AOne.back() - 2; move <= AOther.back() - AOne.back() + 2; ++move)
        if (inner(AOne, from, to) == inner(AOther, from + move, to + move))
            return true;
    return false;
}

// In Arabic the page's English paragraphs read left to right: each line of
// the software page's introduction shows what it shows in English (only
// moved to the right edge), so its final stop stays at its end.
TEST_F(InfoDialog, EnglishParagraphsKeepTheirOrderInArabic)
{
    std::vector<std::vector<int>> lines[2];
    for (const int32_t language : {0, 13}) {
        SCOPED_TRACE(language);
        const bool rightToLeft = language == 13;
        QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        info->SetLanguage(language);
        info->ShowPage(kInfoPageSoftware);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(info->Dialog()));
        THTMLPanel* hp = Panel(kInfoPageSoftware);
        ASSERT_TRUE(QTest::qWaitFor([&] { return hp->height() == hp->ContentHeight(); }, 20000));
        const QImage shown = hp->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = shown.pixel(shown.width() / 2, shown.height() - 1);
        ASSERT_FALSE(hp->LinkAreas().empty());
        // The heading, its paragraph gap, then the introduction down to the
        // first program's picture (moved down 3 pixels, after a paragraph gap).
        const int line = QFontMetrics(hp->font()).height();
        const int top = line + hp->ParagraphHeight2();
        // Counts whole lines between that top and the first picture's text top, less one
        // ParagraphHeight gap; integer division drops any partial line.
        const int count = (hp->LinkAreas()[0].Rect.Top - 3 - hp->ParagraphHeight() - top) / line;
        ASSERT_GE(count, 1);
        for (int i = 0; i < count; ++i) {
            const QImage band = shown.copy(0, top + i * line, shown.width(), line);
            lines[rightToLeft].push_back(InkColumns(band, background));
            ASSERT_FALSE(lines[rightToLeft].back().empty()) << "line " << i;
            if (rightToLeft) {
                // In right-to-left layout, the last ink column must fall within the band's last 3
                // columns.
                EXPECT_GT(lines[rightToLeft].back().back(), band.width() - 4) << "line " << i << " ends at the right";
            }
        }
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    // Both languages must give the same number of lines before the lines are compared in pairs.
    ASSERT_EQ(lines[1].size(), lines[0].size());
    for (size_t i = 0; i < lines[0].size(); ++i)
        EXPECT_TRUE(SameLineMoved(lines[0][i], lines[1][i])) << "line " << i;
}

TEST_F(InfoDialog, ShowPageOpensOnceAndSwitchesTabs)
{
    info->ShowPage(kInfoPageDonate);
    QDialog* dialog = info->Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle().toStdString(), T(699));
    EXPECT_EQ(CurrentTab()->objectName(), QStringLiteral("tab5004"));
    // At least 660 x 550, and as wide as every tab's caption needs.
    QTabBar* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("pc"))->tabBar();
    // The minimum width is 660 or the tab bar's hint plus 10, whichever is larger.
    EXPECT_EQ(dialog->minimumSize(), QSize(std::max(660, tabs->sizeHint().width() + 10), 550));
    EXPECT_GE(dialog->width(), dialog->minimumWidth());
    EXPECT_EQ(Panel(kInfoPageDonate)->HTML(), info->PageText(kInfoPageDonate));
    // The donation picture is a resource of the framework.
    EXPECT_FALSE(QImage(QStringLiteral(":/res/donen")).isNull());

    // The marker marks the donate panel; if it survives the next ShowPage, reopening an open
    // dialog only switched tabs and did not rebuild the pages.
    Panel(kInfoPageDonate)->SetHTML("marker");
    info->ShowPage(kInfoPageBugs);
    EXPECT_EQ(info->Dialog(), dialog);
    EXPECT_EQ(CurrentTab()->objectName(), QStringLiteral("tab5001"));
    EXPECT_EQ(Panel(kInfoPageDonate)->HTML(), "marker");

    dialog->close();
    // Waits until Dialog() reports no dialog; after that, ShowPage must build a new dialog that
    // opens on the requested tab.
    EXPECT_TRUE(QTest::qWaitFor([&] { return info->Dialog() == nullptr; }, 20000));
    info->ShowPage(kInfoPageAbout);
    ASSERT_NE(info->Dialog(), nullptr);
    EXPECT_EQ(CurrentTab()->objectName(), QStringLiteral("tab5005"));
}

TEST_F(InfoDialog, LanguageSwitchRebuildsTextsAndHeader)
{
    std::vector<int32_t> asked;
    // Records each language the header is requested for; only language 1 gets an image, so the
    // header stays hidden for language 0.
    info->OnFetchHeaderImage = [&](int32_t ALanguage, QImage& AHeader) {
        asked.push_back(ALanguage);
        if (ALanguage == 1)
            AHeader = QImage(200, 40, QImage::Format_RGB32);
    };
    info->ShowPage(kInfoPageHelp);
    auto* header = info->Dialog()->findChild<TStretchImage*>(QStringLiteral("headerimg"));
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->isVisible());

    info->SetLanguage(1);
    // Opening the dialog asks for the current language, 0, and the switch asks for 1.
    EXPECT_EQ(asked, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->height(), 41);
    for (int32_t page : {kInfoPageHelp, kInfoPageBugs, kInfoPageSoftware, kInfoPageIndividual, kInfoPageDonate,
                         kInfoPageAbout})
        EXPECT_EQ(Panel(page)->HTML(), info->PageText(page)) << page;
    EXPECT_NE(Panel(kInfoPageAbout)->HTML().find("Alle Rechte vorbehalten."), std::string::npos);
    EXPECT_NE(Panel(kInfoPageDonate)->HTML().find("<img=donde>"), std::string::npos);
    EXPECT_NE(Panel(kInfoPageIndividual)->HTML().find("de.vendaromedia.example/link5"), std::string::npos);

    // No header event: no header.
    info->OnFetchHeaderImage = nullptr;
    info->SetLanguage(0);
    EXPECT_FALSE(header->isVisible());
}

TEST_F(InfoDialog, WheelOverAPanelScrollsItsPage)
{
    info->HelpTexts = {879, 880, 881};
    // Lengthens paragraph 879 sixty times so the page overflows the 550-pixel height and the
    // scroll area gets a range.
    for (int i = 0; i < 60; ++i)
        LanguageStrings.Set(879, T(879) + " more text to fill the page");
    info->ShowPage(kInfoPageHelp);
    QDialog* dialog = info->Dialog();
    dialog->resize(660, 550);
    auto* sb = dialog->findChild<QScrollArea*>(QStringLiteral("sb5000"));
    ASSERT_NE(sb, nullptr);
    // The new size reaches the scroll area's layout on a later pass of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sb->verticalScrollBar()->maximum() > 0; }, 20000));
    THTMLPanel* hp = Panel(kInfoPageHelp);
    // An angleDelta of -120 is one wheel notch downward; the event is sent straight to the panel,
    // not to the scroll area.
    QWheelEvent down(QPointF(10, 10), hp->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(hp, &down);
    // The expected position is 120, or the scroll maximum if that is smaller, which shows the
    // panel passed the wheel on to its scroll area.
    EXPECT_EQ(sb->verticalScrollBar()->value(), std::min(120, sb->verticalScrollBar()->maximum()));
}

} // namespace
