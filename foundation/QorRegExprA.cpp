/*
 * Holds the engine's error texts, maps PCRE2 compile errors onto the engine's codes, and turns
 * modifier letters into PCRE2 compile options and back. TRegExprBase keeps the expression,
 * subject, compiled code and current match in its TRegExprCore, and mostly forwards to it; its own
 * work is compiling on demand and recording errors in OK, ErrorText and ErrorPos. TRegExprWholeA
 * is a faster path for ExecWhole over many subjects. Until the core has JIT-compiled its anchored
 * code, it sends every subject through ExecWhole, which advances the core towards that compile;
 * after that it calls PCRE2's JIT directly.
 */
#include "QorRegExprA.h"

#include "QorRegExprACore.h"

#include <array>
#include <string_view>

namespace {

// One row of the error table: an engine code with its English and German text.
struct TErrorText {
    int32_t code;
    std::string_view english;
    std::string_view german;
};

// Codes without a row, such as kRegExprErrorMatchLimit and kRegExprErrorEngineBase plus a PCRE2
// code, get the unknown-error text from RegExprErrorText.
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
    // Linear scan; the first row with the code wins.
    for (const TErrorText& e : kErrorTexts)
        if (e.code == AErrorID)
            return std::string(ALanguage == 1 ? e.german : e.english);
    return ALanguage == 1 ? "Unbekannter Fehler" : "Unknown Error";
}

// Several PCRE2 codes fold onto one engine code. Any other code keeps its own number shifted by
// kRegExprErrorEngineBase, so a PCRE2 code 130 not listed becomes 2130.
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

// UTF, Unicode properties and the ban on \C are always set. The R modifier has no option bit.
uint32_t TRegExprModifiers::CompileOptions() const
{
    // \C could match half a character, so it is refused.
    uint32_t o = PCRE2_UTF | PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C;
    if (I)
        o |= PCRE2_CASELESS;
    if (S)
        o |= PCRE2_DOTALL;
    // G is on by default. Clearing it sets PCRE2_UNGREEDY, which makes quantifiers lazy and a
    // trailing "?" greedy.
    if (!G)
        o |= PCRE2_UNGREEDY;
    if (M)
        o |= PCRE2_MULTILINE;
    if (X)
        o |= PCRE2_EXTENDED;
    return o;
}

// Works on a copy and stores it only when every letter is known, so "i-q" leaves all flags
// unchanged. Letters before "-" switch on, letters after it switch off, and further dashes change
// nothing. An empty text returns true.
bool TRegExprModifiers::Apply(std::string_view AText)
{
    TRegExprModifiers next = *this;
    bool on = true;
    for (char c : AText) {
        switch (c) {
        case '-':
            on = false;
            break;
        case 'i':
        case 'I':
            next.I = on;
            break;
        case 'r':
        case 'R':
            next.R = on;
            break;
        case 's':
        case 'S':
            next.S = on;
            break;
        case 'g':
        case 'G':
            next.G = on;
            break;
        case 'm':
        case 'M':
            next.M = on;
            break;
        case 'x':
        case 'X':
            next.X = on;
            break;
        default:
            return false;
        }
    }
    *this = next;
    return true;
}

// Set letters come first, then "-" and the clear ones, always in the order i r s g m x. The
// defaults give "rg-ismx"; all flags on give "irsgmx" with no dash.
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

namespace {

// A modifier that changes how the expression compiles drops the compiled code.
template <int W> void SetModifier(TRegExprCore<W>& ACore, bool TRegExprModifiers::*AFlag, bool AValue)
{
    // The member pointer picks the flag. ModifiersChanged frees the compiled code, the match and
    // the JIT state even when the value did not change, so the next Exec compiles again.
    ACore.Modifiers().*AFlag = AValue;
    ACore.ModifiersChanged();
}

} // namespace

template <int W> TRegExprBase<W>::TRegExprBase() : core_(std::make_unique<TRegExprCore<W>>()) { }

template <int W> TRegExprBase<W>::TRegExprBase(const StrT& AExpression) : TRegExprBase() { SetExpression(AExpression); }

template <int W> TRegExprBase<W>::~TRegExprBase() = default;

template <int W> auto TRegExprBase<W>::Expression() const -> const StrT& { return core_->Expression(); }
template <int W> void TRegExprBase<W>::SetExpression(const StrT& AExpression) { core_->SetExpression(AExpression); }

template <int W> bool TRegExprBase<W>::ModifierI() const { return core_->Modifiers().I; }
template <int W> void TRegExprBase<W>::SetModifierI(bool AValue) { SetModifier(*core_, &TRegExprModifiers::I, AValue); }
template <int W> bool TRegExprBase<W>::ModifierS() const { return core_->Modifiers().S; }
template <int W> void TRegExprBase<W>::SetModifierS(bool AValue) { SetModifier(*core_, &TRegExprModifiers::S, AValue); }
template <int W> bool TRegExprBase<W>::ModifierG() const { return core_->Modifiers().G; }
template <int W> void TRegExprBase<W>::SetModifierG(bool AValue) { SetModifier(*core_, &TRegExprModifiers::G, AValue); }
template <int W> bool TRegExprBase<W>::ModifierM() const { return core_->Modifiers().M; }
template <int W> void TRegExprBase<W>::SetModifierM(bool AValue) { SetModifier(*core_, &TRegExprModifiers::M, AValue); }
template <int W> bool TRegExprBase<W>::ModifierX() const { return core_->Modifiers().X; }
template <int W> void TRegExprBase<W>::SetModifierX(bool AValue) { SetModifier(*core_, &TRegExprModifiers::X, AValue); }
template <int W> bool TRegExprBase<W>::ModifierR() const { return core_->Modifiers().R; }
// R feeds no compile option, so the compiled code is kept.
template <int W> void TRegExprBase<W>::SetModifierR(bool AValue) { core_->Modifiers().R = AValue; }
template <int W> std::string TRegExprBase<W>::ModifierStr() const { return core_->Modifiers().Text(); }

// An unknown letter leaves the modifiers untouched and records error 127. Known letters always
// drop the compiled code.
template <int W> void TRegExprBase<W>::SetModifierStr(const std::string& AModifiers)
{
    if (core_->Modifiers().Apply(AModifiers))
        core_->ModifiersChanged();
    else
        Error(127);
}

// compilePos_ is set only around Error, so ErrorPos takes the compile offset; it is reset
// afterwards so that later matching errors report 0. An empty expression gives error 100.
template <int W> bool TRegExprBase<W>::Compile()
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

// A failed compile leaves no code, so each later call compiles again and records the error again.
template <int W> bool TRegExprBase<W>::EnsureCompiled() { return core_->IsCompiled() || Compile(); }

template <int W> bool TRegExprBase<W>::Exec(const StrT& AInputString)
{
    // The subject is stored before compiling, so InputString reflects it even when compiling
    // fails; this also clears any previous match.
    core_->SetInput(AInputString);
    if (!EnsureCompiled())
        return false;
    // A negative result means the work limit was hit. It is recorded as error 1001 and reads as no
    // match.
    const int rc = core_->Search(0);
    if (rc < 0)
        Error(kRegExprErrorMatchLimit);
    return rc > 0;
}

// NextStart is false without a current match, which also means code exists, so no compile is
// needed here.
template <int W> bool TRegExprBase<W>::ExecNext()
{
    size_t start = 0;
    if (!core_->NextStart(start))
        return false;
    const int rc = core_->Search(start);
    if (rc < 0)
        Error(kRegExprErrorMatchLimit);
    return rc > 0;
}

template <int W>
bool TRegExprBase<W>::ExecWhole(std::basic_string_view<typename StrT::value_type> ASubject, bool ASubjectIsValid)
{
    if (!EnsureCompiled())
        return false;
    // Searches ASubject where it lies. The stored subject and InputString stay unchanged, but the
    // current match is dropped.
    const int rc = core_->MatchWhole(ASubject, ASubjectIsValid);
    if (rc < 0)
        Error(kRegExprErrorMatchLimit);
    return rc > 0;
}

template <int W> auto TRegExprBase<W>::InputString() const -> const StrT& { return core_->Input(); }

template <int W> int32_t TRegExprBase<W>::SubExprMatchCount() const { return core_->GroupCount(); }

// The core gives offsets from 0; adding 1 makes positions count from 1, so a match at the first
// unit reports 1.
template <int W> int32_t TRegExprBase<W>::MatchPos(int32_t AIndex) const
{
    size_t s = 0, n = 0;
    return core_->Group(AIndex, s, n) ? static_cast<int32_t>(s + 1) : -1;
}

template <int W> int32_t TRegExprBase<W>::MatchLen(int32_t AIndex) const
{
    size_t s = 0, n = 0;
    return core_->Group(AIndex, s, n) ? static_cast<int32_t>(n) : -1;
}

// A group that took no part, or a missing match, gives an empty text.
template <int W> auto TRegExprBase<W>::Match(int32_t AIndex) const -> StrT { return core_->GroupText(AIndex); }

template <int W> auto TRegExprBase<W>::Substitute(const StrT& ATemplate) const -> StrT
{
    return core_->Substitute(ATemplate);
}

// Outside Compile, compilePos_ is -1, so ErrorPos becomes 0.
template <int W> void TRegExprBase<W>::Error(int32_t AErrorID)
{
    OK = false;
    ErrorText = RegExprErrorText(AErrorID, Language);
    ErrorPos = compilePos_ >= 0 ? compilePos_ : 0;
}

// Both widths are instantiated here, where the core header is visible; the public header declares
// them extern.
template class TRegExprBase<8>;
template class TRegExprBase<16>;

std::string TRegExprA::ErrorMsg(int32_t AErrorID) const { return RegExprErrorText(AErrorID, Language); }

TRegExprWholeA::TRegExprWholeA(TRegExprA& AExpression) : expression_(AExpression) { }

// Frees only what Prepare created. code_ belongs to the expression's core and is not freed here.
TRegExprWholeA::~TRegExprWholeA()
{
    if (matchData_)
        pcre2_match_data_free_8(static_cast<pcre2_match_data_8*>(matchData_));
    if (context_)
        pcre2_match_context_free_8(static_cast<pcre2_match_context_8*>(context_));
}

// Takes the anchored code once the JIT has compiled it; false before.
bool TRegExprWholeA::Prepare()
{
    // Returns false until the core's anchored code has been JIT-compiled. Each Matches call then
    // retries it, after ExecWhole has added that subject to the core's count of searched units.
    if (!expression_.core_->IsCompiled())
        return false;
    pcre2_code_8* code = expression_.core_->AnchoredJitCode();
    if (!code)
        return false;
    // The context and match block are created once and kept even when Prepare fails, so a later
    // call does not allocate again.
    if (!context_)
        context_ = expression_.core_->NewWholeContext();
    if (!matchData_)
        matchData_ = pcre2_match_data_create_from_pattern_8(code, nullptr);
    if (!context_ || !matchData_)
        return false;
    // Both cached pointers stay valid only while the expression keeps its compiled code, hence the
    // rule that it must not change.
    ovector_ = pcre2_get_ovector_pointer_8(static_cast<pcre2_match_data_8*>(matchData_));
    startUnits_ = &expression_.core_->StartUnits();
    code_ = code;
    return true;
}

bool TRegExprWholeA::Matches(std::string_view ASubject)
{
    // Before Prepare succeeds, the answer comes from ExecWhole itself, which also records any
    // error.
    if (!code_ && !Prepare())
        return expression_.ExecWhole(ASubject, true);
    // Same first-unit filter as MatchWhole. The byte is cast to unsigned so it indexes 0..255 in
    // the 256-entry table.
    if (!ASubject.empty() && !(*startUnits_)[static_cast<unsigned char>(ASubject[0])])
        return false;
    // PCRE2_NO_UTF_CHECK relies on the caller's promise of valid UTF-8. The limits come from the
    // context set up once in Prepare.
    const int rc = pcre2_jit_match_8(static_cast<pcre2_code_8*>(code_), reinterpret_cast<PCRE2_SPTR8>(ASubject.data()),
                                     ASubject.size(), 0, PCRE2_NO_UTF_CHECK,
                                     static_cast<pcre2_match_data_8*>(matchData_),
                                     static_cast<pcre2_match_context_8*>(context_));
    // The code is anchored at 0, so this mainly checks that the match ends at the subject's end;
    // "ab" matched by "a" gives false.
    if (rc > 0)
        return ovector_[0] == 0 && ovector_[1] == ASubject.size();
    if (rc == PCRE2_ERROR_NOMATCH)
        return false;
    // Any other result, such as the JIT stack or a work limit, reruns through ExecWhole. This
    // keeps the answer and the recorded error the same as that path's.
    return expression_.ExecWhole(ASubject, true);
}
