// An options page and the output block as a program uses them over time: a
// settings object with both registered, a shown window, clicks and keys, OK
// (the settings file saved), a restart on that file, Reset, language switches
// and a hand-edited file loaded again.

#include "RealisticPage.h"

#include "CheckPanel.h"
#include "ExpandablePanel.h"
#include "DateTimeEdit.h"
#include "EditWithButton.h"
#include "LanguageStrings.h"
#include "OptionsTestSupport.h"
#include "PaddingButton.h"
#include "QorSettingsObject.h"
#include "QorSettingsObjectControls.h"
#include "QtBridge.h"
#include "RawPanel.h"
#include "TestSupport.h"
#include "Translations.h"
#include "VirtualListBox.h"
#include "VirtualListView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

using namespace optionstest;

namespace {

constexpr int32_t kGerman = 1;
constexpr int32_t kArabic = RealisticHost::kArabic;
constexpr int32_t kTextChangeTo = 60; // ends in a colon in English and German
constexpr int32_t kTextNotes = 621;

// The realistic page, plus a caption whose text brings its own colon, a
// sentence long enough to wrap and a list view whose rows are stored.
struct PageIds {
    RealisticPage Real;
    int32_t Hint = 0, ChangeTo = 0, Table = 0, TableRow = 0;
};

PageIds DeclarePage(TSettingsContainerSpr& APage)
{
    PageIds p;
    p.Real = DeclareRealisticPage(APage);
    const int32_t general = p.Real.TabGeneral;
    p.Hint = APage.AddItem(RealItem(general, TSettingsContainerItemKind::LabelAlike, "", -1,
                                    "Settings take effect at once, and this sentence is long enough to need several "
                                    "lines on a narrow page."));
    p.ChangeTo = APage.AddItem(RealItem(general, TSettingsContainerItemKind::CaptionedEdit, "change_to", kTextChangeTo));
    const int32_t lists = p.Real.TabLists;
    p.Table = APage.AddItem(RealItem(lists, TSettingsContainerItemKind::ListView, "table", -1));
    APage.AddListViewColumn(p.Table, 0, "Title", realtext::Title);
    APage.AddListViewColumn(p.Table, 1, "Notes", kTextNotes);
    APage.AddListViewColumn(p.Table, 2, "On", realtext::Color);
    TSettingsContainerControl row = RealItem(lists, TSettingsContainerItemKind::ListViewRow, "", -1);
    row.DefaultInt = p.Table;
    p.TableRow = APage.AddItem(row);
    return p;
}

// The realistic program with the page above; it records the page's changes.
class Host : public RealisticHost {
public:
    explicit Host(std::string AFolder) : RealisticHost(std::move(AFolder), spImgDefFromFile, true) {}

    std::string Saved(const std::string& ASection, const std::string& AKey)
    {
        std::unique_ptr<TDocINI> document = TDocINI::CreateFromFile(SettingsFile());
        return document ? document->ReadString(ASection, AKey, "<none>") : "<no file>";
    }

    const PageIds& Ids() const { return FMore; }

protected:
    RealisticPage Declare(TSettingsContainerSpr& APage) override
    {
        FMore = DeclarePage(APage);
        return FMore.Real;
    }

private:
    PageIds FMore;
};

class OptionsPageInUse : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTranslations(); }
    void SetUp() override { ::SetLanguage(0); }
    void TearDown() override
    {
        FHost.Stop();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        ::SetLanguage(0);
    }

    QPushButton* RowButton(int32_t AItem, int32_t ANumber)
    {
        for (auto* button : FHost.ControlOf(AItem)->findChildren<QPushButton*>())
            if (button->property("tag").toInt() == ANumber)
                return button;
        return nullptr;
    }

    // Opens a tab with its header button, as the user does.
    void OpenTab(int32_t ATab)
    {
        if (!FHost.Page().Tabs[static_cast<size_t>(ATab)]->Open)
            QTest::mouseClick(FHost.Page().TabWidgetsOf(ATab).HeaderButton, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(FHost.Page().Tabs[static_cast<size_t>(ATab)]->Open);
    }
    // Switches a check-box tab on with its header box.
    void ActivateTab(int32_t ATab)
    {
        auto* box = qobject_cast<QCheckBox*>(FHost.Page().TabWidgetsOf(ATab).HeaderControl);
        ASSERT_NE(box, nullptr);
        if (!box->isChecked())
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ASSERT_TRUE(FHost.Page().Tabs[static_cast<size_t>(ATab)]->Active);
    }

    // The one visible top-level dialog besides the host's window.
    QDialog* OpenDialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }

    tktest::TempDir FFolder;
    Host FHost{FFolder.str()};
};

// ---- the output block ----

TEST_F(OptionsPageInUse, EveryStorageProfileSavesWhatItsBoxesShow)
{
    const TSaveSettingsContainerStorageProfile profiles[] = {spImgDefFromFile, spImgDefNew, spImgAllNew,
                                                             spTextDefNew, spTextAndImgDefNew};
    for (const auto profile : profiles) {
        SCOPED_TRACE(profile);
        std::filesystem::remove(FHost.SettingsFile());
        FHost.Start(0, profile);
        TSaveSettingsContainerSpr& block = FHost.Block();
        EXPECT_FALSE(block.FolderBox()->currentText().isEmpty());
        EXPECT_FALSE(block.NameBox()->currentText().isEmpty());
        ASSERT_TRUE(FHost.Ok());
        // Shown in the forms of the language in use.
        auto shownForm = [](const std::string& ASaved) {
            return TSaveSettingsContainerSpr::TranslatePlaceholders(Utf8ToQString(ASaved), 0);
        };
        EXPECT_EQ(shownForm(FHost.Saved("output", "folder")), block.FolderBox()->currentText());
        EXPECT_EQ(shownForm(FHost.Saved("output", "name")), block.NameBox()->currentText());
        // The user picks the second name; OK, restart: the block shows it again.
        QTest::keyClick(block.NameBox(), Qt::Key_Down);
        const QString picked = block.NameBox()->currentText();
        ASSERT_TRUE(FHost.Ok());
        EXPECT_EQ(shownForm(FHost.Saved("output", "name")), picked);
        FHost.Restart(profile);
        EXPECT_EQ(FHost.Block().NameBox()->currentText(), picked);
        EXPECT_EQ(shownForm(QStringToUtf8(FHost.Block().ValName())), picked);
    }
}

TEST_F(OptionsPageInUse, ANewBlockShowsTheNameItSaves)
{
    TSaveSettingsContainer block;
    block.show();
    EXPECT_EQ(block.NameBox()->currentText(), block.ValName());
    TDocINI saved;
    block.SaveSettings(saved, "out");
    EXPECT_EQ(saved.ReadString("out", "name", ""), QStringToUtf8(block.NameBox()->currentText()));
    EXPECT_EQ(saved.ReadString("out", "folder", ""), QStringToUtf8(block.FolderBox()->currentText()));
    EXPECT_EQ(saved.ReadString("out", "format", ""), QStringToUtf8(block.FormatBox()->currentText()));
}

// ---- the action lists ----

TEST_F(OptionsPageInUse, TheListsOfTheBaseFolderAreOfferedAndActedOn)
{
    tktest::WriteFileBytes(FHost.ActionFolder() + "/alpha.qal", "");
    tktest::WriteFileBytes(FHost.ActionFolder() + "/beta.qal", "");
    FHost.Start();
    OpenTab(FHost.Ids().Real.TabFiles);
    const int32_t actions = FHost.Ids().Real.Actions;
    auto* box = qobject_cast<QComboBox*>(FHost.ControlOf(actions));
    const TSettingsContainerActionListWrapper& list = FHost.Page().ActionLists[0];
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Items(*box), QStringList({"alpha", "beta"}));
    EXPECT_TRUE(box->isVisible());
    // Nothing picked yet: Edit and Delete have nothing to act on.
    ASSERT_EQ(box->currentIndex(), -1);
    EXPECT_FALSE(list.ButtonEdit->isEnabled());
    EXPECT_FALSE(list.ButtonDelete->isEnabled());

    // The user picks "beta"; Delete removes it.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentText(), "beta");
    EXPECT_EQ(FHost.At(actions).ValueText, "beta");
    EXPECT_TRUE(list.ButtonEdit->isEnabled());
    EXPECT_TRUE(list.ButtonDelete->isEnabled());
    QTest::mouseClick(list.ButtonDelete, Qt::LeftButton);
    EXPECT_FALSE(std::filesystem::exists(FHost.ActionFolder() + "/beta.qal"));
    EXPECT_EQ(Items(*box), QStringList({"alpha"}));
    EXPECT_EQ(FHost.At(actions).ValueText, QStringToUtf8(box->currentText()));
    EXPECT_EQ(list.ButtonEdit->isEnabled(), box->currentIndex() >= 0);

    // OK and restart: the list picked is the one shown; Edit opens its editor.
    QTest::keyClick(box, Qt::Key_Up);
    ASSERT_EQ(box->currentText(), "alpha");
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(FHost.Saved("files", "actions"), "alpha");
    FHost.Restart();
    OpenTab(FHost.Ids().Real.TabFiles);
    auto* again = qobject_cast<QComboBox*>(FHost.ControlOf(actions));
    EXPECT_EQ(again->currentText(), "alpha");
    const TSettingsContainerActionListWrapper& listAgain = FHost.Page().ActionLists[0];
    ASSERT_TRUE(listAgain.ButtonEdit->isEnabled());
    QTest::mouseClick(listAgain.ButtonEdit, Qt::LeftButton);
    bool editorShown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        editorShown = editorShown || (w != &FHost.Window() && w->isVisible() && w->findChild<QWidget*>("m_textview"));
    EXPECT_TRUE(editorShown);

    // Reset: no list picked, and nothing to edit or delete.
    FHost.Reset();
    EXPECT_EQ(again->currentIndex(), -1);
    EXPECT_FALSE(listAgain.ButtonEdit->isEnabled());
    EXPECT_FALSE(listAgain.ButtonDelete->isEnabled());
}

// ---- the list view and its form ----

TEST_F(OptionsPageInUse, AnAddedRowReachesTheViewTheValueAndTheFile)
{
    FHost.Start();
    // The host hears of changes on tabs that are switched on.
    ActivateTab(FHost.Ids().Real.TabLists);
    FHost.Events.clear();
    const int32_t table = FHost.Ids().Table;
    auto* view = dynamic_cast<TVirtualListView*>(FHost.ControlOf(table));
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(RowButton(FHost.Ids().TableRow, 1), Qt::LeftButton);
    QDialog* form = OpenDialog();
    ASSERT_NE(form, nullptr);
    auto* title = form->findChild<QLineEdit*>("field0");
    auto* notes = form->findChild<QPlainTextEdit*>("field1");
    auto* on = form->findChild<QCheckBox*>("field2");
    ASSERT_TRUE(title && notes && on);
    // The fields start empty; a check box may start checked.
    EXPECT_EQ(title->text(), "");
    EXPECT_EQ(notes->toPlainText(), "");
    QTest::keyClicks(title, "row name");
    notes->setFocus();
    QTest::keyClicks(notes, "first");
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "second|third\\");
    QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(8, on->height() / 2));
    QTest::mouseClick(form->findChild<QPushButton*>("bt_ok"), Qt::LeftButton);
    FlushDeletes();

    ASSERT_EQ(view->GetItemCount(), 1);
    const TStrArray expected = {"row name", "first\nsecond|third\\", "0"};
    EXPECT_EQ(view->GetItems()[0].StrCells, expected);
    ASSERT_EQ(FHost.Events.size(), 1u);
    EXPECT_EQ(FHost.Events[0].Index, table);
    EXPECT_EQ(FHost.Events[0].Text, FHost.At(table).ValueText);
    EXPECT_FALSE(FHost.At(table).ValueText.empty());

    // OK, restart: the row is back, cell for cell.
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(FHost.Saved("lists", "table"), FHost.At(table).ValueText);
    FHost.Restart();
    auto* restarted = dynamic_cast<TVirtualListView*>(FHost.ControlOf(table));
    ASSERT_EQ(restarted->GetItemCount(), 1);
    EXPECT_EQ(restarted->GetItems()[0].StrCells, expected);

    // A hand-edited file with a second row, loaded again.
    std::string text = tktest::ReadFileBytes(FHost.SettingsFile());
    const std::string key = "table=" + FHost.Saved("lists", "table");
    const size_t at = text.find("table=");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find("\r\n", at) - at, "table=one\tplain\t1|two");
    tktest::WriteFileBytes(FHost.SettingsFile(), text);
    FHost.Restart();
    auto* edited = dynamic_cast<TVirtualListView*>(FHost.ControlOf(table));
    ASSERT_EQ(edited->GetItemCount(), 2);
    EXPECT_EQ(edited->GetItems()[0].StrCells, TStrArray({"one", "plain", "1"}));
    EXPECT_EQ(edited->GetItems()[1].StrCells[0], "two");

    // Remove All reports and saves the empty list; Reset brings back the default.
    FHost.Events.clear();
    QTest::mouseClick(RowButton(FHost.Ids().TableRow, 4), Qt::LeftButton);
    EXPECT_EQ(edited->GetItemCount(), 0);
    ASSERT_EQ(FHost.Events.size(), 1u);
    EXPECT_EQ(FHost.At(table).ValueText, "");
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(FHost.Saved("lists", "table"), "");
    QTest::mouseClick(RowButton(FHost.Ids().TableRow, 1), Qt::LeftButton);
    form = OpenDialog();
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->findChild<QLineEdit*>("field0"), "x");
    QTest::mouseClick(form->findChild<QPushButton*>("bt_ok"), Qt::LeftButton);
    FlushDeletes();
    EXPECT_EQ(edited->GetItemCount(), 1);
    FHost.Reset();
    EXPECT_EQ(edited->GetItemCount(), 0);
    EXPECT_EQ(FHost.At(table).ValueText, "");
}

// ---- every way a control changes what it shows ----

// A drop of the selected rows on a row, as the view's drop handling makes it
// at the end of a drag inside it (the offscreen platform runs no drag loop).
struct ListViewDrop : TVirtualListView {
    using TVirtualListView::DropOnRow;
};

QPoint RowCentre(const QAbstractItemView& AView, int ARow)
{
    return AView.visualRect(AView.model()->index(ARow, 0)).center();
}

// Drags the selected entries of a list box onto row ARow as a drag inside it
// delivers them: the entering drag, then the drop.
void DropOnListBoxRow(TVirtualListBox& ABox, int ARow)
{
    std::unique_ptr<QMimeData> data(ABox.model()->mimeData(ABox.selectionModel()->selectedIndexes()));
    const QPoint at = RowCentre(ABox, ARow);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ABox.viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ABox.viewport(), &drop);
}

TEST_F(OptionsPageInUse, EveryWayAListChangesWhatItShowsIsWhatOkSaves)
{
    FHost.Start();
    const PageIds ids = FHost.Ids();
    auto view = [&] { return dynamic_cast<TVirtualListView*>(FHost.ControlOf(ids.Table)); };
    auto box = [&] { return qobject_cast<TVirtualListBox*>(FHost.ControlOf(ids.Real.Steps)); };
    // What the controls show, in the form the file stores it.
    auto shownRows = [&] {
        TStrArray2D rows;
        for (const TVirtualListViewItem& row : view()->GetItems())
            rows.push_back(row.StrCells);
        return ListViewRowsToText(rows);
    };
    auto shownEntries = [&] {
        TIntArray entries;
        box()->GetItemsArray(entries);
        return entries;
    };
    auto addRow = [&](const char* ATitle) {
        QTest::mouseClick(RowButton(ids.TableRow, 1), Qt::LeftButton);
        QDialog* form = OpenDialog();
        ASSERT_NE(form, nullptr);
        QTest::keyClicks(form->findChild<QLineEdit*>("field0"), ATitle);
        QTest::mouseClick(form->findChild<QPushButton*>("bt_ok"), Qt::LeftButton);
        FlushDeletes();
    };
    auto clickRow = [](QAbstractItemView* AView, int ARow) {
        QTest::mouseClick(AView->viewport(), Qt::LeftButton, {}, RowCentre(*AView, ARow));
    };
    struct Door {
        const char* Name;
        bool ListView;
        std::function<void()> Use;
        int Rows; // rows or entries shown after it
    };
    const Door doors[] = {
        {"list view: Delete key", true, [&] { clickRow(view(), 1); QTest::keyClick(view(), Qt::Key_Delete); }, 2},
        {"list view: a row dragged to the top", true,
         [&] {
             clickRow(view(), 2);
             (view()->*(&ListViewDrop::DropOnRow))(0);
         },
         3},
        {"list view: a click on the column header sorts", true,
         [&] {
             QHeaderView* header = view()->header();
             QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                               QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
             QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                               QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
         },
         3},
        {"list view: Remove selected", true,
         [&] { clickRow(view(), 0); QTest::mouseClick(RowButton(ids.TableRow, 3), Qt::LeftButton); }, 2},
        {"list view: Remove all", true, [&] { QTest::mouseClick(RowButton(ids.TableRow, 4), Qt::LeftButton); }, 0},
        {"list box: Delete key", false, [&] { clickRow(box(), 0); QTest::keyClick(box(), Qt::Key_Delete); }, 1},
        {"list box: an entry dragged above the other", false, [&] { clickRow(box(), 1); DropOnListBoxRow(*box(), 0); }, 2},
    };
    for (const Door& door : doors) {
        SCOPED_TRACE(door.Name);
        std::filesystem::remove(FHost.SettingsFile());
        FHost.Start();
        ASSERT_NO_FATAL_FAILURE(ActivateTab(ids.Real.TabLists));
        if (door.ListView) {
            for (const char* title : {"one", "two", "three"})
                ASSERT_NO_FATAL_FAILURE(addRow(title));
            ASSERT_EQ(view()->GetItemCount(), 3);
            ASSERT_TRUE(FHost.Ok());
        }
        const std::string rowsBefore = shownRows();
        const TIntArray entriesBefore = shownEntries();
        ASSERT_EQ(entriesBefore.size(), 2u);
        FHost.Events.clear();
        door.Use();
        const std::string rows = shownRows();
        const TIntArray entries = shownEntries();
        if (door.ListView) {
            ASSERT_EQ(view()->GetItemCount(), door.Rows);
            ASSERT_NE(rows, rowsBefore) << "the door changed nothing the view shows";
            EXPECT_EQ(FHost.At(ids.Table).ValueText, rows);
        } else {
            ASSERT_EQ(static_cast<int>(entries.size()), door.Rows);
            ASSERT_NE(entries, entriesBefore) << "the door changed nothing the box shows";
            EXPECT_EQ(FHost.At(ids.Real.Steps).IntList, entries);
        }
        EXPECT_FALSE(FHost.Events.empty()) << "the program did not hear of the change";
        ASSERT_TRUE(FHost.Ok());
        EXPECT_EQ(FHost.Saved("lists", "table"), rows);
        EXPECT_EQ(FHost.Page().TextToListValue(ids.Real.Steps, FHost.Saved("lists", "steps")), entries);
        FHost.Restart();
        EXPECT_EQ(shownRows(), rows) << "after a restart";
        EXPECT_EQ(shownEntries(), entries) << "after a restart";
    }
}

// Typing, pasting and the Delete key in every kind of field that takes text;
// OK comes with the field still focused, as an accelerator or the Enter key
// of the window gives it.
TEST_F(OptionsPageInUse, EveryWayAFieldTakesTextIsWhatOkSaves)
{
    FHost.Start();
    const RealisticPage ids = FHost.Ids().Real;
    auto lineEditOf = [&](int32_t AItem) -> QWidget* {
        QWidget* control = FHost.ControlOf(AItem);
        if (auto* combo = qobject_cast<QComboBox*>(control))
            return combo->lineEdit();
        if (auto* folder = qobject_cast<TEditWithButton*>(control))
            return folder->Edit();
        return control;
    };
    auto shownText = [&](int32_t AItem) -> std::string {
        QWidget* field = lineEditOf(AItem);
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            return QStringToUtf8(edit->text());
        return QStringToUtf8(qobject_cast<QPlainTextEdit*>(field)->toPlainText());
    };
    // An id list shows a choice by its caption; it stores the choice's string id.
    auto shownChoice = [&](int32_t AItem) -> std::string {
        auto* combo = qobject_cast<QComboBox*>(FHost.ControlOf(AItem));
        const QString typed = combo->currentText().trimmed();
        const TSettingsContainerControl& item = FHost.At(AItem);
        for (int i = 0; i < combo->count() && static_cast<size_t>(i) < item.StrList.size(); ++i)
            if (combo->itemText(i).compare(typed, Qt::CaseInsensitive) == 0 ||
                Utf8ToQString(item.StrList[static_cast<size_t>(i)]).compare(typed, Qt::CaseInsensitive) == 0)
                return item.StrList[static_cast<size_t>(i)];
        return "<no choice>";
    };
    enum class Way { Type, Paste, DeleteKey };
    struct Field {
        const char* Name;
        int32_t Item;
        int32_t Tab;
        const char* Section;
        const char* Key;
        bool Choice;
    };
    const Field fields[] = {
        {"edit", ids.Name, ids.TabGeneral, "general", "name", false},
        {"captioned edit", ids.Author, ids.TabGeneral, "general", "author", false},
        {"memo", ids.Comment, ids.TabGeneral, "general", "comment", false},
        {"text list", ids.Separator, ids.TabChoices, "choices", "separator", false},
        {"number", ids.Scale, ids.TabNumbers, "numbers", "scale", false},
        {"folder", ids.Target, ids.TabFiles, "files", "target", false},
        {"id list that takes typing", ids.Overwrite, ids.TabChoices, "choices", "overwrite", true},
    };
    for (const Field& field : fields)
        for (const Way way : {Way::Type, Way::Paste, Way::DeleteKey}) {
            SCOPED_TRACE(std::string(field.Name) + (way == Way::Type ? ": typing" : way == Way::Paste ? ": paste" : ": Delete key"));
            std::filesystem::remove(FHost.SettingsFile());
            FHost.Start();
            ASSERT_NO_FATAL_FAILURE(OpenTab(field.Tab));
            QWidget* edit = lineEditOf(field.Item);
            ASSERT_NE(edit, nullptr);
            edit->setFocus(Qt::TabFocusReason);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            // A text the field keeps as it is: a number in the range, a choice's caption.
            const QString text = field.Item == ids.Scale ? QStringLiteral("150")
                                 : field.Choice           ? QStringLiteral("Never")
                                                          : QStringLiteral("typed text");
            switch (way) {
            case Way::Type:
                QTest::keyClicks(edit, text);
                break;
            case Way::Paste:
                QGuiApplication::clipboard()->setText(text);
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                break;
            case Way::DeleteKey:
                // Past the text's end (with nothing selected) Delete removes
                // nothing: first the end is typed, then the leading characters go.
                QTest::keyClicks(edit, QStringLiteral("1") + text);
                QTest::keyClick(edit, Qt::Key_Home);
                QTest::keyClick(edit, Qt::Key_Delete);
                break;
            }
            const std::string shown = field.Choice ? shownChoice(field.Item) : shownText(field.Item);
            ASSERT_EQ(shown, field.Choice ? "never" : QStringToUtf8(text)) << "the field shows another text";
            ASSERT_TRUE(FHost.Ok());
            EXPECT_EQ(FHost.Saved(field.Section, field.Key), shown);
        }
}

// ---- a host without the program object ----

TEST_F(OptionsPageInUse, AHostWithoutTheProgramObjectShowsEnglishTexts)
{
    // The table as a program finds it before anything filled it.
    LanguageStrings.SetLength(0);
    TSettingsObj settings;
    TSettingsObjControls controls{settings};
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* page = new TSettingsContainerSpr(&window);
    layout->addWidget(page);
    page->ActionListBaseFolder = FFolder.str();
    const PageIds ids = DeclarePage(*page);
    controls.RegisterControl(rcSettingsContainer, page, "", "");
    // What docs/OPTIONS-PAGES.md tells a host to call.
    settings.InstallRegisteredNameCallbacks();
    settings.SetLanguage(0);
    settings.SetLanguageOfRegisteredControls(0);
    window.show();
    QApplication::processEvents();
    auto* head = qobject_cast<QLabel*>(page->TabWidgetsOf(ids.Real.TabGeneral).HeaderControl);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->text(), "General");
    EXPECT_EQ(qobject_cast<QLabel*>(page->CaptionControlOf(ids.Real.Comment))->text(), "Comment:");
    const auto* row = page->ActionLists[0].ButtonNew;
    EXPECT_EQ(row->Caption(), "New Action List...");
}

// ---- German and Arabic on a narrow window ----

TEST_F(OptionsPageInUse, ANarrowGermanPageWrapsItsLabelsAndItsButtonRows)
{
    FHost.Start(kGerman, spImgDefFromFile, 360);
    QScrollArea* area = FHost.Page().ScrollBox();
    QWidget* content = area->widget();
    const int viewport = area->viewport()->width();
    EXPECT_EQ(FHost.Window().width(), 360) << "nothing on the page or the output block makes the window wider";
    EXPECT_LE(content->width(), viewport) << "the page is as wide as its window";
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    auto* hint = qobject_cast<QLabel*>(FHost.ControlOf(FHost.Ids().Hint));
    EXPECT_LE(hint->mapTo(content, QPoint(hint->width(), 0)).x(), viewport) << "the label wraps inside the window";
    EXPECT_GE(hint->height(), hint->fontMetrics().height() * 2) << "over several lines";
    // The row's buttons wrap onto further lines inside the window.
    QWidget* row = FHost.ControlOf(FHost.Ids().TableRow);
    int buttonsWidth = 0;
    for (int32_t n = 1; n <= 4; ++n) {
        QWidget* button = RowButton(FHost.Ids().TableRow, n);
        buttonsWidth += button->width();
        EXPECT_LE(button->mapTo(content, QPoint(button->width(), 0)).x(), viewport) << "button " << n;
        EXPECT_GE(button->mapTo(content, QPoint(0, 0)).x(), 0) << "button " << n;
    }
    ASSERT_GT(buttonsWidth, viewport) << "the buttons would fit on one line anyway";
    EXPECT_GT(row->height(), 2 * RowButton(FHost.Ids().TableRow, 1)->height()) << "the row did not wrap";
    // One colon after a caption that brings its own.
    auto* caption = qobject_cast<QLabel*>(FHost.Page().CaptionControlOf(FHost.Ids().ChangeTo));
    EXPECT_EQ(caption->text(), QString::fromUtf8("Ändern in:"));
    for (QLabel* label : content->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().endsWith("::")) << label->text().toStdString();
    for (QLabel* label : FHost.Block().findChildren<QLabel*>())
        EXPECT_FALSE(label->text().endsWith("::")) << label->text().toStdString();
}

TEST_F(OptionsPageInUse, ArabicMirrorsTheMemosPlusButton)
{
    for (const int32_t language : {0, kArabic}) {
        SCOPED_TRACE(language);
        FHost.Start(language);
        auto* memo = qobject_cast<QPlainTextEdit*>(FHost.ControlOf(FHost.Ids().Real.Comment));
        auto* frame = qobject_cast<TExpandablePanel*>(memo->parentWidget());
        ASSERT_NE(frame, nullptr);
        int opened = 0;
        FHost.Page().MemoEditor = [&](int32_t AIndex, const std::string&, const std::string&) {
            EXPECT_EQ(AIndex, FHost.Ids().Real.Comment);
            ++opened;
        };
        // The button sits in the trailing bottom corner: bottom right, bottom left right to left.
        const QPoint trailing(language == kArabic ? 4 : frame->width() - 5, frame->height() - 5);
        const QPoint leading(language == kArabic ? frame->width() - 5 : 4, frame->height() - 5);
        EXPECT_FALSE(frame->IsOnButtonPlus(leading.x(), leading.y()));
        QTest::mouseClick(frame, Qt::LeftButton, {}, leading);
        EXPECT_EQ(opened, 0);
        QTest::mouseClick(frame, Qt::LeftButton, {}, trailing);
        EXPECT_EQ(opened, 1);
        // And it is drawn there.
        const QImage image = frame->grab().toImage();
        const QRgb background = image.pixel(trailing.x(), 2);
        bool inked = false;
        for (int x = trailing.x() - 4; x <= trailing.x() + 4; ++x)
            for (int y = trailing.y() - 4; y <= trailing.y() + 4; ++y)
                if (x >= 0 && x < image.width() && image.pixel(x, y) != background)
                    inked = true;
        EXPECT_TRUE(inked);
    }
}

TEST_F(OptionsPageInUse, ADateThatIsNoDateIsRefusedVisibly)
{
    FHost.Start(kGerman);
    OpenTab(FHost.Ids().Real.TabNumbers);
    const int32_t until = FHost.Ids().Real.Until;
    auto* edit = qobject_cast<TDateTimeEdit*>(FHost.ControlOf(until));
    ASSERT_NE(edit, nullptr);
    const QString shown = edit->text();
    const std::string value = FHost.At(until).ValueText;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "2027-03-15 08:30");
    // Leaving the field: the text that is no date is not kept as if it were one.
    QTest::keyClick(edit, Qt::Key_Tab);
    edit->clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(FHost.At(until).ValueText, value);
    EXPECT_EQ(edit->text(), shown) << "the field shows the date it keeps";
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(FHost.Saved("numbers", "until"), value);
}

// A check-box tab and a check panel whose German captions are wider than a
// narrow window: both wrap, so the page stays as wide as its window and
// nothing on it ends outside the viewport, also after opening and closing
// the panel and widening and narrowing the window again.
class LongHeadsHost : public Host {
public:
    using Host::Host;
    int32_t TrimTab = 0, TrimPanel = 0, TrimLabel = 0;

protected:
    RealisticPage Declare(TSettingsContainerSpr& APage) override
    {
        constexpr int32_t kTextTrimLeft = 363, kTextTrimRight = 364;
        using K = TSettingsContainerItemKind;
        const RealisticPage real = Host::Declare(APage);
        TrimTab = APage.AddTab({.Key = "trim", .CaptionTextId = kTextTrimRight, .DefaultOpen = true});
        TrimPanel = APage.AddItem(RealItem(TrimTab, K::CheckPanel, "trim_left", kTextTrimLeft));
        TSettingsContainerControl inside = RealItem(TrimTab, K::LabelAlike, "", -1, "Inside the panel");
        inside.Placement = 1;
        TrimLabel = APage.AddItem(inside);
        return real;
    }
};

TEST_F(OptionsPageInUse, LongGermanHeadsWrapInsideANarrowWindow)
{
    LongHeadsHost host(FFolder.str());
    host.Start(kGerman, spImgDefFromFile, 360);
    QScrollArea* area = host.Page().ScrollBox();
    QWidget* content = area->widget();
    auto* tabBox = qobject_cast<QCheckBox*>(host.Page().TabWidgetsOf(host.TrimTab).HeaderControl);
    auto* panel = qobject_cast<TCheckPanel*>(host.ControlOf(host.TrimPanel));
    ASSERT_NE(tabBox, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_GT(tabBox->fontMetrics().horizontalAdvance(tabBox->text()), 360) << "the tab's caption would fit anyway";
    ASSERT_GT(panel->HeaderCheckBox()->fontMetrics().horizontalAdvance(panel->HeaderCheckBox()->text()), 360)
        << "the panel's caption would fit anyway";

    auto expectInside = [&](const char* AWhen) {
        SCOPED_TRACE(AWhen);
        QApplication::processEvents();
        const int viewport = area->viewport()->width();
        EXPECT_LE(content->width(), viewport);
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
        int outside = 0, shown = 0;
        for (QWidget* w : content->findChildren<QWidget*>()) {
            if (!w->isVisible() || (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w)))
                continue;
            ++shown;
            const int right = w->mapTo(content, QPoint(w->width(), 0)).x();
            if (right > viewport) {
                ++outside;
                ADD_FAILURE() << w->metaObject()->className() << " " << w->objectName().toStdString() << " ends at "
                              << right << " of " << viewport;
            }
        }
        EXPECT_GT(shown, 10);
        EXPECT_EQ(outside, 0);
        // Each long caption takes several lines, and its box is tall enough for them.
        for (QCheckBox* box : {tabBox, panel->HeaderCheckBox()}) {
            EXPECT_GE(box->height(), 2 * box->fontMetrics().height()) << box->text().toStdString();
            EXPECT_LE(box->mapTo(content, QPoint(box->width(), 0)).x(), viewport);
        }
    };
    expectInside("shown");
    // Opening the panel with its box, as the user does; then closing it again.
    QTest::mouseClick(panel->HeaderCheckBox(), Qt::LeftButton, {}, QPoint(8, panel->HeaderCheckBox()->height() / 2));
    ASSERT_TRUE(panel->Open());
    expectInside("panel open");
    host.Window().resize(900, 900);
    QApplication::processEvents();
    EXPECT_LT(tabBox->height(), 2 * tabBox->fontMetrics().height()) << "one line once there is room";
    host.Window().resize(360, 900);
    expectInside("narrowed again");
}

} // namespace
