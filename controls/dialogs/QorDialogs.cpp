/*
 * Builds and runs the program's run-time dialogs: OK messages, information and error messages with
 * a style icon, input prompts (line edit, list or editable combo, memo, grouped radio buttons),
 * and yes/no questions with an optional third button and a "to all" check box. Each routine
 * creates a TRunTimeDialog on the stack and records every control with Place at fixed client
 * coordinates worked out from font metrics. It then sets the client size through
 * SetMessageClientSize, centres the dialog, and only after that calls RunModalDialog, so the
 * installed runner sees a finished layout. PlaceMessageText has to come first, because it fixes
 * the client width that every later control is placed by and records the text widget that
 * SetMessageClientSize may wrap in a scroll area. Buttons end the modal loop with the result
 * numbers from DialogRunner.h, and results are read from the widgets after the loop returns, while
 * the dialog still exists.
 */
#include "QorDialogs.h"

#include "ControlsResources.h"
#include "MessageText.h"
#include "QorBasic.h"
#include "QtBridge.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <vector>

namespace {

// Margin between the client's edges and its controls, in pixels.
constexpr int kMargin = 14;
// Vertical gap between stacked controls.
constexpr int kGap = 8;
// Every button has this height; its width is the caption's advance plus kButtonPadding.
constexpr int kButtonHeight = 27;
constexpr int kButtonPadding = 40;
// Floor for button width in the input and platform dialogs, so a short caption such as "OK" still
// gives a usable button.
constexpr int kInputMinButtonWidth = 85;
// Horizontal space between two adjacent buttons.
constexpr int kButtonSpacing = 10;

// Which edges a placed control keeps its distance to when the dialog is resized.
enum TAnchors { anchorTopLeft, anchorAll, anchorBottomRight };

// The dialog all routines build: fixed positions, Esc to the cancel button,
// a window close answering Cancel, mirrored positions right to left.
class TRunTimeDialog : public QDialog {
public:
    // The dialog has no parent. CustomizeWindowHint switches off Qt's default decorations so that
    // only the title hint asked for applies, and WindowStaysOnTopHint keeps the dialog above other
    // windows.
    explicit TRunTimeDialog(const std::string& ACaption)
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    {
        // The fixed object names given here and to each control are how findChild reaches them, as
        // the radio result lookup in RunInputDialog does.
        setObjectName(QStringLiteral("RunTimeDialog"));
        setWindowTitle(Utf8ToQString(ACaption));
        setSizeGripEnabled(false);
    }

    // The button Esc presses; none makes Esc do nothing.
    QPushButton* EscapeButton = nullptr;

    // Only records the rectangle in design coordinates. Nothing moves until Arrange runs, which
    // happens in SetClientSize and on every resize, so all controls should be placed before
    // SetClientSize.
    void Place(QWidget* AWidget, int ALeft, int ATop, int AWidth, int AHeight, TAnchors AAnchors = anchorTopLeft)
    {
        placed_.push_back({AWidget, QRect(ALeft, ATop, AWidth, AHeight), AAnchors});
    }

    // Sets the client size the positions were computed for; a sizeable dialog
    // may grow from there but not shrink below AMinimum.
    void SetClientSize(int AWidth, int AHeight, bool ASizeable, QSize AMinimum = {})
    {
        // design_ is the size the recorded rectangles were computed for; Arrange measures every
        // offset from it.
        design_ = QSize(AWidth, AHeight);
        if (ASizeable) {
            setMinimumSize(AMinimum);
            resize(design_);
        } else {
            // Minimum and maximum become equal, so the user cannot resize the dialog and Arrange's
            // offsets stay zero.
            setFixedSize(design_);
        }
        // Called explicitly so the recorded rectangles are applied now, whether or not the resize
        // above delivers a resize event before the dialog is shown.
        Arrange();
    }

    // The one layout of a message's text, also a prompt's: a TMessageText
    // named la_text at (14 + AIndent, 14) whose lines are at most as wide as
    // the screen leaves room for; the client is at least AMinWidth wide, and
    // a drawn line's width + 50 (+ AIndent) at most. Returns the client width;
    // the text's height is its lines' (ATextBottom gets its bottom).
    int PlaceMessageText(const QString& AText, int AMinWidth, int AIndent, int& ATextBottom)
    {
        // Example: room 1900 wide, AMinWidth 330, no indent, and a text whose natural width is
        // 200. The wrap width is 1850 and the client is max(330, 250) = 330, so the text gets 302
        // pixels, which is more than it needs. The 50 added to the hint exceeds the two margins
        // (28), which leaves the text 22 pixels of slack.
        const QSize room = ClientRoom();
        auto* text = new TMessageText(AText, this);
        text->setObjectName(QStringLiteral("la_text"));
        text->SetWrapWidth(std::max(room.width(), AMinWidth) - 50 - AIndent);
        const int clientWidth = std::max(AMinWidth, text->sizeHint().width() + 50 + AIndent);
        const int width = clientWidth - 2 * kMargin - AIndent;
        const int height = text->heightForWidth(width);
        Place(text, kMargin + AIndent, kMargin, width, height);
        // Remembered so SetMessageClientSize can find the text among placed_. A second call would
        // replace it.
        FText = text;
        ATextBottom = kMargin + height;
        return clientWidth;
    }

    // Sets the client size as SetClientSize does, first making a client taller
    // than the screen leaves room for as high as that room: the message text
    // gives up the difference (three lines stay) and scrolls, and what lies
    // below it moves up.
    void SetMessageClientSize(int AWidth, int AHeight, bool ASizeable, QSize AMinimum = {})
    {
        // Height only; the width was already bounded when PlaceMessageText set the wrap width.
        const int room = ClientRoom().height();
        auto found =
            std::find_if(placed_.begin(), placed_.end(), [this](const Placed& P) { return P.widget == FText; });
        if (AHeight > room && found != placed_.end()) {
            const int lineHeight = FText->fontMetrics().height();
            const int cut = std::min(AHeight - room, found->rect.height() - 3 * lineHeight);
            if (cut > 0) {
                auto* scroll = new QScrollArea(this);
                scroll->setObjectName(QStringLiteral("sa_text"));
                scroll->setFrameShape(QFrame::NoFrame);
                scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                // The bar is always on, so the width subtracted for it below is always what the
                // bar actually takes.
                scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                // The scroll area keeps FText at the size set below, its height for the narrower
                // width, instead of squeezing it to the viewport.
                scroll->setWidgetResizable(false);
                const int width = found->rect.width() - scroll->verticalScrollBar()->sizeHint().width();
                FText->resize(width, FText->heightForWidth(width));
                scroll->setWidget(FText);
                // Taken before the shrink. Only controls starting below the text's original bottom
                // move up.
                const int textBottom = found->rect.bottom();
                found->widget = scroll;
                found->rect.setHeight(found->rect.height() - cut);
                // The scroll area is skipped because its record has just been replaced and must
                // keep its own top.
                for (Placed& p : placed_)
                    if (p.widget != scroll && p.rect.top() > textBottom)
                        p.rect.translate(0, -cut);
                AHeight -= cut;
                // The minimum a sizeable dialog gets shrinks with the content, never below zero;
                // an invalid minimum is left invalid.
                if (AMinimum.isValid())
                    AMinimum.setHeight(std::max(AMinimum.height() - cut, 0));
            }
        }
        SetClientSize(AWidth, AHeight, ASizeable, AMinimum);
    }

    // A click always ends the modal loop with AResult through done(). APicture names a picture
    // loaded by LoadControlsPicture and drawn at 14 by 14.
    QPushButton* AddButton(const char* AName, const std::string& ACaption, int AResult, const char* APicture)
    {
        auto* button = new QPushButton(Utf8ToQString(ACaption), this);
        button->setObjectName(QLatin1String(AName));
        if (APicture) {
            button->setIcon(QIcon(LoadControlsPicture(APicture)));
            button->setIconSize(QSize(14, 14));
        }
        // The button is a child of the dialog, so the connection cannot outlive the captured this.
        connect(button, &QPushButton::clicked, this, [this, AResult] { done(AResult); });
        return button;
    }

    // The largest client the dialog may have: the available area of the
    // screen it shows on (the main form's, else the primary screen) less the
    // frame the window manager puts around it.
    QSize ClientRoom() const
    {
        // The screen is the main form's if it has one, else the primary screen.
        const QWidget* form = GetMainForm();
        const QScreen* screen = form ? form->screen() : nullptr;
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // Without any screen the room is unbounded, so nothing is wrapped or cut for the screen.
        if (!screen)
            return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
        // The window manager's frame is subtracted, so a client this size plus its frame fits the
        // available area.
        const QMargins frame = WindowFrameMargins(*this);
        return screen->availableGeometry().size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    }

protected:
    void keyPressEvent(QKeyEvent* AEvent) override
    {
        // Only a plain Esc is handled here; Esc with a modifier goes to QDialog's own handling.
        if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
            if (EscapeButton)
                EscapeButton->click();
            // Accepted even with no EscapeButton, so QDialog's default reject never runs and Esc
            // does nothing.
            AEvent->accept();
            return;
        }
        // Other keys, such as Enter pressing the default button, keep QDialog's behaviour.
        QDialog::keyPressEvent(AEvent);
    }

    void closeEvent(QCloseEvent* AEvent) override
    {
        // Closing the window answers kModalCancel whatever buttons the dialog has;
        // ShowQuestionDialog and RunInputDialog treat it as a cancel.
        done(kModalCancel);
        AEvent->accept();
    }

    void resizeEvent(QResizeEvent* AEvent) override
    {
        // QDialog handles the resize first, then the controls follow the new size.
        QDialog::resizeEvent(AEvent);
        Arrange();
    }

private:
    // One placed control: its design rectangle and which edges it follows.
    struct Placed {
        QWidget* widget;
        QRect rect;
        TAnchors anchors;
    };

    void Arrange()
    {
        // Before SetClientSize there is no design size, so resizes during construction do nothing.
        if (!design_.isValid())
            return;
        // How far the client has grown past the design size; zero for a fixed-size dialog.
        const int dw = width() - design_.width();
        const int dh = height() - design_.height();
        const bool mirrored = layoutDirection() == Qt::RightToLeft;
        for (const Placed& p : placed_) {
            QRect r = p.rect;
            // Example: a memo dialog designed at 400 by 300 and resized to 500 by 350. An
            // anchorAll memo grows by 100 by 50, the anchorBottomRight buttons move right 100 and
            // down 50, and top-left controls stay put.
            if (p.anchors == anchorAll)
                r.setSize(QSize(r.width() + dw, r.height() + dh));
            else if (p.anchors == anchorBottomRight)
                r.translate(dw, dh);
            // Mirrors across the client. Example: client 400, rectangle left 14 and width 100,
            // giving a new left of 400 - 14 - 100 = 286.
            if (mirrored)
                r.moveLeft(width() - r.left() - r.width());
            p.widget->setGeometry(r);
        }
    }

    std::vector<Placed> placed_;
    QSize design_;
    TMessageText* FText = nullptr;
};

// The memo's keys: Enter and Tab belong to the text, so Ctrl+Enter confirms
// and Ctrl+Tab types a tab while Tab moves on to the buttons (Esc still
// reaches the dialog). A shown message is read-only and also closes with a
// plain Enter.
class TMemoKeys : public QObject {
public:
    // Parented to the memo, so it is deleted with it.
    TMemoKeys(QPlainTextEdit* AMemo, QPushButton* AConfirm, bool AMessage)
        : QObject(AMemo), FMemo(AMemo), FConfirm(AConfirm), FMessage(AMessage)
    {
        // A plain Tab now moves focus to the buttons instead of typing into the text.
        AMemo->setTabChangesFocus(true);
        AMemo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        // Only key presses on the memo are filtered; everything else, including Esc, passes on to
        // the dialog.
        if (AWatched != FMemo || AEvent->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        // The keypad modifier is dropped so the numeric keypad's Enter counts like Return.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Ctrl+Enter always confirms; a plain Enter confirms only in a message, and otherwise
        // types a line break.
        if (enter && (modifiers == Qt::ControlModifier || (FMessage && modifiers == Qt::NoModifier))) {
            FConfirm->click();
            return true;
        }
        if (key->key() == Qt::Key_Tab && modifiers == Qt::ControlModifier) {
            // A read-only memo swallows Ctrl+Tab without typing anything.
            if (!FMemo->isReadOnly())
                FMemo->insertPlainText(QStringLiteral("\t"));
            return true;
        }
        return false;
    }

private:
    QPlainTextEdit* FMemo;
    QPushButton* FConfirm;
    bool FMessage;
};

// Line breaks as a label shows them.
QString DisplayText(const std::string& AText) { return MessageDisplayText(Utf8ToQString(AText)); }

// A plain-text label; AWordWrap is passed through to setWordWrap.
QLabel* MakeLabel(QWidget* AParent, const QString& AText, const char* AName, bool AWordWrap)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(QLatin1String(AName));
    // Captions and prompts are outside text: never interpreted as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(AWordWrap);
    return label;
}

// Pixel advance of a UTF-8 caption in the dialog's font.
int TextWidth(const QFontMetrics& AMetrics, const std::string& AText)
{
    return AMetrics.horizontalAdvance(Utf8ToQString(AText));
}

// The client width a list of lines needs: at least AStart, each line's width + APadding.
int WidthForLines(const QFontMetrics& AMetrics, const TStrArray& ALines, int AStart, int APadding)
{
    int width = AStart;
    for (const std::string& line : ALines)
        width = std::max(width, TextWidth(AMetrics, line) + APadding);
    return width;
}

// A radio item "group || caption": the trimmed group name and caption; a plain
// item has no group.
struct TRadioItem {
    bool grouped = false;
    std::string group;
    std::string caption;
};

// Only the first "||" splits, so "A || b||c" gives the group "A" and the caption "b||c". A plain
// item's caption is not trimmed.
TRadioItem ParseRadioItem(const std::string& AItem)
{
    TRadioItem item;
    const size_t pos = AItem.find("||");
    if (pos == std::string::npos) {
        item.caption = AItem;
        return item;
    }
    item.grouped = true;
    item.group = Trim(AItem.substr(0, pos));
    item.caption = Trim(AItem.substr(pos + 2));
    return item;
}

// Qt's own text of a standard button, in the language of Qt's loaded translation.
std::string StandardButtonText(QDialogButtonBox::StandardButton AButton)
{
    // A throwaway button box, built only to read the caption Qt gives that standard button.
    const QDialogButtonBox box(AButton);
    return QStringToUtf8(box.button(AButton)->text());
}

// Declared here so ShowMessageDialog, above its definition, can call it.
void RunInputDialog(const std::string& ACaption, const std::string& APrompt, const std::string& AOKCaption,
                    const std::string& ACancelCaption, const std::string& ADefault, const TStrArray& AItems,
                    int32_t AKind, bool APassword, const TStrArray& AGroupDescriptions, bool AMessage,
                    std::string& AResult);

} // namespace

// No EscapeButton is set, so Esc does nothing here. The result is ignored, so closing the window
// ends it like OK.
void ShowOKDialog(const std::string& ACaption, const std::string& AText, const std::string& AOKCaption)
{
    TRunTimeDialog dialog(ACaption);
    const QFontMetrics metrics = dialog.fontMetrics();
    const int buttonWidth = TextWidth(metrics, AOKCaption) + kButtonPadding;
    int textBottom = 0;
    // At least 330 wide, and wide enough for the button between the two margins.
    const int clientWidth =
        dialog.PlaceMessageText(Utf8ToQString(AText), std::max(330, 2 * kMargin + buttonWidth), 0, textBottom);

    QPushButton* ok = dialog.AddButton("bt_ok", AOKCaption, kModalOK, "icon_ok_small");
    ok->setDefault(true);
    const int buttonTop = textBottom + kGap;
    // The button sits right-aligned under the text.
    dialog.Place(ok, clientWidth - kMargin - buttonWidth, buttonTop, buttonWidth, kButtonHeight);

    dialog.SetMessageClientSize(clientWidth, buttonTop + kButtonHeight + kMargin, false);
    // Centred on the screen, not on the main form.
    CenterOnScreen(dialog);
    RunModalDialog(dialog);
}

// Error shows the critical icon; every other kind shows the information icon.
void ShowPlatformMessage(TMessageKind AKind, const std::string& ACaption, const std::string& AText, QWidget* AOver)
{
    TRunTimeDialog dialog(ACaption);
    const QFontMetrics metrics = dialog.fontMetrics();
    const bool error = AKind == TMessageKind::Error;
    auto* icon = new QLabel(&dialog);
    icon->setObjectName(error ? QStringLiteral("la_icon_error") : QStringLiteral("la_icon_information"));
    // The icon size comes from the style, so it matches Qt's own message boxes.
    const int iconSize = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
    icon->setPixmap(
        dialog.style()
            ->standardIcon(error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation, nullptr, &dialog)
            .pixmap(iconSize, iconSize));
    dialog.Place(icon, kMargin, kMargin, iconSize, iconSize);

    const std::string okCaption = StandardButtonText(QDialogButtonBox::Ok);
    // The caption is Qt's translated Ok, never narrower than kInputMinButtonWidth.
    const int buttonWidth = std::max(TextWidth(metrics, okCaption) + kButtonPadding, kInputMinButtonWidth);
    int textBottom = 0;
    // The text is indented past the icon plus one margin.
    const int clientWidth = dialog.PlaceMessageText(Utf8ToQString(AText), std::max(330, 2 * kMargin + buttonWidth),
                                                    iconSize + kMargin, textBottom);
    QPushButton* ok = dialog.AddButton("bt_ok", okCaption, kModalOK, nullptr);
    ok->setDefault(true);
    // Esc presses OK, since an information or error message has nothing to cancel.
    dialog.EscapeButton = ok;
    // The button goes under whichever is lower, the text or the icon, so a one-line message does
    // not collide with the icon.
    const int buttonTop = std::max(textBottom, kMargin + iconSize) + kGap;
    dialog.Place(ok, clientWidth - kMargin - buttonWidth, buttonTop, buttonWidth, kButtonHeight);

    dialog.SetMessageClientSize(clientWidth, buttonTop + kButtonHeight + kMargin, false);
    // Centred on AOver's frame, or on the main form when AOver is null.
    CenterOnWindow(dialog, AOver);
    ok->setFocus();
    RunModalDialog(dialog);
}

void ShowMessageDialog(const std::string& ACaption, const std::string& AText, int32_t ALengthLimit)
{
    // The size is counted in UTF-8 bytes, and a negative limit counts as 0, so every text then
    // goes to the memo. Example: with limit 400, a 399-byte text is shown quoted in an OK dialog
    // and a 400-byte text in a memo.
    if (AText.size() < static_cast<size_t>(std::max(ALengthLimit, 0))) {
        ShowOKDialog(ACaption, "\"" + AText + "\"", "OK");
        return;
    }
    std::string ignored;
    // An empty Cancel caption means the dialog has no Cancel button; the result is discarded.
    RunInputDialog(ACaption, "", "", "", AText, {}, kInputKindMemo, false, {}, true, ignored);
}

// Texts of 400 bytes or more are shown in the read-only memo.
void ShowTextMessage(const std::string& AText) { ShowMessageDialog("String", AText, 400); }

namespace {

// The input dialog; AMessage shows the memo's text read-only, as a message.
void RunInputDialog(const std::string& ACaption, const std::string& APrompt, const std::string& AOKCaption,
                    const std::string& ACancelCaption, const std::string& ADefault, const TStrArray& AItems,
                    int32_t AKind, bool APassword, const TStrArray& AGroupDescriptions, bool AMessage,
                    std::string& AResult)
{
    // The result stays kAbsentText unless the dialog ends with OK.
    AResult = kAbsentText;
    TRunTimeDialog dialog(ACaption);
    const QFontMetrics metrics = dialog.fontMetrics();

    // The prompt as given; the dialog is as wide as its widest drawn line
    // needs (and, for kinds 2 and 3, as every item + 80), within the screen.
    int minimumWidth = 300;
    // Example: widest item 400, giving 480, with room 1900: the minimum becomes 480. The room caps
    // it, and it is never below 300.
    if (AKind == kInputKindList || AKind == kInputKindCombo)
        minimumWidth = std::max(
            minimumWidth, std::min(WidthForLines(metrics, AItems, minimumWidth, 80), dialog.ClientRoom().width()));
    int promptBottom = 0;
    const int clientWidth = dialog.PlaceMessageText(Utf8ToQString(APrompt), minimumWidth, 0, promptBottom);
    const int innerWidth = clientWidth - 2 * kMargin;
    // Only the prompt's own height; an empty prompt still takes one line.
    const int promptHeight = promptBottom - kMargin;

    const int inputTop = promptHeight + kMargin + kGap;
    int nextTop = inputTop;

    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;
    QPlainTextEdit* memo = nullptr;
    std::vector<QRadioButton*> radios;

    if (AKind == kInputKindEdit) {
        edit = new QLineEdit(Utf8ToQString(ADefault), &dialog);
        edit->setObjectName(QStringLiteral("e_input"));
        if (APassword) {
            edit->setEchoMode(QLineEdit::Password);
            // The style sheet sets the character that replaces each typed character.
            edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        }
        // The input's height is its own size hint, and the width runs between the margins.
        const int height = edit->sizeHint().height();
        dialog.Place(edit, kMargin, inputTop, innerWidth, height);
        nextTop = inputTop + height + kMargin;
    } else if (AKind == kInputKindList || AKind == kInputKindCombo) {
        combo = new QComboBox(&dialog);
        combo->setObjectName(QStringLiteral("cb_input"));
        // The combo kind is editable; the list kind only offers its items.
        SetComboEditable(*combo, AKind == kInputKindCombo);
        for (const std::string& item : AItems)
            combo->addItem(Utf8ToQString(item));
        // The first item is preselected; ADefault is not used for these kinds.
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
        const int height = combo->sizeHint().height();
        dialog.Place(combo, kMargin, inputTop, innerWidth, height);
        nextTop = inputTop + height + kMargin;
    } else if (AKind == kInputKindMemo) {
        memo = new QPlainTextEdit(Utf8ToQString(ADefault), &dialog);
        memo->setObjectName(QStringLiteral("m_input"));
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Only the memo follows every edge, so it takes all the growth of a resized dialog.
        dialog.Place(memo, kMargin, inputTop, innerWidth, 140, anchorAll);
        nextTop = inputTop + 140 + 10;
    } else if (AKind == kInputKindRadio) {
        // An all-blank prompt gives its rows to the radios, which start at the top margin.
        int y = Trim(APrompt).empty() ? kMargin : inputTop;
        std::string previousGroup;
        bool haveGroup = false;
        size_t groupIndex = 0;
        for (size_t k = 0; k < AItems.size(); ++k) {
            const TRadioItem item = ParseRadioItem(AItems[k]);
            // A header is written only when the group name differs from the last header's, so
            // ungrouped items between two items of one group do not repeat it.
            if (item.grouped && item.group != previousGroup) {
                // A gap separates each group from the one before; the first group gets none.
                if (haveGroup)
                    y += kGap;
                const std::string index = std::to_string(groupIndex);
                QLabel* groupLabel = MakeLabel(&dialog, Utf8ToQString(item.group), ("la_group" + index).c_str(), false);
                QFont bold = groupLabel->font();
                bold.setBold(true);
                groupLabel->setFont(bold);
                const QSize groupSize = groupLabel->sizeHint();
                dialog.Place(groupLabel, kMargin, y, groupSize.width(), groupSize.height());
                y += groupSize.height() + 2;
                // Descriptions are matched to groups in order of appearance; groups beyond the
                // list get none.
                if (groupIndex < AGroupDescriptions.size()) {
                    const std::string& text = AGroupDescriptions[groupIndex];
                    QLabel* description =
                        MakeLabel(&dialog, DisplayText(text), ("la_description" + index).c_str(), false);
                    // Each line it draws takes one line of the label's font plus 2.
                    const int lines = static_cast<int>(description->text().count(QLatin1Char('\n'))) + 1;
                    const int lineHeight = description->fontMetrics().height();
                    const int height = lines * (lineHeight + 2);
                    dialog.Place(description, kMargin, y, description->sizeHint().width(), height);
                    y += height + 10;
                }
                ++groupIndex;
                previousGroup = item.group;
                haveGroup = true;
            }
            auto* radio = new QRadioButton(Utf8ToQString(item.caption), &dialog);
            // The object name "rb" plus the item's index is how the result is read back after the
            // loop.
            radio->setObjectName(QStringLiteral("rb") + QString::number(k));
            // Compared with the whole item string, group part included, so ADefault must be given
            // as the item was.
            radio->setChecked(AItems[k] == ADefault);
            const QSize size = radio->sizeHint();
            dialog.Place(radio, kMargin, y, size.width(), size.height());
            y += size.height();
            radios.push_back(radio);
        }
        nextTop = y + 10;
    }

    // Without a Cancel caption there is no Cancel button, and Esc presses nothing unless the
    // message case below sets it.
    const bool hasCancel = !ACancelCaption.empty();
    // Both buttons share the wider caption's width, never below kInputMinButtonWidth.
    const int buttonWidth =
        std::max(std::max(TextWidth(metrics, AOKCaption), TextWidth(metrics, ACancelCaption)) + kButtonPadding,
                 kInputMinButtonWidth);
    // In the sizeable memo dialog the buttons follow the bottom-right corner.
    const TAnchors buttonAnchors = AKind == kInputKindMemo ? anchorBottomRight : anchorTopLeft;
    QPushButton* ok = dialog.AddButton("bt_ok", AOKCaption, kModalOK, "icon_ok_small");
    ok->setDefault(true);
    // With Cancel, OK sits one button and one spacing to the left of it.
    const int okLeft =
        hasCancel ? clientWidth - kMargin - 2 * buttonWidth - kButtonSpacing : clientWidth - kMargin - buttonWidth;
    dialog.Place(ok, okLeft, nextTop, buttonWidth, kButtonHeight, buttonAnchors);
    if (hasCancel) {
        QPushButton* cancel = dialog.AddButton("bt_cancel", ACancelCaption, kModalCancel, "icon_cancel_small");
        dialog.Place(cancel, clientWidth - kMargin - buttonWidth, nextTop, buttonWidth, kButtonHeight, buttonAnchors);
        dialog.EscapeButton = cancel;
    }
    if (memo) {
        // Owned by the memo; Ctrl+Enter, and a plain Enter in a message, clicks OK.
        new TMemoKeys(memo, ok, AMessage);
        if (AMessage) {
            memo->setReadOnly(true);
            // The text can still be selected and copied, but not edited.
            memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            // A message has nothing to cancel: Esc closes it as OK does.
            if (!dialog.EscapeButton)
                dialog.EscapeButton = ok;
        }
    }

    // 12 pixels under the buttons instead of kMargin.
    const int clientHeight = nextTop + kButtonHeight + 12;
    // Only the memo dialog is sizeable. Its minimum is the design width and the buttons' top; a
    // smaller height shrinks the memo while the buttons move up with it.
    dialog.SetMessageClientSize(clientWidth, clientHeight, AKind == kInputKindMemo, QSize(clientWidth, nextTop));
    CenterOnMainForm(dialog);
    if (edit)
        edit->setFocus();
    else if (combo)
        combo->setFocus();
    else if (memo)
        memo->setFocus();

    // Cancel, window close and Esc all leave kAbsentText.
    if (RunModalDialog(dialog) != kModalOK)
        return;
    if (edit)
        AResult = QStringToUtf8(edit->text());
    else if (combo)
        AResult = QStringToUtf8(combo->currentText());
    else if (memo) {
        // The memo shows lines; callers keep texts with CR LF breaks, so an
        // unedited text comes back as it went in.
        QString text = memo->toPlainText();
        // Example: a memo showing "a\nb" returns "a\r\nb".
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        AResult = QStringToUtf8(text);
    } else if (AKind == kInputKindRadio) {
        for (size_t k = 0; k < radios.size(); ++k) {
            auto* radio = dialog.findChild<QRadioButton*>(QStringLiteral("rb") + QString::number(k));
            if (radio && radio->isChecked()) {
                // The whole item string, group part included, is returned.
                AResult = AItems[k];
                break;
            }
        }
    }
}

} // namespace

// Same as RunInputDialog with an editable memo, never as a read-only message.
void ShowInputDialog(const std::string& ACaption, const std::string& APrompt, const std::string& AOKCaption,
                     const std::string& ACancelCaption, const std::string& ADefault, const TStrArray& AItems,
                     int32_t AKind, bool APassword, const TStrArray& AGroupDescriptions, std::string& AResult)
{
    RunInputDialog(ACaption, APrompt, AOKCaption, ACancelCaption, ADefault, AItems, AKind, APassword,
                   AGroupDescriptions, false, AResult);
}

void ShowInputEditDialog(const std::string& ACaption, const std::string& APrompt, const std::string& AOKCaption,
                         const std::string& ACancelCaption, const std::string& ADefault, bool APassword,
                         std::string& AResult)
{
    // No items and no group descriptions.
    ShowInputDialog(ACaption, APrompt, AOKCaption, ACancelCaption, ADefault, {}, kInputKindEdit, APassword, {},
                    AResult);
}

void ShowInputComboDialog(const std::string& ACaption, const std::string& APrompt, const std::string& AOKCaption,
                          const std::string& ACancelCaption, const std::string& ADefault, const TStrArray& AItems,
                          std::string& AResult)
{
    // Uses the list kind, so the user can only pick one of AItems, never type.
    ShowInputDialog(ACaption, APrompt, AOKCaption, ACancelCaption, ADefault, AItems, kInputKindList, false, {},
                    AResult);
}

void ShowInputMemoDialog(const std::string& ACaption, const std::string& APrompt, const std::string& AOKCaption,
                         const std::string& ACancelCaption, const std::string& ADefault, std::string& AResult)
{
    // Returns the memo's text with CR LF line breaks.
    ShowInputDialog(ACaption, APrompt, AOKCaption, ACancelCaption, ADefault, {}, kInputKindMemo, false, {}, AResult);
}

int ShowQuestionDialog(const std::string& ACaption, const std::string& AText, const std::string& AYesCaption,
                       const std::string& ANoCaption, const std::string& AThirdCaption,
                       const std::string& ACheckBoxCaption, TButtonIcons AIcons, TDefaultAnswer ADefault)
{
    // A caller whose text table is empty still gets buttons that say what they do.
    const std::string yesCaption = AYesCaption.empty() ? StandardButtonText(QDialogButtonBox::Yes) : AYesCaption;
    // An empty caption falls back to Qt's translated Yes or No.
    const std::string noCaption = ANoCaption.empty() ? StandardButtonText(QDialogButtonBox::No) : ANoCaption;

    TRunTimeDialog dialog(ACaption);
    const QFontMetrics metrics = dialog.fontMetrics();

    TStrArray lines;
    // The text is split into lines and pre-wrapped at 80 with a blank as the break character,
    // before the message's own pixel wrapping.
    ExplodeLines(lines, AText);
    TStrArray wrapped;
    WrapLines(80, TCharSet(" "), wrapped, lines);
    // The third button exists only when its caption is not kAbsentText.
    const bool hasThird = AThirdCaption != kAbsentText;
    // Every button holds the longest of the captions, and the dialog all buttons.
    int buttonWidth = std::max(TextWidth(metrics, noCaption), TextWidth(metrics, yesCaption));
    if (hasThird)
        buttonWidth = std::max(buttonWidth, TextWidth(metrics, AThirdCaption));
    // All buttons share the widest caption plus padding.
    buttonWidth += kButtonPadding;
    const int buttonCount = hasThird ? 3 : 2;
    std::string shown;
    // Joined with CR LF, which MessageDisplayText turns back into line breaks.
    for (size_t i = 0; i < wrapped.size(); ++i)
        shown += (i > 0 ? "\r\n" : "") + wrapped[i];
    int textBottom = 0;
    // Example: buttons 100 wide, three of them: 28 + 300 + 20 = 348, so the minimum is 350.
    const int clientWidth = dialog.PlaceMessageText(
        Utf8ToQString(shown),
        std::max(350, 2 * kMargin + buttonCount * buttonWidth + (buttonCount - 1) * kButtonSpacing), 0, textBottom);
    int y = textBottom + kGap;

    QCheckBox* toAll = nullptr;
    // The check box exists only when its caption is not kAbsentText.
    if (ACheckBoxCaption != kAbsentText) {
        toAll = new QCheckBox(Utf8ToQString(ACheckBoxCaption), &dialog);
        toAll->setObjectName(QStringLiteral("cb_toall"));
        const QSize size = toAll->sizeHint();
        dialog.Place(toAll, kMargin, y, size.width(), size.height());
        y += size.height() + kGap;
    }

    const bool icons = AIcons == TButtonIcons::Shown;
    // With a check box this adds a second gap above the buttons.
    const int buttonTop = y + kGap;
    QPushButton* yes = dialog.AddButton("bt_yes", yesCaption, kModalYes, icons ? "icon_ok_small" : nullptr);
    QPushButton* no = dialog.AddButton("bt_no", noCaption, kModalNo, icons ? "icon_cancel_small" : nullptr);
    // Enter presses the No button when ADefault is No, and the Yes button otherwise.
    QPushButton* preset = ADefault == TDefaultAnswer::No ? no : yes;
    preset->setDefault(true);
    // Esc presses No, or the third button when there is one.
    dialog.EscapeButton = no;
    // Right-aligned in order Yes, No, Third. Example: client 400, buttons 100 wide: with three
    // buttons they are at 66, 176 and 286; with two, Yes is at 176 and No at 286.
    dialog.Place(yes, clientWidth - kMargin - buttonCount * buttonWidth - (buttonCount - 1) * kButtonSpacing, buttonTop,
                 buttonWidth, kButtonHeight);
    dialog.Place(no, clientWidth - kMargin - (buttonCount - 1) * buttonWidth - (buttonCount - 2) * kButtonSpacing,
                 buttonTop, buttonWidth, kButtonHeight);
    if (hasThird) {
        QPushButton* third =
            dialog.AddButton("bt_third", AThirdCaption, kModalAbort, icons ? "icon_cancel_small" : nullptr);
        dialog.Place(third, clientWidth - kMargin - buttonWidth, buttonTop, buttonWidth, kButtonHeight);
        dialog.EscapeButton = third;
    }

    // Fixed size; a text taller than the screen scrolls.
    dialog.SetMessageClientSize(clientWidth, buttonTop + kButtonHeight + kMargin, false);
    CenterOnMainForm(dialog);
    preset->setFocus();

    // Any other result, such as OK from a runner, is reported as Cancel.
    int result = RunModalDialog(dialog);
    if (result != kModalYes && result != kModalNo && result != kModalAbort)
        result = kModalCancel;
    // A checked box turns Yes into Yes to all and No into No to all; Abort and Cancel are left as
    // they are.
    if (result != kModalAbort && toAll && toAll->isChecked()) {
        if (result == kModalYes)
            result = kModalYesToAll;
        else if (result == kModalNo)
            result = kModalNoToAll;
    }
    return result;
}

// There is no third button or check box. Only Yes gives true, so closing the window counts as no.
bool AskYesNo(const std::string& ACaption, const std::string& AText, const std::string& AYesCaption,
              const std::string& ANoCaption, TButtonIcons AIcons, TDefaultAnswer ADefault)
{
    return ShowQuestionDialog(ACaption, AText, AYesCaption, ANoCaption, kAbsentText, kAbsentText, AIcons, ADefault) ==
        kModalYes;
}
