#include "QorRegExprA.h"

#include "QorRegExprACore.h"

#include <array>
#include <string_view>

namespace {

struct TErrorText {
    int32_t code;
    std::string_view english;
    std::string_view german;
};

constexpr std::array kErrorTexts{
    TErrorText{0, "No Errors", "Keine Fehler"},
    TErrorText{100, "Null Argument", "Null Argument"},
    TErrorText{101, "Regular Expression Too Big", "Regulärer Ausdruck ist zu lang"},
    TErrorText{102, "Too Many Brackets ()", "Zu viele Klammern"},
    TErrorText{103, "Unmatched Bracket ()", "Fehlende Klammer ()"},
    TErrorText{104, "Unmatched Bracket ()", "Fehlende Klammer ()"},
    TErrorText{105, "Junk On End", "Fehlerhaftes Ende des regulären Ausdrucks"},
    TErrorText{106, "*+ Operand Could Be Empty", "*+ Operant kann leer sein"},
    TErrorText{107, "Nested *?+", "Verschachteltes *?+"},
    TErrorText{108, "Bad Hex Digit", "Falsche HEX Zahl"},
    TErrorText{109, "Invalid [] Range", "Invalide Menge []"},
    TErrorText{110, "Trailing \\", "Abschließendes \\"},
    TErrorText{111, "No Hex Code After \\x", "Kein HEX Code nach \\x"},
    TErrorText{112, "Hex Code After \\x Too Big", "HEX Code nach \\x zu groß"},
    TErrorText{113, "Unmatched []", "Fehlende Klammer []"},
    TErrorText{114, "Internal Urp", "Internal Urp"},
    TErrorText{115, "Meta Character ?+*{ without reference", "Metazeichen ?+*{ ohne Bezug"},
    TErrorText{116, "Trailing \\", "Abschließendes \\"},
    TErrorText{119, "RarseAtom Internal Disaster", "RarseAtom Internal Disaster"},
    TErrorText{122, "Braces Argument Too Big", "Quantor {} zu groß"},
    TErrorText{124, "Brace Min Param Greater then Max", "Min-Quantor größer als Max-Quantor"},
    TErrorText{125, "Unclosed (?#Comment)", "Ungeschlossener (?#Kommentar)"},
    TErrorText{127, "Urecognized Modifier", "Unbekannter Modifikator"},
    TErrorText{128, "LinePairedSeparator must countain two different chars or no chars at all",
               "LinePairedSeparator muss zwei verschiedene oder kein Char enthalten"},
};

} // namespace

std::string RegExprErrorText(int32_t AErrorID, int32_t ALanguage)
{
    for (const TErrorText& e : kErrorTexts)
        if (e.code == AErrorID)
            return std::string(ALanguage == 1 ? e.german : e.english);
    return ALanguage == 1 ? "Unbekannter Fehler" : "Unknown Error";
}

int32_t RegExprMapCompileError(int APcre2Error)
{
    switch (APcre2Error) {
    case PCRE2_ERROR_NULL_PATTERN:
        return 100;
    case PCRE2_ERROR_PATTERN_TOO_LARGE:
    case PCRE2_ERROR_PATTERN_STRING_TOO_LONG:
    case PCRE2_ERROR_PATTERN_TOO_COMPLICATED:
        return 101;
    case PCRE2_ERROR_PARENTHESES_NEST_TOO_DEEP:
    case PCRE2_ERROR_PARENTHESES_STACK_CHECK:
    case PCRE2_ERROR_TOO_MANY_CAPTURES:
        return 102;
    case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
        return 103;
    case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS:
        return 104;
    case PCRE2_ERROR_INVALID_HEXADECIMAL:
        return 108;
    case PCRE2_ERROR_CLASS_RANGE_ORDER:
    case PCRE2_ERROR_CLASS_INVALID_RANGE:
        return 109;
    case PCRE2_ERROR_END_BACKSLASH:
    case PCRE2_ERROR_END_BACKSLASH_C:
        return 110;
    case PCRE2_ERROR_MISSING_OCTAL_OR_HEX_DIGITS:
        return 111;
    case PCRE2_ERROR_CODE_POINT_TOO_BIG:
    case PCRE2_ERROR_BACKSLASH_U_CODE_POINT_TOO_BIG:
        return 112;
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
        return 113;
    case PCRE2_ERROR_INTERNAL_UNEXPECTED_REPEAT:
    case PCRE2_ERROR_INTERNAL_CODE_OVERFLOW:
    case PCRE2_ERROR_INTERNAL_STUDY_ERROR:
    case PCRE2_ERROR_INTERNAL_OVERRAN_WORKSPACE:
    case PCRE2_ERROR_INTERNAL_MISSING_SUBPATTERN:
    case PCRE2_ERROR_INTERNAL_UNKNOWN_NEWLINE:
    case PCRE2_ERROR_INTERNAL_PARSED_OVERFLOW:
    case PCRE2_ERROR_INTERNAL_BAD_CODE_LOOKBEHINDS:
    case PCRE2_ERROR_INTERNAL_BAD_CODE_AUTO_POSSESS:
    case PCRE2_ERROR_INTERNAL_BAD_CODE:
    case PCRE2_ERROR_INTERNAL_BAD_CODE_IN_SKIP:
        return 114;
    case PCRE2_ERROR_QUANTIFIER_INVALID:
        return 115;
    case PCRE2_ERROR_QUANTIFIER_TOO_BIG:
        return 122;
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
        return 124;
    case PCRE2_ERROR_MISSING_COMMENT_CLOSING:
        return 125;
    case PCRE2_ERROR_INVALID_AFTER_PARENS_QUERY:
    case PCRE2_ERROR_INVALID_HYPHEN_IN_OPTIONS:
        return 127;
    default:
        return kRegExprErrorEngineBase + APcre2Error;
    }
}

uint32_t TRegExprModifiers::CompileOptions() const
{
    // \C could match half a character, so it is refused.
    uint32_t o = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C;
    if (I)
        o |= PCRE2_CASELESS;
    if (S)
        o |= PCRE2_DOTALL;
    if (!G)
        o |= PCRE2_UNGREEDY;
    if (M)
        o |= PCRE2_MULTILINE;
    if (X)
        o |= PCRE2_EXTENDED;
    return o;
}

bool TRegExprModifiers::Apply(std::string_view AText)
{
    TRegExprModifiers next = *this;
    bool on = true;
    for (char c : AText) {
        switch (c) {
        case '-':
            on = false;
            break;
        case 'i': case 'I': next.I = on; break;
        case 'r': case 'R': next.R = on; break;
        case 's': case 'S': next.S = on; break;
        case 'g': case 'G': next.G = on; break;
        case 'm': case 'M': next.M = on; break;
        case 'x': case 'X': next.X = on; break;
        default:
            return false;
        }
    }
    *this = next;
    return true;
}

std::string TRegExprModifiers::Text() const
{
    std::string on, off;
    (I ? on : off) += 'i';
    (R ? on : off) += 'r';
    (S ? on : off) += 's';
    (G ? on : off) += 'g';
    (M ? on : off) += 'm';
    (X ? on : off) += 'x';
    return off.empty() ? on : on + "-" + off;
}

TRegExprA::TRegExprA() : core_(std::make_unique<TRegExprCore<8>>()) {}

TRegExprA::TRegExprA(const std::string& AExpression) : TRegExprA()
{
    SetExpression(AExpression);
}

TRegExprA::~TRegExprA() = default;

const std::string& TRegExprA::Expression() const { return core_->Expression(); }
void TRegExprA::SetExpression(const std::string& AExpression) { core_->SetExpression(AExpression); }

bool TRegExprA::ModifierI() const { return core_->Modifiers().I; }
void TRegExprA::SetModifierI(bool AValue) { core_->Modifiers().I = AValue; core_->ModifiersChanged(); }
bool TRegExprA::ModifierS() const { return core_->Modifiers().S; }
void TRegExprA::SetModifierS(bool AValue) { core_->Modifiers().S = AValue; core_->ModifiersChanged(); }
bool TRegExprA::ModifierG() const { return core_->Modifiers().G; }
void TRegExprA::SetModifierG(bool AValue) { core_->Modifiers().G = AValue; core_->ModifiersChanged(); }
bool TRegExprA::ModifierM() const { return core_->Modifiers().M; }
void TRegExprA::SetModifierM(bool AValue) { core_->Modifiers().M = AValue; core_->ModifiersChanged(); }
bool TRegExprA::ModifierX() const { return core_->Modifiers().X; }
void TRegExprA::SetModifierX(bool AValue) { core_->Modifiers().X = AValue; core_->ModifiersChanged(); }
bool TRegExprA::ModifierR() const { return core_->Modifiers().R; }
void TRegExprA::SetModifierR(bool AValue) { core_->Modifiers().R = AValue; }
std::string TRegExprA::ModifierStr() const { return core_->Modifiers().Text(); }

void TRegExprA::SetModifierStr(const std::string& AModifiers)
{
    if (core_->Modifiers().Apply(AModifiers))
        core_->ModifiersChanged();
    else
        Error(127);
}

bool TRegExprA::Compile()
{
    size_t offset = 0;
    const int32_t code = core_->Compile(offset);
    if (code != 0) {
        compilePos_ = static_cast<int32_t>(offset);
        Error(code);
        compilePos_ = -1;
    }
    return core_->IsCompiled();
}

bool TRegExprA::EnsureCompiled()
{
    return core_->IsCompiled() || Compile();
}

bool TRegExprA::Exec(const std::string& AInputString)
{
    core_->SetInput(AInputString);
    if (!EnsureCompiled())
        return false;
    const int rc = core_->Search(0);
    if (rc < 0)
        Error(kRegExprErrorMatchLimit);
    return rc > 0;
}

bool TRegExprA::ExecNext()
{
    size_t start = 0;
    if (!core_->NextStart(start))
        return false;
    const int rc = core_->Search(start);
    if (rc < 0)
        Error(kRegExprErrorMatchLimit);
    return rc > 0;
}

const std::string& TRegExprA::InputString() const { return core_->Input(); }

int32_t TRegExprA::SubExprMatchCount() const { return core_->GroupCount(); }

int32_t TRegExprA::MatchPos(int32_t AIndex) const
{
    size_t s = 0, n = 0;
    return core_->Group(AIndex, s, n) ? static_cast<int32_t>(s + 1) : -1;
}

int32_t TRegExprA::MatchLen(int32_t AIndex) const
{
    size_t s = 0, n = 0;
    return core_->Group(AIndex, s, n) ? static_cast<int32_t>(n) : -1;
}

std::string TRegExprA::Match(int32_t AIndex) const { return core_->GroupText(AIndex); }

std::string TRegExprA::Substitute(const std::string& ATemplate) const { return core_->Substitute(ATemplate); }

std::string TRegExprA::ErrorMsg(int32_t AErrorID) const { return RegExprErrorText(AErrorID, Language); }

void TRegExprA::Error(int32_t AErrorID)
{
    OK = false;
    ErrorText = ErrorMsg(AErrorID);
    ErrorPos = compilePos_ >= 0 ? compilePos_ : 0;
}
