#include "QorDocDOM.h"

#include "QorBasic.h"
#include "QorTextFiles.h"

#include <string_view>
#include <unordered_map>
#include <utility>

TDOMNode::TDOMNode(TDOMNode* AParent, const std::string& ATagName, TDOMNodeType ANodeType,
                   const std::string& AAttributes)
    : Parent(AParent), NodeType(ANodeType)
{
    if (ANodeType == dntText)
        Text = ATagName;
    else
        TagName = ATagName;
    if (AAttributes.empty())
        return;
    Attributes.ParseAttributes(AAttributes);
    std::string value;
    if (Attributes.TryGetValueCI("id", value, ""))
        FID = value;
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

TDOMNode::~TDOMNode() { ClearChildren(); }

void TDOMNode::ClearChildren()
{
    // Freed from a work list: each node hands its children over before it goes,
    // so no destructor ever recurses.
    std::vector<std::unique_ptr<TDOMNode>> pending = std::move(Children);
    Children.clear();
    while (!pending.empty()) {
        std::unique_ptr<TDOMNode> node = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<TDOMNode>& child : node->Children)
            pending.push_back(std::move(child));
        node->Children.clear();
    }
}

TDOMNode* TDOMNode::AddChild(const std::string& ATagName, TDOMNodeType ANodeType, const std::string& AAttributes)
{
    Children.push_back(std::make_unique<TDOMNode>(this, ATagName, ANodeType, AAttributes));
    return Children.back().get();
}

int32_t TDOMNode::Position() const
{
    if (!Parent)
        return -1;
    const auto& siblings = Parent->Children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int32_t>(i);
    return -1;
}

void TDOMNode::SetID(const std::string& AValue)
{
    if (AValue == FID)
        return;
    FID = AValue;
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
            if (node.ClosingType != dncDefault && node.Children.empty()) {
                AOut += node.ClosingType == dncSelfClosing ? "/>" : ">";
                continue;
            }
            AOut += '>';
            if (node.ClosingType != dncNone)
                pending.push_back({&node, true});
        }
        for (auto it = node.Children.rbegin(); it != node.Children.rend(); ++it)
            pending.push_back({it->get(), false});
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
    for (const auto& child : Children)
        child->AppendOuterHTML(out);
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

// The tree counts only the text's start, so only the start is read.
bool TDocDOM::LoadFromFile(const std::string& AFileName)
{
    return LoadFromString(LoadTextFileHead(AFileName, kDocDOMMaxTextSize));
}

bool TDocDOM::LoadFromString(const std::string& AFullText)
{
    const std::string_view text = std::string_view(AFullText).substr(0, kDocDOMMaxTextSize);
    constexpr size_t kUnset = std::string_view::npos;
    FDocument.ClearChildren();
    TDOMNode* current = &FDocument;

    size_t start = 0;
    if (text.find("<!") != kUnset || text.find("<?") != kUnset) {
        size_t p = 0;
        while ((p = text.find('<', p)) != kUnset &&
               (p + 1 >= text.size() || text[p + 1] == '!' || text[p + 1] == '?'))
            ++p;
        if (p == kUnset)
            return true;
        Prolog = std::string(text.substr(0, p));
        start = p;
    }

    // How many elements of each name are open on the path from the root to
    // the current node: an end tag that matches none of them is dropped
    // without walking the path.
    std::unordered_map<std::string, size_t> openCount;
    const auto enter = [&](TDOMNode* ANode) {
        ++openCount[ANode->TagName];
        current = ANode;
    };
    const auto leave = [&](TDOMNode* ANode) { --openCount[ANode->TagName]; };

    const auto endTag = [&](const std::string& AName) {
        if (current->NodeType != dntRoot && current->TagName == AName) {
            leave(current);
            current = current->Parent;
        } else if (current->NodeType == dntRoot && AName.empty()) {
            // The root's own (empty) name: its parent is none, so the root stays.
        } else {
            const auto found = openCount.find(AName);
            if (found == openCount.end() || found->second == 0)
                return;
            TDOMNode* ancestor = current->FindAncestor(AName);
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

    // Parsing ends with the node that fills the tree.
    size_t nodes = 0;
    bool inTag = false;
    size_t nameStart = kUnset, nameEnd = kUnset, textStart = kUnset;
    for (size_t i = start; i < text.size() && nodes < kDocDOMMaxNodes; ++i) {
        const char c = text[i];
        if (c == '<') {
            if (textStart != kUnset) {
                ++nodes;
                current->AddChild(std::string(text.substr(textStart, i - textStart)), dntText, "");
                textStart = kUnset;
            }
            inTag = true;
            nameStart = i + 1;
        } else if (c == ' ') {
            if (inTag && nameEnd == kUnset)
                nameEnd = i - 1; // i > nameStart - 1 >= 0 inside a tag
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
                    current->AddChild(bare, dntNode, attributes)->ClosingType = dncSelfClosing;
                } else {
                    ++nodes;
                    enter(current->AddChild(name, dntNode, attributes));
                }
            }
            inTag = false;
            nameStart = nameEnd = kUnset;
        } else if (!inTag && textStart == kUnset) {
            textStart = i;
        }
    }
    return true;
}

TDOMNode* TDocDOM::GetElementByTagName(const std::string& ATagName)
{
    TDOMNodeArray pending{&FDocument};
    while (!pending.empty()) {
        TDOMNode* node = pending.back();
        pending.pop_back();
        if (node->TagName == ATagName)
            return node;
        node->PushChildrenReversed(pending);
    }
    return nullptr;
}

void TDocDOM::GetElementsByTagName(const std::string& ATagName, bool ASearchInside, TDOMNodeArray& AList)
{
    AList.clear();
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
