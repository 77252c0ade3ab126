#pragma once
// A forgiving tag tree for any text with tag markup: HTML pages, the XML parts
// of office documents and PDF XMP packets. Every input gives a tree; nothing
// is decoded and tag names stay as written.
//
// One tokenizer reads texts, tags, comments and raw-text elements as HTML
// does (XML writes them alike): a tag starts at "<" followed by a letter or
// "/"; comments ("<!--" to "-->" or "--!>"), declarations and processing instructions
// ("<!" or "<?" to ">") make no node; the content of "script" and "style"
// (any case) is skipped up to its end tag; any other "<" is text, and so are
// the blanks between tags, so "a <b>bold</b> c" keeps both of its blanks.
//
// Markup that never closes its tags (br, meta, a "p" left open) nests all
// that follows, so a tree can be as deep as it has elements: every walk here
// (searches, output, the case setter) keeps its own stack instead of
// recursing. A loaded text counts only up to kDocDOMMaxTextSize bytes, and the
// tree keeps only its first kDocDOMMaxNodes nodes (text nodes included): a node
// costs a few hundred bytes, so a text of nothing but start tags would
// otherwise take a hundred times its size. The parts these trees serve need a
// few dozen elements; an HTML page's head comes long before the cap.
//
// The nodes under a root (the document, or a node made on its own) and their
// child lists live in one arena the root owns, so a tree of a hundred
// thousand elements costs a handful of allocations, and freeing it is one
// pass over the arena. A node's children stay allocated until its root is
// cleared or goes: ClearChildren on an inner node only unlinks them. The
// loader makes nodes in document order and keeps each name's first element:
// until the tree is changed by hand, the first-match search is one look-up
// and the search for all matches reads the arena front to back.

#include "QorArrayObjects.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

inline constexpr size_t kDocDOMMaxTextSize = 4u * 1024 * 1024;
inline constexpr size_t kDocDOMMaxNodes = 200000;

enum TDOMNodeType { dntRoot = 0, dntNode = 1, dntText = 2 };
enum TDOMNodeClosingType { dncDefault = 0, dncSelfClosing = 1, dncNone = 2 };

class TDOMNode;
class TDOMArena;
// References into a tree; a list never owns its nodes.
using TDOMNodeArray = std::vector<TDOMNode*>;

class TDOMNode {
public:
    // Does not add the node to AParent's children (AddChild does that).
    TDOMNode(TDOMNode* AParent, const std::string& ATagName, TDOMNodeType ANodeType, const std::string& AAttributes);
    ~TDOMNode();
    TDOMNode(const TDOMNode&) = delete;
    TDOMNode& operator=(const TDOMNode&) = delete;

    TDOMNode* AddChild(const std::string& ATagName, TDOMNodeType ANodeType, const std::string& AAttributes);
    void ClearChildren();

    int32_t Count() const { return static_cast<int32_t>(FChildCount); }
    // Throws std::out_of_range for an index outside 0 .. Count() - 1.
    TDOMNode* Child(int32_t AIndex) const;
    // The index among the parent's children, -1 without a parent.
    int32_t Position() const;

    const std::string& ID() const;
    // Also sets the "id" attribute (case-insensitively found) when the value changes.
    void SetID(const std::string& AValue);
    bool CaseSensitive() const { return FCaseSensitive; }
    // Goes down the subtree, stopping at nodes that already hold the value.
    void SetCaseSensitive(bool AValue);

    // The first attribute of that name: exact when CaseSensitive, else by the
    // UTF-8 lower-case forms. "" when missing.
    std::string GetAttribute(const std::string& AName) const;
    int32_t GetAttributeInt(const std::string& AName, int32_t ADefault) const;
    // The nearest ancestor with exactly that tag name, or nullptr.
    TDOMNode* FindAncestor(const std::string& ATagName) const;

    std::string GetOuterHTML() const;
    std::string GetInnerHTML() const;
    // The texts of the text nodes in pre-order, joined by ASeparator.
    std::string GetInnerText(const std::string& ASeparator) const;

    TDOMNodeClosingType ClosingType = dncDefault;
    std::string Text; // text nodes only
    TDOMNode* Parent = nullptr;
    TKeyValueArrayObj Attributes;
    TStrArrayObj ClassNames;
    std::string TagName; // elements only
    TDOMNodeType NodeType = dntNode;

private:
    friend class TDocDOM;
    friend class TDOMArena;
    // A node made in AArena.
    TDOMNode(TDOMArena& AArena, TDOMNode* AParent, std::string_view ATagName, TDOMNodeType ANodeType,
             std::string_view AAttributes);
    // AddChild for the loader, which makes nodes in document order.
    TDOMNode* AppendChild(std::string_view ATagName, TDOMNodeType ANodeType, std::string_view AAttributes);
    void ParseAttributeText(std::string_view AAttributes);
    void AppendOuterHTML(std::string& AOut) const;
    // Appends the children, last first, so that popping visits them in order.
    template <typename List> void PushChildrenReversed(List& AList) const
    {
        for (uint32_t i = FChildCount; i-- > 0;)
            AList.push_back(FChildren[i]);
    }

    bool FCaseSensitive = false;
    // A root owns the arena its subtree lives in; every node below points to it.
    bool FOwnsArena = false;
    uint32_t FChildCount = 0;
    uint32_t FChildCapacity = 0;
    std::unique_ptr<std::string> FID; // only nodes with an id keep one
    TDOMArena* FArena = nullptr;
    TDOMNode** FChildren = nullptr; // in the arena
    TDOMNode* FNextMade = nullptr;  // the arena's list of the nodes it made
};

class TDocDOM {
public:
    TDocDOM();
    TDocDOM(const TDocDOM&) = delete;
    TDocDOM& operator=(const TDocDOM&) = delete;

    // The file is read in the code page it declares: a byte-order mark first,
    // else the first <meta charset> or <meta http-equiv="Content-Type"> of its
    // first 1,024 bytes that names a page iconv knows (labels as browsers read
    // them: Latin-1 is Windows-1252). Without either the encoding is detected.
    // A missing file loads as the empty text. Only the start of the file that
    // gives the counted text is read.
    bool LoadFromFile(const std::string& AFileName);
    // Replaces the tree by the parse of AText; always True.
    bool LoadFromString(const std::string& AText);

    TDOMNode* Document() { return &FDocument; }
    const TDOMNode* Document() const { return &FDocument; }

    // First node in pre-order (the root included) with that exact tag name.
    // A loaded tree answers from the names it read, in one look-up; once
    // AddChild or ClearChildren changed it, the tree is walked. A TagName
    // changed by hand is not seen by a loaded tree's look-up.
    TDOMNode* GetElementByTagName(const std::string& ATagName);
    // Every match in pre-order; inside a match only with ASearchInside.
    void GetElementsByTagName(const std::string& ATagName, bool ASearchInside, TDOMNodeArray& AList);
    // Every element whose name equals ATagName when ASCII case is ignored, as
    // HTML names match, in pre-order, matches inside matches included.
    void GetElementsByTagNameIgnoringCase(const std::string& ATagName, TDOMNodeArray& AList);
    std::string GetInnerHTMLByTagName(const std::string& ATagName, bool ATrim, const std::string& ADefault);
    int32_t GetIntByTagName(const std::string& ATagName, int32_t ADefault);

    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool AValue);

    int32_t CodePage = 65001; // kept for the caller; loading ignores it
    std::string Prolog;

private:
    // Every node in pre-order, the root first, while AVisit returns true.
    template <typename Visit> void VisitInOrder(Visit AVisit);

    // Whether the tree is still as the loader made it.
    bool AsLoaded() const;

    TDOMNode FDocument{nullptr, "", dntRoot, ""};
    bool FCaseSensitive = false;
    // Per element name the loader met: the first element in document order.
    struct TNameEntry {
        TDOMNode* First = nullptr;
    };
    std::unordered_map<std::string, TNameEntry> FNames;
};
