#pragma once
// The parts of an input file name and of the output name chosen for it, and
// the "<keep>" placeholder that stands for the input file's own value.

#include <cstdint>
#include <string>

class TFileNameCreatorObj {
public:
    // Filled by SetFileNameOld.
    std::string FolderOld;
    std::string NameOld;
    std::string ExtensionOld;
    int32_t FileNumber = 1;
    int32_t FileCount = 1;
    bool ExtensionAlwaysLowerCase = true;

    TFileNameCreatorObj();

    const std::string& FileNameOld() const { return fileNameOld_; }
    // Stores the name and splits it into FolderOld, NameOld and ExtensionOld.
    void SetFileNameOld(const std::string& AValue);
    // The three setters below store the value trimmed of blanks and control
    // characters at both ends.
    const std::string& FolderNew() const { return folderNew_; }
    void SetFolderNew(const std::string& AValue);
    const std::string& NameNew() const { return nameNew_; }
    void SetNameNew(const std::string& AValue);
    const std::string& ExtensionNew() const { return extensionNew_; }
    void SetExtensionNew(const std::string& AValue);

private:
    void Reset();

    std::string fileNameOld_;
    std::string folderNew_;
    std::string nameNew_;
    std::string extensionNew_;
};

// Brings every form of the keep placeholder ("<keep>", "<beibehalten>",
// "<preservar>", "<conserver>") in AText into the form of ALanguage: 1
// German, 4 Spanish, 6 French, any other English. Case-sensitive.
void LocalizeKeepPlaceholder(const std::string& AText, int32_t ALanguage, std::string& AResult);
std::string LocalizeKeepPlaceholder(const std::string& AText, int32_t ALanguage);
