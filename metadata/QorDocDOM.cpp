#include "QorDocDOM.h"

#include "QorBasic.h"
#include "QorTextFiles.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// Whether "<!" or "<?" comes anywhere in the text: one pass, where a search
// for each would stop at every "<" of a text made of tags.
bool HasDeclaration(std::string_view AText)
{
    for (size_t i = 1; i < AText.size(); ++i)
        if ((AText[i] == '!' || AText[i] == '?') && AText[i - 1] == '<')
            return true;
    return false;
}

// White space as HTML and XML count it.
bool IsMarkupSpace(char AChar)
{
    return AChar == ' ' || AChar == '\t' || AChar == '\n' || AChar == '\r' || AChar == '\f';
}

std::string FoldedName(std::string_view AName)
{
    std::string name(AName);
    for (char& c : name)
        c = AsciiUpperCase(c);
    return name;
}

bool IsAsciiLetter(char AChar) { return (AChar >= 'a' && AChar <= 'z') || (AChar >= 'A' && AChar <= 'Z'); }

// What a "<" outside a tag starts, read the way HTML reads it (XML writes
// these the same): a tag when a letter or "/" follows it, a comment ("<!--"
// to "-->" or "--!>"; "<!-->" and "<!--->" are empty ones), a CDATA section, a
// declaration or processing instruction ("<!" or "<?" to the next ">"), and
// otherwise (a blank, a digit, "=" or the text's end after it) the character
// "<" of a text.
enum class TMarkupKind { Text, Tag, Skipped, CData };
struct TMarkupStart {
    TMarkupKind Kind = TMarkupKind::Text;
    size_t End = 0;        // for Skipped and CData: the position after the markup
    size_t ContentEnd = 0; // for CData: the end of its characters
};

TMarkupStart MarkupAt(std::string_view AText, size_t AAt)
{
    const size_t n = AText.size();
    const size_t i = AAt + 1;
    const auto toGreater = [&](size_t AFrom) {
        const size_t close = AText.find('>', AFrom);
        return TMarkupStart{TMarkupKind::Skipped, close == std::string_view::npos ? n : close + 1};
    };
    if (i >= n)
        return {};
    const char c = AText[i];
    if (IsAsciiLetter(c))
        return {TMarkupKind::Tag, i};
    if (c == '/') {
        if (i + 1 >= n)
            return {};
        // "</>" and an end tag without a name are left out.
        return IsAsciiLetter(AText[i + 1]) ? TMarkupStart{TMarkupKind::Tag, i} : toGreater(i + 1);
    }
    if (c == '!') {
        if (AText.compare(i, 8, "![CDATA[") == 0) {
            const size_t close = AText.find("]]>", i + 8);
            if (close == std::string_view::npos)
                return {TMarkupKind::CData, n, n};
            return {TMarkupKind::CData, close + 3, close};
        }
        if (AText.compare(i, 3, "!--") == 0) {
            const size_t from = i + 3;
            if (from < n && AText[from] == '>')
                return {TMarkupKind::Skipped, from + 1};
            if (AText.compare(from, 2, "->") == 0)
                return {TMarkupKind::Skipped, from + 2};
            // HTML also ends a comment at "--!>".
            for (size_t dashes = AText.find("--", from); dashes != std::string_view::npos;
                 dashes = AText.find("--", dashes + 1)) {
                if (AText.compare(dashes + 2, 1, ">") == 0)
                    return {TMarkupKind::Skipped, dashes + 3};
                if (AText.compare(dashes + 2, 2, "!>") == 0)
                    return {TMarkupKind::Skipped, dashes + 4};
            }
            return {TMarkupKind::Skipped, n};
        }
        return toGreater(i + 1);
    }
    if (c == '?')
        return toGreater(i + 1);
    return {};
}

// Elements whose content is raw text that the tree leaves out: a script's
// "<title>" is no title, a style sheet's text no text of the page.
bool IsRawTextElement(std::string_view AName)
{
    const auto same = [AName](std::string_view AKey) {
        if (AName.size() != AKey.size())
            return false;
        for (size_t k = 0; k < AKey.size(); ++k)
            if (AsciiUpperCase(AName[k]) != AKey[k])
                return false;
        return true;
    };
    return same("SCRIPT") || same("STYLE");
}

// Where the raw text of the element AName that starts at AFrom ends: the
// "<" of its end tag ("</" and the name in any case, then white space, "/",
// ">" or the text's end), or the text's end.
size_t RawTextEnd(std::string_view AText, size_t AFrom, std::string_view AName)
{
    for (size_t at = AText.find("</", AFrom); at != std::string_view::npos; at = AText.find("</", at + 2)) {
        const size_t after = at + 2 + AName.size();
        if (after > AText.size())
            break;
        bool same = true;
        for (size_t k = 0; k < AName.size() && same; ++k)
            same = AsciiUpperCase(AText[at + 2 + k]) == AsciiUpperCase(AName[k]);
        if (same && (after == AText.size() || IsMarkupSpace(AText[after]) || AText[after] == '/' || AText[after] == '>'))
            return at;
    }
    return AText.size();
}

// A CDATA section's characters as markup writes them, so the readers that
// decode references give them back as they stand.
std::string CDataAsMarkup(std::string_view AText)
{
    std::string out;
    out.reserve(AText.size());
    for (const char c : AText) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

} // namespace

// Where the nodes under one root live: blocks that double in size, carved
// front to back and never freed one allocation at a time. Nodes are chained
// in the order they were made, so clearing runs every destructor in a single
// pass (no recursion however deep the tree) and, while only the loader has
// added to the tree, that chain is the document order.
class TDOMArena {
public:
    TDOMArena() = default;
    ~TDOMArena() { Clear(); }
    TDOMArena(const TDOMArena&) = delete;
    TDOMArena& operator=(const TDOMArena&) = delete;

    void* Allocate(size_t ABytes, size_t AAlignment)
    {
        uintptr_t place = (reinterpret_cast<uintptr_t>(FNext) + AAlignment - 1) & ~uintptr_t(AAlignment - 1);
        if (!FNext || place + ABytes > reinterpret_cast<uintptr_t>(FEnd)) {
            NewBlock(ABytes + AAlignment);
            place = (reinterpret_cast<uintptr_t>(FNext) + AAlignment - 1) & ~uintptr_t(AAlignment - 1);
        }
        FNext = reinterpret_cast<char*>(place + ABytes);
        return reinterpret_cast<void*>(place);
    }

    TDOMNode* Make(TDOMNode* AParent, std::string_view ATagName, TDOMNodeType ANodeType,
                   std::string_view AAttributes)
    {
        // A node whose constructor throws leaves only unused bytes behind.
        auto* node = new (Allocate(sizeof(TDOMNode), alignof(TDOMNode)))
            TDOMNode(*this, AParent, ATagName, ANodeType, AAttributes);
        (FLastMade ? FLastMade->FNextMade : FFirstMade) = node;
        FLastMade = node;
        return node;
    }

    void Clear()
    {
        for (TDOMNode* node = FFirstMade; node;) {
            TDOMNode* next = node->FNextMade;
            node->~TDOMNode();
            node = next;
        }
        FFirstMade = FLastMade = nullptr;
        while (FBlocks) {
            TBlock* previous = FBlocks->Previous;
            ::operator delete(FBlocks->Raw);
            FBlocks = previous;
        }
        FNext = FEnd = nullptr;
        FNextBlockSize = kFirstBlock;
    }

    TDOMNode* FirstMade() const { return FFirstMade; }

    // False once a node was added or unlinked other than by the loader.
    bool InDocumentOrder = true;

private:
    struct TBlock {
        TBlock* Previous;
        void* Raw;
    };
    // Enough for the few dozen elements of a properties part.
    static constexpr size_t kFirstBlock = 16 * 1024;
    static constexpr size_t kLargestBlock = 16 * 1024 * 1024;
    static constexpr size_t kHugePage = 2 * 1024 * 1024;

    // Blocks of a huge page and more are aligned to one and advised for huge
    // pages: a tree that fills its node cap then takes a few dozen page
    // faults instead of ten thousand, which on a virtual machine were most of
    // its load time. Advice is all it is; without huge pages the memory is
    // ordinary. The extra huge page for the alignment is never touched.
    void NewBlock(size_t AAtLeast)
    {
        size_t size = std::max(FNextBlockSize, AAtLeast + sizeof(TBlock));
        const bool huge = size >= kHugePage;
        if (huge)
            size = (size + kHugePage - 1) / kHugePage * kHugePage;
        void* raw = ::operator new(huge ? size + kHugePage : size);
        uintptr_t start = reinterpret_cast<uintptr_t>(raw);
        if (huge) {
            start = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
            madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
        }
        auto* block = new (reinterpret_cast<void*>(start)) TBlock{FBlocks, raw};
        FBlocks = block;
        FNext = reinterpret_cast<char*>(block + 1);
        FEnd = reinterpret_cast<char*>(start + size);
        FNextBlockSize = std::min(size * 2, kLargestBlock);
    }

    char* FNext = nullptr;
    char* FEnd = nullptr;
    TBlock* FBlocks = nullptr;
    size_t FNextBlockSize = kFirstBlock;
    TDOMNode* FFirstMade = nullptr;
    TDOMNode* FLastMade = nullptr;
};

TDOMNode::TDOMNode(TDOMNode* AParent, const std::string& ATagName, TDOMNodeType ANodeType,
                   const std::string& AAttributes)
    : Parent(AParent), NodeType(ANodeType)
{
    if (ANodeType == dntText)
        Text = ATagName;
    else
        TagName = ATagName;
    ParseAttributeText(AAttributes);
}

TDOMNode::TDOMNode(TDOMArena& AArena, TDOMNode* AParent, std::string_view ATagName, TDOMNodeType ANodeType,
                   std::string_view AAttributes)
    : Parent(AParent), NodeType(ANodeType), FArena(&AArena)
{
    if (ANodeType == dntText)
        Text = ATagName;
    else
        TagName = ATagName;
    ParseAttributeText(AAttributes);
}

void TDOMNode::ParseAttributeText(std::string_view AAttributes)
{
    if (AAttributes.empty())
        return;
    Attributes.ParseAttributes(std::string(AAttributes));
    std::string value;
    if (Attributes.TryGetValueCI("id", value, ""))
        FID = std::make_unique<std::string>(value);
    if (Attributes.TryGetValueCI("class", value, "")) {
        TStrArray words;
        Explode(words, " ", value);
        for (const std::string& word : words) {
            std::string trimmed = Trim(word);
            if (!trimmed.empty())
                ClassNames.Items.push_back(std::move(trimmed));
        }
    }
}

TDOMNode::~TDOMNode()
{
    if (FOwnsArena)
        delete FArena;
}

void TDOMNode::ClearChildren()
{
    FChildren = nullptr;
    FChildCount = FChildCapacity = 0;
    if (!FArena)
        return;
    if (FOwnsArena)
        FArena->Clear(); // else the unlinked nodes stay in the arena
    FArena->InDocumentOrder = false;
}

TDOMNode* TDOMNode::AddChild(const std::string& ATagName, TDOMNodeType ANodeType, const std::string& AAttributes)
{
    TDOMNode* child = AppendChild(ATagName, ANodeType, AAttributes);
    FArena->InDocumentOrder = false;
    return child;
}

TDOMNode* TDOMNode::AppendChild(std::string_view ATagName, TDOMNodeType ANodeType, std::string_view AAttributes)
{
    if (!FArena) {
        FArena = new TDOMArena;
        FOwnsArena = true;
    }
    // The list grows before the node is made, so a node made is always linked.
    if (FChildCount == FChildCapacity) {
        if (FChildCapacity > UINT32_MAX / 2)
            throw std::length_error("TDOMNode: too many children");
        const uint32_t capacity = FChildCapacity ? FChildCapacity * 2 : 1;
        auto** grown = static_cast<TDOMNode**>(FArena->Allocate(capacity * sizeof(TDOMNode*), alignof(TDOMNode*)));
        std::copy_n(FChildren, FChildCount, grown);
        FChildren = grown;
        FChildCapacity = capacity;
    }
    TDOMNode* child = FArena->Make(this, ATagName, ANodeType, AAttributes);
    FChildren[FChildCount++] = child;
    return child;
}

TDOMNode* TDOMNode::Child(int32_t AIndex) const
{
    if (AIndex < 0 || static_cast<uint32_t>(AIndex) >= FChildCount)
        throw std::out_of_range("TDOMNode::Child");
    return FChildren[AIndex];
}

int32_t TDOMNode::Position() const
{
    if (!Parent)
        return -1;
    for (uint32_t i = 0; i < Parent->FChildCount; ++i)
        if (Parent->FChildren[i] == this)
            return static_cast<int32_t>(i);
    return -1;
}

const std::string& TDOMNode::ID() const
{
    static const std::string kNone;
    return FID ? *FID : kNone;
}

void TDOMNode::SetID(const std::string& AValue)
{
    if (AValue == ID())
        return;
    if (FID)
        *FID = AValue;
    else
        FID = std::make_unique<std::string>(AValue);
    Attributes.SetValueCI("id", AValue);
}

void TDOMNode::SetCaseSensitive(bool AValue)
{
    TDOMNodeArray pending{this};
    while (!pending.empty()) {
        TDOMNode* node = pending.back();
        pending.pop_back();
        if (node->FCaseSensitive == AValue)
            continue;
        node->FCaseSensitive = AValue;
        node->PushChildrenReversed(pending);
    }
}

std::string TDOMNode::GetAttribute(const std::string& AName) const
{
    const int32_t index = FCaseSensitive ? Attributes.IndexOfKey(AName) : Attributes.IndexOfKeyCI(AName);
    return index < 0 ? std::string() : Attributes.GetValueAt(index);
}

int32_t TDOMNode::GetAttributeInt(const std::string& AName, int32_t ADefault) const
{
    int32_t value;
    return TryStrToInt(Trim(GetAttribute(AName)), value) ? value : ADefault;
}

TDOMNode* TDOMNode::FindAncestor(const std::string& ATagName) const
{
    for (TDOMNode* node = Parent; node; node = node->Parent)
        if (node->TagName == ATagName)
            return node;
    return nullptr;
}

void TDOMNode::AppendOuterHTML(std::string& AOut) const
{
    // A node is visited twice: on the way down it writes its start tag and
    // queues its children, on the way up its end tag.
    struct TStep {
        const TDOMNode* node;
        bool closing;
    };
    std::vector<TStep> pending{{this, false}};
    while (!pending.empty()) {
        const TStep step = pending.back();
        pending.pop_back();
        const TDOMNode& node = *step.node;
        if (step.closing) {
            AOut += "</";
            AOut += node.TagName;
            AOut += '>';
            continue;
        }
        if (node.NodeType == dntText) {
            AOut += node.Text;
            continue;
        }
        if (node.NodeType == dntNode) {
            AOut += '<';
            AOut += node.TagName;
            if (node.Attributes.Count() > 0) {
                AOut += ' ';
                AOut += node.Attributes.ToAttributes();
            }
            if (node.ClosingType != dncDefault && node.FChildCount == 0) {
                AOut += node.ClosingType == dncSelfClosing ? "/>" : ">";
                continue;
            }
            AOut += '>';
            if (node.ClosingType != dncNone)
                pending.push_back({&node, true});
        }
        for (uint32_t i = node.FChildCount; i-- > 0;)
            pending.push_back({node.FChildren[i], false});
    }
}

std::string TDOMNode::GetOuterHTML() const
{
    std::string out;
    AppendOuterHTML(out);
    return out;
}

std::string TDOMNode::GetInnerHTML() const
{
    if (NodeType == dntText)
        return Text;
    std::string out;
    for (uint32_t i = 0; i < FChildCount; ++i)
        FChildren[i]->AppendOuterHTML(out);
    return out;
}

std::string TDOMNode::GetInnerText(const std::string& ASeparator) const
{
    std::string out;
    std::vector<const TDOMNode*> pending{this};
    while (!pending.empty()) {
        const TDOMNode* node = pending.back();
        pending.pop_back();
        if (node->NodeType == dntText && !node->Text.empty()) {
            if (!out.empty())
                out += ASeparator;
            out += node->Text;
        }
        node->PushChildrenReversed(pending);
    }
    return out;
}

TDocDOM::TDocDOM() = default;

bool TDocDOM::LoadFromString(const std::string& AFullText)
{
    const std::string_view text = std::string_view(AFullText).substr(0, kDocDOMMaxTextSize);
    constexpr size_t kUnset = std::string_view::npos;
    FDocument.ClearChildren();
    FNames.clear();
    if (FDocument.FArena)
        FDocument.FArena->InDocumentOrder = true;
    TDOMNode* current = &FDocument;

    size_t start = 0;
    if (HasDeclaration(text)) {
        // The prolog runs to the first tag; the declarations, comments and
        // processing instructions before it are skipped whole, so a tag
        // inside a comment does not end it.
        size_t p = 0;
        while ((p = text.find('<', p)) != kUnset) {
            const TMarkupStart markup = MarkupAt(text, p);
            if (markup.Kind == TMarkupKind::Tag || markup.Kind == TMarkupKind::CData)
                break;
            p = markup.Kind == TMarkupKind::Skipped ? markup.End : p + 1;
        }
        if (p == kUnset)
            return true;
        Prolog = std::string(text.substr(0, p));
        start = p;
    }

    // Each name's first element, for the searches, and how many of each name
    // (ASCII case ignored) are open on the path from the root to the current
    // node: an end tag that matches none of them is dropped without walking
    // the path. An end tag closes its element whatever the case it is
    // written in, as HTML reads it.
    std::unordered_map<std::string, size_t> open;
    const auto enter = [&](TDOMNode* ANode) {
        TNameEntry& entry = FNames[ANode->TagName];
        if (!entry.First)
            entry.First = ANode;
        ++open[FoldedName(ANode->TagName)];
        current = ANode;
    };
    const auto leave = [&](TDOMNode* ANode) { --open[FoldedName(ANode->TagName)]; };

    const auto endTag = [&](const std::string& AName) {
        const std::string folded = FoldedName(AName);
        if (current->NodeType != dntRoot && FoldedName(current->TagName) == folded) {
            leave(current);
            current = current->Parent;
        } else if (current->NodeType == dntRoot && AName.empty()) {
            // The root's own (empty) name: its parent is none, so the root stays.
        } else {
            const auto found = open.find(folded);
            if (found == open.end() || found->second == 0)
                return;
            TDOMNode* ancestor = current->Parent;
            while (ancestor && FoldedName(ancestor->TagName) != folded)
                ancestor = ancestor->Parent;
            if (!ancestor || !ancestor->Parent)
                return;
            for (TDOMNode* node = current; node != ancestor; node = node->Parent) {
                node->ClosingType = dncNone;
                leave(node);
            }
            leave(ancestor);
            current = ancestor->Parent;
        }
        if (!current)
            current = &FDocument;
    };

    // Parsing ends with the node that fills the tree. A tag name ends at white
    // space, "/" or ">"; a quoted attribute value (its quote right after
    // "=") holds any "<" or ">" it has.
    size_t nodes = 0;
    bool inTag = false;
    char quote = 0;
    char previous = 0; // the last character in the tag that is no white space
    size_t nameStart = kUnset, nameEnd = kUnset, textStart = kUnset;
    for (size_t i = start; i < text.size() && nodes < kDocDOMMaxNodes; ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
                previous = c;
            }
            continue;
        }
        if (c == '<') {
            // Outside a tag, a "<" that starts no markup is text.
            const TMarkupStart markup = inTag ? TMarkupStart{TMarkupKind::Tag, i + 1} : MarkupAt(text, i);
            if (markup.Kind == TMarkupKind::Text) {
                if (textStart == kUnset)
                    textStart = i;
                continue;
            }
            if (textStart != kUnset) {
                ++nodes;
                current->AppendChild(text.substr(textStart, i - textStart), dntText, "");
                textStart = kUnset;
            }
            if (markup.Kind == TMarkupKind::CData) {
                ++nodes;
                current->AppendChild(CDataAsMarkup(text.substr(i + 9, markup.ContentEnd - i - 9)), dntText, "");
                i = markup.End - 1;
                continue;
            }
            if (markup.Kind == TMarkupKind::Skipped) {
                i = markup.End - 1;
                continue;
            }
            inTag = true;
            previous = 0;
            nameStart = i + 1;
        } else if (IsMarkupSpace(c) || (c == '/' && inTag && nameEnd == kUnset && i > nameStart)) {
            if (inTag && nameEnd == kUnset)
                nameEnd = i - 1; // i > nameStart - 1 >= 0 inside a tag
            if (c == '/')
                previous = c;
            // Outside tags white space starts a text: the blanks around an
            // inline element belong to the texts beside it.
            if (!inTag && textStart == kUnset)
                textStart = i;
        } else if (c == '>') {
            if (inTag) {
                if (nameEnd == kUnset)
                    nameEnd = i - 1;
                // nameEnd may lie before nameStart (a blank right after "<"),
                // so the spans are worked out in signed arithmetic.
                const auto ns = static_cast<int64_t>(nameStart), ne = static_cast<int64_t>(nameEnd);
                std::string name = ne >= ns ? std::string(text.substr(nameStart, nameEnd - nameStart + 1)) : "";
                std::string attributes;
                if (ne < static_cast<int64_t>(i) - 1) {
                    std::string_view raw = text.substr(nameEnd + 1, i - 1 - nameEnd);
                    while (!raw.empty() && raw.back() == '/')
                        raw.remove_suffix(1);
                    attributes = Trim(std::string(raw));
                }
                if (name.empty()) {
                    // "<>" or a blank straight after "<": no element.
                } else if (name[0] == '/') {
                    endTag(name.substr(1));
                } else if (i > 1 && text[i - 1] == '/') {
                    std::string bare;
                    for (char n : name)
                        if (n != '/')
                            bare += n;
                    ++nodes;
                    TDOMNode* node = current->AppendChild(bare, dntNode, attributes);
                    node->ClosingType = dncSelfClosing;
                    if (TNameEntry& entry = FNames[node->TagName]; !entry.First)
                        entry.First = node;
                } else {
                    ++nodes;
                    enter(current->AppendChild(name, dntNode, attributes));
                    if (IsRawTextElement(name)) {
                        // Its content is skipped up to its end tag, which closes it.
                        inTag = false;
                        nameStart = nameEnd = kUnset;
                        i = RawTextEnd(text, i + 1, name) - 1;
                        continue;
                    }
                }
            }
            inTag = false;
            nameStart = nameEnd = kUnset;
        } else if (inTag) {
            if ((c == '"' || c == '\'') && nameEnd != kUnset && previous == '=')
                quote = c;
            previous = c;
        } else if (textStart == kUnset) {
            textStart = i;
        }
    }
    // Text up to the end is text too: a cut page's "<title>cut title" has a title.
    if (textStart != kUnset && !inTag && nodes < kDocDOMMaxNodes)
        current->AppendChild(text.substr(textStart), dntText, "");
    return true;
}

template <typename Visit> void TDocDOM::VisitInOrder(Visit AVisit)
{
    if (!AVisit(&FDocument))
        return;
    const TDOMArena* arena = FDocument.FArena;
    if (arena && arena->InDocumentOrder) {
        for (TDOMNode* node = arena->FirstMade(); node; node = node->FNextMade)
            if (!AVisit(node))
                return;
        return;
    }
    TDOMNodeArray pending;
    FDocument.PushChildrenReversed(pending);
    while (!pending.empty()) {
        TDOMNode* node = pending.back();
        pending.pop_back();
        if (!AVisit(node))
            return;
        node->PushChildrenReversed(pending);
    }
}

bool TDocDOM::AsLoaded() const { return !FDocument.FArena || FDocument.FArena->InDocumentOrder; }

TDOMNode* TDocDOM::GetElementByTagName(const std::string& ATagName)
{
    if (FDocument.TagName == ATagName)
        return &FDocument;
    if (AsLoaded()) {
        const auto entry = FNames.find(ATagName);
        TDOMNode* first = entry == FNames.end() ? nullptr : entry->second.First;
        // An element renamed since loading is not its name's first any more.
        if (!first || first->TagName == ATagName)
            return first;
    }
    TDOMNode* found = nullptr;
    VisitInOrder([&](TDOMNode* ANode) {
        if (ANode->TagName != ATagName)
            return true;
        found = ANode;
        return false;
    });
    return found;
}

void TDocDOM::GetElementsByTagName(const std::string& ATagName, bool ASearchInside, TDOMNodeArray& AList)
{
    AList.clear();
    if (ASearchInside) {
        VisitInOrder([&](TDOMNode* ANode) {
            if (ANode->TagName == ATagName)
                AList.push_back(ANode);
            return true;
        });
        return;
    }
    TDOMNodeArray pending{&FDocument};
    while (!pending.empty()) {
        TDOMNode* node = pending.back();
        pending.pop_back();
        const bool match = node->TagName == ATagName;
        if (match)
            AList.push_back(node);
        if (!match || ASearchInside)
            node->PushChildrenReversed(pending);
    }
}

void TDocDOM::GetElementsByTagNameIgnoringCase(const std::string& ATagName, TDOMNodeArray& AList)
{
    AList.clear();
    VisitInOrder([&](TDOMNode* ANode) {
        const std::string& name = ANode->TagName;
        if (ANode->NodeType == dntNode && name.size() == ATagName.size() &&
            std::equal(name.begin(), name.end(), ATagName.begin(),
                       [](char A, char B) { return AsciiUpperCase(A) == AsciiUpperCase(B); }))
            AList.push_back(ANode);
        return true;
    });
}

std::string TDocDOM::GetInnerHTMLByTagName(const std::string& ATagName, bool ATrim, const std::string& ADefault)
{
    const TDOMNode* node = GetElementByTagName(ATagName);
    if (!node)
        return ADefault;
    return ATrim ? Trim(node->GetInnerHTML()) : node->GetInnerHTML();
}

int32_t TDocDOM::GetIntByTagName(const std::string& ATagName, int32_t ADefault)
{
    int32_t value;
    return TryStrToInt(Trim(GetInnerHTMLByTagName(ATagName, true, " ")), value) ? value : ADefault;
}

void TDocDOM::SetCaseSensitive(bool AValue)
{
    if (AValue == FCaseSensitive)
        return;
    FCaseSensitive = AValue;
    FDocument.SetCaseSensitive(AValue);
}
