#pragma once
// A forgiving tag tree for any text with tag markup: HTML pages, the XML parts
// of office documents and PDF XMP packets. Every input gives a tree; nothing
// is decoded and tag names stay as written.
//
// Markup that never closes its tags (br, meta, "<!--" in a body) nests all
// that follows, so a tree can be as deep as it has elements: every walk here
// (searches, output, the case setter, freeing) keeps its own stack instead of
// recursing. A loaded text counts only up to kDocDOMMaxTextSize bytes, and the
// tree keeps only its first kDocDOMMaxNodes nodes (text nodes included): a node
// costs a few hundred bytes, so a text of nothing but start tags would
// otherwise take a hundred times its size. The parts these trees serve need a
// few dozen elements; an HTML page's head comes long before the cap.

#include "QorArrayObjects.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr size_t kDocDOMMaxTextSize = 4u * 1024 * 1024;
inline constexpr size_t kDocDOMMaxNodes = 200000;

enum TDOMNodeType { dntRoot = 0, dntNode = 1, dntText = 2 };
enum TDOMNodeClosingType { dncDefault = 0, dncSelfClosing = 1, dncNone = 2 };

class TDOMNode;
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

    int32_t Count() const { return static_cast<int32_t>(Children.size()); }
    TDOMNode* Child(int32_t AIndex) const { return Children.at(static_cast<size_t>(AIndex)).get(); }
    // The index among the parent's children, -1 without a parent.
    int32_t Position() const;

    const std::string& ID() const { return FID; }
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
    void AppendOuterHTML(std::string& AOut) const;
    // Appends the children, last first, so that popping visits them in order.
    template <typename List> void PushChildrenReversed(List& AList) const
    {
        for (auto it = Children.rbegin(); it != Children.rend(); ++it)
            AList.push_back(it->get());
    }

    bool FCaseSensitive = false;
    std::string FID;
    std::vector<std::unique_ptr<TDOMNode>> Children;
};

class TDocDOM {
public:
    TDocDOM();
    TDocDOM(const TDocDOM&) = delete;
    TDocDOM& operator=(const TDocDOM&) = delete;

    // The file's encoding is detected; a missing file loads as the empty text.
    // Only the start of the file that gives the counted text is read.
    bool LoadFromFile(const std::string& AFileName);
    // Replaces the tree by the parse of AText; always True.
    bool LoadFromString(const std::string& AText);

    TDOMNode* Document() { return &FDocument; }
    const TDOMNode* Document() const { return &FDocument; }

    // First node in pre-order (the root included) with that exact tag name.
    TDOMNode* GetElementByTagName(const std::string& ATagName);
    // Every match in pre-order; inside a match only with ASearchInside.
    void GetElementsByTagName(const std::string& ATagName, bool ASearchInside, TDOMNodeArray& AList);
    std::string GetInnerHTMLByTagName(const std::string& ATagName, bool ATrim, const std::string& ADefault);
    int32_t GetIntByTagName(const std::string& ATagName, int32_t ADefault);

    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool AValue);

    int32_t CodePage = 65001; // kept for the caller; loading ignores it
    std::string Prolog;

private:
    TDOMNode FDocument{nullptr, "", dntRoot, ""};
    bool FCaseSensitive = false;
};
