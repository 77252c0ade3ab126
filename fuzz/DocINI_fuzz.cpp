// Parses arbitrary text as a settings document and checks that the written
// form parses again to the same document, that written values read back, and
// that edits on parsed documents neither crash nor lose the other entries.

#include "QorDocINI.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace {

void Fail(const char* AWhat)
{
    std::fprintf(stderr, "DocINI fuzz: %s\n", AWhat);
    std::abort();
}

bool SameSections(const TDocINI& A, const TDocINI& B)
{
    if (A.Sections().size() != B.Sections().size())
        return false;
    for (size_t s = 0; s < A.Sections().size(); ++s) {
        const TDocINISection& a = A.Sections()[s];
        const TDocINISection& b = B.Sections()[s];
        if (a.Name != b.Name || a.Entries.size() != b.Entries.size())
            return false;
        for (size_t e = 0; e < a.Entries.size(); ++e)
            if (a.Entries[e].Key != b.Entries[e].Key || a.Entries[e].Value != b.Entries[e].Value)
                return false;
    }
    if (A.ParentIndex().size() != B.ParentIndex().size())
        return false;
    for (size_t p = 0; p < A.ParentIndex().size(); ++p)
        if (A.ParentIndex()[p].Name != B.ParentIndex()[p].Name ||
            A.ParentIndex()[p].SectionIndexes != B.ParentIndex()[p].SectionIndexes)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string text(reinterpret_cast<const char*>(AData), ASize);

    TDocINI first;
    first.SetText(text);
    const std::string written = first.GetText();
    TDocINI second;
    second.SetText(written);
    if (second.GetText() != written)
        Fail("written text does not parse back to itself");
    if (!SameSections(first, second))
        Fail("written text parses to other sections");

    // Typed reads and edits of whatever the parse produced.
    for (size_t s = 0; s < first.Sections().size() && s < 8; ++s) {
        const std::string section = first.Sections()[s].Name;
        if (first.Sections()[s].Entries.empty())
            Fail("a parsed section without entries");
        // Edits go to the first section of a name; later ones of the same name are left alone.
        size_t sameName = 0;
        for (const TDocINISection& other : first.Sections())
            sameName += other.Name == section ? 1 : 0;
        if (first.IndexOfSection(section) != static_cast<int32_t>(s))
            continue;
        const std::string key = first.Sections()[s].Entries.front().Key;
        std::string value;
        if (!first.TryReadString(section, key, value))
            Fail("a parsed key is not found");
        first.ReadBool(section, key, false);
        first.ReadInteger(section, key, 0);
        TStrArray2D table;
        first.ReadStrArray2D(section, key.substr(0, key.find('|')), table);
        const size_t before = first.Sections()[static_cast<size_t>(first.IndexOfSection(section))].Entries.size();
        if (!first.DeleteKey(section, key))
            Fail("a parsed key cannot be deleted");
        if (first.Sections()[static_cast<size_t>(first.IndexOfSection(section))].Entries.size() != before - 1)
            Fail("deleting a key removed other entries");
        first.WriteStrArray2D(section, "t", {{value, key}, {section}});
        first.ReadStrArray2D(section, "t", table);
        // Every text is stored, a backslash before a line break included.
        if (sameName == 1 && table != TStrArray2D{{value, key}, {section}})
            Fail("a table does not read back");
    }
    TDocINI third;
    third.SetText(first.GetText());

    // The whole input as one value, through the text form and back.
    TDocINI values;
    values.WriteString("s", "k", text);
    TDocINI reread;
    reread.SetText(values.GetText());
    if (reread.ReadString("s", "k", "") != text)
        Fail("a written value does not read back");
    return 0;
}
