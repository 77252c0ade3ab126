// Loads arbitrary bytes into the tag tree, runs the searches and writes the
// tree out. Checks what loading promises: every element found by name has
// that name, the first match is the first of the list, the root's children
// point back to it, and the inner text holds no more than the input's text
// runs (CDATA sections as references) and their separators.

#include "FuzzSupport.h"
#include "QorDocDOM.h"

#include <cstdint>
#include <string>

namespace {

void Check(bool ACondition, const char* AWhat) { FuzzCheck(ACondition, "tag tree", AWhat); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string text(reinterpret_cast<const char*>(AData), ASize);
    TDocDOM dom;
    Check(dom.LoadFromString(text), "load result");
    for (const char* name : {"p", "meta", "title", "dc:title", "!--", "a"}) {
        TDOMNodeArray all, outer;
        dom.GetElementsByTagName(name, true, all);
        dom.GetElementsByTagName(name, false, outer);
        Check(outer.size() <= all.size(), "outer matches are a subset");
        for (const TDOMNode* node : all)
            Check(node->TagName == name, "match by name");
        TDOMNode* first = dom.GetElementByTagName(name);
        Check(all.empty() ? first == nullptr : first == all.front(), "first match");
        if (first) {
            (void)first->GetAttribute("ID");
            (void)first->GetAttributeInt("x", 0);
            Check(first->FindAncestor(name) == nullptr || all.size() >= 2, "a matching ancestor is a match too");
        }
        (void)dom.GetIntByTagName(name, 0);
    }
    for (int32_t i = 0; i < dom.Document()->Count(); ++i)
        Check(dom.Document()->Child(i)->Parent == dom.Document(), "parent link");
    const std::string outerHTML = dom.Document()->GetOuterHTML();
    const std::string innerText = dom.Document()->GetInnerText(" ");
    // A CDATA section's "&", "<" and ">" come back as references, five bytes at most.
    Check(innerText.size() <= text.size() * 5 + 1, "inner text bounded by the input");
    (void)outerHTML;
    dom.SetCaseSensitive(true);
    dom.SetCaseSensitive(false);
    // Loading again replaces the tree.
    dom.LoadFromString(outerHTML);
    return 0;
}
